#pragma once

#include "platform/kit/Alerts.h"
#include "platform/kit/Choosers.h"

#include <optional>
#include <string>
#include <vector>

namespace quillet::kit {

class Menu;
class Window;

enum class ChooserKind { Open, OpenSeveral, Save, Folder };

/// Whoever answers when the program stops to ask: the person at the screen or, in tests, a script.
class User {
public:
    virtual ~User() = default;

    /// The position of the pressed button, counted from 1.
    virtual int answer(const Alert& alert) = 0;
    /// The chosen paths; none for Cancel.
    virtual std::vector<std::string> choose(ChooserKind kind, const FileRequest& request) = 0;
    virtual void hearBeep() = 0;
    virtual void seeBusyCursor() {}

    /// A modal window is on screen. True when the user has finished with it; false to wait for real events.
    virtual bool operate(Window& /*modalWindow*/) { return false; }
    /// A pop-up menu is about to open. True when the user has dealt with it, leaving any choice in `chosen`.
    virtual bool pick(Menu& /*menu*/, std::optional<Id>& /*chosen*/) { return false; }
};

[[nodiscard]] User& currentUser();

/// Puts `user` in charge (null: nobody, every question is cancelled) and answers who was before.
User* setUser(User* user);

} // namespace quillet::kit
