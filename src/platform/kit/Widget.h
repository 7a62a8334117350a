#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/kit/Message.h"
#include "platform/kit/Text.h"

#include <any>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace quillet::kit {

class Window;
struct Native;

enum class Cursor { Arrow, Text, Hand, Cross, Wait, ResizeHorizontal, ResizeVertical, Move };

/// The object that stands for a widget in the program. It hears every message last before the default handling.
class Wrapper {
public:
    virtual ~Wrapper() = default;
    virtual void handleMessage(Message& message) { message.passOn(); }
    /// The widget is being deleted before its wrapper.
    virtual void forgetWidget() {}
};

/// Anything on screen. A widget belongs to its parent and lives as long as its window. All measures are points.
class Widget {
public:
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // The tree

    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    /// For a docked window, the pane it is docked in.
    [[nodiscard]] Widget* parent() const { return parent_; }
    /// The nearest window at or above this widget, docked or not.
    [[nodiscard]] Window& window() const;

    /// Children count from 0 in the order of the resource. Captions and unnamed rows and columns are not children.
    [[nodiscard]] int childCount() const { return static_cast<int>(children_.size()); }
    [[nodiscard]] Widget& child(int index) const;
    /// Visits everything below this widget, children before their parent, and then the widget itself.
    void forEach(const std::function<void(Widget&)>& visit);

    /// The widget below this one with that name, or path of names joined by dots; case is ignored. Null for none.
    [[nodiscard]] Widget* findWidget(std::string_view path) const;
    /// The same, and null too when it is not a `Kind`.
    template <class Kind>
    [[nodiscard]] Kind* find(std::string_view path) const {
        return dynamic_cast<Kind*>(findWidget(path));
    }
    /// For a widget that must be there: throws an `Error` that names it when it is missing or of another kind.
    template <class Kind = Widget>
    [[nodiscard]] Kind& get(std::string_view path) const {
        if (Kind* found = find<Kind>(path)) return *found;
        failToFind(path);
    }
    /// This widget as the kind it is known to be; throws `std::bad_cast` otherwise.
    template <class Kind>
    [[nodiscard]] Kind& as() {
        return dynamic_cast<Kind&>(*this);
    }

    /// Makes a child at run time, to be placed with `setRect`.
    template <class Kind, class... Arguments>
    Kind& add(std::string name, Arguments&&... arguments) {
        auto made = std::make_unique<Kind>(std::forward<Arguments>(arguments)...);
        Kind& result = *made;
        made->setName(std::move(name));
        adopt(std::move(made));
        return result;
    }
    /// Takes a child away; it is deleted once the running handlers have returned.
    void remove(Widget& child);
    /// Puts the children of those names first, in that order, so that each has its index; an empty name stands for a
    /// hidden placeholder. The other children follow in their own order. Throws when no child has one of the names.
    void orderChildren(const std::vector<std::string>& names);

    // State

    /// Its caption and suffix follow.
    virtual void setShown(bool shown);
    void show() { setShown(true); }
    void hide() { setShown(false); }
    /// Its own setting, whatever its parents'.
    [[nodiscard]] virtual bool isShown() const;
    /// Whether it, its parents and its window are all shown.
    [[nodiscard]] bool isOnScreen() const;

    void setEnabled(bool enabled);
    void enable() { setEnabled(true); }
    void disable() { setEnabled(false); }
    /// False also inside a disabled panel.
    [[nodiscard]] bool isEnabled() const;

    void setFocus();
    /// Sends FocusRequest, which a procedure may turn down.
    void requestFocus() { send(Msg::FocusRequest); }
    /// Whether keys go here while its window is active.
    [[nodiscard]] bool hasFocus() const;
    void setTakesFocus(bool takes);

    /// The label that the resource put beside it.
    void setCaption(const Text& caption);
    void setToolTip(const Text& tip);
    void setCursor(Cursor cursor);

    /// A free-form string of the resource (its "attributes", and its handler names); empty when it has none.
    [[nodiscard]] std::string attribute(std::string_view key) const;
    void setAttribute(std::string key, std::string value);

    // Place

    /// Where it is in its parent's coordinates (in a scrolling parent, those of the content).
    [[nodiscard]] virtual gfx::Rect rect() const;
    /// Places it. A widget in a row, column or form is placed by that, and takes only the height.
    virtual void setRect(const gfx::Rect& rect);
    /// Keeps it at least this wide, in points, in a row, column or form; a scrolling panel then scrolls across to it.
    /// 0 lets the arrangement decide again.
    void setLeastWidth(int points);
    [[nodiscard]] gfx::Size size() const;
    /// The size it would like to have.
    [[nodiscard]] gfx::Size preferredSize() const;
    [[nodiscard]] gfx::Point toScreen(gfx::Point own) const;
    [[nodiscard]] gfx::Point fromScreen(gfx::Point onScreen) const;
    [[nodiscard]] gfx::Rect screenRect() const;

    /// Has it drawn again soon.
    virtual void invalidate();
    /// Has one Update message sent after the current event, however often it is called.
    void scheduleUpdate();

    // Messages

    /// Puts `procedure` in front of the earlier ones. It hears every message and must pass on those it leaves alone.
    void addProcedure(Procedure procedure);

    /// Each takes a function of `Message&` or of nothing. `instead` consumes the message unless it calls `passOn`.
    template <class Handler>
    void instead(Msg id, Handler handler) {
        addStage(id, [handler = std::move(handler)](Message& message) mutable { call(handler, message); });
    }
    template <class Handler>
    void before(Msg id, Handler handler) {
        addStage(id, [handler = std::move(handler)](Message& message) mutable {
            call(handler, message);
            message.passOn();
        });
    }
    template <class Handler>
    void after(Msg id, Handler handler) {
        addStage(id, [handler = std::move(handler)](Message& message) mutable {
            message.passOn();
            call(handler, message);
        });
    }
    /// After the user has changed this widget's value or, on a panel or window, that of any widget inside.
    template <class Handler>
    void onChange(Handler handler) {
        before(Msg::ValueChanged, std::move(handler));
    }
    template <class Argument, class Handler>
    void on(Notice<Argument> notice, Handler handler) {
        after(notice, [notice, handler = std::move(handler)]([[maybe_unused]] Message& message) mutable {
            if constexpr (std::is_invocable_v<Handler&>)
                handler();
            else
                handler(notice.argumentOf(message));
        });
    }

    /// Delivers a message now. An exception from a procedure reaches the sender.
    void send(Message& message);
    void send(Msg id);
    template <class Argument>
    void send(Notice<Argument> notice, std::type_identity_t<Argument>& argument) {
        Message message{notice};
        message.argument = &argument;
        send(message);
    }
    template <class Argument>
    void send(Notice<Argument> notice, std::type_identity_t<Argument>&& argument) {
        send(notice, argument);
    }

    [[nodiscard]] Wrapper* wrapper() const { return wrapper_; }
    /// The wrapper is not owned, and must take itself off before it dies.
    void setWrapper(Wrapper* wrapper) { wrapper_ = wrapper; }

    // Drag and drop

    /// Called on DragStart: from now until the button is released the widgets under the mouse hear DragOver and Drop,
    /// and scrolling widgets scroll when it nears their edge. Escape gives the drag up.
    void startDrag(std::string type, std::any payload = {});
    /// The drag types that the default handling of DragOver accepts; "text" and "files" stand for outside drags.
    void setDropTypes(std::vector<std::string> types) { dropTypes_ = std::move(types); }
    [[nodiscard]] bool acceptsDrop(const Drag& drag) const;

    /// The toolkit's side, for the kit itself and the test driver.
    [[nodiscard]] Native& native() const { return *native_; }
    /// Delivers a message whose default handling is the toolkit's own.
    void send(Message& message, const std::function<void()>& nativeHandling);

protected:
    Widget();

    /// What happens to a message that every procedure has passed on.
    virtual void handleByDefault(Message& message);
    /// The point of its own coordinates that lies at its top left corner.
    [[nodiscard]] virtual gfx::Point origin() const { return {}; }
    /// Moves the children that were placed with `setRect` after the origin has changed.
    void placeChildren();

private:
    friend struct Message;
    friend struct Native;
    friend class Panel;
    friend class Window;

    struct Stage {
        std::optional<Msg> only;
        Procedure procedure;
    };

    template <class Handler>
    static void call(Handler& handler, Message& message) {
        if constexpr (std::is_invocable_v<Handler&, Message&>)
            handler(message);
        else
            handler();
    }
    void addStage(Msg id, Procedure procedure);
    void runNextStage(Message& message);
    void adopt(std::unique_ptr<Widget> child);
    [[noreturn]] void failToFind(std::string_view path) const;

    std::string name_;
    Widget* parent_ = nullptr;
    Wrapper* wrapper_ = nullptr;
    std::unique_ptr<Native> native_;
    std::vector<std::unique_ptr<Widget>> children_;
    std::deque<Stage> stages_; ///< a deque, so that a running procedure may add another
    std::map<std::string, std::string, std::less<>> attributes_;
    std::vector<std::string> dropTypes_;
    bool muted_ = false;
};

/// The widget that receives keys now; null while another program is active.
[[nodiscard]] Widget* focusedWidget();

/// Whether one of the program's own drags is under way.
[[nodiscard]] bool isDragging();

} // namespace quillet::kit
