/*
 * Creates documents, lets them share record lists, tears them down and frees text that can be read
 * again. A new document gets its attributes and device first, then its text state and areas, and
 * last the default records, before the created hook sees it. Borrowing swaps a document's own
 * lists for those of a source and links the two, so that record IDs come from the counter at the
 * root of the chain. Teardown undoes this in a fixed order, while the document's lists and links
 * still stand.
 */
#include "richtext/document/Lifecycle.h"

#include "richtext/document/Areas.h"
#include "richtext/document/Errors.h"
#include "richtext/document/Geometry.h"
#include "richtext/document/RecordProcs.h"
#include "richtext/drawing/DrawingDefaults.h"
#include "richtext/format/Records.h"
#include "richtext/layout/Measure.h"
#include "richtext/layout/areas/WrapObject.h"
#include "richtext/layout/lines/Direction.h"
#include "richtext/subdoc/Subref.h"
#include "richtext/subdoc/SubrefStack.h"

namespace quillet {
namespace {

/// The first run's use, and one that keeps record 0 alive for indexes that lead nowhere.
constexpr std::int32_t kFirstRecordUses = 2;

// The font comes first because measuring the style needs it, in the state that initFont leaves it.
void addDefaultRecords(RtDocument& doc) {
    RtFontInfo& font = doc.fonts->emplace_back(doc.globals.defaultFont);
    doc.procs->initFont(doc, font);

    RtStyleInfo& style = doc.styles->emplace_back(doc.globals.defaultStyle);
    style.procs.measure(doc, style, font);
    style.procs.added(nullptr, doc, RtRecordVerb::DocumentCreated, style);
    // Set after the hook, so this count holds whatever the hook did to it.
    style.useCount = kFirstRecordUses;

    RtParInfo& paragraph = doc.paragraphs->emplace_back(doc.globals.defaultParagraph);
    paragraph.parHooks.added(nullptr, doc, RtRecordVerb::DocumentCreated, paragraph);
    paragraph.useCount = kFirstRecordUses;
}

void setUp(RtDocument& doc, const RtDocumentSetup& setup) {
    doc.attributes = setup.attributes;
    if (doc.has(RtAttr::NoWrap)) doc.attributes |= RtAttr::NoWidthLimit | RtAttr::JoinLineFeed;
    // The flag follows the port alone; what the caller's attributes say about it is overwritten.
    rtSetFlag(doc.attributes, RtAttr::DefaultDevice, setup.port == nullptr);
    if (setup.port)
        rtInitDevice(doc.globals, setup.port, doc.device);
    else
        doc.device = doc.globals.defaultDevice;
    doc.resolution = doc.device.resolution;

    rtInitTextState(doc);
    doc.selection.setCount(2);
    doc.visibleArea = setup.visibleArea;
    doc.pageArea = setup.pageArea;
    doc.exclusionArea = setup.exclusionArea;
    doc.visibleOrigin = doc.visibleArea.bounds.topLeft();
    rtCopyPageBounds(doc);
    rtUpdateDirection(doc);
    addDefaultRecords(doc);
}

/// Gives back the uses that a text and its sub-documents hold of records which outlive the document.
void releaseRecords(RtDocument& doc, const RtTextState& text) {
    // The last run of each list holds no use. rtBorrowRecords counts uses by the same bound, and
    // the two must agree or records would be freed early or never.
    for (std::int32_t i = 0; i + 1 < text.styleRuns.count(); ++i) rtAdjustStyleUse(doc, text.styleRuns[i].index, -1);
    for (std::int32_t i = 0; i + 1 < text.parRuns.count(); ++i) rtAdjustParUse(doc, text.parRuns[i].index, -1);
    for (const RtTextBlock& block : text.textBlocks)
        for (const RtSubrefPtr& subref : block.subrefs)
            for (const RtSubrefItem& item : subref->items) releaseRecords(doc, item);
}

/// Takes the document out of the lending chain. Its borrowers still share one set of lists, so they go on drawing
/// record IDs from one counter.
void leaveLendingChain(RtDocument& doc) {
    // The lender inherits the borrowers. Without one, the last borrower does: of A, B and C, C
    // becomes a root and B and A then borrow from it.
    RtDocument* heir = doc.sourceDocument;
    if (heir) std::erase(heir->borrowers, &doc);
    while (!doc.borrowers.empty()) {
        RtDocument* borrower = doc.borrowers.back();
        doc.borrowers.pop_back();
        borrower->sourceDocument = nullptr;
        // The new root must not hand out numbers that this document has already given. A borrower
        // that cannot be entered in the heir's list stays a root itself and counts on from here.
        borrower->recordIDCounter = std::max(borrower->recordIDCounter, doc.recordIDCounter);
        if (!heir)
            heir = borrower;
        else if (rtOrNothing([&] { return heir->borrowers.emplace_back(borrower); }))
            borrower->sourceDocument = heir;
    }
    doc.sourceDocument = nullptr;
}

void giveUpRecords(RtDocument& doc) {
    // Shared lists live on with their other holders, so only this document's uses go back. Lists
    // held by nobody else end with it, and their records' procedures are told so.
    if (doc.styles.isShared())
        releaseRecords(doc, doc);
    else
        rtCallRecordProcs(&doc, RtRecordVerb::DocumentDisposed, doc.styles, doc.paragraphs);
}

/// The visible area in document coordinates, less a rim whose text is not worth keeping.
RtRect textOnScreen(const RtDocument& doc) {
    constexpr std::int32_t kRim = 32;
    const RtRect visible = rtScaleRect(rtInverseScale(doc.scaling()), doc.visibleArea.bounds);
    return visible.translated(doc.origin - doc.device.offset).inset(kRim, kRim);
}

} // namespace

RtDocument::RtDocument(RtGlobals& engine)
    : globals(engine), procs(rtProcsForNewDocument(engine)), backColor(engine.backColor) {}

RtDocument::~RtDocument() = default;

void RtDocumentDeleter::operator()(RtDocument* document) const noexcept {
    RtDocument& doc = *document;
    // A hook that fails must not keep the steps after it from freeing what they free.
    const auto attempt = [](auto step) { rtOrNothing([&] { return step(), true; }); };

    // The hook runs first, while the document still has its text, records and links.
    attempt([&] { doc.globals.documentHook(doc, RtDocumentEvent::Disposing); });
    doc.control.reset();
    rtLeaveAllSubrefs(doc);
    attempt([&] { rtNotifyTextDeleted(doc, RtRecordVerb::DocumentDisposed, {0, doc.textSize}); });
    attempt([&] { rtDisposeWrapObjects(doc); });
    attempt([&] { giveUpRecords(doc); });
    rtFlushMeasureCache(doc);
    // The global list and the lending chain hold plain pointers to the document, so both must drop
    // it before it is deleted.
    std::erase(doc.globals.openDocuments, document);
    leaveLendingChain(doc);
    delete document;
}

RtDocumentPtr rtNewDocument(RtGlobals& globals) {
    return rtNewDocumentEx(globals, {});
}

RtDocumentPtr rtNewDocumentEx(RtGlobals& globals, const RtDocumentSetup& setup) {
    return rtOrNothing([&] {
        // Owned from here on, so if setup or the created hook fails, the full teardown runs, and
        // the document hook gets Disposing even if it never got Created.
        RtDocumentPtr doc{new RtDocument(globals)};
        setUp(*doc, setup);
        globals.documentHook(*doc, RtDocumentEvent::Created);
        return doc;
    });
}

RtDocumentPtr rtDuplicateDocumentSettings(const RtDocument& source) {
    return rtOrNothing([&] {
        // The text is not copied, so the attribute that describes its end is left out.
        RtDocumentPtr doc =
            rtNewDocumentEx(source.globals, {.visibleArea = source.visibleArea,
                                             .pageArea = source.pageArea,
                                             .exclusionArea = source.exclusionArea,
                                             .attributes = source.attributes & ~RtAttr::EndsWithParagraph});
        if (doc) {
            doc->format = source.format;
            doc->flags2 = source.flags2;
        }
        return doc;
    });
}

void rtBorrowRecords(RtDocument& doc, RtDocument& source, std::uint32_t shareFlags) {
    // Also covers a document that is asked to borrow from itself.
    if (&*doc.styles == &*source.styles) return;
    // Growing this list can fail, so it comes while the document still has its own records.
    source.borrowers.push_back(&doc);
    // Must come before the lists are replaced, since the run indexes refer to the old ones.
    giveUpRecords(doc);
    leaveLendingChain(doc);

    doc.styles = source.styles;
    doc.paragraphs = source.paragraphs;
    doc.fonts = source.fonts;
    doc.namedStyles = source.namedStyles;
    // The old indexes mean nothing in the borrowed lists, so each run but the last falls back to
    // record 0 and counts as a use of it. Three entries add two uses.
    for (std::int32_t i = 0; i + 1 < doc.styleRuns.count(); ++i) rtAdjustStyleUse(doc, doc.styleRuns[i].index = 0, 1);
    for (std::int32_t i = 0; i + 1 < doc.parRuns.count(); ++i) rtAdjustParUse(doc, doc.parRuns[i].index = 0, 1);
    doc.insertStyle = doc.defaultStyle = 0;
    doc.shareFlags = shareFlags | RtShare::Lists;
    doc.sourceDocument = &source;
    source.flags2 |= RtFlags2::ListsLent;

    if (shareFlags & RtShare::Device) {
        doc.device = source.device;
        rtSetFlag(doc.attributes, RtAttr::DefaultDevice, source.has(RtAttr::DefaultDevice));
    }
    // An area whose bit is not set is passed as null.
    const auto shared = [&](std::uint32_t bit, const RtShape& shape) { return shareFlags & bit ? &shape : nullptr; };
    rtSetAreaShapes(doc, shared(RtShare::VisibleArea, source.visibleArea), shared(RtShare::PageArea, source.pageArea),
                    shared(RtShare::ExclusionArea, source.exclusionArea));
}

RtDocument& rtRootDocument(RtDocument& doc) {
    return doc.sourceDocument ? rtRootDocument(*doc.sourceDocument) : doc;
}

// Counting at the root keeps documents that share lists from drawing the same number, until the
// counter wraps to 1.
std::int32_t rtNextRecordID(RtDocument& doc) {
    std::int32_t& counter = rtRootDocument(doc).recordIDCounter;
    // The counter is read from streams, so it may hold anything.
    counter = counter == INT32_MAX ? 1 : counter + 1;
    return counter;
}

// The answer counts from 1, so that 0 can mean the document is not listed.
std::int32_t rtFindFileBacked(const RtDocument& doc) {
    const auto& documents = doc.globals.openDocuments;
    const auto entry = std::ranges::find(documents, &doc);
    return entry == documents.end() ? 0 : documents.indexOf(*entry) + 1;
}

// Goes document by document and tests the total after each, so it can release more than was
// wanted: for 1000 bytes, documents that yield 800 and 900 give 1700. It returns less when the
// list runs out first.
std::size_t rtPurgeFileBackedText(RtGlobals& globals, std::size_t wanted) {
    std::size_t released = 0;
    for (RtDocument* doc : globals.openDocuments) {
        released += rtPurgeBlockText(*doc);
        if (released >= wanted) break;
    }
    return released;
}

std::size_t rtPurgeBlockText(RtDocument& doc) {
    if (!doc.sourceFile || doc.currentSubref) return 0;
    const RtRect onScreen = textOnScreen(doc);
    std::size_t released = 0;
    for (RtTextBlock& block : doc.textBlocks) {
        // Text may go only if the file still holds the same: the block has a place there and has
        // not been changed since. A block in layout keeps its text too.
        const bool reloadable =
            block.filePosition > 0 && !(block.loadFlags & (RtLoadFlag::Changed | RtLoadFlag::InLayout));
        // Bounds count only while the block's lines and position are valid; otherwise the block is
        // taken as not shown.
        const bool shown =
            !block.has(RtBlockFlag::LinesInvalid | RtBlockFlag::PositionInvalid) && rtSectRect(block.bounds, onScreen);
        // An empty block has nothing to release, which also passes over blocks purged before.
        if (block.text.empty() || !reloadable || shown || block.begin == doc.blockInUse) continue;
        released += block.text.capacity() * sizeof(char16_t);
        // A fresh text replaces the old one because clearing could keep the storage, whose full
        // capacity was counted as released.
        block.text = RtText{};
        block.deferred = true;
    }
    return released;
}

} // namespace quillet
