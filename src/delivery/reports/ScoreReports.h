#pragma once

#include "delivery/reports/Report.h"
#include "delivery/reports/ScoreReading.h"

/// The test summary: one test's results in a section or a course, by name, ID or percent, each list ending in the
/// score statistics and the number of scores per grade.
namespace quillet {

/// The generators write into a report of their own making; a caller shows it only when they answer 0, so a failed
/// run never leaves pages behind for the next.
enum ReportStatus : int { ReportMade = 0, NoReport = 1 };

/// The results of the test `current` names, in its section (45) or its course (39), ordered by the index: 7 and 9 by
/// ID, 8 and 10 by name. With prefix 45 and no section, every section of the course gets a list of its own. Answers
/// `ReportMade`, `NoReport` after telling the user, or the engine's failure of a first read. `tests.dat` must be open.
int printTestScores(Report& report, const TestRecord& current, std::uint16_t keyNumber, std::size_t prefixLength,
                    const std::array<Grade, kGrades>& grades);
/// The same, highest percent first.
int printTestScoresByPercent(Report& report, const TestRecord& current, std::uint16_t keyNumber,
                             std::size_t prefixLength, const std::array<Grade, kGrades>& grades);

/// Mean, median, standard deviation and the scores per grade, below a rule.
void printScoreStatistics(Report& report, const ScoreHistogram& histogram, const std::array<Grade, kGrades>& grades);

} // namespace quillet
