#pragma once

#include "platform/kit/MissingCharacters.h"
#include "shell/VClipWin.h"

#include <optional>

namespace quillet {

/// The program's windows and features, between start-up and shut-down. Destroying it closes whatever is still open,
/// without asking. The kit and the `CoreServices` must have been started, and must outlast it.
class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// Runs the start-up commands and opens the main window. False when the program is to end instead.
    bool open();

private:
    const kit::MissingCharacterReports missingCharacters_;
    std::optional<VClipWin> clipboard_;
};

} // namespace quillet
