#pragma once

#include "delivery/records/StudentRecord.h"
#include "delivery/reports/Report.h"

/// The scores a student earned while practising: practice sessions, practice tests and graded tests, each in a list
/// of its own, between two dates.
namespace quillet {

struct PracticeReportRange {
    std::string from; ///< MM/DD/YY, both ends inside.
    std::string to;
    std::string today;
    int cutOff = 70;        ///< Graded tests at or below it are starred.
    bool byChapter = false; ///< The activity log in the order of the activities, not of the dates.
    bool brief = false;     ///< One line for each activity, not one for each part of it.
    bool quiet = false;     ///< Nothing said of a student without a log, as when a whole section is reported.
};

/// Writes the report of the student's practice log: the activity log, then the scores of each kind. Answers
/// `ReportMade`, or `NoReport` after "No log records exist." when the student has none. The log must be open.
int printPracticeScores(Report& report, const StudentRecord& student, const PracticeReportRange& range);

/// The percent of `right` out of `total`, rounded to the nearest whole number; 0 without questions.
[[nodiscard]] int practicePercent(int right, int total);

} // namespace quillet
