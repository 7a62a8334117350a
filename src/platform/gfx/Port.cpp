/*
 * Turns drawing calls into marks and hands them to `put` with the state they are drawn in, so that
 * a kind of port mainly supplies its surface's size and what becomes of a mark. Callers speak in
 * coordinates that the origin shifts, while the clip is stored relative to the surface, so it is
 * converted on the way in and out. Text, images and pictures that cannot show are dropped before
 * `put`.
 */
#include "platform/gfx/Port.h"

#include "platform/gfx/marks/Mark.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillet::gfx {
namespace {

class NullPort final : public Port {
    [[nodiscard]] Size surfaceSize() const override { return {}; }
    void put(Mark&&, const PortState&) override {}
};

Port* current = nullptr;

// Clamps before the cast, because converting a double beyond the range of the integer is
// undefined.
std::int32_t limited(double coordinate) {
    return static_cast<std::int32_t>(std::clamp<double>(coordinate, -Region::kLimit, Region::kLimit));
}

/// No glyph strays further than this from its advance and its baseline.
Rect textReach(Point baseline, double width, double fontSize) {
    // For 12-point text the margin is 19, so a width of 50 from x = 100 reaches from 81 to 169. A
    // negative width extends the reach to the left instead.
    const double margin = 1.5 * fontSize + 1;
    return {limited(baseline.x + std::min(width, 0.0) - margin), limited(baseline.y - margin),
            limited(baseline.x + std::max(width, 0.0) + margin), limited(baseline.y + margin)};
}

} // namespace

Rect Port::bounds() const {
    return Rect::at(state_.origin, surfaceSize());
}

Region Port::clip() const {
    return state_.clip ? state_.clip->translated(state_.origin) & bounds() : Region{bounds()};
}

bool Port::isVisible(const Rect& rect) const {
    const Rect shown = rect.intersected(bounds());
    return !shown.isEmpty() && (!state_.clip || state_.clip->intersects(shown.translated(-state_.origin)));
}

void Port::setClip(const Region& region) {
    // With the origin at (10, 20), a region that starts at (10, 20) is stored from (0, 0). A later
    // `setOrigin` therefore leaves the clip in place on the surface.
    state_.clip = region.translated(-state_.origin);
}

void Port::clipTo(const Region& region) {
    if (state_.clip) {
        *state_.clip &= region.translated(-state_.origin);
    } else {
        setClip(region);
    }
}

void Port::moveTo(Point point) {
    state_.penPosition = point;
    state_.penFraction = 0;
}

void Port::lineTo(Point point) {
    put({Mark::Line{state_.penPosition, point}}, state_);
    moveTo(point);
}

void Port::drawLine(Point from, Point to) {
    moveTo(from);
    lineTo(to);
}

void Port::frame(const Shape& shape) {
    put({Mark::Frame{shape}}, state_);
}

void Port::paint(const Shape& shape) {
    put({Mark::Fill{shape, penInk(state_)}}, state_);
}

void Port::fill(const Shape& shape, const Pattern& pattern) {
    put({Mark::Fill{shape, {state_.foreColor, state_.backColor, pattern}}}, state_);
}

void Port::fill(const Shape& shape, Color color) {
    put({Mark::Fill{shape, {color}}}, state_);
}

void Port::erase(const Shape& shape) {
    fill(shape, state_.backColor);
}

void Port::invert(const Shape& shape) {
    if (!isPaper()) put({Mark::Fill{shape, {.mode = Transfer::Invert}}}, state_);
}

void Port::drawPath(const Path& path) {
    put({path}, state_);
}

void Port::drawPath(Path&& path) {
    put({std::move(path)}, state_);
}

void Port::toggleHighlight(const Region& area) {
    put({Mark::Highlight{area}}, state_);
}

std::int32_t Port::textWidth(std::u16string_view text) const {
    return state_.font.width(text, state_.textSpacing);
}

void Port::drawText(std::u16string_view text) {
    drawMeasuredText(text, state_.font.exactWidth(text, state_.textSpacing));
}

// Hidden text still moves the pen, so what follows it lands in the same place whatever the clip
// is.
void Port::drawMeasuredText(std::u16string_view text, double width) {
    // Text that a clip hides must not reach a PDF at all: it could still be searched and copied there.
    if (!text.empty() && isVisible(textReach(state_.penPosition, width, state_.font.size()))) {
        put({Mark::Text{std::u16string{text}}}, state_);
    }
    // The rounding error is carried along, so it does not add up over many runs. From x = 10 and
    // fraction 0.25, a width of 20.5 ends at 30.75: the pen goes to 31 and the fraction becomes
    // -0.25.
    const double end = state_.penPosition.x + state_.penFraction + width;
    state_.penPosition.x = limited(std::floor(end + 0.5));
    state_.penFraction = end - state_.penPosition.x;
}

void Port::drawText(Point baseline, std::u16string_view text) {
    moveTo(baseline);
    drawText(text);
}

void Port::drawTurnedText(Point baseline, std::u16string_view text, double degrees) {
    if (text.empty()) return;
    const double width = state_.font.exactWidth(text, state_.textSpacing);
    // Turned any way, the text stays within its length and a line's height of where it starts.
    const double reach = std::abs(width) + 1.5 * state_.font.size() + 1;
    const Rect around{limited(baseline.x - reach), limited(baseline.y - reach), limited(baseline.x + reach),
                      limited(baseline.y + reach)};
    if (!isVisible(around)) return;
    // The baseline goes into a copy of the state, which leaves the port's own pen where it was.
    PortState state = state_;
    state.penPosition = baseline;
    state.penFraction = 0;
    put({Mark::Text{std::u16string{text}, degrees}}, state);
}

void Port::drawImage(const Image& image, const Rect& destination, Transfer mode) {
    drawImage(image, image.bounds(), destination, mode);
}

void Port::drawImage(const Image& image, const Rect& source, const Rect& destination, Transfer mode) {
    if (source.intersects(image.bounds()) && isVisible(destination)) {
        put({Mark::ImageCopy{image, source, destination, mode}}, state_);
    }
}

void Port::drawPicture(const Picture& picture, const Rect& destination) {
    if (!picture.isEmpty() && isVisible(destination)) put({Mark::PictureCopy{picture, destination}}, state_);
}

Region Port::scroll(const Rect& area, Point by) {
    if (by == Point{}) return {};
    // Scrolling 0..100 by -10 across fills 0..90 from what was there and exposes 90..100. If the
    // visible part is not one rectangle, nothing would remain after the move, or the surface
    // cannot move its content, all of it is exposed.
    const Region shown = clip() & area;
    const Region filled = shown & shown.translated(by);
    const bool moved =
        shown.isRectangular() && !filled.isEmpty() && moveContent(shown.bounds().translated(-state_.origin), by);
    Region exposed = moved ? shown - filled : shown;
    // Comes after the move, which still needs the old content.
    erase(exposed);
    return exposed;
}

bool Port::moveContent(const Rect&, Point) {
    return false;
}

Port& nullPort() {
    static NullPort port;
    return port;
}

Port& currentPort() {
    return current ? *current : nullPort();
}

Port& setCurrentPort(Port& port) {
    // Without a current port this is the null port, so the caller can hand the answer back in
    // every case. Only the address is kept: a port must outlive its time as the current one.
    Port& previous = currentPort();
    current = &port;
    return previous;
}

} // namespace quillet::gfx
