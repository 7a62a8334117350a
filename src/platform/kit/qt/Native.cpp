/*
 * Stands between one kit widget and the Qt widgets that show it, and turns Qt's events into kit
 * messages. attach registers the Qt widgets and installs the event filter, translate sorts the
 * events, and the deliver methods build the messages for keys, composed text and the mouse. For
 * this input Qt's own handling is the last step of the send, so it happens only when the message
 * is passed on. A global table leads from a Qt widget back to its kit widget; it holds plain
 * pointers, so disconnect has to run before the widgets are destroyed.
 */
#include "platform/kit/qt/Native.h"

#include "platform/kit/Canvas.h"
#include "platform/kit/EventLoop.h"
#include "platform/kit/Window.h"
#include "platform/kit/qt/Dispatch.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <unordered_map>

namespace quillet::kit {

namespace {

std::unordered_map<const QObject*, Widget*>& owners() {
    static auto& map = *new std::unordered_map<const QObject*, Widget*>;
    return map;
}

class EventLink final : public QObject {
public:
    explicit EventLink(Native& native) : native_(native) {}

    bool eventFilter(QObject* receiver, QEvent* event) override {
        // Qt may still be taking the widget apart, when it is no longer a QWidget.
        auto* widget = qobject_cast<QWidget*>(receiver);
        return widget && native_.translate(*widget, *event);
    }

private:
    Native& native_;
};

constexpr std::pair<int, Key> kKeys[] = {
    {Qt::Key_Backspace, Key::Backspace},
    {Qt::Key_Delete, Key::Delete},
    {Qt::Key_Insert, Key::Insert},
    {Qt::Key_Tab, Key::Tab},
    {Qt::Key_Backtab, Key::Tab},
    {Qt::Key_Return, Key::Return},
    {Qt::Key_Enter, Key::Enter},
    {Qt::Key_Escape, Key::Escape},
    {Qt::Key_Home, Key::Home},
    {Qt::Key_End, Key::End},
    {Qt::Key_Up, Key::Up},
    {Qt::Key_Down, Key::Down},
    {Qt::Key_Left, Key::Left},
    {Qt::Key_Right, Key::Right},
    {Qt::Key_PageUp, Key::PageUp},
    {Qt::Key_PageDown, Key::PageDown},
};

Key namedKey(int qtKey) {
    // F1 to F12 are mapped by distance, F5 to four past Key::F1, so Key must keep them in a row.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + qtKey - Qt::Key_F1);
    const auto* found = std::ranges::find(kKeys, qtKey, &std::pair<int, Key>::first);
    return found != std::end(kKeys) ? found->second : Key::None;
}

/// With Ctrl held the event's text is a control code or nothing, so the key's own letter stands in.
QString charactersOf(const QKeyEvent& event) {
    const QString text = event.text();
    if (!text.isEmpty() && text[0].unicode() >= u' ' && text[0].unicode() != 0x7F) return text;
    // From space to U+00FF Qt's key codes equal the character codes. Ctrl+C brings the text
    // U+0003, so its key code 0x43 gives "c", or "C" with Shift. Keys outside that range, such as
    // Shift alone, give nothing.
    if (event.key() < Qt::Key_Space || event.key() > Qt::Key_ydiaeresis) return {};
    const QChar letter{event.key()};
    return event.modifiers().testFlag(Qt::ShiftModifier) ? letter : letter.toLower();
}

bool takesText(Widget& widget) {
    const auto* canvas = dynamic_cast<Canvas*>(&widget);
    return canvas && canvas->takesText();
}

void scrollIntoSight(Widget& widget) {
    // Goes from the innermost panel outwards. The widget's place on the screen is read anew for
    // each panel, as scrolling the one before may have moved it.
    for (Widget* above = widget.parent(); above; above = above->parent())
        if (auto* scroller = dynamic_cast<ScrollPanel*>(above))
            scroller->scrollIntoView(gfx::Rect::at(scroller->fromScreen(widget.screenRect().topLeft()), widget.size()));
}

/// A widget may keep some Ctrl+letter keys for itself ahead of the menus: its attribute "commandKeys" lists them.
bool keepsCommandKey(const Widget& widget, const QKeyEvent& event) {
    // Shift makes no difference: Ctrl+Z and Ctrl+Shift+Z both look for a small "z" in the
    // attribute. Any other modifier held along with Ctrl rules the key out.
    const Qt::KeyboardModifiers held = event.modifiers() & ~Qt::ShiftModifier;
    if (held != Qt::ControlModifier || event.key() < Qt::Key_A || event.key() > Qt::Key_Z) return false;
    const auto letter = static_cast<char>('a' + (event.key() - Qt::Key_A));
    return widget.attribute("commandKeys").find(letter) != std::string::npos;
}

} // namespace

Native::Native(Widget& widget) : owner(widget), link(std::make_unique<EventLink>(*this)) {}

Native::~Native() {
    delete caption;
    delete suffix;
}

void Native::attach(QWidget* made, QWidget* input) {
    outer = made;
    face = container = input ? input : made;
    // Without a separate input both turns name the same widget. That does no harm: Qt keeps a
    // filter only once, and erasing a key a second time does nothing.
    for (QWidget* part : {outer.data(), face.data()}) {
        owners()[part] = &owner;
        registered_.push_back(part);
        part->installEventFilter(link.get());
    }
}

void Native::disconnect() {
    // Deleting the link removes the event filter and, with it, the connections made by onSignal.
    link.reset();
    for (const QObject* part : std::exchange(registered_, {})) owners().erase(part);
}

void Native::runUnlessMuted(const std::function<void()>& action) const {
    if (!owner.muted_) runInErrorFrame(action);
}

Widget* Native::ownerOf(const QWidget* qt) {
    for (; qt; qt = qt->parentWidget()) {
        if (const auto found = owners().find(qt); found != owners().end()) return found->second;
        // The climb ends at the first window, so that a dialog is not taken for a part of the
        // widget it was opened from.
        if (qt->isWindow()) break;
    }
    return nullptr;
}

void Native::announceChange(Widget& widget) {
    Message message{Msg::ValueChanged};
    message.source = &widget;
    message.byUser = true;
    widget.send(message);
}

void Native::relay(Message& message, Widget& other) {
    Message copy = message;
    other.send(copy, [&message] { message.passOn(); });
}

QWidget* Native::focusTarget() const {
    QWidget* target = face;
    while (target->focusProxy()) target = target->focusProxy();
    return target;
}

void Native::applyPlace() const {
    const Native& above = owner.parent()->native();
    // The place is given in the parent's own coordinates. When the children sit in its face, the
    // corner of that face stands for origin(): with an origin of 50 down, a place 60 down lies 10
    // points below the corner.
    const gfx::Point shift = above.container == above.face ? above.origin() : gfx::Point{};
    outer->setGeometry(toPixels(placed->translated(-shift)));
}

bool Native::translate(QWidget& receiver, QEvent& event) {
    if (owner.muted_) return false;
    if (auto* window = dynamic_cast<Window*>(&owner); window && translateForWindow(*window, event)) return true;
    const auto tell = [this](Msg id) { runInErrorFrame([&] { owner.send(id); }); };

    if (&receiver == outer && (event.type() == QEvent::Move || event.type() == QEvent::Resize)) {
        // Qt lays the children out in this event, and the procedures want to see the result.
        static_cast<QObject&>(receiver).event(&event);
        tell(Msg::Moved);
        if (event.type() == QEvent::Resize) tell(Msg::Layout);
        // Qt has already handled the event above and must not do so a second time.
        return true;
    }
    if (&receiver != face) return false;

    switch (event.type()) {
    case QEvent::KeyPress: return deliverKey(receiver, static_cast<QKeyEvent&>(event));
    case QEvent::ShortcutOverride: return claimsShortcut(static_cast<QKeyEvent&>(event));
    case QEvent::InputMethod: return deliverComposedText(receiver, static_cast<QInputMethodEvent&>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    // The filter sees the mouse before Qt drops its events for a disabled widget, hence the test.
    case QEvent::MouseMove: return receiver.isEnabled() && deliverMouse(receiver, static_cast<QMouseEvent&>(event));
    case QEvent::ContextMenu: {
        Message message{Msg::ContextMenu};
        message.point = toPoints(static_cast<QContextMenuEvent&>(event).pos()) + origin();
        return receiver.isEnabled() && deliverInput(message, receiver, event);
    }
    case QEvent::Leave: tell(Msg::MouseLeave); return false;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        runInErrorFrame([&] { noteFocus(event.type() == QEvent::FocusIn, static_cast<QFocusEvent&>(event).reason()); });
        return false;
    default: return false;
    }
}

bool Native::translateForWindow(Window& window, QEvent& event) {
    if (window.pane()) return false;
    switch (event.type()) {
    case QEvent::Close:
        // Keeps Qt from closing the window by itself; the request goes to requestClose instead.
        event.ignore();
        runInErrorFrame([&] { window.requestClose(); });
        return true;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        runInErrorFrame([&] { window.setActive(event.type() == QEvent::WindowActivate); });
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        runInErrorFrame([&] { handleOutsideDrag(*outer, static_cast<QDropEvent&>(event)); });
        return true;
    case QEvent::DragLeave: runInErrorFrame(endOutsideDrag); return true;
    default: return false;
    }
}

/// Qt's own handling marks an event that it has no use for, and then offers it to the parent.
bool Native::deliverInput(Message& message, QWidget& receiver, QEvent& event) {
    // Stays accepted unless Qt's handler below says otherwise, so an event that a procedure keeps
    // to itself does not go on to the parent.
    event.accept();
    // A closed window is gone for the user, though the rest of a double click may still be on its way to it.
    if (owner.window().isClosed()) return true;
    message.widget = &owner;
    runInErrorFrame([&] {
        if (offerToEventHook(message)) return;
        owner.send(message, [&] { static_cast<QObject&>(receiver).event(&event); });
    });
    return true;
}

bool Native::deliverKey(QWidget& receiver, QKeyEvent& event) {
    setCurrentModifiers(fromQt(event.modifiers()));
    if (const Key key = namedKey(event.key()); key != Key::None) {
        Message message{Msg::KeyDown};
        message.key = key;
        return deliverInput(message, receiver, event);
    }
    const QString characters = charactersOf(event);
    for (const QChar character : characters) {
        Message message{Msg::KeyDown};
        message.key = Key::Character;
        message.character = character.unicode();
        deliverInput(message, receiver, event);
    }
    // Without characters the key is left to Qt, as when a modifier is pressed alone.
    return !characters.isEmpty();
}

/// Qt shows what is being composed; the finished text is typed like any other.
bool Native::deliverComposedText(QWidget& receiver, QInputMethodEvent& event) {
    const QString finished = event.commitString();
    if (finished.isEmpty()) return false;
    // Carries the composition without the finished text, so the widget updates what it shows but
    // inserts nothing yet.
    QInputMethodEvent composing{event.preeditString(), event.attributes()};
    static_cast<QObject&>(receiver).event(&composing);

    setCurrentModifiers({});
    for (const QChar character : finished) {
        // Key_unknown matches no named key, so deliverKey goes by the text.
        QKeyEvent key{QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character};
        deliverKey(receiver, key);
    }
    return true;
}

// Accepting the event makes Qt send the key to the widget instead of triggering a shortcut. A text
// canvas claims a plain "a" and Ctrl+Backspace, but leaves F1, Alt combinations and Ctrl+S to the
// menus, the last unless "commandKeys" lists its letter.
bool Native::claimsShortcut(QKeyEvent& event) const {
    if (keepsCommandKey(owner, event)) {
        event.accept();
        return true;
    }
    if (!takesText(owner) || event.modifiers().testFlag(Qt::AltModifier)) return false;
    const Key key = namedKey(event.key());
    // Home to End is a range of Key's values, so their order in the enum matters here.
    const bool movesOrErases = key == Key::Backspace || key == Key::Delete || (key >= Key::Home && key <= Key::End);
    const bool plain = !(event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && key != Key::F1;
    if (!plain && !movesOrErases) return false;
    event.accept();
    return true;
}

bool Native::deliverMouse(QWidget& receiver, QMouseEvent& event) {
    setCurrentModifiers(fromQt(event.modifiers()));
    const QPoint where = event.position().toPoint();
    const bool isMove = event.type() == QEvent::MouseMove;
    const bool isRelease = event.type() == QEvent::MouseButtonRelease;
    // The middle button would paste into a text field behind its checks' back.
    if (!isMove && event.button() != Qt::LeftButton && event.button() != Qt::RightButton) return true;
    if (isMove && startsDrag(event)) return true;

    if (!isMove && !isRelease) {
        // A double click arrives as press, release, double click, release and so counts 1, 1, 2,
        // 2: a release repeats the count of its press.
        clickCount_ = event.type() == QEvent::MouseButtonDblClick ? 2 : 1;
        pressedAt_ = event.button() == Qt::LeftButton ? std::optional{where} : std::nullopt;
        runInErrorFrame([this] { noteWorkIn(owner); });
    }
    if (isRelease) pressedAt_.reset();

    Message message{isMove ? Msg::MouseMove : isRelease ? Msg::MouseUp : Msg::MouseDown};
    message.point = toPoints(where) + origin();
    message.clickCount = isMove ? 0 : clickCount_;
    message.secondary = event.button() == Qt::RightButton;
    message.buttonDown = event.buttons().testFlag(Qt::LeftButton);
    return deliverInput(message, receiver, event);
}

bool Native::startsDrag(const QMouseEvent& event) {
    if (!pressedAt_ || !event.buttons().testFlag(Qt::LeftButton)) return false;
    // With a start distance of 10, a press at (20, 20) turns into a drag at (24, 26), as 4 + 6 =
    // 10.
    if ((event.position().toPoint() - *pressedAt_).manhattanLength() < QApplication::startDragDistance()) return false;
    Message message{Msg::DragStart};
    // Reports the place of the press, not the present one. Clearing it allows one DragStart at
    // most for each press; if no drag begins, the move goes on as an ordinary one.
    message.point = toPoints(*std::exchange(pressedAt_, std::nullopt)) + origin();
    runInErrorFrame([&] { owner.send(message); });
    return isDragging();
}

/// Each window remembers its own focus, so a menu or another window coming up is no news to the widget that has it.
void Native::noteFocus(bool gained, Qt::FocusReason reason) {
    Widget* top = ownerOf(face->window());
    if (!top) return;
    QPointer<QWidget>& holder = top->native().focusHolder_;
    if (!gained) {
        const bool comesBack =
            reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason || reason == Qt::ActiveWindowFocusReason;
        // If the holder is another widget by now, that one's gain has already told this one of its
        // loss.
        if (comesBack || holder != face) return;
        holder = nullptr;
        owner.send(Msg::FocusLost);
        return;
    }
    if (holder == face) return;
    // The holder changes before anybody is told, so a handler that asks for the focus finds the
    // record up to date. A widget that lost the focus to a menu is still on record; if another one
    // gains it next, the former hears of its loss here.
    if (Widget* former = ownerOf(std::exchange(holder, face))) former->send(Msg::FocusLost);
    noteWorkIn(owner);
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) scrollIntoSight(owner);
    owner.send(Msg::FocusGained);
}

void Native::noteWorkIn(Widget& widget) {
    if (widget.window().pane()) widget.window().noteWorkInside();
}

} // namespace quillet::kit
