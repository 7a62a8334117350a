/*
 * Forwards each line to one process-wide function pointer, dropping it while that is null.
 */
#include "platform/os/MaintenanceLog.h"

#include <utility>

namespace quillet::os {
namespace {

// Set before any dynamic initializer runs, so even the earliest call finds null.
MaintenanceLogWriter theWriter = nullptr;

} // namespace

MaintenanceLogWriter setMaintenanceLogWriter(MaintenanceLogWriter writer) {
    return std::exchange(theWriter, writer);
}

void writeMaintenanceLog(std::string_view line) {
    if (theWriter) theWriter(line);
}

} // namespace quillet::os
