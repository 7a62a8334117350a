#pragma once

#include "widgets/CommandIDs.h"

#include <functional>
#include <optional>
#include <vector>

namespace quillet {

class VAppWindow;

/// How a feature hands its menu commands to the shell, which then need not know it. Each feature registers at
/// start-up (`app/Features.cpp`):
///
///     CommandTable::add<VDocumentWindow>(
///         Cmd::ToggleLock, [](VDocumentWindow& window) { window.run<CToggleLockCommand>(window); },
///         [](VDocumentWindow& window) { return !window.getSelectedQuestionNodes().isEmpty(); });
///
/// An entry serves windows of its class; where several would, the last one added does. A window's own `doCommand` and
/// `enableCommands` have the last word.
class CommandTable {
public:
    struct Entry {
        Cmd command;
        std::function<bool(VAppWindow&)> serves;
        std::function<void(VAppWindow&)> run;
        std::function<bool(VAppWindow&)> isEnabled;
    };

    /// Without a rule the command is always enabled in those windows.
    template <class Window = VAppWindow>
    static void add(Cmd command, std::function<void(std::type_identity_t<Window>&)> run,
                    std::function<bool(std::type_identity_t<Window>&)> rule = {}) {
        add({command, [](VAppWindow& window) { return isOfClass<Window>(&window); },
             [run](VAppWindow& window) { run(static_cast<Window&>(window)); },
             [rule](VAppWindow& window) { return !rule || rule(static_cast<Window&>(window)); }});
    }

    static std::optional<Entry> find(Cmd command, VAppWindow& window);
    static const std::vector<Entry>& entries();
    static void clear();

private:
    template <class Window>
    static bool isOfClass(VAppWindow* window) {
        return dynamic_cast<Window*>(window) != nullptr;
    }
    static void add(Entry entry);
};

} // namespace quillet
