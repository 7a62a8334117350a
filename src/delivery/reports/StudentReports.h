#pragma once

#include "delivery/records/StudentRecord.h"
#include "delivery/reports/Report.h"

/// Reports about students rather than one test: every attempt a student made, and the sign-on sheet that hands out
/// names, IDs and passwords.
namespace quillet {

/// Every attempt (none reduced) of the student, or of each student of the student list when `tt_ID` is empty, read
/// through `keyNumber`: 13 reads all tests of the student by `student`'s key, others the test `test` names. Answers
/// `ReportMade`, `NoReport`, or the engine's failure of the first read after telling the user. `tests.dat` is open.
int printDetailedResults(Report& report, TestRecord test, StudentRecord student, std::uint16_t keyNumber,
                         std::size_t prefixLength);

/// The students of a section (prefix 14) or a course (8) with ID, password and date, in the order of `keyNumber`.
/// The instructor's record is left out. `today` goes into the heading. `student.dat` must be open.
int printSignOnInfo(Report& report, const StudentRecord& key, std::uint16_t keyNumber, std::size_t prefixLength,
                    const std::string& today);

/// The sign-on sheets of a course, one section after another, each on pages of its own, in the order of `keyNumber`
/// (2 by ID, 3 by name). Sections without students are left out. The same answers.
int printSignOnInfoBySection(Report& report, const StudentRecord& key, std::uint16_t keyNumber,
                             const std::string& today);

} // namespace quillet
