#pragma once

#include <string_view>

/// Lines for the program's error log from the platform layer, which sits beneath the log: what it did otherwise than
/// asked, worth a maintainer's look though the user need not hear of it. They go nowhere until the program says
/// where they go.
namespace quillet::os {

/// Takes one line, without its line end.
using MaintenanceLogWriter = void (*)(std::string_view line);

/// Answers the writer it replaces; null sends the lines nowhere.
MaintenanceLogWriter setMaintenanceLogWriter(MaintenanceLogWriter writer);

void writeMaintenanceLog(std::string_view line);

} // namespace quillet::os
