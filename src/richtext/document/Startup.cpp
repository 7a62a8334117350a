/*
 * Sets up and tears down the engine's globals and the default procedures that documents, styles
 * and paragraph formats start with. `rtInitEngineGlobals` resets the globals, fills the procedure
 * tables, connects the purge of file-backed text to the memory accounts, and then makes the
 * default records, which take their procedures from those tables. `rtDisposeEngineGlobals` cuts
 * that connection and empties the lists and caches. New documents share one copy of the document
 * procedures for as long as the global table stays the same.
 */
#include "platform/os/Fixed.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Fonts.h"
#include "richtext/document/Globals.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/drawing/DrawingDefaults.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/InsertionStyle.h"
#include "richtext/layout/Decoration.h"
#include "richtext/layout/areas/FitTest.h"
#include "richtext/layout/areas/Pagination.h"
#include "richtext/layout/lines/LineAdjust.h"
#include "richtext/layout/lines/LineBreak.h"
#include "richtext/layout/lines/LineBuilder.h"
#include "richtext/layout/lines/Tabs.h"
#include "richtext/layout/query/TextUnits.h"
#include "richtext/selection/HitTest.h"
#include "richtext/stream/KeyTable.h"
#include "richtext/stream/legacy/LegacyText.h"

#include <memory>

namespace quillet {
namespace {

/// Fills slots with a procedure that does nothing and answers zero, so that callers need not test for null.
template <class Result, class... Arguments>
void makeIdle(Result (*&slot)(Arguments...)) {
    slot = [](Arguments...) { return Result(); };
}
// Hands the slots one by one to the overload above. The size condition keeps a lone slot from
// matching here.
template <class... Slots>
requires(sizeof...(Slots) > 1) void makeIdle(Slots&... slots) {
    (makeIdle(slots), ...);
}

void drawLinkedDocument(RtDocument& doc, RtDrawMode drawMode) {
    if (doc.linkedDocument && doc.procs->drawLinkedRecord)
        doc.procs->drawLinkedRecord(doc, *doc.linkedDocument, drawMode);
}

void setDefaults(RtDocumentProcs& procs) {
    procs.adjustLine = rtAdjustLine;
    procs.lineFits = rtLineFitsArea;
    procs.pieceLength = [](RtDocument&, RtLayoutState&, RtOffset, RtOffset length) { return length; };
    procs.lineBreak = rtFindLineBreak;
    procs.blockDone = rtBlockLaidOut;
    procs.breakClass = rtAsianBreakClass;
    procs.loadText = rtLoadBlockText;
    procs.splitBlock = rtFindBlockSplit;
    procs.findParagraph = rtFindParagraph;
    procs.replaceTyped = rtSmartQuote;
    procs.hitTest = rtFindOffsetAtPoint;
    procs.drawPage = rtDrawPageDecor;
    procs.drawPageArea = rtDrawPageAreaPart;
    procs.drawLinked = drawLinkedDocument;
    // Left null rather than idle, as `drawLinkedDocument` tests it before the call.
    procs.drawLinkedRecord = nullptr;
    makeIdle(procs.layoutNotify, procs.pageMargins, procs.subrefLayout, procs.textChanged, procs.progress,
             procs.holdKeys, procs.undo, procs.clickTracked, procs.drawSubref, procs.scrollNotify, procs.scrollUpdate);
}

void setDefaults(RtStyleProcs& procs) {
    // `rtSetDefaultStyle` takes a null `measure` as the sign that a style came without procedures,
    // so this slot must be filled.
    procs.measure = rtDefaultStyleMetrics;
    procs.prepareInsertion = rtDefaultPrepareInsertion;
    procs.toUnicode = rtBytesToUnicode;
    procs.fromUnicode = rtUnicodeToBytes;
    makeIdle(procs.added, procs.removed, procs.changed, procs.save, procs.textCopied, procs.textDeleted, procs.click,
             procs.activate);
}

void setDefaults(RtParProcs& procs) {
    procs.buildLine = rtBuildParagraphLine;
    procs.drawDecor = rtDrawParDecor;
    procs.decorates = rtParDecorates;
    procs.tab = rtTabProc;
    makeIdle(procs.added, procs.removed, procs.changed);
}

} // namespace

RtGlobals& rtGetGlobals() {
    // Never destroyed: a document in a static object may be disposed after this file's statics are.
    static RtGlobals& globals = *new RtGlobals;
    return globals;
}

void rtInitEngineGlobals(RtGlobals& globals) {
    globals = RtGlobals{};
    // The assignment above has wiped any earlier hook, and `rtSetGlobalProcs` calls the hook
    // without a test, so it needs an idle one first.
    makeIdle(globals.defaultsHook);
    rtSetGlobalProcs(globals);
    // The lambda keeps a reference, so `globals` must stay alive until `rtDisposeEngineGlobals`
    // removes it.
    rtMemoryGlobals().freeMemoryProc = [&globals](std::size_t wanted) {
        return rtPurgeFileBackedText(globals, wanted);
    };

    rtInitDefaultFont(globals.defaultFont);
    // This and the paragraph format take their procedures from `globals`, so the tables must be
    // filled by now.
    rtInitDefaultStyle(globals, globals.defaultStyle);
    rtInitDefaultParFormat(globals, globals.defaultParagraph);
    rtInitDevice(globals, nullptr, globals.defaultDevice);
    rtBuildDefaultKeyTable();
}

void rtSetGlobalProcs(RtGlobals& globals) {
    setDefaults(globals.procs);
    setDefaults(globals.styleProcs);
    setDefaults(globals.parProcs);
    makeIdle(globals.documentHook);
    rtSetDrawingProcs(globals);
    // Comes last, so that the hook can replace any of the defaults set above.
    globals.defaultsHook(globals);
}

void rtDisposeEngineGlobals(RtGlobals& globals) {
    // Cut off first, so that a purge no longer reaches these globals through it while they are
    // emptied.
    rtMemoryGlobals().freeMemoryProc = nullptr;
    globals.measureCache = {};
    globals.defaultDevice = {};
    // Assigning a new array gives the storage back to the memory accounts, where `clear` would
    // keep the capacity.
    globals.openDocuments = RtArray<RtDocument*>{};
    globals.procsOfNewDocuments.reset();
    rtBuildDefaultKeyTable();
}

// Compares the shared copy with the table by value. After a program changes a slot in
// `globals.procs`, the next document gets a new copy, and the copy handed out earlier is not
// altered.
RtDocumentProcsRef rtProcsForNewDocument(RtGlobals& globals) {
    std::shared_ptr<RtDocumentProcs>& shared = globals.procsOfNewDocuments;
    // Like `procs` itself, the shared copy is the engine's: not among the bytes that documents hold.
    if (!shared || *shared != globals.procs) shared = std::make_shared<RtDocumentProcs>(globals.procs);
    return RtDocumentProcsRef{shared};
}

// Sets only the fields named here; others, such as `useCount`, keep what the record held before.
void rtInitDefaultStyle(const RtGlobals& globals, RtStyleInfo& style) {
    constexpr std::int32_t kDefaultPointSize = 10;
    style.backColor = gfx::kWhite;
    style.faceBits = 0;
    style.charWidth = 0;
    style.pointSize = toFixed(kDefaultPointSize);
    style.procs = globals.styleProcs;
}

// Reads the tab spacing and procedures as they stand in `globals` at the call, so a later change
// there needs another call to reach this record.
void rtInitDefaultParFormat(const RtGlobals& globals, RtParInfo& paragraph) {
    paragraph.defaultTabSpacing = globals.defaultTabSpacing;
    paragraph.parHooks = globals.parProcs;
}

} // namespace quillet
