/*
 * Draws a paragraph's ruler and lets the mouse drag its indents and tab stops. A press in grab()
 * picks a marker or puts in a new stop, moveGrabbed() shifts it within bounds, and release()
 * tidies the stops and announces a change. They share grabbed_, grabbedTab_ and beforeGrab_ from
 * press to release. Positions in the paragraph count from the left edge of the text, so left_ is
 * taken off a mouse position and added again for drawing.
 */
#include "platform/kit/Ruler.h"

#include "platform/gfx/Port.h"
#include "platform/gfx/Screen.h"
#include "platform/kit/Theme.h"
#include "platform/kit/drawn/TextInRect.h"
#include "platform/kit/qt/Native.h"

#include <algorithm>
#include <cmath>

namespace quillet::kit {

namespace {

constexpr int kHeight = 21;
constexpr int kScaleTop = 3;
constexpr int kScaleBottom = 18;
constexpr int kMiddle = (kScaleTop + kScaleBottom) / 2;
constexpr int kTickSpacing = gfx::kPointsPerInch / 8;
// A double, because a sixteenth of an inch need not be a whole number of points.
constexpr double kSnapSpacing = gfx::kPointsPerInch / 16.0;
constexpr int kGrabReach = 4;
constexpr int kNarrowestParagraph = 36;
/// A tab stop that is let go this far above or below the ruler is removed.
constexpr int kRemovalDistance = 12;

int snapped(int position) {
    return static_cast<int>(std::lround(std::round(position / kSnapSpacing) * kSnapSpacing));
}

// Where lowest exceeds highest, lowest wins, while std::clamp would be undefined. This happens
// when the text span is too narrow for the paragraph.
int within(int value, int lowest, int highest) {
    return std::max(lowest, std::min(value, highest));
}

void drawTabStop(gfx::Port& port, int x, Ruler::TabKind kind) {
    constexpr int kArm = 4;
    const int left = kind == Ruler::TabKind::Left ? x : x - kArm;
    const int right = kind == Ruler::TabKind::Right ? x + 1 : x + kArm + 1;
    port.fill(gfx::Rect{x, kScaleBottom - 6, x + 1, kScaleBottom}, theme::kText);
    port.fill(gfx::Rect{left, kScaleBottom - 1, right, kScaleBottom}, theme::kText);
    if (kind == Ruler::TabKind::Decimal)
        port.fill(gfx::Rect{x + 2, kScaleBottom - 5, x + 4, kScaleBottom - 3}, theme::kText);
}

void drawIndent(gfx::Port& port, int x, int base, int tip) {
    port.fill(gfx::Polygon{{{x - kGrabReach, base}, {x + kGrabReach, base}, {x, tip}}}, theme::kAccent);
}

} // namespace

Ruler::Ruler() {
    native().outer->setFixedHeight(toPixels(kHeight));
    setBackground(theme::kWindow);
}

void Ruler::setTextSpan(int left, int width) {
    if (left == left_ && width == width_) return;
    left_ = left;
    width_ = width;
    invalidate();
}

// A different paragraph ends a drag, as grabbedTab_ might point past the end of its stops. An
// equal one leaves the drag alone.
void Ruler::setParagraph(std::optional<Paragraph> paragraph) {
    if (paragraph == paragraph_) return;
    paragraph_ = std::move(paragraph);
    grabbed_ = Marker::None;
    invalidate();
}

void Ruler::grab(const Message& press) {
    if (!paragraph_ || press.secondary) return;
    // Copied before a stop is added or changes its kind, so that release() sees either as a
    // change.
    beforeGrab_ = *paragraph_;
    std::vector<TabStop>& tabs = paragraph_->tabs;
    const int at = press.point.x - left_;
    const auto isNear = [at](int position) { return std::abs(position - at) <= kGrabReach; };
    auto tab = std::ranges::find_if(tabs, isNear, &TabStop::position);

    // Without a first line indent both left markers share one position, and the half of the ruler
    // that is pressed decides between them.
    if (press.point.y < kMiddle && isNear(paragraph_->leftIndent + paragraph_->firstLineIndent)) {
        grabbed_ = Marker::FirstLine;
    } else if (isNear(paragraph_->leftIndent)) {
        grabbed_ = Marker::Left;
    } else if (isNear(width_ - paragraph_->rightIndent)) {
        grabbed_ = Marker::Right;
    } else if (tab != tabs.end() || (at > 0 && at < width_)) {
        // A new stop goes to the end of the list, out of order until release(). A repeated press
        // on a stop steps its kind on, from Decimal back to Left, so Decimal must stay the last
        // kind.
        if (tab == tabs.end())
            tab = tabs.insert(tabs.end(), {snapped(at)});
        else if (press.clickCount > 1)
            tab->kind =
                tab->kind == TabKind::Decimal ? TabKind::Left : static_cast<TabKind>(static_cast<int>(tab->kind) + 1);
        grabbed_ = Marker::Tab;
        grabbedTab_ = static_cast<std::size_t>(tab - tabs.begin());
    }
    invalidate();
}

void Ruler::moveGrabbed(gfx::Point point) {
    if (grabbed_ == Marker::None) return;
    Paragraph& paragraph = *paragraph_;
    const int at = snapped(point.x - left_);
    const int lastStart = width_ - paragraph.rightIndent - kNarrowestParagraph;
    const int firstLine = paragraph.firstLineIndent;
    switch (grabbed_) {
    // Stored relative to the left indent, so a marker at 18 with a left indent of 36 gives -18.
    case Marker::FirstLine: paragraph.firstLineIndent = within(at, 0, lastStart) - paragraph.leftIndent; break;
    case Marker::Left:
        // The first line moves along, and both starts must stay in range. With a first line indent
        // of -18 the left indent stops at 18; with 20 it stops 20 short of lastStart.
        paragraph.leftIndent = within(at, std::max(0, -firstLine), lastStart - std::max(0, firstLine));
        break;
    case Marker::Right:
        paragraph.rightIndent =
            width_ - within(at, paragraph.leftIndent + std::max(0, firstLine) + kNarrowestParagraph, width_);
        break;
    // The stops are not sorted during the drag, since grabbedTab_ is an index into the list as it
    // stands.
    default: paragraph.tabs[grabbedTab_].position = within(at, 1, width_);
    }
    invalidate();
}

void Ruler::release(gfx::Point point) {
    const Marker released = std::exchange(grabbed_, Marker::None);
    if (released == Marker::None) return;
    std::vector<TabStop>& tabs = paragraph_->tabs;
    // Comes before the sort, after which the index could mean another stop.
    if (released == Marker::Tab && (point.y < -kRemovalDistance || point.y > kHeight + kRemovalDistance))
        tabs.erase(tabs.begin() + static_cast<std::ptrdiff_t>(grabbedTab_));
    // Sorting makes equal positions neighbours, as unique() needs. Of two stops at one position,
    // the one earlier in the list stays.
    std::ranges::stable_sort(tabs, {}, &TabStop::position);
    tabs.erase(std::ranges::unique(tabs, {}, &TabStop::position).begin(), tabs.end());
    invalidate();
    if (*paragraph_ != beforeGrab_) Native::announceChange(*this);
}

void Ruler::drawScale(gfx::Port& port) const {
    port.fill(gfx::Rect{0, kScaleTop, size().width + 1, kScaleBottom}, theme::kLine);
    port.fill(gfx::Rect{left_, kScaleTop, left_ + width_, kScaleBottom}, gfx::kWhite);
    port.setFont(theme::font().withSize(8));
    port.setForeColor(theme::kNoteText);
    for (int tick = 1; left_ + tick * kTickSpacing < size().width; ++tick) {
        const int x = left_ + tick * kTickSpacing;
        // Half inches get a mark 5 points high and the other eighths one of 3, while whole inches
        // show their number instead.
        const int reach = tick % 4 == 0 ? 2 : 1;
        if (tick % 8 == 0)
            drawTextInRect(port, {x - 8, kScaleTop, x + 9, kScaleBottom}, Text{std::to_string(tick / 8)}.units(),
                           Align::Centre);
        else
            port.fill(gfx::Rect{x, kMiddle - reach, x + 1, kMiddle + reach + 1}, theme::kBorder);
    }
}

void Ruler::draw(gfx::Port& port) const {
    drawScale(port);
    if (!paragraph_ || !isEnabled()) return;
    for (const TabStop& tab : paragraph_->tabs) drawTabStop(port, left_ + tab.position, tab.kind);
    drawIndent(port, left_ + paragraph_->leftIndent + paragraph_->firstLineIndent, kScaleTop - 1, kScaleTop + 5);
    drawIndent(port, left_ + paragraph_->leftIndent, kScaleBottom + 1, kScaleBottom - 5);
    drawIndent(port, left_ + width_ - paragraph_->rightIndent, kScaleBottom + 1, kScaleBottom - 5);
}

void Ruler::handleByDefault(Message& message) {
    switch (message.id) {
    case Msg::Draw: draw(*message.port); break;
    case Msg::MouseDown: grab(message); break;
    case Msg::MouseMove: moveGrabbed(message.point); break;
    case Msg::MouseUp: release(message.point); break;
    default: Canvas::handleByDefault(message);
    }
}

} // namespace quillet::kit
