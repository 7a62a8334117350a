/*
 * Implements drawing areas on top of Qt widgets, and a scrolling kind whose children move with its
 * content. A Canvas draws through its Surface; a ScrollPanel skips the usual attachment and hands
 * that Surface to a ScrollFrame instead. Changes of content size or frame go through
 * updateScrollBars, which ends in scrollTo, where the position is clamped, the children are placed
 * again and Scrolled is sent. A KeyDown that reaches the default handling becomes KeyTyped,
 * scrolls the panel or is left to Widget.
 */
#include "platform/kit/Canvas.h"

#include "platform/kit/qt/Native.h"
#include "platform/kit/qt/Surface.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace quillet::kit {

namespace {

constexpr int kEdgeBand = 14;
constexpr int kFastestEdgeStep = 48;

/// Faster the further out the mouse is.
int edgeStep(int at, int low, int high) {
    // With low at 0, a mouse at 13 gives -3, one at 0 gives -16, and from -32 outwards the step
    // stays at -48.
    if (at < low + kEdgeBand) return -std::min(low + kEdgeBand - at + 2, kFastestEdgeStep);
    if (at > high - kEdgeBand) return std::min(at - (high - kEdgeBand) + 2, kFastestEdgeStep);
    return 0;
}

// Moves an opening no further than it takes to show low to high: from position 0 with an opening
// of 100, a span from 150 to 170 gives 70. When the span is longer than the opening, the outer min
// lets low win, so that its start is what shows.
int nearestShowing(int position, int opening, int low, int high) {
    return std::min(low, std::max(position, high - opening));
}

} // namespace

Canvas::Canvas(Unattached) : surface_(new Surface{*this}) {}

Canvas::Canvas() : Canvas(Unattached{}) {
    native().attach(surface_);
}

gfx::Port& Canvas::port() {
    return surface_->port();
}

gfx::Rect Canvas::visibleRect() const {
    gfx::Rect visible = gfx::Rect::at(origin(), toPoints(surface_->size()));
    // Every ScrollPanel further up cuts the area down to its own view, which is brought into this
    // canvas's coordinates by way of the screen.
    for (const Widget* above = parent(); above; above = above->parent())
        if (const auto* scroller = dynamic_cast<const ScrollPanel*>(above))
            visible = visible.intersected(
                gfx::Rect::at(fromScreen(scroller->toScreen(scroller->scrollPosition())), scroller->viewSize()));
    return visible;
}

void Canvas::invalidate() {
    surface_->invalidateAll();
    for (int index = 0; index < childCount(); ++index) child(index).invalidate();
}

void Canvas::invalidate(const gfx::Rect& area) {
    surface_->invalidate(area);
}

void Canvas::drawNow() {
    surface_->drawOutdated();
    surface_->update();
}

void Canvas::setBackground(gfx::Color color) {
    surface_->background = color;
    native().outer->update();
    invalidate();
}

void Canvas::setFramed(bool framed) {
    surface_->framed = framed;
    surface_->update();
}

void Canvas::setTakesText(bool takes) {
    takesText_ = takes;
    surface_->setAttribute(Qt::WA_InputMethodEnabled, takes);
}

void Canvas::handleByDefault(Message& message) {
    const bool edits = message.key == Key::Backspace || message.key == Key::Delete ||
                       (message.key == Key::Character && !message.modifiers.anyButShift());
    if (message.id == Msg::KeyDown && takesText_ && edits) {
        // A copy is sent, so that the caller's message keeps its KeyDown id.
        Message typed = message;
        typed.id = Msg::KeyTyped;
        send(typed);
    } else {
        Widget::handleByDefault(message);
    }
}

RichTextArea::RichTextArea() {
    setTakesFocus(true);
    setTakesText(true);
    setCursor(Cursor::Text);
}

void RichTextArea::setRect(const gfx::Rect& rect) {
    // The height is passed on as a minimum even when arranged is set, in which case the rectangle
    // itself is not applied.
    native().outer->setMinimumHeight(std::max(0, toPixels(rect.height())));
    if (!native().arranged) Canvas::setRect(rect);
}

ScrollPanel::ScrollPanel() : Canvas(Unattached{}) {
    native().attach(new ScrollFrame{*this, surface()}, &surface());
}

void ScrollPanel::setContentSize(gfx::Size size) {
    if (std::exchange(contentSize_, size) != size) updateScrollBars();
}

void ScrollPanel::updateScrollBars() {
    // A call that comes back here while arrange() is at work ends at once. The flag is down again
    // before scrollTo, so a handler of Scrolled may change the content size and have the bars
    // follow.
    if (updatingBars_) return;
    {
        const QScopedValueRollback updating{updatingBars_, true};
        ScrollFrame::of(*this).arrange();
    }
    // The content or the view may have changed size, so the old position is clamped anew. scrollTo
    // returns early if it still holds, which is why showPosition is called here as well.
    scrollTo(position_);
    ScrollFrame::of(*this).showPosition();
}

void ScrollPanel::scrollTo(gfx::Point position) {
    // Content 500 high in a view of 200 allows 0 to 300. Content smaller than the view allows 0
    // alone: without the max, the upper bound would fall below the lower one, which std::clamp
    // does not permit.
    position = {std::clamp(position.x, 0, std::max(0, contentSize_.width - viewSize_.width)),
                std::clamp(position.y, 0, std::max(0, contentSize_.height - viewSize_.height))};
    // The new position is stored before anything is told of it, so a nested call with the same
    // position stops here and sends no second Scrolled.
    if (std::exchange(position_, position) == position) return;
    ScrollFrame::of(*this).showPosition();
    placeChildren();
    surface().invalidateAll();
    (void)port(); // whoever holds the port finds its origin moved
    send(Msg::Scrolled);
}

void ScrollPanel::scrollIntoView(const gfx::Rect& area) {
    if (!isOnScreen()) {
        // The area is left with the frame while the panel is off the screen; a later request
        // replaces an earlier one.
        ScrollFrame::of(*this).wanted = area;
        return;
    }
    // An area wider than the view that already shows in part keeps its horizontal position, rather
    // than jumping back to its left edge.
    const bool showsAcross =
        area.width() > viewSize_.width && area.right > position_.x && area.left < position_.x + viewSize_.width;
    scrollTo({showsAcross ? position_.x : nearestShowing(position_.x, viewSize_.width, area.left, area.right),
              nearestShowing(position_.y, viewSize_.height, area.top, area.bottom)});
}

bool ScrollPanel::scrollAtEdge(gfx::Point point) {
    const gfx::Point before = position_;
    const gfx::Rect view = gfx::Rect::at(position_, viewSize_);
    scrollBy(edgeStep(point.x, view.left, view.right), edgeStep(point.y, view.top, view.bottom));
    // False when the mouse is outside the edge bands or the content has no further to go, so a
    // caller can tell that nothing moved.
    return position_ != before;
}

void ScrollPanel::setLineStep(int points) {
    ScrollFrame::of(*this).setLineStep(points);
}

void ScrollPanel::setFramed(bool framed) {
    ScrollFrame::of(*this).framed = framed;
    updateScrollBars();
}

void ScrollPanel::handleByDefault(Message& message) {
    constexpr int kLine = 18;
    if (message.id != Msg::KeyDown || message.modifiers.anyButShift() || contentSize_.height <= viewSize_.height)
        return Canvas::handleByDefault(message);
    switch (message.key) {
    case Key::Up: return scrollBy(0, -kLine);
    case Key::Down: return scrollBy(0, kLine);
    // A page leaves one line of overlap: a view 200 high moves by 182.
    case Key::PageUp: return scrollBy(0, kLine - viewSize_.height);
    case Key::PageDown: return scrollBy(0, viewSize_.height - kLine);
    case Key::Home: return scrollToY(0);
    case Key::End: return scrollToY(contentSize_.height);
    default: Canvas::handleByDefault(message);
    }
}

} // namespace quillet::kit
