#include "platform/kit/Window.h"

#include "platform/kit/Controls.h"
#include "platform/kit/Error.h"
#include "platform/kit/EventLoop.h"
#include "platform/kit/ListBox.h"
#include "platform/kit/Menu.h"
#include "platform/kit/Palette.h"
#include "platform/kit/TextField.h"
#include "platform/kit/User.h"
#include "platform/kit/qt/Dispatch.h"
#include "platform/kit/qt/Native.h"
#include "platform/kit/qt/Surface.h"

#include <QApplication>
#include <QEventLoop>
#include <QLayout>
#include <QMoveEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>

#include <algorithm>
#include <vector>

namespace quillet::kit {

namespace {

/// Most recently active first. Never destroyed, as windows may outlive other statics.
std::vector<Window*>& windowOrder() {
    static auto& windows = *new std::vector<Window*>;
    return windows;
}

void moveToFront(Window* window) {
    const auto place = std::ranges::find(windowOrder(), window);
    if (place != windowOrder().end()) std::rotate(windowOrder().begin(), place, place + 1);
}

Qt::WindowFlags flagsOf(WindowKind kind) {
    switch (kind) {
    case WindowKind::Dialog: return Qt::Dialog;
    case WindowKind::Tool: return Qt::Tool;
    case WindowKind::Popup: return Qt::Popup;
    case WindowKind::Splash: return Qt::SplashScreen;
    default: return Qt::Window;
    }
}

/// What a desktop's frame may add to a window that it has not shown yet: a border on each side and a title bar.
constexpr QSize kFrameAllowance{16, 40};

QRect availableArea(QPoint near) {
    const QScreen* screen = QApplication::screenAt(near);
    return (screen ? screen : QApplication::primaryScreen())->availableGeometry();
}

QPoint keptWithin(const QRect& area, QRect window) {
    return {std::max(area.left(), std::min(window.left(), area.right() + 1 - window.width())),
            std::max(area.top(), std::min(window.top(), area.bottom() + 1 - window.height()))};
}

class WindowWidget final : public QWidget {
public:
    explicit WindowWidget(WindowKind kind) : QWidget(nullptr, flagsOf(kind)) {}

    /// From the corner of its frame to that of what the frame holds, when it was last seen not maximised. Qt keeps the
    /// normal place of a maximised window by what the frame holds, or by the frame when it was maximised unframed.
    QPoint normalFrameOffset;

    /// Narrowing a window makes its wrapped labels take more lines, which its minimum size does not foresee.
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        noteFrame();
        if (isWindow()) keepGrowthOnScreen(event->oldSize());
        if (!isWindow() || !layout() || !hasHeightForWidth()) return;
        const int needed = layout()->totalMinimumHeightForWidth(width());
        if (height() < needed) resize(width(), needed);
    }

    /// A window grows from its top left corner to what its content needs, as when a pane takes in a window. Moved
    /// back as far as it must go, it stays on the screen.
    void keepGrowthOnScreen(const QSize& before) {
        const bool grew = before.isValid() && (width() > before.width() || height() > before.height());
        const bool toItsMinimum = width() == minimumWidth() || height() == minimumHeight();
        if (isVisible() && grew && toItsMinimum)
            move(keptWithin(availableArea(frameGeometry().center()), frameGeometry()));
    }

    /// The windows that it owns keep their place beside it as it moves.
    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        noteFrame();
        const QPoint shift = event->pos() - event->oldPos();
        if (!isWindow() || !isVisible() || shift.isNull()) return;
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isWindow() && child->isVisible() && child->windowType() != Qt::Popup)
                child->move(child->pos() + shift);
    }

    void noteFrame() {
        if (isWindow() && isVisible() && !isMaximized()) normalFrameOffset = geometry().topLeft() - pos();
    }

    /// A window with no frame from the desktop draws its own.
    void paintEvent(QPaintEvent*) override {
        if (windowType() != Qt::Popup && windowType() != Qt::SplashScreen) return;
        QPainter painter{this};
        painter.fillRect(rect(), palette().base());
        painter.setPen(palette().mid().color());
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

/// The dialog that has to be answered before the user may work in `window`, or null. A dialog blocks every window but
/// itself and the windows that it owns, the window that it stands over included.
QWidget* dialogBlocking(const QWidget& window) {
    QWidget* dialog = QApplication::activeModalWidget();
    for (const QWidget* each = &window; dialog && each; each = each->parentWidget())
        if (each == dialog) return nullptr;
    return dialog;
}

/// Brings the dialog that blocks `window` to the front and gives it the keyboard, and answers false when there is none.
/// Raised, `window` would cover the dialog, and without a window manager nothing would put it back on top.
bool bringBlockingDialogForward(const QWidget& window) {
    QWidget* dialog = dialogBlocking(window);
    if (!dialog) return false;
    dialog->raise();
    dialog->activateWindow();
    return true;
}

void fitToContent(QWidget& window) {
    if (!window.layout()) return;
    window.ensurePolished();
    window.layout()->activate();
    if (window.testAttribute(Qt::WA_Resized)) return;
    QSize size = window.sizeHint();
    // A wrapped label makes the minimum height depend on the width, which the window's minimum size does not know.
    if (window.hasHeightForWidth())
        size.setHeight(std::max(window.layout()->totalHeightForWidth(size.width()),
                                window.layout()->totalMinimumHeightForWidth(size.width())));
    window.resize(size);
}

/// The least height at which the window shows all it holds, its scrolled panels unscrolled.
int heightShowingAll(const QWidget& window) {
    int height = window.minimumSizeHint().height();
    for (const QWidget* child : window.findChildren<QWidget*>())
        if (const auto* frame = dynamic_cast<const ScrollFrame*>(child); frame && frame->isVisibleTo(&window))
            height += frame->heightShortOfContent();
    return height;
}

} // namespace

struct Window::ModalLoop : QEventLoop {};

Window::Window(WindowKind kind) : kind_(kind) {
    auto* made = new WindowWidget{kind};
    made->setAcceptDrops(true);
    made->setAttribute(Qt::WA_ShowWithoutActivating, kind == WindowKind::Splash);
    native().attach(made);
    native().shown = false;
    windowOrder().push_back(this);
}

Window::~Window() {
    mute();
    pane() ? pane()->undock() : Window::setShown(false);
    std::erase(windowOrder(), this);
    forEach([](Widget& each) {
        if (auto* panel = dynamic_cast<Panel*>(&each)) panel->undock();
    });
    // Qt would delete the windows that this one owns along with it.
    for (const QWidget* child : native().outer->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* owned = child->isWindow() ? dynamic_cast<Window*>(Native::ownerOf(child)) : nullptr)
            owned->setOwner(nullptr);
}

std::u16string Window::title() const {
    return native().outer->windowTitle().toStdU16String();
}

void Window::setTitle(const Text& title) {
    native().outer->setWindowTitle(toQt(title));
}

void Window::realize() {
    if (std::exchange(realized_, true)) return;
    forEach([](Widget& each) { each.send(Msg::Created); });
}

void Window::setShown(bool shown) {
    QWidget& widget = *native().outer;
    if (shown && closed_) return;
    if (shown) realize();
    if (shown && !pane() && !std::exchange(shownBefore_, true)) prepareFirstShowing();
    // Qt learns which window is active only from the desktop's later answer, so a window that was given the keyboard
    // a moment ago, as the one under an alert just answered is, may not be active for Qt yet: the program's own order
    // knows it. Without a window manager nobody else gives the keyboard to the window left in front.
    const bool wasInFront = !pane() && widget.isVisible() && kind_ != WindowKind::Popup &&
                            (widget.isActiveWindow() || frontWindow() == this);
    native().shown = shown;
    widget.setVisible(shown);
    if (pane()) return topWindow().updateDockedActivity();
    if (shown) return;

    widget.setWindowModality(Qt::NonModal);
    setActive(false);
    if (Window* next = wasInFront ? frontWindow() : nullptr; next && !bringBlockingDialogForward(*next->native().outer))
        next->native().outer->activateWindow();
}

void Window::prepareFirstShowing() {
    QWidget& widget = *native().outer;
    fitToContent(widget);
    if (!widget.focusWidget()) focusFirstWidget();
    if (auto* field = dynamic_cast<TextField*>(focusWidget()); field && field->kind() != TextField::Kind::SeveralLines)
        if (field->selection().empty()) field->selectAll();
    // A place kept from an earlier run may be smaller than the content can shrink to, which then grows out of the
    // screen from its top left corner.
    if (placed_) return widget.move(keptWithin(availableArea(widget.frameGeometry().center()), widget.frameGeometry()));

    const QWidget* owner = widget.parentWidget();
    const QRect area = availableArea(owner ? owner->geometry().center() : QCursor::pos());
    widget.resize(widget.size().boundedTo(area.size() - kFrameAllowance));
    // The frame is not known until the desktop has shown the window; its top left corner goes where `move` says.
    QRect place{{}, widget.size() + kFrameAllowance};
    place.moveCenter(owner && owner->isVisible() ? owner->geometry().center() : area.center());
    widget.move(keptWithin(area, place));
}

void Window::focusFirstWidget() {
    QWidget& widget = *native().outer;
    std::vector<QWidget*> candidates;
    forEach([&](Widget& each) {
        QWidget* face = each.native().face;
        const bool isTabStop = (face->focusPolicy() & Qt::TabFocus) && !dynamic_cast<Notebook*>(&each);
        const bool takesKeys = kind_ == WindowKind::Popup && dynamic_cast<Palette*>(&each);
        if ((isTabStop || takesKeys) && face->isEnabled() && face->isVisibleTo(&widget)) candidates.push_back(face);
    });
    // The first that the Tab key reaches, as the resource lists them; the order of the children, which the resource
    // may rearrange for code that reaches them by position, says nothing of what is seen first.
    QWidget* first = candidates.empty() ? nullptr : candidates.front();
    for (QWidget* face = widget.nextInFocusChain(); face && face != &widget; face = face->nextInFocusChain())
        if (std::ranges::find(candidates, face) != candidates.end()) {
            first = face;
            break;
        }
    // Return presses the button that has the focus, which had better be the default one.
    if (qobject_cast<QPushButton*>(first) && defaultButton_) first = defaultButton_->native().face;
    if (first) first->setFocus(Qt::OtherFocusReason);
}

void Window::activate() {
    setShown(true);
    if (closed_) return;
    QWidget& top = *native().outer->window();
    if (top.isMinimized()) top.showNormal();
    // Left where it is, a window that a dialog blocks keeps the dialogs that stand over it in view, nested ones too.
    if (bringBlockingDialogForward(top)) return;
    top.raise();
    top.activateWindow();
    if (!pane()) return moveToFront(this);
    noteWorkInside();
    if (!native().outer->isAncestorOf(top.focusWidget())) {
        QWidget* remembered = native().outer->focusWidget();
        remembered ? remembered->setFocus(Qt::OtherFocusReason) : focusFirstWidget();
    }
}

void Window::setActive(bool active) {
    if (std::exchange(active_, active) == active) return;
    if (active) moveToFront(this);
    if (!closed_) forEach([active](Widget& each) { each.send(active ? Msg::Activated : Msg::Deactivated); });
    if (!pane()) updateDockedActivity();
}

void Window::noteWorkInside() {
    moveToFront(this);
    topWindow().updateDockedActivity();
}

void Window::updateDockedActivity() {
    std::vector<Window*> docked;
    for (Window* each : windowOrder())
        if (each != this && &each->topWindow() == this) docked.push_back(each);
    const auto latest = std::ranges::find_if(docked, [](const Window* each) { return each->isOnScreen(); });
    Window* chosen = active_ && latest != docked.end() ? *latest : nullptr;
    for (Window* each : docked)
        if (each != chosen) each->setActive(false);
    if (chosen) chosen->setActive(true);
}

void Window::setOwner(Window* owner) {
    QWidget& widget = *native().outer;
    QWidget* above = owner ? owner->native().outer->window() : nullptr;
    if (pane() || widget.parentWidget() == above || above == &widget) return;
    const bool wasVisible = widget.isVisible();
    const Qt::WindowFlags flags = kind_ == WindowKind::Document
                                      ? (widget.windowFlags() & ~Qt::WindowType_Mask) | (above ? Qt::Tool : Qt::Window)
                                      : widget.windowFlags();
    widget.setParent(above, flags);
    if (wasVisible) widget.show();
}

Window* Window::owner() const {
    const QWidget* above = pane() ? nullptr : native().outer->parentWidget();
    return above ? dynamic_cast<Window*>(Native::ownerOf(above)) : nullptr;
}

gfx::Rect Window::rect() const {
    return toPoints(native().outer->geometry());
}

void Window::setRect(const gfx::Rect& rect) {
    resize(rect.size());
    moveTo(rect.topLeft());
}

gfx::Rect Window::normalRect() const {
    const QWidget& widget = *native().outer;
    // Qt knows the normal place of a window only once it has been maximised.
    if (!widget.isMaximized() || widget.normalGeometry().isEmpty()) return rect();
    return toPoints(widget.normalGeometry());
}

gfx::Rect Window::normalPlace() const {
    const QWidget& widget = *native().outer;
    if (!widget.isMaximized() || widget.normalGeometry().isEmpty()) return toPoints(QRect{widget.pos(), widget.size()});
    const auto* own = dynamic_cast<const WindowWidget*>(&widget);
    return toPoints(widget.normalGeometry().translated(own ? -own->normalFrameOffset : QPoint{}));
}

void Window::setPlace(const gfx::Rect& place) {
    placed_ = true;
    QWidget& widget = *native().outer;
    const QRect pixels = toPixels(place);
    widget.resize(pixels.size());
    // Qt puts the frame's corner where a window is moved, and leaves the frame's size to the desktop.
    widget.move(pixels.topLeft());
}

bool Window::isMaximized() const {
    return native().outer->windowState().testFlag(Qt::WindowMaximized);
}

void Window::setMaximized(bool maximized) {
    QWidget& widget = *native().outer;
    widget.setWindowState(maximized ? widget.windowState() | Qt::WindowMaximized
                                    : widget.windowState() & ~Qt::WindowMaximized);
}

void Window::resize(gfx::Size size) {
    native().outer->resize(toPixels(size));
}

void Window::moveTo(gfx::Point onScreen) {
    placed_ = true;
    QWidget& widget = *native().outer;
    widget.move(toPixels(onScreen) - (widget.geometry().topLeft() - widget.pos()));
}

void Window::placeBelow(const gfx::Rect& anchorOnScreen) {
    constexpr int kGap = 5; // points, from the anchor's bottom edge
    QWidget& widget = *native().outer;
    realize();
    fitToContent(widget);
    const QRect area = availableArea(toPixels(anchorOnScreen).center());
    const QRect place{toPixels(gfx::Point{anchorOnScreen.left, anchorOnScreen.bottom + kGap}), widget.size()};
    placed_ = true;
    widget.move(keptWithin(area, place));
}

void Window::placeBeside(const gfx::Rect& anchorOnScreen) {
    QWidget& widget = *native().outer;
    realize();
    fitToContent(widget);
    const QRect anchor = toPixels(anchorOnScreen);
    const QRect area = availableArea(anchor.center());
    widget.resize(widget.size().boundedTo(area.size() - kFrameAllowance));
    // Below or above the anchor, a window may give up height down to what shows all it holds; where no side has room
    // for that, it covers part of the anchor rather than open as a strip that shows a field or two.
    const QSize framed = widget.size() + kFrameAllowance;
    const int least = std::min(framed.height(), heightShowingAll(widget) + kFrameAllowance.height());
    struct Side {
        int room; ///< across the side, in pixels
        int needed;
        bool givesUpHeight;
    };
    const Side sides[] = {
        {area.right() - anchor.right(), framed.width(), false},
        {anchor.left() - area.left(), framed.width(), false},
        {area.bottom() - anchor.bottom(), least, true},
        {anchor.top() - area.top(), least, true},
    };
    const auto fits = std::ranges::find_if(sides, [](const Side& side) { return side.room >= side.needed; });
    const Side& chosen = fits != std::end(sides) ? *fits : *std::ranges::max_element(sides, {}, [](const Side& side) {
        return side.room - side.needed;
    });
    const QSize size{framed.width(),
                     chosen.givesUpHeight ? std::clamp(chosen.room, least, framed.height()) : framed.height()};
    widget.resize(size - kFrameAllowance);
    const QPoint places[] = {{anchor.right() + 1, anchor.top()},
                             {anchor.left() - size.width(), anchor.top()},
                             {anchor.left(), anchor.bottom() + 1},
                             {anchor.left(), anchor.top() - size.height()}};
    placed_ = true;
    widget.move(keptWithin(area, {places[&chosen - sides], size}));
}

void Window::showModal() {
    QWidget& widget = *native().outer;
    if (!widget.isVisible() && !widget.parentWidget() && kind_ != WindowKind::Main)
        if (Window* front = frontWindow(); front && front->kind() != WindowKind::Splash) setOwner(front);
    if (kind_ != WindowKind::Popup && !widget.isModal()) {
        // Qt heeds a window's modality only as it appears.
        if (widget.isVisible()) widget.hide();
        widget.setWindowModality(Qt::ApplicationModal);
    }
    kind_ == WindowKind::Popup ? setShown(true) : activate();
}

int Window::runModal() {
    if (runningModal_ || closed_ || pane())
        throw Error(Error::WrongUse, "The window " + name() + " cannot be run now.");
    const HandlerScope waiting;
    hideBusyCursor();
    runningModal_ = true;
    modalResult_ = 0;
    const auto finish = qScopeGuard([this] {
        modalLoop_ = nullptr;
        if (std::exchange(runningModal_, false)) setShown(false);
    });
    showModal();
    if (runningModal_ && !currentUser().operate(*this)) {
        ModalLoop loop;
        modalLoop_ = &loop;
        loop.exec(QEventLoop::DialogExec);
    }
    return modalResult_;
}

void Window::endModal(int result, bool stayOnScreen) {
    if (!std::exchange(runningModal_, false)) return;
    modalResult_ = result;
    if (modalLoop_) modalLoop_->exit();
    if (!stayOnScreen) setShown(false);
}

void Window::close() {
    if (closed_) return;
    endModal();
    if (pane()) pane()->undock();
    setShown(false);
    closed_ = true;
    std::erase(windowOrder(), this);
    forEach([](Widget& each) { each.send(Msg::Destroyed); });
}

void Window::mute() {
    forEach([](Widget& each) { each.muted_ = true; });
}

void Window::finishEntry() {
    forEach([](Widget& each) {
        if (auto* list = dynamic_cast<ListBox*>(&each)) list->endEdit();
        if (auto* field = dynamic_cast<TextField*>(&each)) field->endEntry();
    });
}

Panel* Window::pane() const {
    return static_cast<Panel*>(parent());
}

Window& Window::topWindow() {
    return pane() ? pane()->window().topWindow() : *this;
}

Menu* Window::menuBar() {
    return menuBar_ || !pane() ? menuBar_.get() : pane()->window().menuBar();
}

void Window::loadMenuBar(std::string_view name) {
    menuBar_.reset();
    menuBar_ = std::make_unique<Menu>(name, *this);
}

void Window::sendCommand(Id command) {
    Message message{Msg::MenuChoice};
    message.item = command;
    send(message);
}

void Window::setDefaultButton(Button* button) {
    const auto mark = [](const Button* each, bool isDefault) {
        if (auto* push = each ? qobject_cast<QPushButton*>(each->native().outer) : nullptr) push->setDefault(isDefault);
    };
    mark(std::exchange(defaultButton_, button), false);
    mark(button, true);
}

Widget* Window::focusWidget() const {
    return Native::ownerOf(native().outer->focusWidget());
}

bool Window::handleKey(const Message& message) {
    if (message.isReturn() && defaultButton_ && defaultButton_->isOnScreen()) {
        defaultButton_->press();
        return true;
    }
    if (message.key != Key::Escape) return false;
    if (cancelButton_ && cancelButton_->isOnScreen()) {
        cancelButton_->press();
        return true;
    }
    const bool closesOnEscape = kind_ == WindowKind::Dialog || kind_ == WindowKind::Popup || kind_ == WindowKind::Tool;
    if (closesOnEscape && !pane()) requestClose();
    return closesOnEscape && !pane();
}

void Window::handleByDefault(Message& message) {
    if (message.id == Msg::KeyDown && handleKey(message)) return;
    if (message.id == Msg::CloseRequest)
        runningModal_ ? endModal() : setShown(false);
    else if (message.id == Msg::MenuChoice && pane())
        pane()->window().send(message);
    else
        Widget::handleByDefault(message);
}

std::vector<Window*> allWindows() {
    return windowOrder();
}

Window* frontWindow() {
    const auto found = std::ranges::find_if(windowOrder(), [](const Window* each) {
        return !each->pane() && each->isOnScreen() && each->kind() != WindowKind::Popup;
    });
    return found != windowOrder().end() ? *found : nullptr;
}

gfx::Rect screenRect() {
    start();
    return toPoints(QApplication::primaryScreen()->availableGeometry());
}

} // namespace quillet::kit
