/*
 * Draws texts, rules, frames and pictures into a port, within the part of the device's area that
 * its ancestors leave shown. Text takes one of two ways: a line that needs no breaking is set
 * straight onto the port, and other text is laid out by the text engine and goes through
 * `drawDocument`. Both place the first baseline by the same rule, so the two ways line up. The
 * port is shared with other devices, so methods that change its pen, font or clip put the old
 * state back before they return.
 */
#include "render/devices/ScreenDevice.h"

#include "model/text/MFormattedText.h"
#include "platform/gfx/Port.h"
#include "platform/kit/Icon.h"
#include "render/devices/DisplayModeScope.h"
#include "render/devices/TableFitting.h"
#include "richtext/document/Document.h"
#include "richtext/drawing/Display.h"
#include "richtext/layout/Shape.h"

#include <cstddef>
#include <vector>

namespace quillet {
namespace {

/// Enough for the devices of the deepest page; more would only hold memory that nothing uses.
constexpr std::size_t kMostKeptDevices = 1024;

/// The blocks of dropped devices of exactly `ScreenDevice`'s size.
std::vector<void*>& keptDevices() {
    // Never destroyed: a device may be dropped at exit after the statics have gone.
    static auto& blocks = *new std::vector<void*>;
    return blocks;
}

/// Italics and the borders of a table stick out of their text's width by this much.
constexpr int kOverhang = 2;
/// Where the underline of a line of small type would be.
constexpr int kAnswerLineLift = 2;

// A color that has no kit color is drawn in black.
gfx::Color inkOf(ColorCode color) {
    return colorCodeToKitColor(color).value_or(gfx::kBlack);
}

// `BottomLeft` falls to Left as well; its vertical part is the work of `baselineOffset`.
Justification justificationOf(TextAlign align) {
    if (align == TextAlign::Center) return Justification::Center;
    return align == TextAlign::Right ? Justification::Right : Justification::Left;
}

// In an area from 10 to 110, a text 40 wide starts at 40 when centered and at 70 when
// right-aligned. A centered text 120 wide starts at 0 and sticks out on both sides.
int lineStart(const gfx::Rect& area, int textWidth, TextAlign align) {
    if (align == TextAlign::Center) return area.left + (area.width() - textWidth) / 2;
    return align == TextAlign::Right ? area.right - textWidth : area.left;
}

/// From the top of an area of that height to the first baseline of a text in it.
int baselineOffset(TextExtent text, TextAlign align, int ascent, int areaHeight) {
    // `BottomLeft` ignores `ascent`: with a descent of 3 in a height of 50, the baseline is at 47.
    if (align == TextAlign::BottomLeft) return areaHeight - text.descent();
    return ascent > 0 ? ascent : text.ascent;
}

} // namespace

void* ScreenDevice::operator new(std::size_t size) {
    std::vector<void*>& kept = keptDevices();
    if (kept.capacity() == 0) kept.reserve(kMostKeptDevices); // so that keeping a block never allocates
    // A derived class of another size inherits this operator, but a kept block would not fit it.
    if (size != sizeof(ScreenDevice) || kept.empty()) return ::operator new(size);
    void* const block = kept.back();
    kept.pop_back();
    return block;
}

void ScreenDevice::operator delete(void* block, std::size_t size) noexcept {
    std::vector<void*>& kept = keptDevices();
    // Unsized, for compilers that do not declare the sized form unless asked to.
    if (size != sizeof(ScreenDevice) || kept.size() >= kMostKeptDevices) return ::operator delete(block);
    // There is room for this block because `operator new` reserved it before the first device
    // existed. An allocation that failed here would end the program, as the function is
    // `noexcept`.
    kept.push_back(block);
}

ScreenDevice::ScreenDevice() : ScreenDevice(gfx::nullPort(), {}) {}

ScreenDevice::ScreenDevice(gfx::Port& port) : ScreenDevice(port, port.bounds()) {}

ScreenDevice::ScreenDevice(gfx::Port& port, const gfx::Rect& area) : OutputDevice(area), port_(port) {}

// The copy draws into the same port but starts without open clips: those of `other` are for
// `other` to close.
ScreenDevice::ScreenDevice(const ScreenDevice& other) : OutputDevice(other), port_(other.port_) {}

std::unique_ptr<OutputDevice> ScreenDevice::clone() const {
    // `std::make_unique` cannot reach the protected copy constructor.
    return std::unique_ptr<OutputDevice>(new ScreenDevice(*this));
}

bool ScreenDevice::isClippedOut() const {
    const gfx::Rect shown = getShownArea();
    return shown.isEmpty() || !port_.isVisible(shown);
}

bool ScreenDevice::shows(ShowFlags flags) const {
    return (flags & (port_.isPaper() ? ShowOnPaper : ShowOnScreen)) != 0;
}

bool ScreenDevice::beginClip() {
    // Leaves before anything is pushed, so that a refused clip needs no `endClip`.
    if (isClippedOut()) return false;
    outerClips_.push_back(port_.state().clip);
    port_.clipTo(getShownArea().inset(-kOverhang, 0));
    return true;
}

void ScreenDevice::endClip() {
    if (outerClips_.empty()) return;
    // Only the clip goes back. Pen, font and colors set while it was open stay, so callers that
    // change them hold a `SavedPortState` around the clip.
    gfx::PortState state = port_.state();
    state.clip = std::move(outerClips_.back());
    outerClips_.pop_back();
    port_.setState(std::move(state));
}

void ScreenDevice::usePlainPen(ColorCode color) const {
    port_.resetPen();
    port_.setForeColor(inkOf(color));
}

void ScreenDevice::fillBackground(const gfx::Rect& area, ColorCode color) const {
    if (color == ColorCode::White || color == ColorCode::Transparent) return;
    port_.fill(area.intersected(getShownArea()), inkOf(color));
}

void ScreenDevice::drawText(const MString& text, const MFont& style, TextKind, EmbedDisplayMode mode) {
    if (isClippedOut()) return;
    if (staysOnOneLine(text, style, getWidth())) return drawPlainLine(text, style, TextAlign::Left, 0);
    const auto loaded = loadText(text, style);
    // The loaded text is shared by all devices, so no other markup may be loaded until it is
    // drawn.
    const DisplayModeScope shown{*loaded, mode};
    drawDocument(*loaded, getTop(), getWidth(), backColorFor(style));
}

void ScreenDevice::drawTextAligned(const MString& text, const MFont& style, TextAlign align, int ascent, TextKind) {
    if (isClippedOut()) return;
    if (staysOnOneLine(text, style, getWidth())) return drawPlainLine(text, style, align, ascent);
    const auto loaded = loadText(text, style);
    // The justification is meant for the whole text, so all of it is selected first;
    // `drawDocument` drops the selection again.
    loaded->selectAll();
    loaded->setJustification(justificationOf(align));
    const TextExtent extent = measureFormattedText(loaded, getWidth());
    // The top that puts the first baseline where it is asked for: with the area's top at 100,
    // `ascent` 20 and a text ascent of 12, the document starts at 108.
    const int top = getTop() + baselineOffset(extent, align, ascent, getHeight()) - extent.ascent;
    drawDocument(*loaded, top, getWidth(), backColorFor(style));
}

void ScreenDevice::drawTextIfShown(const MString& text, const MFont& style, TextAlign align, int ascent,
                                   ShowFlags flags) {
    if (shows(flags)) drawTextAligned(text, style, align, ascent);
}

void ScreenDevice::drawFormattedText(const MRefPtr<MFormattedText>& text, int width, TextKind, EmbedDisplayMode mode) {
    if (!text || isClippedOut()) return;
    // This may be a narrowed copy, so the display mode is set on it and not on `text`.
    const MRefPtr<MFormattedText> fitted = textFittedToWidth(text, std::max(width, 1));
    const DisplayModeScope shown{*fitted, mode};
    drawDocument(*fitted, getTop(), width, getBackColor());
}

void ScreenDevice::drawPlainLine(const MString& text, const MFont& style, TextAlign align, int ascent) {
    const auto [extent, font] = plainLineStyle(style);
    const int baseline = getTop() + baselineOffset(extent, align, ascent, getHeight());
    // A clip would hide a line of another page, but leave it in a PDF's text.
    const gfx::Rect shown = getShownArea();
    // With 100 to 200 shown and an ascent of 10, baselines from 101 to 209 are drawn.
    if (baseline <= shown.top || baseline - extent.ascent >= shown.bottom) return;

    const double exactWidth = font.exactWidth(text);
    // The rounded width places the line and sizes its background; the text itself is drawn with
    // the exact one.
    const int width = gfx::roundPosition(exactWidth);
    const int left = lineStart(getArea(), width, align);
    const gfx::SavedPortState saved{port_};
    fillBackground(gfx::Rect::at({left, baseline - extent.ascent}, {width, extent.height}), backColorFor(style));
    port_.setFont(font);
    port_.setForeColor(inkOf(style.getColor()));
    port_.setTextMode(gfx::Transfer::Over);
    port_.setTextSpacing({});
    port_.moveTo({left, baseline});
    // The port would measure the text again with this font and no spacing.
    port_.drawMeasuredText(text, exactWidth);
}

void ScreenDevice::drawDocument(MFormattedText& text, int top, int width, ColorCode backColor) {
    const FormattedTextAccess doc{text};
    if (!doc) return;
    const gfx::Rect frame = gfx::Rect::at({getLeft(), top}, {width, text.getDocumentHeight(std::max(width, 1))});
    const gfx::Rect shown = getShownArea();
    // The sides follow the text's own width, with room for overhang, but top and bottom follow the
    // shown area. This cuts a text that began on an earlier page.
    const gfx::Rect view{frame.left - kOverhang, shown.top, frame.right + kOverhang, shown.bottom};
    // Otherwise the selection could show in the drawing. This changes the text that was passed in.
    if (text.hasSelection()) text.setSelection(0, 0);

    const gfx::SavedPortState saved{port_};
    // `rtInitDeviceForCurrentPort` takes its port from here, so this must come first.
    const gfx::CurrentPortScope current{port_};
    port_.clipTo(view);
    fillBackground(frame, backColor);

    RtDevice device;
    rtInitDeviceForCurrentPort(doc->globals, device);
    // The engine is told that everything is visible; the cutting is left to the port's clip set
    // above.
    static const RtShape everywhere =
        rtNewRectShape(gfx::Rect{}.inset(-gfx::Region::kLimit / 2, -gfx::Region::kLimit / 2));
    rtDisplay(*doc, {.device = &device, .visibleArea = &everywhere, .offset = frame.topLeft()}, RtDrawMode::Or);
}

void ScreenDevice::drawAnswerLine() {
    // In an area that ends at 50 the line is at 48. If that height belongs to another page,
    // nothing is drawn.
    const int y = getBottom() - kAnswerLineLift;
    if (!getShownArea().contains(gfx::Point{getLeft(), y})) return;
    const gfx::SavedPortState saved{port_};
    usePlainPen(ColorCode::Black);
    port_.drawLine({getLeft(), y}, {getRight() - 1, y});
}

void ScreenDevice::drawBorder(ColorCode color) {
    // Declared before the clip, so it is destroyed after it and restores the whole state last.
    const gfx::SavedPortState saved{port_};
    if (const DeviceClip clip{*this}) {
        usePlainPen(color);
        // The whole area is framed, not the shown part, so a frame that runs on to another page
        // stays open at the cut.
        port_.frame(getArea());
    }
}

void ScreenDevice::drawBox(ColorCode color) {
    // Unlike `inkOf`, a color without a kit color fills nothing here.
    if (const auto fill = colorCodeToKitColor(color); fill && !isClippedOut()) port_.fill(getShownArea(), *fill);
}

void ScreenDevice::drawCross() {
    const gfx::SavedPortState saved{port_};
    if (const DeviceClip clip{*this}) {
        usePlainPen(ColorCode::Gray);
        port_.frame(getArea());
        // Right and bottom lie just outside the area, hence the 1 taken off.
        port_.drawLine({getLeft(), getTop()}, {getRight() - 1, getBottom() - 1});
        port_.drawLine({getLeft(), getBottom() - 1}, {getRight() - 1, getTop()});
    }
}

void ScreenDevice::drawPicture(const kit::Icon& picture, ShowFlags flags, TextKind) {
    if (picture.empty() || !shows(flags)) return;
    if (const DeviceClip clip{*this}) picture.draw(port_, gfx::Rect::at(getArea().topLeft(), picture.size()));
}

void ScreenDevice::drawChoiceMarker(const MFont& style, int inset, bool filled, int letterIndex) {
    const gfx::SavedPortState saved{port_};
    // Named at function level, so that it also stays open for the letter.
    const DeviceClip clip{*this};
    if (!clip) return;
    const gfx::Rect bounds = getArea().inset(inset, inset);
    const gfx::RoundRect bubble{bounds, {bounds.height(), bounds.height()}};
    usePlainPen(ColorCode::Black);
    port_.fill(bubble, filled ? gfx::kBlack : gfx::kWhite);
    port_.frame(bubble);
    if (letterIndex == 0) return;

    MFont letterStyle = style;
    letterStyle.setColor(filled ? ColorCode::White : ColorCode::Black);
    // Keeps the style's own back color from being filled over the bubble.
    letterStyle.setBackColor(ColorCode::Transparent);
    // Centers the ascent in the height: with a height of 20 and an ascent of 10 the baseline is at
    // 15, leaving 5 above and below.
    drawTextAligned(MString{static_cast<char16_t>(u'A' + letterIndex)}, letterStyle, TextAlign::Center,
                    (getHeight() + style.getFontAscent()) / 2);
}

void ScreenDevice::drawHighlight(bool selected, bool active, int topExtent, int bottomExtent) {
    if (!selected || port_.isPaper() || isClippedOut()) return;
    const gfx::Rect area = getShownArea();
    // Toggling twice would take the tint away again.
    if (active) return port_.toggleHighlight(area);

    const gfx::SavedPortState saved{port_};
    port_.resetPen();
    port_.setForeColor(port_.state().highlightColor);
    const int right = area.right - 1, bottom = area.bottom - 1;
    port_.drawLine({area.left, area.top}, {area.left, bottom});
    port_.drawLine({right, area.top}, {right, bottom});
    // With `topExtent` 30 in a width of 100, the top edge runs from 30 to 99; an extent of the
    // full width or more leaves it out.
    if (topExtent < area.width()) port_.drawLine({area.left + topExtent, area.top}, {right, area.top});
    if (bottomExtent < area.width()) port_.drawLine({area.left + bottomExtent, bottom}, {right, bottom});
}

} // namespace quillet
