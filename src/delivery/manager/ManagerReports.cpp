/*
 * Carries out the manager's report and erase commands. A table says whom a command is about and
 * whether it erases; the pickers and option dialogs then fill the selection and choices in the
 * manager state, and a dispatcher hands over to the function for that family of reports. A
 * repeated report skips the asking and uses the state as it stands. The families open the files
 * they read, answer with a status number, and that number is turned into Made, NoMatch or NotMade
 * at the end.
 */
#include "delivery/manager/ManagerReports.h"

#include "delivery/lists/Lists.h"
#include "delivery/lists/Preferences.h"
#include "delivery/mail/MailFiles.h"
#include "delivery/manager/CourseDialogs.h"
#include "delivery/manager/CurrentTest.h"
#include "delivery/manager/ManagerState.h"
#include "delivery/manager/ScoreErasure.h"
#include "delivery/manager/SettingsDialogs.h"
#include "delivery/manager/StudentErasure.h"
#include "delivery/manager/StudentMaintenance.h"
#include "delivery/practice/PracticeLog.h"
#include "delivery/practice/ResultDialogs.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/records/StudentRecords.h"
#include "delivery/reports/ObjectiveReports.h"
#include "delivery/reports/PracticeReport.h"
#include "delivery/reports/ScoreReading.h"
#include "delivery/reports/ScoreReports.h"
#include "delivery/reports/StudentReports.h"
#include "platform/kit/Alerts.h"
#include "util/Errors.h"

#include <map>

namespace quillet {
namespace {

using enum ManagerCmd;

constexpr const char* kReportPrompt = "Select the name and ID of the student for whom you\nwant to see a report.";
constexpr const char* kErasePrompt = "Select the name and ID of the student for whom you\nwant to erase records.";
constexpr const char* kNoMatch = "No records matched specified search information.";

/// The choices the report dialogs made last, which a repeated report uses again.
ReportChoices& choices() {
    return managerState().reportChoices;
}

/// Who a command is about.
enum class Who { Student, Section, Course };

struct CommandRule {
    Who who;
    // An entry that gives only `who` is a report, so a new erasing command must say true.
    bool erases = false;
};

// A command needs an entry here to run: runReportCommand and rerunReport refuse one that is
// missing, and isReportCommand and isEraseCommand both answer false for it.
const std::map<ManagerCmd, CommandRule>& commandRules() {
    static const std::map<ManagerCmd, CommandRule> rules{
        {EraseScoresStudent, {Who::Student, true}},
        {EraseScoresSection, {Who::Section, true}},
        {EraseScoresCourse, {Who::Course, true}},
        {EraseStudent, {Who::Student, true}},
        {EraseSection, {Who::Section, true}},
        {EraseCourse, {Who::Course, true}},
        {EraseMailStudent, {Who::Student, true}},
        {EraseMailSection, {Who::Section, true}},
        {EraseMailCourse, {Who::Course, true}},
        {SignOnStudent, {Who::Student}},
        {SignOnSection, {Who::Section}},
        {SignOnCourse, {Who::Course}},
        {SignOnListCourse, {Who::Course}},
        {DetailedResults, {Who::Student}},
        {RestudyTopics, {Who::Student}},
        {ResultsByObjective, {Who::Student}},
        {AllResultsOfStudent, {Who::Student}},
        {SectionObjectives, {Who::Section}},
        {SectionObjectivesAllTests, {Who::Section}},
        {CourseObjectives, {Who::Course}},
        {SectionSummary, {Who::Section}},
        {SectionDetailedResults, {Who::Section}},
        {CourseSummary, {Who::Course}},
        {CourseSummaryBySection, {Who::Course}},
        {PracticeStudent, {Who::Student}},
        {PracticeAndResultsStudent, {Who::Student}},
        {SectionAllTestsSummary, {Who::Section}},
        {PracticeSection, {Who::Section}},
        {CourseAllTestsSummary, {Who::Course}},
        {PracticeCourse, {Who::Course}},
    };
    return rules;
}

/// The course, section and ID of the student record, as the results keys read them.
void copyIdentity(const StudentRecord& student, TestRecord& test) {
    test.tt_Course = student.sd_Course;
    test.tt_Class = student.sd_Class;
    test.tt_ID = student.sd_ID;
}

// Student would fall to Section as well, but askOptions uses this only for section and course
// commands.
ReportScope scopeOf(Who who) {
    return who == Who::Course ? ReportScope::Course : ReportScope::Section;
}

RecordsScope recordsScope(Who who) {
    return who == Who::Student   ? RecordsScope::Student
           : who == Who::Section ? RecordsScope::Section
                                 : RecordsScope::Course;
}

/// Opens a file for the scope and closes it afterwards; nothing while the records are held open.
class OpenedTests {
public:
    // A failed open is remembered, and the caller asks failed() before it reads any results.
    OpenedTests() : failed_(isam_open_tests() != 0) {}
    // Runs on every way out of the caller's block, so the early returns in the report functions
    // need no close of their own.
    ~OpenedTests() { isam_close_tests(); }
    OpenedTests(const OpenedTests&) = delete;
    OpenedTests& operator=(const OpenedTests&) = delete;
    bool failed() const { return failed_; }

private:
    bool failed_;
};

/// The command's own choices, unless they are to be used again.
bool askOptions(ManagerCmd command, Who who) {
    ManagerState& state = managerState();
    // A value of 1 leaves the choices of the last dialog in force. The pickers in selectFor come
    // before this and are not affected.
    if (state.suppressOptions == 1) return true;
    ReportChoices& kept = choices();
    switch (command) {
    case SignOnSection:
    case SignOnCourse:
    case SignOnListCourse: return kv_signin_sort_dialog(state.student, scopeOf(who), kept.signOnSort) != 0;
    case SectionObjectives:
    case CourseObjectives:
        return kv_tests_options_dialog(state.student, state.test, scopeOf(who), kept.testsOptions) != 0;
    case SectionObjectivesAllTests: {
        // The dialog takes its test from state.test, so the name there is "ALL" while the dialog
        // is up. The saved record goes back whether it was cancelled or not; otherwise the current
        // test's name would be lost.
        const TestRecord saved = state.test;
        kv_copy_field(state.test.tt_Testname, "ALL");
        const bool chosen = kv_tests_options_dialog(state.student, state.test, scopeOf(who), kept.testsOptions) != 0;
        state.test = saved;
        return chosen;
    }
    case SectionSummary:
    case CourseSummary:
    case CourseSummaryBySection:
        return kv_tests_sections_dialog(state.student, state.test, scopeOf(who), kept.testsSections) != 0;
    case SectionAllTestsSummary:
    case CourseAllTestsSummary: {
        // The same exchange as for the objectives of all tests. "ALL" is meant for the dialog
        // alone, since allTestsSummary puts in the name of each test as it goes.
        const TestRecord saved = state.test;
        kv_copy_field(state.test.tt_Testname, "ALL");
        const bool chosen = kv_tests_sections_dialog(state.student, state.test, scopeOf(who), kept.testsSections) != 0;
        state.test = saved;
        return chosen;
    }
    case PracticeSection:
    case PracticeCourse: {
        // Works on a copy, because the student selected in the state must keep the real name.
        StudentRecord everyone = state.student;
        // All three name fields are emptied first, so that the dialog gets "All" without a first
        // or middle name left beside it.
        everyone.sd_Lastname.fill('\0');
        everyone.sd_Firstname.fill('\0');
        everyone.sd_Middle.fill('\0');
        kv_copy_field(everyone.sd_Lastname, "All");
        // A course report covers more than the selected section, so the section reads "All" as
        // well.
        if (command == PracticeCourse) kv_copy_field(everyone.sd_Class, "All");
        return kv_report_info_dialog(everyone, state.reportStartDate, state.reportEndDate, kept.byChapter, kept.brief);
    }
    case PracticeStudent:
        return kv_report_info_dialog(state.student, state.reportStartDate, state.reportEndDate, kept.byChapter,
                                     kept.brief);
    case EraseScoresStudent:
    case EraseScoresSection:
    case EraseScoresCourse:
        // The report dates are copied in each time the dialog is about to open, so dates left from
        // an earlier erasure do not come back.
        kept.eraseScores.startDate = state.reportStartDate;
        kept.eraseScores.endDate = state.reportEndDate;
        return kv_erase_scores_dialog(state.student, state.test, kept.eraseScores, recordsScope(who));
    // The remaining commands have nothing to ask at this point; the erasures of students and of
    // mail show their dialogs in erase().
    default: return true;
    }
}

/// The pickers and the command's choices. False when one was cancelled.
bool selectFor(ManagerCmd command, Who who, bool erases) {
    ManagerState& state = managerState();
    // The course is asked for only while none is selected, which an empty field shows by a zero in
    // its first byte. The student is different: a command about one student asks anew each time.
    if (state.student.sd_Course[0] == 0 && kv_course_picker(state.student, state.test) == 0) return false;
    if (who == Who::Student && kv_student_picker(state.student, state.test, erases ? kErasePrompt : kReportPrompt) == 0)
        return false;
    if (!askOptions(command, who)) return false;
    // These reports search by the identity in state.test, so it has to match the selected student
    // record before they run. The results reports about one student copy the identity into a
    // record of their own instead.
    switch (command) {
    case SectionSummary:
    case CourseSummary:
    case CourseSummaryBySection:
    case SectionAllTestsSummary:
    case CourseAllTestsSummary:
    case SectionObjectives:
    case CourseObjectives:
    case SectionObjectivesAllTests: copyIdentity(state.student, state.test); break;
    default: break;
    }
    return true;
}

// The shorter the prefix, the more records a search takes in. The erasures use it too, so a wrong
// value here would delete a whole section or course in place of one student.
std::size_t prefixFor(Who who) {
    switch (who) {
    case Who::Student: return PersonPrefix;
    case Who::Section: return SectionPrefix;
    case Who::Course: return CoursePrefix;
    }
    return PersonPrefix;
}

ReportRun outcome(int status) {
    // Three outcomes come from one number: a report made, a missing key, and all the rest, where
    // NoReport and other errors end up together.
    if (status == ReportMade) return ReportRun::Made;
    return status == isam::KeyNotFound ? ReportRun::NoMatch : ReportRun::NotMade;
}

/// The test summary of one test: by name, by ID, or by percent.
int summary(Report& report, const TestRecord& test, bool course, std::size_t prefix) {
    const auto& grades = managerSettings().grades;
    const int order = choices().testsSections;
    if (order == 2) return printTestScoresByPercent(report, test, TestsNameKey, prefix, grades);
    // Order 0 goes by name and any other order left here by ID, while the keys ending in 2 serve
    // the course. A course summary with order 1 therefore reads TestsKey2, and a section summary
    // with order 0 reads TestsNameKey.
    const std::uint16_t key =
        course ? (order == 0 ? TestsNameKey2 : TestsKey2) : (order == 0 ? TestsNameKey : TestsKey);
    return printTestScores(report, test, key, prefix, grades);
}

/// The summary of every test the section or course has results for, one after another.
int allTestsSummary(Report& report, bool course) {
    ManagerState& state = managerState();
    kvlists_build_tests(state.student, course ? CoursePrefix : SectionPrefix);
    if (kvlists_test_count() == 0) {
        // Said here because the NoReport that follows becomes NotMade in outcome(), not NoMatch.
        kit::inform(kNoMatch);
        return NoReport;
    }
    // Starts as not made and changes with the first test that prints, so one test without results
    // does not fail the whole report.
    int status = NoReport;
    // The list of tests counts from 0, unlike the lists of students and sections, which count from
    // 1.
    for (int i = 0; i < kvlists_test_count(); ++i) {
        TestRecord test = state.test;
        kv_copy_field(test.tt_Testname, kvlists_test_name(i));
        if (summary(report, test, course, course ? TestCoursePrefix : TestSectionPrefix) == ReportMade)
            status = ReportMade;
        report.beginSection();
    }
    return status;
}

int signOn(Report& report, ManagerCmd command) {
    ManagerState& state = managerState();
    // Each case below sets `status` and breaks, so the single close at the end matches this open.
    // A return inside the switch would leave the student file open.
    if (isam_open_student() != 0) return NoReport;
    const bool byName = choices().signOnSort == 0;
    int status = NoReport;
    switch (command) {
    case SignOnStudent: status = printSignOnInfo(report, state.student, StudentKey, PersonPrefix, state.today); break;
    case SignOnSection:
        status =
            printSignOnInfo(report, state.student, byName ? StudentNameKey : StudentKey, SectionPrefix, state.today);
        break;
    case SignOnCourse:
        status =
            printSignOnInfo(report, state.student, byName ? StudentNameKey2 : StudentKey2, CoursePrefix, state.today);
        break;
    default: {
        // The section is emptied so that the report is not tied to the selected one; doing it in a
        // copy keeps the selection for the next command.
        StudentRecord course = state.student;
        course.sd_Class.fill('\0');
        status = printSignOnInfoBySection(report, course, byName ? StudentNameKey : StudentKey, state.today);
        break;
    }
    }
    isam_close_student();
    return status;
}

// The section and course reports pass `quiet` as true and say themselves, once at the end, that
// nothing matched.
PracticeReportRange practiceRange(bool quiet = false) {
    const ManagerState& state = managerState();
    return {state.reportStartDate, state.reportEndDate, state.today, managerSettings().remediationPercent,
            choices().byChapter,   choices().brief,     quiet};
}

/// The practice report of every student of the copy's section; true when any of them had one.
bool practiceOfSection(Report& report, StudentRecord copy) {
    // Built for the section of the copy and not of the selection, since a course report calls this
    // for one section after another.
    kvlists_build_students(copy, SectionPrefix);
    bool any = false;
    for (int i = 1; i <= kvlists_student_count(); ++i) {
        StudentRecord student = copy;
        kvlists_student_id(i, student.sd_ID);
        // Until the reload the copy still carries the details of the student it was made from,
        // with only the ID replaced. A student who cannot be reloaded is passed over.
        if (isam_reload_student(student) != 0) continue;
        // The log is opened and closed again for each student. A failed open ends this section but
        // keeps the answer for the students already reported.
        if (ctlog_open() != 0) return any;
        // The call stands to the left of `||` so that it runs for each student. The other way
        // round, printing would stop after the first student who had a report.
        any = printPracticeScores(report, student, practiceRange(true)) == ReportMade || any;
        ctlog_close();
        report.beginSection();
    }
    return any;
}

int practice(Report& report, ManagerCmd command) {
    ManagerState& state = managerState();
    switch (command) {
    case PracticeStudent: {
        if (ctlog_open() != 0) return NoReport;
        const int status = printPracticeScores(report, state.student, practiceRange());
        ctlog_close();
        return status;
    }
    case PracticeAndResultsStudent: {
        bool any = false;
        // A log that does not open costs only the practice half; the test results below are still
        // tried.
        if (ctlog_open() == 0) {
            any = printPracticeScores(report, state.student, practiceRange()) == ReportMade;
            ctlog_close();
        }
        report.beginSection();
        TestRecord test = state.test;
        copyIdentity(state.student, test);
        const OpenedTests tests;
        if (!tests.failed() && printDetailedResults(report, test, state.student, TestsIdKey, PersonPrefix) == 0)
            any = true;
        // Said only when both halves came out empty, so a student with practice but no results
        // gets the report without a message.
        if (!any) kit::inform(kNoMatch);
        return any ? ReportMade : NoReport;
    }
    case PracticeSection: {
        const bool any = practiceOfSection(report, state.student);
        if (!any) kit::inform(kNoMatch);
        return any ? ReportMade : NoReport;
    }
    default: {
        bool any = false;
        for (const std::string& section : kvlists_course_sections(fieldText(state.student.sd_Course))) {
            // A fresh copy for each section leaves the section selected in the state as it was.
            StudentRecord copy = state.student;
            kv_copy_field(copy.sd_Class, section);
            // The call comes first here too, so that sections after the first successful one are
            // still reported.
            any = practiceOfSection(report, copy) || any;
        }
        if (!any) kit::inform(kNoMatch);
        return any ? ReportMade : NoReport;
    }
    }
}

int detailed(Report& report, ManagerCmd command) {
    ManagerState& state = managerState();
    // The student's identity goes into a copy, so the report does not change the test record that
    // later commands start from.
    TestRecord test = state.test;
    copyIdentity(state.student, test);
    const OpenedTests tests;
    if (tests.failed()) return NoReport;
    switch (command) {
    case DetailedResults: return printDetailedResults(report, test, state.student, TestsKey, AttemptsPrefix);
    case AllResultsOfStudent: return printDetailedResults(report, test, state.student, TestsIdKey, PersonPrefix);
    default:
        kvlists_build_students(state.student, SectionPrefix);
        test.tt_ID.fill('\0');
        return printDetailedResults(report, test, state.student, TestsIdKey, PersonPrefix);
    }
}

int scores(Report& report, ManagerCmd command) {
    ManagerState& state = managerState();
    // Opened once for all the summaries and held until the function returns. allTestsSummary
    // relies on this and opens nothing itself.
    const OpenedTests tests;
    if (tests.failed()) return NoReport;
    switch (command) {
    case SectionSummary: return summary(report, state.test, false, TestSectionPrefix);
    case CourseSummary: return summary(report, state.test, true, TestCoursePrefix);
    case CourseSummaryBySection: {
        // The section is emptied only in a copy, so state.test keeps it. `course` is false
        // although the command covers a course, which makes summary() take the section keys.
        TestRecord test = state.test;
        test.tt_Class.fill('\0');
        return summary(report, test, false, TestSectionPrefix);
    }
    case SectionAllTestsSummary: return allTestsSummary(report, false);
    default: return allTestsSummary(report, true);
    }
}

/// A test of the list that no longer opens gets a message, and the others are reported.
int objectivesOfAllTests(Report& report) {
    ManagerState& state = managerState();
    // Must be a copy and not a reference: kv_open_exam_by_path clears the stored name as it
    // starts, and the name is needed after the loop to open this test again.
    const std::string open = kv_test_stored_name();
    kvlists_build_tests(state.student, SectionPrefix);
    int status = NoReport;
    for (int i = 0; i < kvlists_test_count(); ++i) {
        const std::string name = kvlists_test_name(i);
        // LeaveToCaller drops the plain message for a test that is not published, since the one
        // below says more about what to do.
        if (!kv_open_exam_by_path(name, MissingTest::LeaveToCaller)) {
            report_error_alert("The exam %s\nmay have been erased from available tests.\n\nYou may want to erase "
                               "student test results for this test.",
                               MString::fromUtf8(name));
            continue;
        }
        TestRecord test = state.test;
        kv_copy_field(test.tt_Testname, name);
        // Lives for one round of the loop, so the results are closed again before the next form is
        // opened.
        const OpenedTests tests;
        // The questions are asked for anew in each round, because those of the test before went
        // away when this one was opened.
        if (!tests.failed() &&
            printObjectiveSummary(report, test, TestsKey, TestSectionPrefix, choices().testsOptions == 1,
                                  kv_opened_test_questions(),
                                  "Unable to find record in print_objective_summary2.") == ReportMade)
            status = ReportMade;
        report.beginSection();
    }
    // Brings back the test that was open before the loop. If it no longer opens, its name is
    // cleared, so the selection does not point to a test whose questions are not there.
    if (!open.empty() && !kv_open_exam_by_path(open)) state.test.tt_Testname.fill('\0');
    if (kvlists_test_count() == 0) kit::inform(kNoMatch);
    return status;
}

int objectives(Report& report, ManagerCmd command) {
    ManagerState& state = managerState();
    // Leaves before the reference below is taken, because that report opens one form after another
    // and the reference would not outlive the first.
    if (command == SectionObjectivesAllTests) return objectivesOfAllTests(report);
    const TestQuestions& questions = kv_opened_test_questions();
    const bool byPercent = choices().testsOptions == 1;
    const OpenedTests tests;
    if (tests.failed()) return NoReport;
    switch (command) {
    case RestudyTopics:
    case ResultsByObjective: {
        TestRecord test = state.test;
        copyIdentity(state.student, test);
        return printResultsByObjective(report, test, command == RestudyTopics, questions,
                                       managerSettings().remediationPercent);
    }
    case SectionObjectives:
        return printObjectiveSummary(report, state.test, TestsKey, TestSectionPrefix, byPercent, questions);
    default: return printObjectiveSummary(report, state.test, TestsKey2, TestCoursePrefix, byPercent, questions);
    }
}

int erase(ManagerCmd command, Who who) {
    ManagerState& state = managerState();
    switch (command) {
    case EraseStudent:
    case EraseSection:
    case EraseCourse:
        // A cancel answers 0, which runReportCommand turns into NotMade, the same as for a
        // finished erasure.
        if (!kv_erase_students_dialog(state.student, recordsScope(who))) return 0;
        return eraseStudents(state.student, prefixFor(who));
    case EraseMailStudent:
    case EraseMailSection:
    case EraseMailCourse: {
        // The dialog works on copies that are written back only after OK, so a cancel leaves the
        // report dates alone. After OK the new dates also count for later reports.
        std::string from = state.reportStartDate, to = state.reportEndDate;
        if (!kv_erase_mail_dialog(state.student, from, to, recordsScope(who))) return 0;
        state.reportStartDate = from;
        state.reportEndDate = to;
        // The erasure needs both files. When the second does not open, the first is closed before
        // leaving; after the work they are closed in reverse order.
        if (mail_open_mail_file() != 0) return 0;
        if (mail_open_messages_file() != 0) {
            mail_close_mail_file();
            return 0;
        }
        const int result = mail_erase_range(state.student, MailKey, prefixFor(who), from, to);
        mail_close_messages_file();
        mail_close_mail_file();
        return result;
    }
    // Score erasures take their choices from askOptions, which has run by now, so nothing is asked
    // here.
    default: return eraseScores(state.student, state.test, prefixFor(who), choices().eraseScores);
    }
}

/// The report itself, on the selection and choices as they stand.
ReportRun makeReport(ManagerCmd command, Report& report) {
    // Shows no picker or option dialog, which is why a first run and a repeat can both end here.
    switch (command) {
    case SignOnStudent:
    case SignOnSection:
    case SignOnCourse:
    case SignOnListCourse: return outcome(signOn(report, command));
    case PracticeStudent:
    case PracticeAndResultsStudent:
    case PracticeSection:
    case PracticeCourse: return outcome(practice(report, command));
    case DetailedResults:
    case AllResultsOfStudent:
    case SectionDetailedResults: return outcome(detailed(report, command));
    case RestudyTopics:
    case ResultsByObjective:
    case SectionObjectives:
    case SectionObjectivesAllTests:
    case CourseObjectives: return outcome(objectives(report, command));
    // The five summaries arrive here. A new report command needs a case above or in scores(), or
    // it would print the summary of all tests for the course.
    default: return outcome(scores(report, command));
    }
}

} // namespace

bool isReportCommand(ManagerCmd command) {
    const auto found = commandRules().find(command);
    return found != commandRules().end() && !found->second.erases;
}

bool isEraseCommand(ManagerCmd command) {
    const auto found = commandRules().find(command);
    return found != commandRules().end() && found->second.erases;
}

ReportRun runReportCommand(ManagerCmd command, Report& report) {
    const auto found = commandRules().find(command);
    if (found == commandRules().end()) return ReportRun::NotMade;
    const CommandRule& rule = found->second;
    // The asking comes before any file is opened for the report, and a cancel in any of the
    // dialogs ends the command here.
    if (!selectFor(command, rule.who, rule.erases)) return ReportRun::Cancelled;
    // An erasure prints nothing, so even a successful one answers NotMade; only a missing key is
    // passed on, as NoMatch.
    if (rule.erases) return erase(command, rule.who) == isam::KeyNotFound ? ReportRun::NoMatch : ReportRun::NotMade;
    return makeReport(command, report);
}

ReportRun rerunReport(ManagerCmd command, Report& report) {
    const auto found = commandRules().find(command);
    // Erasures are refused because a repeat asks nothing, and records would be deleted without a
    // question.
    if (found == commandRules().end() || found->second.erases) return ReportRun::NotMade;
    // A report of one student who is no longer on the records has nothing left to say, and says nothing of it.
    StudentRecord student = managerState().student;
    // The reload goes into a copy, so this check leaves the selection as it is. Section and course
    // reports skip it.
    if (found->second.who == Who::Student && isam_reload_student(student) != 0) return ReportRun::NotMade;
    return makeReport(command, report);
}

} // namespace quillet
