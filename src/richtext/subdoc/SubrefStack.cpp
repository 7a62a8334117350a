#include "richtext/subdoc/SubrefStack.h"

#include "richtext/document/Document.h"
#include "richtext/drawing/Display.h"
#include "richtext/selection/Caret.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/SubrefLayout.h"

#include <cstddef>
#include <utility>

namespace quillet {
namespace {

/// Puts the per-text attribute bits of `from` in place of those of `into`.
std::uint32_t withTextBits(std::uint32_t into, std::uint32_t from) {
    return (into & ~RtAttr::PerText) | (from & RtAttr::PerText);
}

RtSubref* outermostOf(RtSubref* subref) {
    while (subref && subref->parent) subref = subref->parent;
    return subref;
}

/// Enters `subref` from the root text, through each sub-document that encloses it.
void enterFromRoot(RtDocument& doc, RtSubref* subref) {
    if (!subref) return;
    enterFromRoot(doc, subref->parent);
    rtEnterSubref(doc, *subref);
}

/// How deep `subref` lies below the root text.
std::size_t depthOf(const RtSubref* subref) {
    std::size_t depth = 0;
    for (; subref; subref = subref->parent) ++depth;
    return depth;
}

void enterInnermostAt(RtDocument& doc, RtPoint point) {
    while (RtSubref* subref = rtFindSubrefAtPoint(doc, point)) rtEnterSubref(doc, *subref);
    while (doc.currentSubref && doc.currentSubref->isPassThrough()) rtLeaveSubref(doc);
    doc.activeSubref = doc.currentSubref;
}

/// Redraws the lines of the root text that show these two sub-documents, whose frames have changed.
void rtRedrawSubrefFrames(RtDocument& doc, RtSubref* left, RtSubref* entered) {
    const RtTextScope root(doc);
    const RtFlagScope switching(doc.flags2, RtFlags2::SwitchingSubref);
    const RtSubref* drawn = nullptr;
    for (RtSubref* subref : {left, entered}) {
        const RtSubref* outermost = outermostOf(subref);
        if (!outermost || outermost == std::exchange(drawn, outermost)) continue;
        const RtOffset anchor = rtFindEmbedOffset(doc, *outermost);
        rtRedrawRange(doc, {anchor, anchor + 1}, RtDrawMode::Erase);
    }
}

} // namespace

// Texts are entered and left for every measure and drawing of a sub-document, so each way is one exchange of the
// document's text with the item's, and the stack keeps no text of its own.
void rtEnterSubref(RtDocument& doc, RtSubref& subref) {
    doc.subrefStack.push_back({&subref, subref.currentItem, doc.attributes & RtAttr::PerText, doc.currentSubref});
    RtSubrefItem& item = subref.item();
    rtSwapTexts(doc, item);
    doc.attributes = withTextBits(doc.attributes, item.textFlags);
    doc.currentSubref = &subref;
    doc.shownTwelfths = -1;
    if (!subref.isPassThrough()) ++doc.subrefDepth;
}

RtSubref* rtLeaveSubref(RtDocument& doc) noexcept {
    if (doc.subrefStack.empty()) return nullptr;
    const RtSubrefFrame frame = doc.subrefStack.back();
    doc.subrefStack.pop_back();
    RtSubrefItem& item = frame.entered->items[frame.item];
    item.textFlags = withTextBits(item.textFlags, doc.attributes);
    rtSwapTexts(doc, item);
    doc.attributes = withTextBits(doc.attributes, frame.textFlags);
    doc.currentSubref = frame.previous;
    doc.shownTwelfths = -1;
    if (!frame.entered->isPassThrough()) --doc.subrefDepth;
    return frame.entered;
}

void rtLeaveAllSubrefs(RtDocument& doc) noexcept {
    while (!doc.subrefStack.empty()) rtLeaveSubref(doc);
}

RtSubrefChain rtSaveSubrefState(RtDocument& doc, bool leave) {
    RtSubrefChain chain;
    for (const RtSubrefFrame& frame : doc.subrefStack)
        if (frame.previous) chain.push_back(frame.previous);
    if (doc.currentSubref) chain.push_back(doc.currentSubref);
    if (leave) rtLeaveAllSubrefs(doc);
    return chain;
}

void rtRestoreSubrefState(RtDocument& doc, const RtSubrefChain& chain) {
    rtLeaveAllSubrefs(doc);
    for (RtSubref* subref : chain) rtEnterSubref(doc, *subref);
}

RtSubrefChain rtEnterSubrefChain(RtDocument& doc, RtSubref* subref, std::optional<RtRange> range, RtDrawMode drawMode) {
    if (drawMode != RtDrawMode::None) rtEraseCaret(doc);
    RtSubrefChain before = rtSaveSubrefState(doc);
    enterFromRoot(doc, subref);
    doc.activeSubref = subref;
    if (range) rtSetSelection(doc, range->begin, range->end);
    rtRedraw(doc, drawMode);
    return before;
}

void rtSelectInSubref(RtDocument& doc, RtSubref* subref, RtOffset begin, RtOffset end) {
    rtEnterSubrefChain(doc, subref, RtRange{begin, end});
}

bool rtActivateSubrefAt(RtDocument& doc, RtPoint point) {
    RtSubref* before = doc.currentSubref;
    rtEraseCaret(doc);
    rtLeaveAllSubrefs(doc);
    enterInnermostAt(doc, point);
    if (doc.activeSubref == before) return false;
    if (!doc.format.has(RtFormatFlag::NoSubrefFrameRedraw)) rtRedrawSubrefFrames(doc, before, doc.activeSubref);
    return true;
}

RtTextState& rtTextOf(RtDocument& doc, RtSubref* subref) {
    if (subref == doc.currentSubref) return doc;
    for (const RtSubrefFrame& frame : doc.subrefStack)
        if (frame.previous == subref) return frame.entered->items[frame.item];
    return subref->item();
}

RtTextState& rtTextOf(RtDocument& doc, RtSubref& subref, RtSubrefItem& item) {
    return &item == &subref.item() ? rtTextOf(doc, &subref) : item;
}

RtTextScope::RtTextScope(RtDocument& doc, RtSubref* subref) : doc_(doc) {
    if (!subref && !doc.currentSubref) return; // at the root text already, as most callers are
    saved_ = rtSaveSubrefState(doc, false);
    doc.subrefStack.reserve(depthOf(subref)); // nothing can fail once the first text has been left
    rtLeaveAllSubrefs(doc);
    enterFromRoot(doc, subref);
}

} // namespace quillet
