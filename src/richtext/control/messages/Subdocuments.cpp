/*
 * Turns sub-documents into records and back, and walks nested ones without recursion. The lookups
 * share one helper that makes an empty optional of a missing sub-document. The walk keeps a stack
 * with one level for each open text: `next` makes the top level's text current for the moment,
 * looks for an anchor from that level's position on, and then reads text, goes down into a
 * sub-document or drops the level.
 */
#include "richtext/control/messages/Subdocuments.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/drawing/Display.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/Subref.h"
#include "richtext/subdoc/SubrefStack.h"
#include "richtext/subdoc/Subrefs.h"

namespace quillet::rtmsg {
namespace {

std::optional<RtEmbedRecord> recordOf(RtDocument& doc, RtSubref* subref) {
    if (!subref) return std::nullopt;
    return rtSubrefRecord(doc, *subref);
}

/// The first anchor of the current text at or after `offset`; without one, the end of the text.
RtAnchor nextAnchor(RtDocument& doc, RtOffset offset) {
    const std::vector<RtAnchor> anchors = rtAnchorsInRange(doc, {offset, doc.textSize});
    return anchors.empty() ? RtAnchor{doc.textSize} : anchors.front();
}

} // namespace

// `contentLength` is overwritten with the length of `text`. The record has to be stored before the
// insertion, since the pointer is given away there; afterwards `record.subref` and the result name
// the same inserted object.
RtSubref& insertSubref(RtDocument& doc, RtEmbedRecord& record, RtDrawMode drawMode) {
    RtSubrefPtr subref = rtNewSubref();
    record.contentLength = rtLength(record.text);
    rtStoreSubrefRecord(*subref, record);
    record.subref = &rtInsertSubref(doc, std::move(subref), record.position, record.flags & RtEmbedRecord::kActive,
                                    {record.text, record.styleID}, drawMode);
    return *record.subref;
}

void updateSubref(RtDocument& doc, const RtEmbedRecord& record, RtDrawMode drawMode) {
    if (!record.subref) return;
    rtStoreSubrefRecord(*record.subref, record);
    doc.shownTwelfths = -1; // its kind may be another now, and so the size of the texts inside it
    rtRefreshSubrefText(doc, *record.subref);
    ++doc.changeCount;
    rtRedraw(doc, drawMode);
}

std::int32_t subrefLineHeight(RtDocument& doc, RtSubref& subref) {
    const auto& lines = rtTextOf(doc, &subref).textBlocks.front().lines;
    return lines.empty() ? 0 : lines.front().rect.height();
}

std::vector<RtEmbedRecord> childSubrefs(RtDocument& doc, RtSubref* parent) {
    std::vector<RtEmbedRecord> records;
    for (const RtTextBlock& block : (parent ? rtTextOf(doc, parent) : doc).textBlocks) {
        for (const RtSubrefPtr& child : block.subrefs) records.push_back(rtSubrefRecord(doc, *child));
    }
    return records;
}

std::optional<RtEmbedRecord> nthSubref(RtDocument& doc, std::int32_t n) {
    return recordOf(doc, rtGetNthSubref(doc, n));
}

std::optional<RtEmbedRecord> subrefAtCaret(RtDocument& doc) {
    return recordOf(doc, rtGetSubrefAtInsertion(doc));
}

std::optional<RtEmbedRecord> currentSubref(RtDocument& doc) {
    return recordOf(doc, doc.currentSubref);
}

SubrefWalk::SubrefWalk(RtDocument& doc, From from)
    : doc_(&doc), levels_{{from == From::CurrentText ? doc.currentSubref : nullptr}} {}

std::optional<SubrefWalk::Step> SubrefWalk::next() {
    while (!levels_.empty()) {
        Level& level = levels_.back();
        const RtTextScope scope(*doc_, level.subref);
        const RtAnchor anchor = nextAnchor(*doc_, level.position);
        // In a sub-document "ab#cd" with a nested one at 2, the start step reads "ab" and leaves
        // the position at 2. The nested one comes next, and then the end, 5, lies past position 3,
        // so "cd" gets its own step. The lowest level gives no text, only its anchors.
        if (levels_.size() > 1 && anchor.offset > level.position) return readText(false);
        if (anchor.subref) {
            // Set before the push, which may move the levels in memory and leave `level` dangling.
            level.position = anchor.offset + 1;
            levels_.push_back({anchor.subref});
            return readText(true);
        }
        levels_.pop_back();
    }
    return std::nullopt;
}

SubrefWalk::Step SubrefWalk::readText(bool starts) {
    Level& level = levels_.back();
    Step step{rtSubrefRecord(*doc_, *level.subref), static_cast<int>(levels_.size()) - 1, starts};
    const RtTextScope scope(*doc_, level.subref);
    const RtOffset end = nextAnchor(*doc_, level.position).offset;
    // The exchange reads from the old position and leaves the level at `end`, so no stretch is
    // read twice.
    step.record.text = rtGetText(*doc_, {std::exchange(level.position, end), end});
    return step;
}

} // namespace quillet::rtmsg
