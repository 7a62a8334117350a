#pragma once

#include "richtext/format/ParInfo.h"
#include "richtext/layout/LayoutState.h"

#include <optional>

namespace quillet {

struct RtTabList {
    std::vector<RtTab> tabs;   ///< every stop of the paragraphs, as first met
    std::vector<bool> uniform; ///< per stop: it is the same in all paragraphs that have tabs
    std::int32_t origin = 0;   ///< where the positions count from, on the first line of the range
};

/// The tab stops of the paragraphs in a range (by default the selection). Table rows have none.
[[nodiscard]] RtTabList rtGetTabs(RtDocument& doc, std::optional<RtRange> range);

/// Applies each tab with rtSetOneTab to every paragraph of the range that is not a table row.
void rtSetTabs(RtDocument& doc, std::optional<RtRange> range, std::span<const RtTab> tabs, RtDrawMode drawMode);
void rtSetTab(RtDocument& doc, std::optional<RtRange> range, const RtTab& tab, RtDrawMode drawMode);

/// Adds or replaces the stop at the tab's position; a tab without a kind removes it. A full list takes no new stop.
/// True when the record changed.
bool rtSetOneTab(RtParInfo& paragraph, const RtTab& tab);
void rtDeleteTab(RtParInfo& paragraph, std::int32_t index);

/// Tabs count from the whole page area's left edge for -1, else from `origin` units inside the line's own area.
void rtSetTabOrigin(RtDocument& doc, std::int32_t origin);
[[nodiscard]] std::int32_t rtGetTabOrigin(RtDocument& doc, std::int32_t areaLeft);

/// The default tab procedure of a paragraph: where a tab takes the pen from `x`. `after` is the block offset of the
/// character that follows the tab.
[[nodiscard]] RtTabTarget rtTabProc(RtDocument& doc, RtLayoutState& state, std::int32_t x, RtOffset after);

} // namespace quillet
