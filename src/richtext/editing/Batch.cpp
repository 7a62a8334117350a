/*
 * Importers' text and formats are collected in a stack of batches on the document, and each batch
 * is joined to the text in one step when it ends. A batch opens with one style run and one
 * paragraph run at its offset 0, and the code that adds pieces relies on both lists having a last
 * run. Each collected run holds a use of its record until the batch is released. At the end the
 * text goes in first, since runs and links are then laid over units that must already exist.
 * Without an open batch a piece is inserted directly.
 */
#include "richtext/editing/Batch.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/document/Geometry.h"
#include "richtext/editing/Edit.h"
#include "richtext/editing/EditDisplay.h"
#include "richtext/editing/Splice.h"
#include "richtext/format/InsertionStyle.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/ParFormats.h"
#include "richtext/format/Records.h"
#include "richtext/format/StyleSheets.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/layout/query/TextUnits.h"
#include "richtext/selection/Links.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/Subrefs.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace quillet {
namespace {

using AdjustUse = void (*)(RtDocument&, RtRecordIndex, std::int32_t);

constexpr std::int32_t kPointsPerInch = 72;

/// Lets `index` apply from `offset` on, in place of whatever was collected for that stretch.
void collectRun(RtDocument& doc, RtRunList& runs, AdjustUse adjustUse, RtOffset offset, RtRecordIndex index) {
    // Room is made first, so that no use is dropped before the list can take the new run.
    runs.reserve(runs.size() + 1);
    // With A at 0 and B at 5, collecting C at 5 replaces B. Collecting A at 5 drops B, finds A at
    // the back and adds nothing, so neighbouring runs never share an index.
    while (!runs.empty() && runs.back().offset >= offset) {
        adjustUse(doc, runs.back().index, -1);
        runs.pop_back();
    }
    if (!runs.empty() && runs.back().index == index) return;
    runs.push_back({offset, index});
    adjustUse(doc, index, 1);
}

// A piece with only a font keeps the last collected style, and one with only a style keeps the
// batch's font: the font index in a given style is always overwritten.
void collectStyle(RtDocument& doc, RtBatch& batch, const RtPieceFormat& format, RtOffset start) {
    RtStyleInfo style = format.style ? *format.style : rtGetStyleRecord(doc, batch.styleIndex());
    if (format.font) batch.fontIndex = std::max<std::int16_t>(rtAddFont(doc, *format.font), 0);
    style.fontIndex = batch.fontIndex;
    const RtRecordIndex index = rtAddStyle(doc, std::move(style));
    // A run lasts until the next one begins, so an unchanged style already covers the new text.
    if (index == batch.styleIndex()) return;

    // An object takes two units; text that came after them without a style of its own is not part of it.
    const RtRun last = batch.styleRuns.back();
    // If the object's run began at 4 and the new piece starts at 10, the new style begins at 6 and
    // takes the unstyled units 6 to 9 with it.
    if (rtGetStyleRecord(doc, last.index).embedRef) start = std::min(start, last.offset + kRtEmbedLength);
    collectRun(doc, batch.styleRuns, rtAdjustStyleUse, start, index);
}

// Expects the new piece to be in `batch.text` already.
RtOffset paragraphRunStart(const RtDocument& doc, const RtBatch& batch) {
    switch (batch.parMode) {
    case RtBatchParMode::AtParStart: return std::clamp(batch.parStart, 0, batch.count());
    case RtBatchParMode::AtEnd: return batch.count();
    case RtBatchParMode::LastParagraph: break;
    }
    if (batch.count() < 2) return 0;
    // The search skips the last unit, so a break that ends the text closes the last paragraph
    // instead of opening an empty one. In six units with breaks at 2 and 5, it finds 2 and answers
    // 3.
    const std::size_t lastBreak = rtView(batch.text).rfind(doc.globals.paragraphEndChar, batch.text.size() - 2);
    return lastBreak == std::u16string_view::npos ? 0 : static_cast<RtOffset>(lastBreak) + 1;
}

bool insertAtOnce(RtDocument& doc, std::u16string_view text, const RtPieceFormat& format, RtDrawMode drawMode) {
    rtFlushKeys(doc);
    RtEditDisplay display{doc, drawMode};
    if (doc.selectCount > 0) rtDeleteText(doc);
    // This follows the deletion, which chooses an insertion style of its own and would undo this
    // one.
    if (format.font || format.style) rtSetInsertionStyle(doc, format.style, format.font);
    const RtOffset start = rtGetInsertionOffset(doc);
    rtInsertText(doc, text);
    if (format.paragraph)
        rtSetParInfo(doc, RtRange{start, start + rtLength(text)}, *format.paragraph, RtParMask::all());
    return display.showEverything();
}

// The n-th anchor of a block belongs to its n-th sub-document, so the batch's sub-documents must
// go in behind those anchored before the insertion point. That place is counted while the block
// still has its old text.
void joinText(RtDocument& doc, RtBatch& batch) {
    RtTextBlock& block = rtFindTextBlock(doc, batch.offset);
    const std::int32_t place = rtCountSubrefsBefore(block, batch.offset - block.begin);
    const auto anchored = std::min(std::ranges::count(batch.text, kRtSubrefChar), std::ssize(batch.subrefs));
    block.subrefs.insert(block.subrefs.begin() + place, std::make_move_iterator(batch.subrefs.begin()),
                         std::make_move_iterator(batch.subrefs.begin() + anchored));
    // What remains has no anchor in the text, and `releaseBatch` disposes of it.
    batch.subrefs.removeAt(0, anchored);
    // No style is needed here, because `joinRuns` gives every unit its own.
    rtInsertInBlock(doc, rtView(batch.text), batch.offset, kRtNoStyle);
}

/// Where a collected run lies in the document.
RtRange placeOf(const RtBatch& batch, const RtRunList& runs, std::int32_t index) {
    // The last run ends with the text. Units taken back after a run was collected can leave a
    // later offset past that end, hence the cap.
    const RtOffset end = index + 1 < runs.count() ? runs[index + 1].offset : batch.count();
    return {batch.offset + runs[index].offset, batch.offset + std::min(end, batch.count())};
}

void joinRuns(RtDocument& doc, const RtBatch& batch) {
    for (std::int32_t i = 0; i < batch.styleRuns.count(); ++i)
        rtAssignRecord(doc, RtRunKind::Style, placeOf(batch, batch.styleRuns, i), batch.styleRuns[i].index);
    for (std::int32_t i = 0; i < batch.parRuns.count(); ++i) {
        RtRange starts = placeOf(batch, batch.parRuns, i);
        // The empty paragraph that may end the text goes on in the last format.
        if (i + 1 == batch.parRuns.count() && starts.end == doc.textSize) ++starts.end;
        rtAssignParagraphs(doc, starts, batch.parRuns[i].index);
    }
}

void joinLinks(RtDocument& doc, RtBatch& batch, RtLinkList kind) {
    RtArray<RtLink>& list = rtLinkList(doc, kind);
    for (RtLink& link : kind == RtLinkList::Sources ? batch.links : batch.targets) {
        RtRange range{batch.offset + std::clamp(link.begin, 0, batch.count()),
                      batch.offset + std::clamp(link.end, 0, batch.count())};
        // A target that marks a mere point is widened to its paragraph; an empty source link is
        // dropped below.
        if (range.empty() && kind == RtLinkList::Targets) range = rtGetParagraphRange(doc, range.begin);
        const std::int32_t place = rtFindLinkIndex(list, range.begin);
        // A link that would run into the one at `place` is left out: with that one beginning at
        // 12, a new link from 10 to 14 is skipped.
        if (range.empty() || list[place].begin < range.end) continue;
        link.begin = range.begin;
        link.end = range.end;
        list.insertAt(place, std::move(link));
    }
}

// Comes after the join, so that the records stay in use until the document's own runs refer to
// them. An empty batch is released here too.
void releaseBatch(RtDocument& doc, RtBatch& batch) {
    for (const RtRun& run : batch.styleRuns) rtAdjustStyleUse(doc, run.index, -1);
    for (const RtRun& run : batch.parRuns) rtAdjustParUse(doc, run.index, -1);
    for (RtSubrefPtr& unanchored : batch.subrefs) rtDisposeSubref(doc, std::move(unanchored));
}

// Named styles count from 1, so number 3 is entry 2. A sheet number of 0 means that there is none
// yet; one is then made from the default paragraph format and remembered.
std::int32_t paragraphSheetOf(RtDocument& doc, std::int32_t namedStyle) {
    if (doc.namedStyles[namedStyle - 1].parSheet == 0) {
        RtParInfo format = doc.globals.defaultParagraph;
        format.namedStyle = namedStyle;
        doc.namedStyles[namedStyle - 1].parSheet = static_cast<std::int16_t>(rtNewParSheet(doc, format));
    }
    return doc.namedStyles[namedStyle - 1].parSheet;
}

// The upper half of the resolution holds the device's units per inch: with 144 there, 10 points
// become 20 units.
std::int32_t deviceScale(const RtDocument& doc) {
    return rtScaleFactor((doc.device.resolution >> 16) & INT16_MAX, kPointsPerInch);
}

} // namespace

void rtBeginBatch(RtDocument& doc, RtOffset offset) {
    auto batch = std::allocate_shared<RtBatch>(RtAllocator<RtBatch>{});
    batch->offset = rtClampOffset(doc, offset);
    // These first runs at 0 are what `styleIndex` and `parIndex` read before any format is given.
    collectRun(doc, batch->styleRuns, rtAdjustStyleUse, 0, rtStyleForInsertion(doc, batch->offset));
    collectRun(doc, batch->parRuns, rtAdjustParUse, 0, rtGetParRun(doc, batch->offset).index);
    batch->fontIndex = rtGetStyleRecord(doc, batch->styleIndex()).fontIndex;
    batch->below = std::move(doc.batchStack);
    doc.batchStack = std::move(batch);
}

bool rtBatchInsertText(RtDocument& doc, std::u16string_view text, const RtPieceFormat& format, RtDrawMode drawMode) {
    if (!doc.batchStack) return insertAtOnce(doc, text, format, drawMode);
    RtBatch& batch = *doc.batchStack;
    const RtOffset start = batch.count();
    batch.text.append(text);
    if (format.font || format.style) collectStyle(doc, batch, format, start);
    // In `LastParagraph` mode a piece of several paragraphs gives its format only to the last of
    // them; the earlier ones keep the format collected before.
    if (format.paragraph) {
        const RtRecordIndex index = rtAddParFormat(doc, *format.paragraph);
        if (index != batch.parIndex())
            collectRun(doc, batch.parRuns, rtAdjustParUse, paragraphRunStart(doc, batch), index);
    }
    return false;
}

// Only the text gets shorter. The runs stay as they are, and `placeOf` allows for that.
void rtBatchRemoveLastUnit(RtDocument& doc, char16_t unit) {
    if (!doc.batchStack) return;
    RtText& text = doc.batchStack->text;
    if (!text.empty() && (unit == 0 || text.back() == unit)) text.pop_back();
}

void rtEndBatch(RtDocument& doc, bool caretAtStart, RtDrawMode drawMode) {
    if (!doc.batchStack) return;
    // The batch leaves the stack first, so everything below sees the enclosing batch, if any, as
    // the open one.
    const std::shared_ptr<RtBatch> batch = std::exchange(doc.batchStack, doc.batchStack->below);
    RtEditDisplay display{doc, doc.batchStack ? RtDrawMode::None : drawMode};
    // The document may have become shorter since the batch was opened.
    batch->offset = std::min(batch->offset, doc.textSize);
    const RtRange placed{batch->offset, batch->offset + batch->count()};

    if (!placed.empty()) {
        const RtFlagScope building{doc.flags2, RtFlags2::Building};
        joinText(doc, *batch);
        joinRuns(doc, *batch);
        joinLinks(doc, *batch, RtLinkList::Sources);
        joinLinks(doc, *batch, RtLinkList::Targets);
    }
    releaseBatch(doc, *batch);
    if (!placed.empty()) {
        // Enclosing batches that go in further back move along: after 5 units at 10, an offset of
        // 20 becomes 25. One at 10 stays, so its text will come before these units.
        for (RtBatch* outer = doc.batchStack.get(); outer; outer = outer->below.get())
            if (outer->offset > placed.begin) outer->offset += placed.length();
        rtFinishBuilding(doc, placed);
        const RtOffset caret = caretAtStart ? placed.begin : placed.end;
        rtSetSelection(doc, caret, caret);
        ++doc.changeCount;
    }
    // Anchors count from the batch's start. Objects are inserted even when no text was collected.
    for (RtWrapObject& object : batch->wrapObjects) {
        object.anchor += placed.begin;
        rtInsertWrapObject(doc, std::move(object), nullptr, RtDrawMode::None);
    }
    display.showEverything();
}

void rtApplyNamedParagraphs(RtDocument& doc, std::int32_t done, std::int32_t total) {
    for (RtOffset start = 0; start < doc.textSize;) {
        doc.procs->progress(doc, RtProgressKind::Read, done, total);
        // At least one unit is taken, so the loop advances even over an empty paragraph range.
        const RtRange paragraph{start, std::max(rtGetParagraphRange(doc, start).end, start + 1)};
        const std::int32_t namedStyle = rtGetStyleAtOffset(doc, start).namedStyle;
        start = paragraph.end;
        if (!doc.namedStyles.hasIndex(namedStyle - 1)) continue;

        const std::int32_t sheet = paragraphSheetOf(doc, namedStyle);
        // Fetched after `paragraphSheetOf`, so that the reference is not held while a sheet may be
        // added.
        const RtParInfo& format = rtGetParInfoAtOffset(doc, paragraph.begin);
        // The sheet number is written negated and compared without its sign, so a paragraph tied
        // by an earlier pass is left alone.
        if (format.namedStyle == namedStyle && std::abs(format.sheetNumber) == sheet) continue;
        rtSetParInfo(doc, paragraph, {.sheetNumber = -sheet, .namedStyle = namedStyle},
                     RtParMask::of({RtParField::SheetNumber, RtParField::NamedStyle}));
    }
}

// The buffers are copies, so a filter can change them without touching the globals.
RtFilterBuffers rtInitFilterBuffers(const RtGlobals& globals) {
    return {globals.defaultStyle, globals.defaultParagraph, globals.defaultFont, {}};
}

std::int32_t rtPointsToDevice(const RtDocument& doc, std::int32_t points) {
    return rtScaleValue(deviceScale(doc), 0, points);
}

std::int32_t rtDeviceToPoints(const RtDocument& doc, std::int32_t units) {
    // The negated scale turns the conversion round.
    return rtScaleValue(-deviceScale(doc), 0, units);
}

} // namespace quillet
