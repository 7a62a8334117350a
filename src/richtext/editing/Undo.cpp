/*
 * Builds records that can take a change back, and performs them. A text change is kept as the old
 * text of one span with the numbers of units removed and inserted, from which the length of what
 * now stands there is worked out when the record is performed; formats and areas are kept as they
 * were. Keys may extend an earlier record while caret and text size are what that record predicts.
 * Performing first makes the opposite record, then restores, because restoring overwrites what the
 * opposite has to save.
 */
#include "richtext/editing/Undo.h"

#include "richtext/document/Areas.h"
#include "richtext/document/Errors.h"
#include "richtext/document/Settings.h"
#include "richtext/editing/CopyPaste.h"
#include "richtext/editing/Edit.h"
#include "richtext/editing/EditDisplay.h"
#include "richtext/editing/Splice.h"
#include "richtext/editing/UndoRecord.h"
#include "richtext/format/RangeList.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/Subref.h"
#include "richtext/subdoc/SubrefStack.h"
#include "richtext/table/TableEditing.h"
#include "richtext/table/Tables.h"

#include <algorithm>

namespace quillet {
namespace {

// Folds a redo verb onto its undo, so that one switch serves both directions.
RtUndoVerb kindOf(RtUndoVerb verb) {
    return rtIsRedo(verb) ? -verb : verb;
}

bool isKey(RtUndoVerb verb) {
    return verb == RtUndoVerb::Typing || verb == RtUndoVerb::Backspace || verb == RtUndoVerb::ForwardDelete;
}

// Zero stands for no entered sub-document; `perform` reads it the same way.
std::int32_t enteredID(const RtDocument& doc) {
    return doc.currentSubref ? doc.currentSubref->item().recordID : 0;
}

RtUndoPtr newRecord(RtDocument& doc, RtUndoVerb verb) {
    RtUndoPtr record{new RtUndoRecord};
    record->firstVerb = record->verb = verb;
    record->subrefID = enteredID(doc);
    record->ranges = rtGetRangeList(doc, std::nullopt);
    record->caret = rtGetInsertionOffset(doc);
    return record;
}

// Changes of text

void saveSpan(RtDocument& doc, RtUndoRecord& record, RtRange span, RtOffset removed, RtOffset inserted) {
    // The text size kept here must be the one before the change, as `presentLength` measures
    // against it.
    record.saved.emplace<RtTextUndo>(RtSavedText{doc, span}, doc.textSize, removed, inserted);
}

/// What a change deletes before it inserts.
struct Removal {
    RtRange span;
    RtOffset units = 0;
};

Removal removalOf(RtDocument& doc, RtOptionalRange range) {
    const RtRangeList ranges = rtGetTableDeleteRanges(doc, range);
    if (ranges.empty()) return {{rtGetInsertionOffset(doc), rtGetInsertionOffset(doc)}};
    // The span includes the gaps between the ranges, but the units do not: 5..8 and 12..14 give
    // the span 5..14 and 5 units.
    return {{ranges.front().begin, ranges.back().end}, rtSumRangeLengths(ranges)};
}

void saveInsertion(RtDocument& doc, RtUndoRecord& record, RtOffset offset, RtOffset length) {
    auto [span, removed] = removalOf(doc, std::nullopt);
    // The span has to cover both the selection and the place of insertion. With 10..14 selected
    // and 3 units going in at 20, it is 10..20 with 4 removed and 7 inserted. If the selection
    // stays, the text grows by 3 and `presentLength` finds 13 units; if it goes, the text shrinks
    // by 1 and it finds 9.
    if (offset != kRtSelection) {
        offset = rtClampOffset(doc, offset);
        span =
            removed == 0 ? RtRange{offset, offset} : RtRange{std::min(span.begin, offset), std::max(span.end, offset)};
        // The selection may well stay, which comes to the same as putting it back.
        length += removed;
    }
    saveSpan(doc, record, span, removed, length);
}

void savePaste(RtDocument& doc, RtUndoRecord& record, const RtDocument& source) {
    auto [span, removed] = removalOf(doc, std::nullopt);
    // A paste reaches past its place over the cells of a table, and over the gaps of a copy of several ranges.
    const bool hasGaps = source.copyData.count() > 1;
    span.end = hasGaps ? doc.textSize : std::max(span.end, rtGetTableRange(doc, span.begin).end);
    saveSpan(doc, record, span, removed, source.textSize);
}

/// How much of the text now stands for the saved span. Less may have been inserted than was announced: a key that only
/// moved the caret, or separators that a table took as moves.
RtOffset presentLength(const RtDocument& doc, const RtTextUndo& change) {
    // An unchanged size also covers a change that never took place, such as a deletion that
    // removed nothing; the sum below would then come out too short.
    if (doc.textSize == change.textSize) return change.before.span().length();
    // With 100 units before, 4 removed and 10 announced, a text of 99 shows that 3 came in: 99 -
    // 96. The inner `max` keeps the upper bound from falling below the lower, which `std::clamp`
    // does not allow.
    const RtOffset inserted =
        std::clamp(doc.textSize - (change.textSize - change.removed), 0, std::max(change.inserted, 0));
    return change.before.span().length() - change.removed + inserted;
}

/// The batch's change, if the insertion point is still where its last key left it.
RtTextUndo* continuedBatch(RtDocument& doc, RtUndoVerb verb, RtUndoRecord* batch) {
    if (!batch || batch->verb != verb || batch->subrefID != enteredID(doc) || doc.selectCount > 0) return nullptr;
    auto& change = std::get<RtTextUndo>(batch->saved);
    // Waiting keys are already counted in the batch but not yet in the text, so they are added to
    // both sides of the test. A batch begun at 50 in a text of 200, with 3 keys typed and 2 of
    // them waiting, has the caret at 51 and the size 201; adding 2 gives the expected 53 and 203.
    const RtOffset waiting = doc.keyBuffer.count();
    const bool continues = change.removed == change.before.span().length() &&
                           rtGetInsertionOffset(doc) + waiting == change.before.span().begin + change.inserted &&
                           doc.textSize + waiting == change.textSize - change.removed + change.inserted;
    return continues ? &change : nullptr;
}

RtUndoPtr prepareKey(RtDocument& doc, RtUndoVerb verb, RtUndoRecord* batch, RtOffset units) {
    if (!isKey(verb) || !rtAcceptsKeys(doc)) return nullptr;
    const bool types = verb == RtUndoVerb::Typing;
    // Typing that continues the batch may leave earlier keys waiting. Anything else needs the real
    // text, since it is about to be measured or saved.
    if (!types || !continuedBatch(doc, verb, batch)) rtFlushKeys(doc);

    const bool deletesAtCaret = !types && doc.selectCount == 0;
    // `deleteByKey` asks the same function, so the text saved is the text that will go.
    const RtRange doomed = deletesAtCaret ? rtKeyDeleteRange(doc, verb == RtUndoVerb::ForwardDelete) : RtRange{};
    if (deletesAtCaret && doomed.empty()) return nullptr;

    // Asked again, because the flush may have moved the caret and changed the text.
    if (RtTextUndo* change = continuedBatch(doc, verb, batch)) {
        // The doomed text joins the span while it still exists. Span and `removed` must grow
        // together, or the next key would not be seen to continue the batch.
        if (deletesAtCaret) change->before.extend(doc, doomed);
        change->removed += doomed.length();
        change->inserted += types ? units : 0;
        doc.procs->undo(doc, *batch, false);
        return nullptr;
    }
    RtUndoPtr record = newRecord(doc, verb);
    // A deletion key pressed on a selection is saved as an insertion of no units, which removes
    // the selection.
    if (deletesAtCaret)
        saveSpan(doc, *record, doomed, doomed.length(), 0);
    else
        saveInsertion(doc, *record, kRtSelection, types ? units : 0);
    doc.procs->undo(doc, *record, false);
    return record;
}

// Changes of areas

RtAreaUndo saveArea(const RtDocument& doc, RtUndoVerb kind) {
    switch (kind) {
    case RtUndoVerb::VisibleArea: return {.savedShape = doc.visibleArea};
    case RtUndoVerb::ExclusionArea:
        return {.savedShape = doc.exclusionArea,
                .exclusionRefs = doc.exclusionRefs,
                .exclusionAnchors = doc.exclusionAnchors};
    default: return {.savedShape = doc.pageArea, .pageAreaRefs = doc.pageAreaRefs, .savedFormat = doc.format};
    }
}

void restoreArea(RtDocument& doc, RtUndoVerb kind, const RtAreaUndo& area) {
    switch (kind) {
    case RtUndoVerb::VisibleArea: return rtSetAreaShapes(doc, &area.savedShape, nullptr, nullptr);
    case RtUndoVerb::ExclusionArea:
        // The references and anchors are put back before the shapes are set, so they are in place
        // for that call.
        doc.exclusionRefs = area.exclusionRefs;
        doc.exclusionAnchors = area.exclusionAnchors;
        return rtSetAreaShapes(doc, nullptr, nullptr, &area.savedShape);
    default:
        // `saveArea` keeps the format for `PageArea` too, but only `PageSettings` puts it back.
        if (kind == RtUndoVerb::PageSettings) rtSetDocFormat(doc, area.savedFormat, true);
        doc.pageAreaRefs = area.pageAreaRefs;
        return rtSetAreaShapes(doc, nullptr, &area.savedShape, nullptr);
    }
}

// Any change

RtUndoPtr prepare(RtDocument& doc, RtUndoVerb verb, const RtUndoDetails& details) {
    if (isKey(verb)) return prepareKey(doc, verb, nullptr, 1);
    // Keys still waiting would shift the offsets and the size that the record is about to take.
    rtFlushKeys(doc);
    RtUndoPtr record = newRecord(doc, verb);
    switch (kindOf(verb)) {
    case RtUndoVerb::Delete: {
        const Removal removal = removalOf(doc, details.range);
        // Undoing then selects the deleted range, not what was selected before.
        if (details.range) record->ranges = rtGetRangeList(doc, details.range);
        saveSpan(doc, *record, removal.span, removal.units, 0);
        break;
    }
    case RtUndoVerb::Paste:
        if (!details.source) return nullptr;
        savePaste(doc, *record, *details.source);
        break;
    case RtUndoVerb::Insert: saveInsertion(doc, *record, kRtSelection, details.length); break;
    case RtUndoVerb::InsertEmbed: saveInsertion(doc, *record, details.offset, kRtEmbedLength); break;
    case RtUndoVerb::InsertAt: saveInsertion(doc, *record, details.offset, details.length); break;
    case RtUndoVerb::Format: record->saved.emplace<RtSavedFormats>(doc); break;
    case RtUndoVerb::PageArea:
    case RtUndoVerb::VisibleArea:
    case RtUndoVerb::ExclusionArea:
    case RtUndoVerb::PageSettings: record->saved = saveArea(doc, kindOf(verb)); break;
    // Other verbs, such as `Application`, save just the selection; the hook below is still told.
    default: break;
    }
    doc.procs->undo(doc, *record, false);
    return record;
}

/// The record that takes back what performing `record` is about to do.
RtUndoPtr prepareOpposite(RtDocument& doc, const RtUndoRecord& record) {
    RtUndoPtr opposite;
    if (const auto* change = std::get_if<RtTextUndo>(&record.saved)) {
        const RtOffset begin = std::min(change->before.span().begin, doc.textSize);
        const RtRange present{begin, std::min(begin + presentLength(doc, *change), doc.textSize)};
        // The redo of a key puts back a whole stretch of text, so it goes by the verb for a paste.
        // `firstVerb`, set at the end, still says which key it was.
        opposite = newRecord(doc, isKey(record.verb) ? -RtUndoVerb::Paste : -record.verb);
        opposite->ranges.clear();
        opposite->caret = change->inserted > 0 ? present.end : present.begin;
        // The selection from before the first change travels along: an undo record hands it to its
        // redo as `undoneRanges`, and that redo hands it back to the next undo.
        if (rtIsRedo(record.verb)) {
            opposite->ranges = record.undoneRanges;
            opposite->caret = record.undoneCaret;
        } else {
            opposite->undoneRanges = record.ranges;
            opposite->undoneCaret = record.caret;
        }
        // Removed and inserted trade places: where 4 units were replaced by 3, the opposite
        // removes 3 and inserts 4.
        saveSpan(doc, *opposite, present, present.length(), change->before.span().length());
        doc.procs->undo(doc, *opposite, false);
    } else {
        opposite = prepare(doc, -record.verb, {});
        opposite->ranges = record.ranges;
        opposite->caret = record.caret;
    }
    opposite->firstVerb = -record.firstVerb;
    return opposite;
}

void restore(RtDocument& doc, const RtUndoRecord& record) {
    if (const auto* change = std::get_if<RtTextUndo>(&record.saved))
        change->before.restore(doc, presentLength(doc, *change));
    else if (const auto* formats = std::get_if<RtSavedFormats>(&record.saved))
        formats->restore(doc);
    else if (const auto* area = std::get_if<RtAreaUndo>(&record.saved))
        restoreArea(doc, kindOf(record.verb), *area);

    // The saved offsets belong to the restored text, so the selection comes last.
    rtSetSelection(doc, record.caret, record.caret);
    if (!record.ranges.empty()) rtSetSelectionRanges(doc, record.ranges);
}

RtUndoPtr perform(RtDocument& doc, RtUndoRecord& record, bool makeRedo, RtDrawMode drawMode) {
    rtFlushKeys(doc);
    RtSubref* subref = record.subrefID == 0 ? nullptr : rtFindSubrefByID(doc, record.subrefID);
    // Without its sub-document the record has no text to apply to, so nothing is restored.
    if (record.subrefID != 0 && !subref) return nullptr;

    const std::int32_t changesBefore = doc.changeCount;
    RtEditDisplay display{doc, drawMode};
    // The record's offsets count in the text that was entered when it was made, so that text must
    // be current before anything is measured.
    if (subref != doc.currentSubref) rtEnterSubrefChain(doc, subref, RtRange{});
    RtUndoPtr opposite = makeRedo ? prepareOpposite(doc, record) : nullptr;
    restore(doc, record);
    doc.procs->undo(doc, record, true);
    // However many changes the steps counted, the whole counts as one. Flushed keys count
    // separately, as the number was read after the flush.
    doc.changeCount = changesBefore + 1;
    display.showEverything();
    return opposite;
}

} // namespace

// Defined here because the header only declares the record, and deleting it needs the complete
// type.
void RtUndoDeleter::operator()(RtUndoRecord* record) const noexcept {
    delete record;
}

RtUndoPtr rtPrepareUndo(RtDocument& doc, RtUndoVerb verb, const RtUndoDetails& details) {
    return rtOrNothing([&] { return prepare(doc, verb, details); });
}

RtUndoPtr rtPrepareKeyUndo(RtDocument& doc, RtUndoVerb verb, RtUndoRecord* batch, RtOffset units) {
    return rtOrNothing([&] { return prepareKey(doc, verb, batch, units); });
}

RtUndoPtr rtPerformUndo(RtDocument& doc, RtUndoRecord& record, bool makeRedo, RtDrawMode drawMode) {
    return rtOrNothing([&] { return perform(doc, record, makeRedo, drawMode); });
}

RtUndoVerb rtGetUndoVerb(const RtUndoRecord* record) {
    return record ? record->firstVerb : RtUndoVerb::None;
}

} // namespace quillet
