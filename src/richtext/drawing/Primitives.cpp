/*
 * Draws lines, frames, fills, text and images on a device's port. While the device has a
 * `recording`, lines, highlights and the frames of simple shapes are stored there as pairs of
 * points instead, and fills, text, images and erasing are dropped. `rtDrawRecordedLines` later
 * stretches those pairs into a rectangle and sends them back through `rtDrawLine`. Changes of pen,
 * font and colour are made under a `PlainPort`, so they end with its scope.
 */
#include "richtext/drawing/Primitives.h"

#include "platform/gfx/Image.h"
#include "platform/os/Fixed.h"
#include "richtext/document/Geometry.h"
#include "richtext/drawing/Device.h"

#include <algorithm>
#include <cmath>

namespace quillet {
namespace {

/// The device's port with a plain pen, until the end of the scope.
class PlainPort {
public:
    explicit PlainPort(const RtDevice& device, std::int32_t penWidth = 1) : port_(rtDevicePort(device)), saved_(port_) {
        port_.setPen({.size = {std::max(penWidth, 1), std::max(penWidth, 1)}});
    }
    gfx::Port* operator->() const { return &port_; }

private:
    // Must stay declared before `saved_`, which is initialised from it.
    gfx::Port& port_;
    gfx::SavedPortState saved_;
};

void rtRecordSegment(RtLineDrawing& drawing, RtPoint from, RtPoint to) {
    drawing.points.insert(drawing.points.end(), {from, to});
}

// Round rectangles and ovals are reduced to their bounds; for other shapes `rtFrameShape` records
// nothing.
std::optional<RtRect> edgesOf(const gfx::Shape& shape) {
    if (const auto* rect = std::get_if<RtRect>(&shape)) return *rect;
    if (const auto* round = std::get_if<gfx::RoundRect>(&shape)) return round->bounds;
    if (const auto* oval = std::get_if<gfx::Oval>(&shape)) return oval->bounds;
    return std::nullopt;
}

void recordFrame(RtLineDrawing& drawing, const RtRect& rect, std::int32_t penWidth) {
    // The far edges move in by the pen's width: a rectangle from 0 to 10 with a pen of 2 has them
    // at 8.
    const std::int32_t right = rect.right - penWidth;
    const std::int32_t bottom = rect.bottom - penWidth;
    const RtPoint corners[] = {rect.topLeft(), {right, rect.top}, {right, bottom}, {rect.left, bottom}, rect.topLeft()};
    for (std::size_t i = 1; i < std::size(corners); ++i) rtRecordSegment(drawing, corners[i - 1], corners[i]);
}

} // namespace

void rtDrawLine(RtDevice& device, RtPoint from, RtPoint to, std::uint32_t color, std::int32_t penWidth) {
    // Colour, width and dotting are not kept, so a replay chooses its own.
    if (device.recording) return rtRecordSegment(*device.recording, from, to);
    const PlainPort port{device, penWidth};
    port->setForeColor(rtUnpackColor(color));
    if (color & kRtDottedLine) {
        port->setPen({.size = port->pen().size, .style = gfx::LineStyle::Dotted});
        // A dotted line is forced level or upright: (0,0) to (10,3) ends at (10,0), while (5,0) to
        // (5,9) stays as it is.
        to = from.x < to.x ? RtPoint{to.x, from.y} : RtPoint{from.x, to.y};
    }
    port->drawLine(from, to);
}

void rtFrameShape(RtDevice& device, const gfx::Shape& shape, std::int32_t penWidth) {
    if (!device.recording) return PlainPort {
            device, penWidth
            } -> frame(shape);
    if (const auto rect = edgesOf(shape)) recordFrame(*device.recording, *rect, std::max(penWidth, 1));
}

void rtFrameRectColor(RtDevice& device, const RtRect& rect, std::uint32_t color, std::int32_t penWidth) {
    // `rtFrameShape` takes no colour, so it is set here on the port, and this scope must outlast
    // the call.
    const PlainPort port{device};
    port->setForeColor(rtUnpackColor(color));
    rtFrameShape(device, rect, penWidth);
}

void rtPaintShape(RtDevice& device, const gfx::Shape& shape, std::uint32_t color) {
    if (!device.recording) rtDevicePort(device).fill(shape, rtUnpackColor(color));
}

void rtDrawTextAt(RtDevice& device, RtPoint point, std::u16string_view text, std::int32_t size) {
    if (device.recording) return;
    const PlainPort port{device};
    if (size != 0) port->setFont(port->font().withSize(size));
    // `point` is the top left of the text, but the port draws from the baseline. The ascent is
    // read after the font is set: a top of 100 and an ascent of 11.6 give 112.
    port->drawText(point + RtPoint{0, static_cast<std::int32_t>(std::lround(port->font().metrics().ascent))}, text);
}

void rtDrawPixMap(RtDevice& device, const gfx::Image& image, const std::optional<RtRect>& source,
                  const RtRect& destination, RtDrawMode drawMode) {
    if (device.recording) return;
    const gfx::Transfer transfer = drawMode == RtDrawMode::EraseOr    ? gfx::Transfer::Over
                                   : drawMode == RtDrawMode::EraseXor ? gfx::Transfer::Invert
                                                                      : gfx::Transfer::Copy;
    rtDevicePort(device).drawImage(image, source.value_or(image.bounds()), destination, transfer);
}

void rtDrawRecordedLines(RtDevice& device, const RtLineDrawing& drawing, const RtRect& rect, std::int32_t penWidth) {
    // Keeps `stretch` from dividing by zero.
    if (drawing.size.width <= 0 || drawing.size.height <= 0) return;
    const auto stretch = [](std::int64_t value, std::int32_t to, std::int32_t from) {
        // The product is formed in 64 bits before dividing: 50 in a drawing 100 wide lands at 15
        // in a rectangle 30 wide.
        return rtClampCoordinate(saturate32(value * to / from));
    };
    const auto place = [&](RtPoint point) {
        return rect.topLeft() + RtPoint{stretch(point.x, rect.width(), drawing.size.width),
                                        stretch(point.y, rect.height(), drawing.size.height)};
    };
    for (std::size_t i = 0; i + 1 < drawing.points.size(); i += 2)
        rtDrawLine(device, place(drawing.points[i]), place(drawing.points[i + 1]), rtPackColor(gfx::kBlack), penWidth);
}

void rtEraseScaledRect(RtDevice& device, const RtRect& rect, const RtScale& scale, RtPoint offset) {
    if (!device.recording) rtDevicePort(device).erase(rtCopyScaleRect(scale, rect, offset));
}

void rtHighlightRect(RtDevice& device, const RtRect& rect) {
    // One diagonal between opposite corners stands for the whole rectangle.
    if (device.recording) return rtRecordSegment(*device.recording, rect.topLeft(), rect.bottomRight());
    rtDevicePort(device).toggleHighlight(rect);
}

void rtDrawBullet(RtDevice& device, const RtRect& place, std::int32_t kind) {
    enum Kind { Ring = 2, Square = 3, HollowSquare = 4 };
    const std::int32_t penWidth = std::max(place.width() / 3, 1);
    // A `kind` outside the enum becomes a filled oval.
    const gfx::Shape shape = kind == Square || kind == HollowSquare ? gfx::Shape{place} : gfx::Oval{place};
    if (kind == Ring || kind == HollowSquare)
        rtFrameShape(device, shape, penWidth);
    else
        rtPaintShape(device, shape, rtPackColor(rtDevicePort(device).foreColor()));
}

} // namespace quillet
