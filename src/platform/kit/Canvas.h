#pragma once

#include "platform/kit/Widget.h"

#include <utility>

namespace quillet::kit {

class Surface;

/// A widget that the program draws. It keeps an image of its visible part, so its port may be drawn into at any time
/// and inverting works; whatever is invalidated or newly uncovered is erased and asked for with Draw.
/// Its children are placed with `setRect`.
class Canvas : public Widget {
public:
    Canvas();

    /// In its own coordinates. The same port for as long as the widget lives.
    [[nodiscard]] gfx::Port& port();
    /// The part of its own coordinates that can be seen.
    [[nodiscard]] gfx::Rect visibleRect() const;

    void invalidate() override;
    void invalidate(const gfx::Rect& area);
    /// Draws what is out of date at once.
    void drawNow();

    /// `draw(port, area)` runs after the earlier procedures have drawn.
    template <class Drawing>
    void onDraw(Drawing draw) {
        after(Msg::Draw, [draw = std::move(draw)](Message& message) mutable { draw(*message.port, message.rect); });
    }

    /// White unless set.
    void setBackground(gfx::Color color);
    virtual void setFramed(bool framed);

    /// Makes it a place to type in: dead keys and input methods deliver plain characters, and Tab and every key
    /// without Ctrl come here instead of moving the focus or choosing a menu item.
    void setTakesText(bool takes);
    [[nodiscard]] bool takesText() const { return takesText_; }
    /// Tells an input method where to open its window.
    void setCaretRect(const gfx::Rect& caret) { caretRect_ = caret; }
    [[nodiscard]] gfx::Rect caretRect() const { return caretRect_; }

protected:
    /// For a subclass that surrounds the drawn part with more.
    struct Unattached {};
    explicit Canvas(Unattached);

    void handleByDefault(Message& message) override;
    [[nodiscard]] Surface& surface() const { return *surface_; }

private:
    friend class Surface;

    Surface* surface_ = nullptr; ///< belongs to the toolkit's side
    gfx::Rect caretRect_ = {};
    bool takesText_ = false;
};

/// The place of a rich text: a canvas that takes the focus and text. The text engine's wrapper does the rest.
class RichTextArea : public Canvas {
public:
    RichTextArea();

    /// In a row, column or form the height is the least that it takes, so one that is to `grow` still does.
    void setRect(const gfx::Rect& rect) override;
};

/// A window onto content of any size, with scroll bars as needed. Its own coordinates are those of the content.
class ScrollPanel : public Canvas {
public:
    ScrollPanel();

    /// When the resource arranges its children, the content's size follows them instead.
    void setContentSize(gfx::Size size);
    [[nodiscard]] gfx::Size contentSize() const { return contentSize_; }
    /// The size of the opening, without the scroll bars.
    [[nodiscard]] gfx::Size viewSize() const { return viewSize_; }

    /// The point of the content at the top left of the opening.
    [[nodiscard]] gfx::Point scrollPosition() const { return position_; }
    /// Each stays within the content, and sends Scrolled when the position changed.
    void scrollTo(gfx::Point position);
    void scrollToY(int y) { scrollTo({position_.x, y}); }
    void scrollBy(int dx, int dy) { scrollTo({position_.x + dx, position_.y + dy}); }
    /// Scrolls as little as possible; of an area taller than the opening the top is shown.
    void scrollIntoView(const gfx::Rect& area);
    /// Scrolls a step when `point` is near or beyond an edge of the opening; true when it moved.
    bool scrollAtEdge(gfx::Point point);

    /// How far the scroll bars' arrows and the wheel's steps go.
    void setLineStep(int points);
    void setFramed(bool framed) override;

protected:
    [[nodiscard]] gfx::Point origin() const override { return position_; }
    void handleByDefault(Message& message) override;
    /// Brings the scroll bars into line with the content and the opening.
    void updateScrollBars();
    /// Called when the opening may have changed its size.
    virtual void fitContentToView() {}
    /// For `fitContentToView`: the scroll bars are about to be updated anyway.
    void noteContentSize(gfx::Size size) { contentSize_ = size; }

private:
    friend class ScrollFrame;

    gfx::Size contentSize_ = {};
    gfx::Size viewSize_ = {};
    gfx::Point position_ = {};
    bool updatingBars_ = false;
};

/// Prints what a canvas draws (all of a scrolling one's content, a list's rows unbroken) as one job, scaled down to the
/// page's width if need be. Any other widget is printed as it looks. False when the user cancels the print dialog.
bool printWidget(Widget& widget, const Text& jobName = {});

/// Whether `printWidget` is drawing just now.
[[nodiscard]] bool isPrintingWidget();

} // namespace quillet::kit
