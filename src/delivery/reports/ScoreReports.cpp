/*
 * Writes the score lists of a test into a Report, by section or for a whole course. printScores is
 * the core: it asks sectionsToList what to list, then for each entry starts a section, reads the
 * best results, writes headings, one line per result and the statistics, and ends the page group.
 * When the list is empty, printNotTaken names the students who still have to take the test. The
 * key number decides whether lines show IDs or names, and the prefix length whether the report
 * covers a course or a section. Tab stops apply to the lines written after them, so they are set
 * before each block.
 */
#include "delivery/reports/ScoreReports.h"

#include "delivery/records/RecordFiles.h"
#include "delivery/records/StudentRecords.h"
#include "delivery/reports/ReportFormat.h"
#include "util/Errors.h"

#include <algorithm>
#include <cstdlib>

namespace quillet {
namespace {

using namespace isam;

constexpr int u = Report::unit();

// The limit is 40, so the course prefix of 39 passes, while the section prefix of 45 and the
// attempts prefix of 56 don't.
bool isCourseReport(std::size_t prefixLength) {
    return prefixLength < TestSectionPrefix - 5;
}

bool isByIdIndex(std::uint16_t keyNumber) {
    return keyNumber == TestsKey || keyNumber == TestsKey2;
}

void writeHeadings(Report& report, const TestRecord& record, std::uint16_t keyNumber, std::size_t prefixLength) {
    const int w = report.width();
    const bool course = isCourseReport(prefixLength);
    const std::string page(1, kPageNumberField);
    const std::string testName = fieldText(record.tt_Testname);

    report.startHeading();
    // On a sheet 540 wide the stops are 270, 396 and 539. The title is centred on the first, and
    // the two tabs after it step over 396 to set the page number against the right edge. In the
    // line below, two tabs step over the centre stop and put the test name at 396.
    report.setTabs(reportTabs(ReportTab{w / 2, ReportTabKind::Centred}, ReportTab{w - 2 * u, ReportTabKind::Left},
                              ReportTab{w - 1, ReportTabKind::Right}));
    report.line(std::string{"  "} + (course ? "\tTEST SUMMARY BY COURSE\t\t" : "\tTEST SUMMARY BY SECTION\t\t") + page);
    if (course)
        report.line(reportFormat("  COURSE:  %s\t\tTEST: %s", fieldText(record.tt_Course).c_str(), testName.c_str()));
    else
        report.line(reportFormat("  COURSE/SEC:  %s-%s\t\tTEST: %s", fieldText(record.tt_Course).c_str(),
                                 fieldText(record.tt_Class).c_str(), testName.c_str()));
    report.separator();
    report.takeHeading();

    report.startHeading();
    report.setTabs(reportTabs(ReportTab{w / 2, ReportTabKind::Centred}, ReportTab{w - 1, ReportTabKind::Right}));
    report.line(std::string{"  "} +
                (course ? "\tTEST SUMMARY BY COURSE (cont'd.)\t" : "\tTEST SUMMARY BY SECTION (cont'd.)\t") + page);
    // Stands where the first heading has its course and test line, so both headings are three
    // lines high.
    report.line("");
    report.separator();
    report.takeContinuationHeading();

    report.startHeading();
    // The stops are 252, 324, 396 and 468. A section report leaves the first of them empty, with
    // two tabs in a row, so that SCORE stands at 324 in both kinds of report.
    report.setTabs(reportTabs(ReportTab{w - 4 * u, ReportTabKind::Left}, ReportTab{w - 3 * u, ReportTabKind::Left},
                              ReportTab{w - 2 * u, ReportTabKind::Left}, ReportTab{w - u, ReportTabKind::Left}));
    const char* label = isByIdIndex(keyNumber) ? "ID" : "NAME";
    report.line(
        reportFormat(course ? "    %s\tSECTION\tSCORE\tPERCENT\tGRADE" : "    %s\t\tSCORE\tPERCENT\tGRADE", label));
    report.separator();
    report.takeColumnHeadings();
}

/// One result's line, without the leading indent.
std::string resultLine(const TestRecord& result, std::uint16_t keyNumber, std::size_t prefixLength, int width,
                       const std::array<Grade, kGrades>& grades) {
    // The mark takes one character either way, so labels line up. A field that starts with a zero
    // byte or the digit '0' counts as unmarked.
    const char mark = result.tt_Duplicate[0] != 0 && result.tt_Duplicate[0] != '0' ? '+' : ' ';
    const std::string label = isByIdIndex(keyNumber) ? fieldText(result.tt_ID)
                                                     : reportFormat("%s, %s %s", fieldText(result.tt_Lastname).c_str(),
                                                                    fieldText(result.tt_Firstname).c_str(),
                                                                    fieldText(result.tt_Middle).c_str());
    const std::string section = isCourseReport(prefixLength) ? fieldText(result.tt_Class) : std::string{};
    // Leaves 540 - 324 = 216 points for the label. The next column starts at 252, and the 36
    // points between them hold the indent and the mark. A longer label would push the line past
    // its first stop and shift the columns after it.
    const std::string fitted = fitText(label, width - 9 * u / 2);
    const std::string score = correctOfTotal(result);
    const std::string percent = fieldText(result.tt_Score);
    const std::string grade = gradeFor(percent, grades);
    if (!showsSecondScore(result))
        return reportFormat("%c %s\t%s\t%s\t%s%%\t%s", mark, fitted.c_str(), section.c_str(), score.c_str(),
                            percent.c_str(), grade.c_str());
    // The second percent shares the first one's column, as in "85% (90%)", so the number of tabs
    // stays the same.
    return reportFormat("%c %s\t%s\t%s\t%s%% (%s%%)\t%s", mark, fitted.c_str(), section.c_str(), score.c_str(),
                        percent.c_str(), fieldText(result.tt_Score2).c_str(), grade.c_str());
}

void setBodyTabs(Report& report) {
    // The stops are 252, 324, 432 and 486. The percent ends at 432 rather than starting there, so
    // numbers of different lengths line up on the right.
    const int w = report.width();
    report.setTabs(reportTabs(ReportTab{w - 4 * u, ReportTabKind::Left}, ReportTab{w - 3 * u, ReportTabKind::Left},
                              ReportTab{w - 3 * u / 2, ReportTabKind::Right},
                              ReportTab{w - 3 * u / 4, ReportTabKind::Left}));
}

/// The sections that get a list each; one entry standing for the whole course in a course report. Empty when the test
/// has no results there.
std::vector<std::string> sectionsToList(const TestRecord& current, std::uint16_t keyNumber, std::size_t prefixLength) {
    // No alert here: an empty list sends printScores to printNotTaken, which has its own message
    // when there are no students either.
    if (!isCourseReport(prefixLength)) return sectionsWithTests(current, keyNumber, prefixLength, false);
    RecordBuffer<TestRecord> buffer{};
    if (ctFirstInSet(keyNumber, isam_tests_key(current), buffer, prefixLength) == NoError)
        return {fieldText(current.tt_Class)};
    return {};
}

/// The students of the record's section, or of its whole course when it names no section, in name order and without
/// the instructor.
std::vector<StudentRecord> studentsOf(const TestRecord& current) {
    // Course and section are all that the key needs, since the prefix ends the comparison there. A
    // blank section shortens the prefix to the course.
    StudentRecord key{};
    kv_copy_field(key.sd_Course, fieldText(current.tt_Course));
    kv_copy_field(key.sd_Class, fieldText(current.tt_Class));
    const std::size_t prefix = fieldText(current.tt_Class).empty() ? CoursePrefix : SectionPrefix;
    std::vector<StudentRecord> students;
    // When the file can't be opened the list is empty, which the caller treats like a class
    // without students. Once it is open, the loop has no early return, so the close below is
    // reached.
    if (isam_open_student() != 0) return students;
    RecordBuffer<StudentRecord> buffer{};
    for (int read = ctFirstInSet(StudentNameKey, isam_student_key(key), buffer, prefix); read == NoError;
         read = ctNextInSet(StudentNameKey, buffer)) {
        StudentRecord student = isam_unscramble_student(buffer);
        if (!fieldText(student.sd_ID).empty()) students.push_back(std::move(student));
    }
    isam_close_student();
    return students;
}

/// A test that no one has taken yet is summed up by who is still to take it.
int printNotTaken(Report& report, const TestRecord& current, std::uint16_t keyNumber, std::size_t prefixLength) {
    // Read before anything goes into the report, so that a class without students leaves the
    // report as it was.
    const std::vector<StudentRecord> students = studentsOf(current);
    if (students.empty()) {
        report_error_alert("No records matched specified search information.");
        return NoReport;
    }
    report.beginSection();
    writeHeadings(report, current, keyNumber, prefixLength);
    report.line(" ");
    report.line("  No student has taken this test yet. These students have not taken it:");
    const bool course = isCourseReport(prefixLength) || fieldText(current.tt_Class).empty();
    for (const StudentRecord& student : students) {
        const std::string label =
            isByIdIndex(keyNumber)
                ? fieldText(student.sd_ID)
                : reportFormat("%s, %s %s", fieldText(student.sd_Lastname).c_str(),
                               fieldText(student.sd_Firstname).c_str(), fieldText(student.sd_Middle).c_str());
        // No stops are set after the headings here, so the section falls on the first column stop,
        // at 252, under its SECTION heading. The label is cut to the same 216 points as in a list
        // of results.
        report.line("    " + fitText(label, report.width() - 9 * u / 2) + "\t" +
                    (course ? fieldText(student.sd_Class) : std::string{}));
    }
    report.endPageGroup();
    return ReportMade;
}

int printScores(Report& report, const TestRecord& current, std::uint16_t keyNumber, std::size_t prefixLength,
                const std::array<Grade, kGrades>& grades, bool byPercent) {
    const std::vector<std::string> sections = sectionsToList(current, keyNumber, prefixLength);
    if (sections.empty()) return printNotTaken(report, current, keyNumber, prefixLength);
    TestRecord record = current;
    for (const std::string& section : sections) {
        kv_copy_field(record.tt_Class, section);
        report.beginSection();
        BestResults set = readBestResults(record, keyNumber, prefixLength);
        // Only the percent report passes over an emptied section. In index order the same reading
        // falls through to the next check and ends the run.
        if (byPercent && set.firstRead == KeyNotFound) {
            // Emptied by another station since the sections were listed: the others are still reported.
            isam_report_error("Unable to count records for percent sort.");
            continue;
        }
        if (set.firstRead != NoError) {
            if (set.firstRead == KeyNotFound)
                report_error_alert("No records matched specified search information.");
            else
                isam_report_error("Unable to find record.");
            // The caller gets the code of the failed read instead of ReportMade, even when earlier
            // sections are already in the report.
            return set.firstRead;
        }
        if (byPercent)
            std::stable_sort(set.results.begin(), set.results.end(), [](const TestRecord& a, const TestRecord& b) {
                return std::atoi(fieldText(a.tt_Score).c_str()) > std::atoi(fieldText(b.tt_Score).c_str());
            });
        writeHeadings(report, record, keyNumber, prefixLength);
        setBodyTabs(report);
        if (!byPercent) report.line(" ");
        ScoreHistogram histogram;
        for (const TestRecord& result : set.results) {
            // A result whose score isn't a whole number from 0 to 100 still gets its line but
            // stays out of the statistics.
            histogram.add(fieldText(result.tt_Score));
            report.line("  " + resultLine(result, keyNumber, prefixLength, report.width(), grades));
        }
        // KeyNotFound is the normal end of a set. After another code the lines read so far stay in
        // the report, but without statistics, which would describe only part of the section. The
        // group is then ended by the next beginSection or by laying out the pages.
        if (set.lastRead != KeyNotFound) {
            isam_report_error("Unable to find next record.");
            continue;
        }
        printScoreStatistics(report, histogram, grades);
        report.endPageGroup();
    }
    // Sections that were passed over leave no body lines, so a run in which all of them were
    // yields NoReport.
    return report.isEmpty() ? NoReport : ReportMade;
}

} // namespace

int printTestScores(Report& report, const TestRecord& current, std::uint16_t keyNumber, std::size_t prefixLength,
                    const std::array<Grade, kGrades>& grades) {
    return printScores(report, current, keyNumber, prefixLength, grades, false);
}

// Differs from the index-order report in three ways: results are sorted by percent, no blank line
// follows the headings, and a section found empty is passed over instead of ending the run.
int printTestScoresByPercent(Report& report, const TestRecord& current, std::uint16_t keyNumber,
                             std::size_t prefixLength, const std::array<Grade, kGrades>& grades) {
    return printScores(report, current, keyNumber, prefixLength, grades, true);
}

// Adds to the body of the current group, so it must run before endPageGroup to stay with the list
// it sums up. It leaves its own tab stops set, and a caller that writes more lines has to set them
// again. Without scores the three figures print as 0.0.
void printScoreStatistics(Report& report, const ScoreHistogram& histogram, const std::array<Grade, kGrades>& grades) {
    const int w = report.width();
    report.separator();
    report.line("");
    // Labels start at 324 and the figures end at 432, so a mean of 81.67, printed as "81.7%", and
    // one of 100 line up on the right.
    report.setTabs(reportTabs(ReportTab{w - 3 * u, ReportTabKind::Left}, ReportTab{w - 3 * u / 2, ReportTabKind::Right},
                              ReportTab{w - u, ReportTabKind::Right}));
    report.line(reportFormat("\tMean\t%4.1f%%", histogram.mean()));
    report.line(reportFormat("\tMedian\t%4.1f%%", histogram.median()));
    report.line(reportFormat("\tStd. Deviation\t%4.1f", histogram.deviation()));
    report.line("");
    // Now 432 is a left stop for the letter, and the count ends at 468.
    report.setTabs(reportTabs(ReportTab{w - 3 * u, ReportTabKind::Left}, ReportTab{w - 3 * u / 2, ReportTabKind::Left},
                              ReportTab{w - u, ReportTabKind::Right}));
    bool first = true;
    for (const auto& [letter, count] : histogram.frequencies(grades)) {
        // Only the first row carries the label. The others have an extra tab in its place, so
        // their letters stay in the same column.
        report.line(reportFormat(first ? "\tFrequencies:\t%s\t%3u" : "\t\t%s\t%3u", letter.c_str(),
                                 static_cast<unsigned>(count)));
        first = false;
    }
}

} // namespace quillet
