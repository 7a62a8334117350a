#pragma once

#include "library/install/UpdateCheck.h"
#include "shell/CCommand.h"

#include <chrono>

/// The update check as the program runs it: at start-up and whenever checks are switched on, in the background and
/// polled every two seconds until it answers, and at once when the user asks.
namespace quillet {

/// Starts the worker; done when it runs.
class CAsyncUpdateCheck final : public CCommand {
public:
    CAsyncUpdateCheck() : CCommand("Async check for updates") {}

private:
    bool doIt() override;
    std::size_t memoryNeeded() const override { return 133120; }
};

/// Takes the worker's answer into the stored update state, or starts the worker and polls again later. Done when it
/// has stored a result.
class CCheckUpdateState final : public CCommand {
public:
    static constexpr std::chrono::milliseconds kPollInterval{2000};

    CCheckUpdateState() : CCommand("Check Update State") {}

private:
    bool prepare() override;
    bool doIt() override;
    std::size_t memoryNeeded() const override { return 13312; }
};

/// Where the check reads and writes.
[[nodiscard]] UpdateFiles updateFiles();

/// The start-up window's update panel, Check for Updates and the switch for the check.
void registerUpdateCommands();

} // namespace quillet
