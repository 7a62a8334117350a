#pragma once

#include "richtext/document/Types.h"

#include <optional>

/// Where a document's text is laid out (the page area), what it flows round (the exclusion area) and where it is shown
/// (the visible area).
namespace quillet {

struct RtShape;

/// Replaces the areas that are given. A new page or exclusion area invalidates the text.
void rtSetAreaShapes(RtDocument& doc, const RtShape* visible, const RtShape* page, const RtShape* exclusion);

struct RtAreaBounds {
    RtRect page;
    RtRect visible;
};
[[nodiscard]] RtAreaBounds rtGetAreaBounds(const RtDocument& doc);

/// Makes the given areas single rectangles. The text is laid out again only when the page's width changes.
void rtSetAreaRects(RtDocument& doc, const std::optional<RtRect>& page, const std::optional<RtRect>& visible);

struct RtAreaChoice {
    bool page = false;
    bool visible = false;
    bool exclusion = false;
};
/// Moves the chosen areas. Laid-out lines move with the page area, unless an exclusion stays behind.
void rtOffsetAreas(RtDocument& doc, std::int32_t dh, std::int32_t dv, RtAreaChoice areas);

/// Gives `doc.bounds` the top, left and right of the page area.
void rtCopyPageBounds(RtDocument& doc);

/// Recomputes the top and bottom of the root text from its blocks. Unless the pages are fixed, the page area ends
/// where the text does.
void rtComputeTextBottom(RtDocument& doc, bool layOutLast);

/// Replaces a program's value wherever exclusions, styles, paragraph formats and, if asked, page areas carry it.
void rtReplaceRefValue(RtDocument& doc, std::int32_t oldValue, std::int32_t newValue, bool inPageAreas);

} // namespace quillet
