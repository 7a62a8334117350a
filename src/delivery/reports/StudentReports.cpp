#include "delivery/reports/StudentReports.h"

#include "delivery/lists/Lists.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/records/StudentRecords.h"
#include "delivery/reports/ReportFormat.h"
#include "delivery/reports/ScoreReading.h"
#include "delivery/reports/ScoreReports.h"
#include "platform/kit/Alerts.h"
#include "util/Errors.h"

#include <cstdlib>

namespace quillet {
namespace {

using namespace isam;

constexpr int u = Report::unit();
constexpr std::size_t kIdLength = 11;

std::string nameOf(const auto& last, const auto& first, const auto& middle) {
    return reportFormat("%s, %s %s", fieldText(last).c_str(), fieldText(first).c_str(), fieldText(middle).c_str());
}

std::string pageTitle(const char* title) {
    return std::string{"  \t"} + title + "\t" + kPageNumberField;
}

void reportFirstReadFailure(int error) {
    if (error == KeyNotFound)
        report_error_alert("No records matched specified search information.");
    else
        isam_report_error("Unable to find record.");
}

void detailedHeadings(Report& report) {
    const int w = report.width();
    report.startHeading();
    report.setTabs(reportTabs(ReportTab{w / 2, ReportTabKind::Centred}, ReportTab{w - 1, ReportTabKind::Right}));
    report.line(pageTitle("STUDENT TEST SCORES"));
    report.separator();
    report.takeHeading();
    report.startHeading();
    report.setTabs(reportTabs(ReportTab{w / 2, ReportTabKind::Centred}, ReportTab{w - 1, ReportTabKind::Right}));
    report.line(pageTitle("STUDENT TEST SCORES (cont'd.)"));
    report.separator();
    report.takeContinuationHeading();
}

void attemptLines(Report& report, const TestRecord& record) {
    const auto text = [](const auto& field) { return fieldText(field); };
    report.separator();
    report.line(reportFormat("  TEST: %s\t\tDATE: %s", text(record.tt_Testname).c_str(), text(record.tt_Date).c_str()));
    report.line(reportFormat("  Number of questions correct:\t%s", text(record.tt_Right).c_str()));
    report.line(reportFormat("  Number of questions missed:\t%s", text(record.tt_Missed).c_str()));
    report.line(reportFormat("  Number of questions skipped:\t%s\tTime used: %3s min", text(record.tt_Skipped).c_str(),
                             text(record.tt_Timeoff).c_str()));
    const std::string score = text(record.tt_Score);
    const std::string score2 = text(record.tt_Score2);
    if (!showsSecondScore(record))
        report.line(reportFormat("  Total number of questions:\t%s\tSCORE: %s%%", text(record.tt_Total).c_str(),
                                 score.c_str()));
    else
        report.line(reportFormat("  Total number of questions:\t%s\t SCORE: %s%%  (%s%%)",
                                 text(record.tt_Total).c_str(), score.c_str(), score2.c_str()));
}

/// One student's attempts as a page group; false when the student has none.
bool studentAttempts(Report& report, const TestRecord& test, const StudentRecord& student, std::uint16_t keyNumber,
                     std::size_t prefixLength) {
    const int w = report.width();
    RecordBuffer<TestRecord> buffer{};
    const RecordKeyBuffer key = keyNumber == TestsIdKey ? isam_student_key(student) : isam_tests_key(test);
    int read = ctFirstInSet(keyNumber, key, buffer, prefixLength);
    if (read != NoError) return false;
    report.beginSection();
    detailedHeadings(report);
    report.setTabs(reportTabs(ReportTab{2 * u, ReportTabKind::Right}, ReportTab{w - 3 * u, ReportTabKind::Left}));
    bool first = true;
    for (; read == NoError; read = ctNextInSet(keyNumber, buffer)) {
        const TestRecord record = isam_unscramble_test(buffer);
        if (first) {
            const std::string name =
                fitText(nameOf(record.tt_Lastname, record.tt_Firstname, record.tt_Middle), 9 * u / 4);
            report.line(reportFormat("  COURSE/SEC: %s-%s\t\tNAME: %s", fieldText(record.tt_Course).c_str(),
                                     fieldText(record.tt_Class).c_str(), name.c_str()));
            report.line(reportFormat("\t\tID: %s", fieldText(record.tt_ID).c_str()));
            first = false;
        }
        attemptLines(report, record);
    }
    if (read != KeyNotFound) isam_report_error("Unable to find next in set.");
    report.endPageGroup();
    return true;
}

} // namespace

int printDetailedResults(Report& report, TestRecord test, StudentRecord student, std::uint16_t keyNumber,
                         std::size_t prefixLength) {
    const bool wholeList = fieldText(test.tt_ID).empty();
    const std::size_t firstPrefix = wholeList ? prefixLength - kIdLength : prefixLength;
    RecordBuffer<TestRecord> buffer{};
    const RecordKeyBuffer key = keyNumber == TestsIdKey ? isam_student_key(student) : isam_tests_key(test);
    if (const int first = ctFirstInSet(keyNumber, key, buffer, firstPrefix); first != NoError) {
        reportFirstReadFailure(first);
        return first;
    }
    if (!wholeList) {
        studentAttempts(report, test, student, keyNumber, prefixLength);
    } else {
        for (int i = 1; i <= kvlists_student_count(); ++i) {
            kvlists_student_id(i, test.tt_ID);
            student.sd_Course = test.tt_Course;
            student.sd_Class = test.tt_Class;
            student.sd_ID = test.tt_ID;
            studentAttempts(report, test, student, keyNumber, prefixLength);
        }
    }
    return report.isEmpty() ? NoReport : ReportMade;
}

namespace {

/// The first-page, continuation and column headings of a sign-on list of a section, or of a course in one list.
void signOnHeadings(Report& report, const StudentRecord& first, bool course, const std::string& today) {
    const int w = report.width();
    report.startHeading();
    report.setTabs(reportTabs(ReportTab{w / 2, ReportTabKind::Centred}, ReportTab{w - 1, ReportTabKind::Right}));
    report.line(pageTitle("STUDENT SIGN-ON INFORMATION"));
    report.separator();
    report.line(reportFormat("  COURSE:  %s\t\tDATE: %s", fieldText(first.sd_Course).c_str(), today.c_str()));
    report.line(reportFormat("  SECTION: %s", course ? "ALL" : fieldText(first.sd_Class).c_str()));
    report.separator();
    report.takeHeading();
    report.startHeading();
    report.line(pageTitle("STUDENT SIGN-ON INFORMATION (cont'd.)"));
    report.line("");
    report.separator();
    report.takeContinuationHeading();
    report.startHeading();
    report.setTabs(reportTabs(ReportTab{w - 4 * u, ReportTabKind::Left}, ReportTab{w - 3 * u, ReportTabKind::Left},
                              ReportTab{w - 2 * u, ReportTabKind::Left}, ReportTab{w - u, ReportTabKind::Left}));
    report.line(course ? "  NAME\tSECTION\tID\tPASSWORD\tDATE" : "  NAME\t\tID\tPASSWORD\tDATE");
    report.separator();
    report.takeColumnHeadings();
}

std::string fieldOf(const auto& field) {
    return fieldText(field);
}

} // namespace

int printSignOnInfo(Report& report, const StudentRecord& key, std::uint16_t keyNumber, std::size_t prefixLength,
                    const std::string& today) {
    const int w = report.width();
    const bool course = prefixLength == CoursePrefix;
    RecordBuffer<StudentRecord> buffer{};
    int read = ctFirstInSet(keyNumber, isam_student_key(key), buffer, prefixLength);
    if (read != NoError) {
        reportFirstReadFailure(read);
        return read;
    }
    report.beginSection();
    signOnHeadings(report, isam_unscramble_student(buffer), course, today);
    report.setTabs(reportTabs(ReportTab{w - 4 * u, ReportTabKind::Left}, ReportTab{w - 3 * u, ReportTabKind::Left},
                              ReportTab{w - 2 * u, ReportTabKind::Left}, ReportTab{w - u, ReportTabKind::Left}));
    for (; read == NoError; read = ctNextInSet(keyNumber, buffer)) {
        const StudentRecord student = isam_unscramble_student(buffer);
        if (fieldText(student.sd_ID).empty()) continue;
        const std::string name =
            fitText(nameOf(student.sd_Lastname, student.sd_Firstname, student.sd_Middle), w - 9 * u / 2);
        if (course)
            report.line(reportFormat("  %s\t%s\t%s\t%s\t%s", name.c_str(), fieldOf(student.sd_Class).c_str(),
                                     fieldOf(student.sd_ID).c_str(), fieldOf(student.sd_Password).c_str(),
                                     fieldOf(student.sd_Date).c_str()));
        else
            report.line(reportFormat("  %s\t\t%s\t%s\t%s", name.c_str(), fieldOf(student.sd_ID).c_str(),
                                     fieldOf(student.sd_Password).c_str(), fieldOf(student.sd_Date).c_str()));
        kit::spinBusyCursor();
    }
    if (read != KeyNotFound) isam_report_error("Unable to find next in set.");
    report.endPageGroup();
    return report.isEmpty() ? NoReport : ReportMade;
}

int printSignOnInfoBySection(Report& report, const StudentRecord& key, std::uint16_t keyNumber,
                             const std::string& today) {
    const int w = report.width();
    StudentRecord section = key;
    RecordBuffer<StudentRecord> buffer{};
    std::vector<std::string> sections;
    for (const std::string& name : kvlists_course_sections(fieldText(key.sd_Course))) {
        kv_copy_field(section.sd_Class, name);
        if (!name.empty() && ctFirstInSet(keyNumber, isam_student_key(section), buffer, SectionPrefix) == NoError)
            sections.push_back(name);
    }
    if (sections.empty()) {
        report_error_alert("No records matched specified search information.");
        return NoReport;
    }
    for (const std::string& name : sections) {
        kv_copy_field(section.sd_Class, name);
        int read = ctFirstInSet(keyNumber, isam_student_key(section), buffer, SectionPrefix);
        if (read != NoError) {
            reportFirstReadFailure(read);
            return read;
        }
        report.beginSection();
        signOnHeadings(report, isam_unscramble_student(buffer), false, today);
        report.setTabs(reportTabs(ReportTab{w - 3 * u, ReportTabKind::Left}, ReportTab{w - 2 * u, ReportTabKind::Left},
                                  ReportTab{w - u, ReportTabKind::Left}));
        for (; read == NoError; read = ctNextInSet(keyNumber, buffer)) {
            const StudentRecord student = isam_unscramble_student(buffer);
            if (fieldText(student.sd_ID).empty()) continue;
            const std::string person =
                fitText(nameOf(student.sd_Lastname, student.sd_Firstname, student.sd_Middle), w - 7 * u / 2);
            report.line(reportFormat("  %s\t%s\t%s\t%s", person.c_str(), fieldOf(student.sd_ID).c_str(),
                                     fieldOf(student.sd_Password).c_str(), fieldOf(student.sd_Date).c_str()));
            kit::spinBusyCursor();
        }
        if (read != KeyNotFound) isam_report_error("Unable to find next in set.");
        report.endPageGroup();
    }
    return report.isEmpty() ? NoReport : ReportMade;
}

} // namespace quillet
