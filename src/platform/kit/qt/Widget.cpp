/*
 * Keeps a tree of widgets in which each parent owns its children, and maps every widget onto Qt
 * widgets reached through its Native. A message enters at send(), which sets up a countdown in the
 * message itself; runNextStage() then offers it to the procedures, the wrapper and the default
 * handling, and a stage lets the next one run by calling passOn(). The shared flag muted_ cuts a
 * widget off from messages, so it is set only once the last ones have gone out. Rects, sizes and
 * positions are in points here and turned into pixels on the way to Qt.
 */
#include "platform/kit/Widget.h"

#include "platform/kit/Error.h"
#include "platform/kit/EventLoop.h"
#include "platform/kit/Panel.h"
#include "platform/kit/Toolbar.h"
#include "platform/kit/Window.h"
#include "platform/kit/qt/Dispatch.h"
#include "platform/kit/qt/Native.h"

#include <QApplication>
#include <QLabel>
#include <QScopeGuard>

#include <algorithm>
#include <cctype>

namespace quillet::kit {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    // std::tolower is undefined for negative values, which a plain char may hold, hence unsigned
    // char.
    return std::ranges::equal(a, b,
                              [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

/// Nearer widgets win, so that a name can be used again inside a panel.
Widget* findBelow(const Widget& root, std::string_view name) {
    // A queue makes the search go level by level. The name of the root itself is not compared, and
    // on one level the first match in child order wins.
    std::deque<const Widget*> waiting{&root};
    for (; !waiting.empty(); waiting.pop_front()) {
        for (int index = 0; index < waiting.front()->childCount(); ++index) {
            Widget& child = waiting.front()->child(index);
            if (sameName(child.name(), name)) return &child;
            waiting.push_back(&child);
        }
    }
    return nullptr;
}

Qt::CursorShape shapeOf(Cursor cursor) {
    switch (cursor) {
    // Arrow leaves the switch for the last return, which also serves a value outside the enum.
    case Cursor::Arrow: break;
    case Cursor::Text: return Qt::IBeamCursor;
    case Cursor::Hand: return Qt::PointingHandCursor;
    case Cursor::Cross: return Qt::CrossCursor;
    case Cursor::Wait: return Qt::WaitCursor;
    case Cursor::ResizeHorizontal: return Qt::SizeHorCursor;
    case Cursor::ResizeVertical: return Qt::SizeVerCursor;
    case Cursor::Move: return Qt::SizeAllCursor;
    }
    return Qt::ArrowCursor;
}

} // namespace

// Runs the remaining stages inside the call, so a procedure can act both before and after them. A
// second call from the same stage finds the countdown at zero and does nothing.
void Message::passOn() {
    if (widget) widget->runNextStage(*this);
}

Widget::Widget() {
    start();
    native_ = std::make_unique<Native>(*this);
}

Widget::~Widget() {
    // The children are members and outlive this body, so the whole subtree must be muted and
    // disconnected before Qt's tree is deleted below.
    forEach([](Widget& each) {
        each.muted_ = true;
        each.native_->disconnect();
    });
    forgetInDrags(*this);
    if (wrapper_) wrapper_->forgetWidget();
    // Qt takes its own tree apart in the order that suits it; the children then find theirs gone.
    delete native_->outer;
}

Window& Widget::window() const {
    // The search begins with the widget itself, so a window answers itself, and a docked window is
    // found before the one around it.
    for (const Widget* each = this; each; each = each->parent_)
        if (const auto* found = dynamic_cast<const Window*>(each)) return const_cast<Window&>(*found);
    throw Error(Error::WrongUse, "The widget " + name_ + " is in no window.");
}

Widget& Widget::child(int index) const {
    if (index < 0 || index >= childCount())
        throw Error(Error::NoSuchWidget, name_ + " has no child " + std::to_string(index) + ".");
    return *children_[static_cast<std::size_t>(index)];
}

// Children come before their parent. The size is read anew each round, so children added meanwhile
// are visited too; a visitor that removes the child it is given makes the next one be skipped.
void Widget::forEach(const std::function<void(Widget&)>& visit) {
    // By index: a visitor may add children.
    for (std::size_t index = 0; index < children_.size(); ++index) children_[index]->forEach(visit);
    visit(*this);
}

// For "a.b" this takes the nearest "a" at any depth and then looks for "b" below it; it does not
// go on to another "a" if that fails. An empty part, as in ".a", "a." or "a..b", gives null.
Widget* Widget::findWidget(std::string_view path) const {
    const std::size_t dot = path.find('.');
    if (path.empty() || dot == 0) return nullptr;
    Widget* found = findBelow(*this, path.substr(0, dot));
    return found && dot != std::string_view::npos ? found->findWidget(path.substr(dot + 1)) : found;
}

void Widget::failToFind(std::string_view path) const {
    // Looks the path up again only to word the error: a widget that is found after all must have
    // been refused for its kind.
    const std::string fault = findWidget(path) ? " is of another kind in " : " is missing from ";
    throw Error(Error::NoSuchWidget, "The widget " + std::string{path} + fault + name_ + ".");
}

void Widget::adopt(std::unique_ptr<Widget> child) {
    child->parent_ = this;
    QWidget* made = children_.emplace_back(std::move(child))->native_->outer;
    // A container with its own way of inserting does the whole placing, and the steps below are
    // skipped.
    if (native_->insertChild) return native_->insertChild(made);
    if (made->parentWidget() != native_->container) made->setParent(native_->container);
    // Qt hides a widget when its parent changes and does not show one added to a visible parent,
    // so it has to be shown here. In a container not yet visible it appears along with it.
    if (native_->container->isVisible()) made->show();
}

void Widget::remove(Widget& child) {
    if (child.parent_ != this || dynamic_cast<Window*>(&child)) return;
    child.setShown(false);
    // This pass must be finished before the next one mutes anything, as send() drops messages to
    // muted widgets. Inner widgets hear of it first.
    child.forEach([](Widget& each) { each.send(Msg::Destroyed); });
    child.forEach([](Widget& each) {
        if (auto* pane = dynamic_cast<Panel*>(&each)) pane->undock();
        each.muted_ = true;
    });
    child.parent_ = nullptr;
    child.native_->outer->setParent(nullptr);
    const auto place = std::ranges::find(children_, &child, &std::unique_ptr<Widget>::get);
    const std::shared_ptr<Widget> removed = std::move(*place);
    children_.erase(place);
    // The empty handler exists for its capture, which keeps the widget alive after this call: one
    // of its own procedures may be what called remove().
    whenAllHandlersReturn([removed] {});
}

// Children named come first, in the order given, then the rest in their old order. An empty name
// puts in a hidden panel to hold the position: A, B, C ordered by "C", "", "A" become C, panel, A,
// B.
void Widget::orderChildren(const std::vector<std::string>& names) {
    std::vector<std::unique_ptr<Widget>> ordered;
    for (const std::string& name : names) {
        if (name.empty()) {
            add<Panel>("").hide();
            ordered.push_back(std::move(children_.back()));
            children_.pop_back();
            continue;
        }
        // Children already taken leave null behind, which reads as an empty name and cannot match,
        // since empty names were dealt with above. The comparison heeds case, unlike findWidget().
        const auto place =
            std::ranges::find(children_, name, [](const auto& child) { return child ? child->name() : ""; });
        if (place == children_.end()) throw Error(Error::BadResource, name_ + " has no child " + name + " to order.");
        ordered.push_back(std::move(*place));
    }
    for (auto& rest : children_)
        if (rest) ordered.push_back(std::move(rest));
    children_ = std::move(ordered);
}

void Widget::setShown(bool shown) {
    if (std::exchange(native_->shown, shown) == shown) return;
    native_->outer->setVisible(shown);
    for (QLabel* label : {native_->caption.data(), native_->suffix.data()})
        if (label) label->setVisible(shown);
}

// The widget's own flag, which stays true inside a hidden parent; isOnScreen() asks Qt, for which
// hidden ancestors count.
bool Widget::isShown() const {
    return native_->shown;
}

bool Widget::isOnScreen() const {
    return native_->outer->isVisible();
}

void Widget::setEnabled(bool enabled) {
    native_->outer->setEnabled(enabled);
    for (QLabel* label : {native_->caption.data(), native_->suffix.data()})
        if (label) label->setEnabled(enabled);
}

bool Widget::isEnabled() const {
    return native_->outer->isEnabled();
}

void Widget::setFocus() {
    native_->face->setFocus(Qt::OtherFocusReason);
}

bool Widget::hasFocus() const {
    // Qt remembers a focus widget for each window, so this can be true while another window is
    // active.
    return native_->outer->window()->focusWidget() == native_->focusTarget();
}

void Widget::setTakesFocus(bool takes) {
    native_->face->setFocusPolicy(takes ? Qt::StrongFocus : Qt::NoFocus);
}

void Widget::setCaption(const Text& caption) {
    if (native_->caption) native_->caption->setText(toQt(caption));
}

void Widget::setToolTip(const Text& tip) {
    const QString text = toQt(tip);
    // Qt may take text with tags for rich text. Escaped inside a span, "a<b" is shown literally.
    native_->outer->setToolTip(text.contains(u'<') ? "<span>" + text.toHtmlEscaped() + "</span>" : text);
}

void Widget::setCursor(Cursor cursor) {
    native_->face->setCursor(shapeOf(cursor));
}

std::string Widget::attribute(std::string_view key) const {
    const auto found = attributes_.find(key);
    return found != attributes_.end() ? found->second : std::string{};
}

void Widget::setAttribute(std::string key, std::string value) {
    attributes_[std::move(key)] = std::move(value);
}

gfx::Rect Widget::rect() const {
    if (native_->placed) return *native_->placed;
    const QWidget* above = native_->outer->parentWidget();
    // Qt's geometry is relative to the visible part of a scrolled parent, so the origin is added:
    // with an origin of (0, 50), a child at (0, 10) is reported at (0, 60).
    const bool scrolled = parent_ && above == parent_->native_->face;
    return toPoints(native_->outer->geometry()).translated(scrolled ? parent_->origin() : gfx::Point{});
}

void Widget::setRect(const gfx::Rect& rect) {
    // An arranged widget takes only the height from the rect; its position and width are ignored.
    if (native_->arranged) return native_->outer->setFixedHeight(std::max(0, toPixels(rect.height())));
    native_->placed = rect;
    native_->applyPlace();
}

void Widget::placeChildren() {
    for (const auto& child : children_)
        if (child->native_->placed) child->native_->applyPlace();
}

gfx::Size Widget::size() const {
    return toPoints(native_->outer->size());
}

void Widget::setLeastWidth(int points) {
    native_->outer->setMinimumWidth(toPixels(points));
}

gfx::Size Widget::preferredSize() const {
    // The larger value wins in each direction: a hint of 80 by 20 with a minimum of 100 by 10
    // gives 100 by 20.
    return toPoints(native_->outer->sizeHint().expandedTo(native_->outer->minimumSize()));
}

gfx::Point Widget::toScreen(gfx::Point own) const {
    // With the face at (100, 100) on the screen and an origin of (0, 50), the point (10, 60) lands
    // on (110, 110).
    return toPoints(QRect{native_->face->mapToGlobal(QPoint{}), QSize{}}).topLeft() + own - origin();
}

gfx::Point Widget::fromScreen(gfx::Point onScreen) const {
    return onScreen - toScreen({});
}

gfx::Rect Widget::screenRect() const {
    return toPoints(QRect{native_->outer->mapToGlobal(QPoint{}), native_->outer->size()});
}

void Widget::invalidate() {
    native_->outer->update();
    for (const auto& child : children_) child->invalidate();
}

void Widget::scheduleUpdate() {
    // Calls made before the queued update runs are merged into one message.
    if (muted_ || std::exchange(native_->updateScheduled, true)) return;
    const auto update = [this] {
        // Cleared before sending, so that a handler of the update can schedule another.
        native_->updateScheduled = false;
        native_->runUnlessMuted([this] { send(Msg::Update); });
    };
    // With link as the context, Qt drops the queued call if link is destroyed first.
    QMetaObject::invokeMethod(native_->link.get(), update, Qt::QueuedConnection);
}

void Widget::addProcedure(Procedure procedure) {
    // Without an id the procedure is offered every message. Later additions run before earlier
    // ones.
    stages_.push_back({std::nullopt, std::move(procedure)});
}

void Widget::addStage(Msg id, Procedure procedure) {
    stages_.push_back({id, std::move(procedure)});
}

void Widget::send(Msg id) {
    Message message{id};
    send(message);
}

void Widget::send(Message& message) {
    send(message, nullptr);
}

void Widget::send(Message& message, const std::function<void()>& nativeHandling) {
    if (muted_) return;
    const HandlerScope running;
    // A procedure may hand its own message on to another widget, and still pass it on afterwards.
    const auto restore = qScopeGuard([&message, widget = message.widget ? message.widget : this,
                                      stagesLeft = message.stagesLeft_, handling = message.nativeHandling_] {
        message.widget = widget;
        message.stagesLeft_ = stagesLeft;
        message.nativeHandling_ = handling;
    });
    message.widget = this;
    // With three procedures this is 5, and the stages run as 4, 3, 2 for the procedures, then 1
    // and 0.
    message.stagesLeft_ = stages_.size() + 2;
    message.nativeHandling_ = nativeHandling ? &nativeHandling : nullptr;
    runNextStage(message);
}

/// Counted down, the stages are the procedures, then 1 for the wrapper and 0 for the default handling.
void Widget::runNextStage(Message& message) {
    while (message.stagesLeft_ > 0) {
        const std::size_t stage = --message.stagesLeft_;
        if (stage == 0) {
            handleByDefault(message);
        } else if (stage == 1) {
            if (!wrapper_) continue;
            wrapper_->handleMessage(message);
        } else {
            Stage& next = stages_[stage - 2];
            if (next.only && *next.only != message.id) continue;
            next.procedure(message);
        }
        // A stage that handled the message ends the loop; those that did not apply went on with
        // continue. Without passOn() the later stages, the default handling included, do not run.
        message.stagesLeft_ = 0;
    }
}

void Widget::handleByDefault(Message& message) {
    switch (message.id) {
    case Msg::FocusRequest: setFocus(); break;
    case Msg::DragOver: message.drag->accepted = message.drag->accepted || acceptsDrop(*message.drag); break;
    case Msg::ValueChanged:
        // What a toolbar or a docked window holds is no part of the window round it.
        if (parent_ && !dynamic_cast<Window*>(this) && !dynamic_cast<Toolbar*>(this)) parent_->send(message);
        break;
    default:
        if (message.nativeHandling_) (*message.nativeHandling_)();
    }
}

void Widget::startDrag(std::string type, std::any payload) {
    beginDrag({.type = std::move(type), .source = this, .payload = std::move(payload)});
}

bool Widget::acceptsDrop(const Drag& drag) const {
    return std::ranges::any_of(dropTypes_, [&drag](const std::string& type) {
        // "text" and "files" also match by content, so a drag of another type that carries text is
        // accepted where "text" is listed.
        return type == drag.type || (type == "text" && !drag.text.empty()) || (type == "files" && !drag.files.empty());
    });
}

Widget* focusedWidget() {
    return Native::ownerOf(QApplication::focusWidget());
}

std::string Error::origin() const {
    const std::string_view path = where_.file_name();
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
    const std::string file{path.substr(path.rfind('/') + 1)};
    return QString::asprintf("Module %-5s Message %3d: file %-10s, line %d", "kit", code(), file.c_str(),
                             static_cast<int>(where_.line()))
        .toStdString();
}

} // namespace quillet::kit
