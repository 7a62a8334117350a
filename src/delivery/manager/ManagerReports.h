#pragma once

#include "delivery/manager/ManagerCommands.h"
#include "delivery/reports/Report.h"

#include <optional>

/// The manager's reports and erasures: each asks who it is about (the pickers, then its own choices unless they are
/// to be used again), opens what it reads and writes into a report of its own.
namespace quillet {

/// What a report command came to.
enum class ReportRun {
    Made,      ///< `report` holds a whole report to show.
    NotMade,   ///< Nothing to show; the user was told why.
    Cancelled, ///< A choice was cancelled.
    NoMatch,   ///< Nothing matched: the choice is asked for again.
};

[[nodiscard]] bool isReportCommand(ManagerCmd command);
[[nodiscard]] bool isEraseCommand(ManagerCmd command);

/// Runs one pass of the report or erasure; an erasure never makes a report. The records must be open.
ReportRun runReportCommand(ManagerCmd command, Report& report);
/// Builds a report again on the current selection and the choices kept from its last run, asking nothing: what a
/// report on show becomes once records it shows have changed. Not made, without a word, when the student of a
/// report of one student is gone.
ReportRun rerunReport(ManagerCmd command, Report& report);

} // namespace quillet
