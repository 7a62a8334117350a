/*
 * Edits the tab stops of paragraph records and works out where a tab takes the pen. rtSetTabs runs
 * the formats of a range through rtSetOneTab on a copy and adds a new format only when something
 * changed. During layout, rtTabProc converts the pen position to a distance from the tab origin,
 * has rtNextTabStop choose a stop, and steps back from it by the width of the text that belongs
 * before it. Stops stay in the order in which they were added, so lookups search the whole list.
 */
#include "richtext/layout/lines/Tabs.h"

#include "richtext/document/Document.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/ParFormats.h"
#include "richtext/format/RangeList.h"
#include "richtext/format/Records.h"
#include "richtext/format/Runs.h"
#include "richtext/format/StyleWalker.h"
#include "richtext/layout/CharClass.h"
#include "richtext/layout/Invalidate.h"
#include "richtext/layout/areas/PageAreas.h"
#include "richtext/layout/lines/LineHeight.h"
#include "richtext/layout/lines/WordRuns.h"
#include "richtext/selection/Caret.h"

#include <algorithm>
#include <utility>

namespace quillet {

namespace {

// Has to be tested for before the origin is limited to 0 or more, since that would turn it into a
// plain 0.
constexpr std::int32_t kPageEdgeOrigin = -1;

// Answers the size of `tabs` when no stop has that position; callers compare with the count to
// tell a new stop from a known one.
std::int32_t rtFindTabByPosition(std::span<const RtTab> tabs, const RtTab& tab) {
    return static_cast<std::int32_t>(std::ranges::find(tabs, tab.tabPosition, &RtTab::tabPosition) - tabs.begin());
}

struct TabStop {
    std::int32_t position = 0; ///< from the origin
    RtTabKind kind = RtTabKind::Left;
    // Stays 0 for an indent or a default stop; a stop of the paragraph carries its index here.
    std::uint16_t code = 0;
};

/// The first stop after `x` and before `limit`; all three count from the tab origin. An indent that lies ahead acts
/// as a stop, and past the last stop come the default ones.
TabStop rtNextTabStop(const RtParInfo& paragraph, std::int32_t x, std::int32_t limit) {
    std::optional<TabStop> nearest;
    for (int i = 0; i < paragraph.tabCount; ++i) {
        const RtTab& tab = paragraph.tab(i);
        const std::int32_t position = rtBoundedDistance(tab.tabPosition);
        // With stops at 100, 40 and 72, `x` at 50 and a limit of 300, 100 is taken first, 40 is
        // passed over and 72 replaces 100.
        if (position > x && position < (nearest ? nearest->position : limit))
            nearest = {position, tab.kind(), static_cast<std::uint16_t>(RtTabTarget::kParagraphTab | i)};
    }
    // A negative first-line indent is left out, so with a hanging indent the stop is the left
    // indent itself. At equal positions the paragraph's own tab wins and keeps its kind.
    const std::int32_t indent =
        rtBoundedDistance(paragraph.leftIndent) + std::max(rtBoundedDistance(paragraph.firstIndent), 0);
    if (indent > x && (!nearest || nearest->position > indent)) return {indent};
    if (nearest) return *nearest;
    const std::int32_t spacing = rtBoundedDistance(paragraph.defaultTabSpacing);
    // Default stops are multiples of the spacing: with 36 and `x` at 50, (50 / 36 + 1) * 36 = 72.
    // Without a spacing the result still lies beyond `x`.
    return {spacing > 0 ? (x / spacing + 1) * spacing : x + 1};
}

/// How much of the text after a tab stands before the stop.
std::int32_t widthBeforeStop(RtDocument& doc, const RtLayoutState& state, RtOffset after, RtTabKind kind) {
    if (kind != RtTabKind::Center && kind != RtTabKind::Right && kind != RtTabKind::Decimal) return 0;
    using namespace RtCharClass;
    const std::uint32_t enders = Tab | Control | (kind == RtTabKind::Decimal ? DecimalPoint : 0);
    // The scan moves the walker, so it works on a copy; the line being built still needs the
    // original at its place.
    RtStyleWalker walker = *state.walker;
    RtOffset end = after;
    while (end < rtLength(state.text) && !rtClassAt(doc, walker, state.text, state.block->begin, end, enders)) ++end;
    const std::int32_t width = state.measure->width(after, end);
    return kind == RtTabKind::Center ? width / 2 : width;
}

} // namespace

RtTabList rtGetTabs(RtDocument& doc, std::optional<RtRange> range) {
    const RtRangeList ranges = rtGetRangeList(doc, range, true);
    RtTabList list;
    if (!ranges.empty()) list.origin = rtGetLineAreaRect(doc, ranges.front().begin, doc.tabOrigin).left;

    std::vector<int> agreeing;
    int formatsWithTabs = 0;
    for (const RtRange& each : ranges) {
        for (const RtRun& run : rtWalkRuns(doc.parRuns, each)) {
            const RtParInfo& paragraph = rtGetParRecord(doc, run.index);
            if (paragraph.isTable() || paragraph.tabCount == 0) continue;
            ++formatsWithTabs;
            for (const RtTab& tab : paragraph.usedTabs()) {
                const auto index = static_cast<std::size_t>(rtFindTabByPosition(list.tabs, tab));
                if (index == list.tabs.size()) {
                    list.tabs.push_back(tab);
                    agreeing.push_back(0);
                }
                // Counts the runs whose stop equals the first one met at this position. If two of
                // three runs have a left tab there and the third a right tab, the count is 2 of 3
                // and the stop is not uniform.
                agreeing[index] += list.tabs[index] == tab;
            }
        }
    }
    for (const int count : agreeing) list.uniform.push_back(count >= formatsWithTabs);
    return list;
}

void rtSetTabs(RtDocument& doc, std::optional<RtRange> range, std::span<const RtTab> tabs, RtDrawMode drawMode) {
    if (tabs.empty()) return;
    if (drawMode != RtDrawMode::None) rtEraseCaret(doc);
    const auto withTabs = [&](RtRecordIndex index) {
        const RtParInfo old = rtGetParRecord(doc, index);
        if (old.isTable()) return index;
        RtParInfo changed = old;
        bool differs = false;
        for (const RtTab& tab : tabs) differs |= rtSetOneTab(changed, tab);
        // Answering the same index keeps the run on its format: no record is added and the
        // paragraph's hook is not called.
        if (!differs) return index;
        changed.parHooks.changed(doc, old, changed);
        return rtAddParFormat(doc, changed);
    };
    RtFormatChange change{doc, RtRunKind::Paragraph};
    for (const RtRange& each : rtGetRangeList(doc, range, true)) rtApplyToRuns(change, each, withTabs);
    rtFinishFormatChange(change, true, drawMode);
}

void rtSetTab(RtDocument& doc, std::optional<RtRange> range, const RtTab& tab, RtDrawMode drawMode) {
    rtSetTabs(doc, range, {&tab, 1}, drawMode);
}

bool rtSetOneTab(RtParInfo& paragraph, const RtTab& tab) {
    const std::int32_t index = rtFindTabByPosition(paragraph.usedTabs(), tab);
    const bool exists = index < paragraph.tabCount;
    if (tab.tabKind == 0) {
        if (exists) rtDeleteTab(paragraph, index);
        return exists;
    }
    // The stop is replaced in either case; comparing the old value only decides whether this
    // counts as a change.
    if (exists) return std::exchange(paragraph.tab(index), tab) != tab;
    if (paragraph.tabCount == kRtMaxTabs) return false;
    paragraph.tab(paragraph.tabCount++) = tab;
    return true;
}

void rtDeleteTab(RtParInfo& paragraph, std::int32_t index) {
    if (index < 0 || index >= paragraph.tabCount) return;
    // The span is taken before the count drops, so it still covers the slot that falls free. That
    // slot is the one cleared, also when the last stop is deleted and nothing has to shift.
    const auto tabs = paragraph.usedTabs();
    *std::shift_left(tabs.begin() + index, tabs.end(), 1) = {};
    --paragraph.tabCount;
}

void rtSetTabOrigin(RtDocument& doc, std::int32_t origin) {
    if (std::exchange(doc.tabOrigin, origin) != origin) rtInvalidateRange(doc, 0, doc.textSize);
}

std::int32_t rtGetTabOrigin(RtDocument& doc, std::int32_t areaLeft) {
    std::int32_t origin = doc.tabOrigin == kPageEdgeOrigin ? doc.pageArea.bounds.left
                                                           : areaLeft + std::max(rtBoundedDistance(doc.tabOrigin), 0);
    if (doc.format.has(RtFormatFlag::UseMargins)) {
        RtRect margins = doc.format.pageMargins;
        doc.procs->pageMargins(doc, 0, margins);
        origin += rtBoundedDistance(margins.left);
    }
    return origin;
}

RtTabTarget rtTabProc(RtDocument& doc, RtLayoutState& state, std::int32_t x, RtOffset after) {
    const RtParInfo& paragraph = *state.walker->paragraph;
    if (paragraph.isTable()) return {x};
    if (doc.has(RtAttr::FixedTabs)) return {x + rtBoundedDistance(paragraph.defaultTabSpacing)};

    const std::int32_t origin = rtGetTabOrigin(doc, rtGetAreaRectangle(doc, state.area.index).left);
    // The limit is measured from the origin, like the stop positions it is compared with.
    const std::int32_t limit = doc.has(RtAttr::NoWidthLimit) ? kRtUnbounded : state.line.right - origin;
    const TabStop stop = rtNextTabStop(paragraph, x + 1 - origin, limit);
    // The pen does not move back when the text is too wide for the gap. With `x` 100, origin 20
    // and a right tab at 150, the stop is at 170: text 40 wide starts at 130, but text 90 wide
    // would start at 80 and so stays at 100.
    return {std::max(x, origin + stop.position - widthBeforeStop(doc, state, after, stop.kind)), stop.code};
}

} // namespace quillet
