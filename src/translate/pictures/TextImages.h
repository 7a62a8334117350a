#pragma once

#include "platform/gfx/Image.h"
#include "richtext/document/Types.h"

/// Rich text drawn on white. What has no area gives an empty image.
namespace quillet {

/// The whole text, laid out in an area of `size` points, at a pixel to the point.
[[nodiscard]] gfx::Image renderTextToOffscreen(RtDocument& doc, gfx::Size size);

/// A range of the current text on its own, just as large as it is, at `scale` pixels to the point. `margin` points are
/// added at the right.
[[nodiscard]] gfx::Image renderRange(RtDocument& doc, RtRange range, int scale = 1, int margin = 0);

/// The same, with the points by which the image's bottom lies below the baseline of its first line: set in a line of
/// text, the image is lowered by that much.
struct RenderedRange {
    gfx::Image image;
    std::int32_t descent = 0;
};
[[nodiscard]] RenderedRange renderRangeOnBaseline(RtDocument& doc, RtRange range, int scale = 1, int margin = 0);

} // namespace quillet
