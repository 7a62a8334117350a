#pragma once

#include "richtext/document/Types.h"

#include <cstdint>
#include <optional>

/// Where a control's text is laid out and shown. Parts and exclusions count from 1, and 0 names the bounds of all.
namespace quillet::rtmsg {

/// Sets the view rectangle instead while the page follows the view.
void setPageRect(RtDocument& doc, const RtRect& rect, bool draw = false);
void setViewRect(RtDocument& doc, const RtRect& rect, bool draw = false);

/// From these two on, the page area no longer follows the page rectangle, until `releasePageArea`.
void setPageArea(RtDocument& doc, const RtRect& rect, bool draw = false);
/// With `merge` the parts are kept from overlapping.
void addPagePart(RtDocument& doc, const RtRect& rect, bool merge = false);
void releasePageArea(RtDocument& doc, bool draw = false);

[[nodiscard]] std::optional<RtRect> pagePart(RtDocument& doc, std::int32_t number);
/// The last part cannot be removed.
void removePagePart(RtDocument& doc, std::int32_t number);
void setPagePart(RtDocument& doc, std::int32_t number, const RtRect& rect);
/// The same margin on all sides of every part; 0 for none.
void setPageMargins(RtDocument& doc, std::int32_t margin);

/// The other operations on exclusions are in `layout/areas/Exclusions.h`.
void addExclusion(RtDocument& doc, const RtRect& rect);
void removeExclusion(RtDocument& doc, std::int32_t number);
void setExclusion(RtDocument& doc, std::int32_t number, const RtRect& rect);
void clearExclusions(RtDocument& doc, bool draw = false);

} // namespace quillet::rtmsg
