#pragma once

#include "platform/kit/Widget.h"
#include "widgets/VWidget.h"

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quillet {

/// The handlers that window resources name. A name keeps the first procedure registered for it, so registering twice
/// does no harm. A member function is called on the nearest wrapper of its class at or above the widget, usually the
/// window:
///
///     VProcRegistry::addCallbackProc("DPointsDialog::doResetBut", &DPointsDialog::doResetBut);
///
/// The close procedures "CloseWin", "CloseWinOK", "CloseWinYes", "CloseWinNO", "CloseWinCancel" and "CloseWinApply"
/// are always there.
class VProcRegistry {
public:
    using DragValidator = std::function<bool(kit::Message&)>;

    VProcRegistry() = delete;

    /// For "onClick", "onChange", "onSelect", "onDoubleClick", "onDraw", "onDrop", "onExpand" and "onContract".
    /// A member function takes the message or nothing.
    static void addCallbackProc(std::string_view name, kit::Procedure procedure);
    template <class Method, class Owner>
    static void addCallbackProc(std::string_view name, Method Owner::*method) {
        addCallbackProc(name, [method](kit::Message& message) {
            Owner* owner = findEnclosing<Owner>(message.widget);
            if (!owner) return;
            if constexpr (std::is_invocable_v<decltype(method), Owner&, kit::Message&>)
                (owner->*method)(message);
            else
                (owner->*method)();
        });
    }

    /// For "proc": hears every message of the widget, and calls `message.passOn()` for the default procedure.
    static void addNfyProc(std::string_view name, kit::Procedure procedure);
    template <class Owner>
    static void addNfyProc(std::string_view name, void (Owner::*method)(kit::Message&)) {
        addNfyProc(name, [method](kit::Message& message) {
            if (Owner* owner = findEnclosing<Owner>(message.widget))
                (owner->*method)(message);
            else
                message.passOn();
        });
    }

    /// For "validateDrag": whether a drag may start at the point of the DragStart message.
    static void addDragValidateProc(std::string_view name, DragValidator validator);
    template <class Method, class Owner>
    static void addDragValidateProc(std::string_view name, Method Owner::*method) {
        addDragValidateProc(name, [method](kit::Message& message) {
            Owner* owner = findEnclosing<Owner>(message.widget);
            return owner && (owner->*method)(message);
        });
    }

    /// Connects a widget to the handlers that its attributes name. They are looked up when they are needed; a callback
    /// that is still unknown then throws a `kit::Error`.
    static void bind(kit::Widget& widget);
    /// The handler names at or below `root` that nobody has registered.
    [[nodiscard]] static std::vector<std::string> unboundNames(kit::Widget& root);
};

} // namespace quillet
