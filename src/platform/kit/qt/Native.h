#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/kit/Icon.h"
#include "platform/kit/Widget.h"

#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QInputMethodEvent;
class QKeyEvent;
class QLabel;
class QMouseEvent;

/// Where the kit meets Qt. For the kit itself and the test driver only.
namespace quillet::kit {

/// Qt's device-independent pixels are 96 to the inch.
inline constexpr double kPixelsPerPoint = 96.0 / 72.0;

[[nodiscard]] int toPixels(int points);
[[nodiscard]] QPoint toPixels(gfx::Point point);
[[nodiscard]] QSize toPixels(gfx::Size size);
[[nodiscard]] QRect toPixels(const gfx::Rect& rect);
[[nodiscard]] int toPoints(int pixels);
/// The point whose square holds the middle of that pixel.
[[nodiscard]] gfx::Point toPoints(QPoint pixel);
[[nodiscard]] gfx::Size toPoints(QSize size);
[[nodiscard]] gfx::Rect toPoints(const QRect& rect);

[[nodiscard]] QString toQt(const Text& text);
/// With every kind of line end as "\n".
[[nodiscard]] QString toQtLines(const Text& text);
[[nodiscard]] QColor toQt(gfx::Color color);
[[nodiscard]] QIcon toQt(const Icon& icon);
[[nodiscard]] Modifiers fromQt(Qt::KeyboardModifiers modifiers);

/// What `drawing` draws, with white made transparent.
[[nodiscard]] QImage renderDrawing(gfx::Size size, const Icon::Drawing& drawing, double devicePixelRatio);

/// The Qt side of one `Widget`: turns its events into messages.
struct Native {
    explicit Native(Widget& widget);
    ~Native();

    /// Takes `made` over. Input is taken from `input`, and children go into it; by default that is `made` itself.
    void attach(QWidget* made, QWidget* input = nullptr);
    /// Ends all events and signals, before the widget is taken apart.
    void disconnect();

    template <class Kind>
    [[nodiscard]] Kind& as() const {
        return *static_cast<Kind*>(outer.data());
    }

    /// Runs `action` in an error frame whenever `sender` signals, for as long as the widget lives.
    template <class Sender, class Signal>
    void onSignal(Sender* sender, Signal signal, std::function<void()> action) {
        QObject::connect(sender, signal, link.get(), [this, action = std::move(action)] { runUnlessMuted(action); });
    }
    void runUnlessMuted(const std::function<void()>& action) const;

    /// The widget that `qt` is, or is a part of; null for none.
    [[nodiscard]] static Widget* ownerOf(const QWidget* qt);
    /// Tells `widget`, and then its parents, that the user has changed it.
    static void announceChange(Widget& widget);
    /// Lets the procedures of `other` decide on a message: it is passed on when they all pass their copy on.
    static void relay(Message& message, Widget& other);

    [[nodiscard]] gfx::Point origin() const { return owner.origin(); }
    [[nodiscard]] QWidget* focusTarget() const;
    /// Moves the Qt widget to `placed`.
    void applyPlace() const;
    /// True when the event needs no more handling.
    bool translate(QWidget& receiver, QEvent& event);

    Widget& owner;
    std::unique_ptr<QObject> link; ///< the event filter, and the receiver of signals
    QPointer<QWidget> outer;
    QPointer<QWidget> face;                    ///< takes the input; the widget's own coordinates start at its corner
    QPointer<QWidget> container;               ///< the Qt parent of the children
    std::function<void(QWidget*)> insertChild; ///< for a container that has its own way of taking children
    QPointer<QLabel> caption;
    QPointer<QLabel> suffix;
    std::optional<gfx::Rect> placed; ///< by `setRect`
    bool arranged = false;           ///< by a layout
    bool shown = true;
    bool updateScheduled = false;

private:
    bool deliverInput(Message& message, QWidget& receiver, QEvent& event);
    bool deliverKey(QWidget& receiver, QKeyEvent& event);
    bool deliverComposedText(QWidget& receiver, QInputMethodEvent& event);
    bool deliverMouse(QWidget& receiver, QMouseEvent& event);
    bool startsDrag(const QMouseEvent& event);
    bool claimsShortcut(QKeyEvent& event) const;
    void noteFocus(bool gained, Qt::FocusReason reason);
    bool translateForWindow(Window& window, QEvent& event);
    static void noteWorkIn(Widget& widget);

    std::vector<const QObject*> registered_;
    std::optional<QPoint> pressedAt_; ///< while a drag could still start
    int clickCount_ = 0;
    QPointer<QWidget> focusHolder_; ///< of a window: who was last told that it has the focus
};

} // namespace quillet::kit
