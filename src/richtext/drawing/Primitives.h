#pragma once

#include "platform/gfx/Shape.h"
#include "richtext/drawing/Colors.h"
#include "richtext/drawing/DeviceRecord.h"

#include <optional>
#include <string_view>
#include <vector>

/// Lines, shapes, labels and images for borders and embedded objects, in the coordinates of the device's port, whose
/// state they leave as it was. Colours are packed. A pen width of 0 counts as 1.
namespace quillet {

namespace gfx {
class Image;
}

/// Straight lines that can be stored and drawn again at any size.
struct RtLineDrawing {
    gfx::Size size;              ///< What the points were drawn in.
    std::vector<RtPoint> points; ///< Each pair is a segment.
};

/// A dotted line (`kRtDottedLine`) is horizontal when it runs to the right, else vertical.
void rtDrawLine(RtDevice& device, RtPoint from, RtPoint to, std::uint32_t color, std::int32_t penWidth = 1);

/// In the port's foreground colour. A recording takes a rectangle, round or not, or an oval as its four edges.
void rtFrameShape(RtDevice& device, const gfx::Shape& shape, std::int32_t penWidth = 1);
void rtFrameRectColor(RtDevice& device, const RtRect& rect, std::uint32_t color, std::int32_t penWidth = 1);
void rtPaintShape(RtDevice& device, const gfx::Shape& shape, std::uint32_t color);

/// In the port's font, at `size` points unless that is 0, with the top left corner of the line at `point`.
void rtDrawTextAt(RtDevice& device, RtPoint point, std::u16string_view text, std::int32_t size = 0);

/// Stretches the `source` pixels (by default all) over `destination`.
void rtDrawPixMap(RtDevice& device, const gfx::Image& image, const std::optional<RtRect>& source,
                  const RtRect& destination, RtDrawMode drawMode);

/// Draws the segments in black, stretched from the drawing's size to the rectangle.
void rtDrawRecordedLines(RtDevice& device, const RtLineDrawing& drawing, const RtRect& rect, std::int32_t penWidth = 1);

/// Paints `rect`, moved by `offset` and scaled, in the port's background colour.
void rtEraseScaledRect(RtDevice& device, const RtRect& rect, const RtScale& scale, RtPoint offset = {});

/// Puts the selection's tint on a rectangle, or takes it off again.
void rtHighlightRect(RtDevice& device, const RtRect& rect);

/// Kind 2 is a ring, 3 a square, 4 a hollow square and any other a disc; in the port's foreground colour.
void rtDrawBullet(RtDevice& device, const RtRect& place, std::int32_t kind);

} // namespace quillet
