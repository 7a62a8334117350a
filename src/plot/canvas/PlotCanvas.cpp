/*
 * Passes the drawing of plots on to a port and brackets it so that the port's owner gets its state
 * back. Between begin and end, the setters change the port itself, and end undoes them all at once
 * by restoring the saved state. ImageCanvas runs the same code on an image port that it owns.
 */
#include "plot/canvas/PlotCanvas.h"

#include "platform/gfx/Font.h"
#include "platform/gfx/ImagePort.h"
#include "platform/gfx/Port.h"

#include <cmath>
#include <utility>

namespace quillet {
namespace {

/// The one font of plot text: it has every symbol that plots show (π, θ, ℯ, ∞, ≤, ≥).
constexpr std::u16string_view kPlotFontFamily = u"DejaVu Sans";
/// Counter-clockwise, so that a title reads from the bottom up.
constexpr double kQuarterTurn = 90;

} // namespace

PlotCanvas::~PlotCanvas() {
    if (saved_) end();
}

bool PlotCanvas::isPaper() const {
    return port_->isPaper();
}

bool PlotCanvas::begin(const gfx::Rect& clip) {
    // A bracket still open is closed first, even if this call then answers false; otherwise its
    // clipped state would be saved as the port's own.
    if (saved_) end();
    if (clip.isEmpty() || !port_->isVisible(clip)) return false;
    // Saved before the clip and the defaults below, which give each bracket the same start
    // whatever the port was set to.
    saved_ = port_->state();
    port_->clipTo(clip);
    port_->resetPen();
    port_->setPenMode(gfx::Transfer::Over);
    port_->setTextMode(gfx::Transfer::Over);
    port_->setFont(gfx::Font(kPlotFontFamily, 10));
    return true;
}

void PlotCanvas::end() {
    if (!saved_) return;
    port_->setState(std::move(*saved_));
    // Moving the state out leaves the optional filled, and isDrawing would go on answering true
    // without this.
    saved_.reset();
}

void PlotCanvas::setColours(gfx::Color fore, std::optional<gfx::Color> back) {
    port_->setForeColor(fore);
    if (back) port_->setBackColor(*back);
}

gfx::Color PlotCanvas::foreColour() const {
    return port_->foreColor();
}

void PlotCanvas::setPenSize(gfx::Size size) {
    port_->setPenSize(size.width, size.height);
}

gfx::Size PlotCanvas::penSize() const {
    return port_->pen().size;
}

void PlotCanvas::setPattern(const gfx::Pattern& pattern) {
    port_->setPenPattern(pattern);
}

void PlotCanvas::setLineStyle(gfx::LineStyle style) {
    // Changes the style in a copy of the pen, so that size, pattern and mode stay as they are.
    gfx::Pen pen = port_->pen();
    pen.style = style;
    port_->setPen(pen);
}

void PlotCanvas::setInverting(bool on) {
    port_->setPenMode(on ? gfx::Transfer::Invert : gfx::Transfer::Over);
}

void PlotCanvas::line(gfx::Point from, gfx::Point to) {
    port_->drawLine(from, to);
}

void PlotCanvas::frameRect(const gfx::Rect& rect) {
    port_->frame(rect);
}

void PlotCanvas::frameOval(const gfx::Rect& bounds) {
    port_->frame(gfx::Oval{bounds});
}

void PlotCanvas::paintOval(const gfx::Rect& bounds) {
    port_->paint(gfx::Oval{bounds});
}

void PlotCanvas::paintRegion(const gfx::Region& area, const gfx::Pattern& pattern) {
    // Puts back pattern and mode afterwards, so an inverting pen still inverts after an area is
    // filled.
    const gfx::Pen pen = port_->pen();
    port_->setPenPattern(pattern);
    port_->setPenMode(gfx::Transfer::Over);
    port_->paint(area);
    port_->setPen(pen);
}

void PlotCanvas::frameArc(const gfx::Rect& bounds, int startAngle, int sweepAngle) {
    port_->frame(gfx::Arc{bounds, startAngle, sweepAngle});
}

void PlotCanvas::setTextSize(int pointSize) {
    port_->setFont(gfx::Font(kPlotFontFamily, std::max(pointSize, 1)));
}

int PlotCanvas::textWidth(std::u16string_view text) const {
    return port_->textWidth(text);
}

int PlotCanvas::textHeight() const {
    const gfx::FontMetrics metrics = port_->font().metrics();
    // Each part is rounded up on its own, to agree with textAscent: 9.3 and 2.4 give 10 + 3 = 13,
    // not 12.
    return static_cast<int>(std::ceil(metrics.ascent) + std::ceil(metrics.descent));
}

int PlotCanvas::textAscent() const {
    return static_cast<int>(std::ceil(port_->font().metrics().ascent));
}

void PlotCanvas::text(gfx::Point baseline, std::u16string_view text) {
    port_->drawText(baseline, text);
}

void PlotCanvas::turnedText(const gfx::Rect& box, std::u16string_view text) {
    // Read upwards, the text starts at the bottom of the box and its letters stand left of their baseline.
    const int across = (box.width() - textHeight()) / 2;
    // In a box 20 wide and 100 high, a text 60 long and 14 high with an ascent of 11 gives across
    // 3 and along 20, so it starts 14 right of the left edge and 20 above the bottom. A text
    // longer than the box sticks out at both ends.
    const int along = (box.height() - textWidth(text)) / 2;
    port_->drawTurnedText({box.left + across + textAscent(), box.bottom - along}, text, kQuarterTurn);
}

// The base is built before `image_` exists, so it starts on the null port and is moved over in the
// body.
ImageCanvas::ImageCanvas(gfx::Size size) : PlotCanvas(gfx::nullPort()), image_(std::make_unique<gfx::ImagePort>(size)) {
    setPort(*image_);
}

ImageCanvas::~ImageCanvas() {
    // Must happen here: `image_` is destroyed before the base destructor runs, which would
    // otherwise restore the state of a port that is gone.
    end();
}

void ImageCanvas::clear() {
    const gfx::SavedPortState saved(*image_);
    // Without the clip the whole image is erased, even inside a bracket; `saved` then brings clip
    // and background colour back.
    image_->removeClip();
    image_->setBackColor(gfx::kWhite);
    image_->erase(image_->bounds());
}

} // namespace quillet
