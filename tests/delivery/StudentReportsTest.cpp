/*
 * Stores a small class in the records, prints reports on its students and compares the pages as
 * lines of text in which bars part the columns. SetUp fills the records before each test; a test
 * then hands an empty Report to a print function, checks the returned status and reads back the
 * pages. One test carries the pages on into a PDF and searches its text.
 */
#include "delivery/reports/StudentReports.h"
#include "delivery/lists/Lists.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/records/StudentRecords.h"
#include "delivery/reports/ReportPages.h"
#include "delivery/reports/ScoreReports.h"
#include "platform/os/FileSystem.h"
#include "support/PrintedPages.h"
#include "support/RecordsFixture.h"
#include "support/ScriptedUser.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

using testing::ElementsAre;
using testing::IsSupersetOf;

class StudentReportsTest : public test::RecordsFixture {
protected:
    void SetUp() override {
        // An empty ID marks the section's instructor, whom the sign-on sheets must leave out.
        addStudent(student("BIO", "01", "", "Teacher", "Ms"));
        addStudent(jane_);
        addStudent(student("BIO", "01", "S2", "Baker", "Tom", "tiger"));
        // Equal percents print once and different ones both: 70 and 70 give "SCORE: 70%", while 85
        // and 80 give "SCORE: 85%  (80%)".
        for (const auto& [score, score2] : std::vector<std::pair<const char*, const char*>>{{"70", "70"}, {"85", "80"}})
            addAttempt(jane_, "QUIZ", score, score2);
        addAttempt(jane_, "EXAM", "90", "90");
    }

    // The score is stored as given and not worked out from the counts, so 10 questions with 2
    // missed and 1 skipped stand beside 70, 85 and 90 alike.
    static void addAttempt(const StudentRecord& who, const char* test, const char* score, const char* score2) {
        TestRecord record = result(who, test, score);
        kv_copy_field(record.tt_Score2, score2);
        kv_copy_field(record.tt_Total, "10");
        kv_copy_field(record.tt_Missed, "2");
        kv_copy_field(record.tt_Skipped, "1");
        kv_copy_field(record.tt_Timeoff, "12");
        addResult(record);
    }

    const StudentRecord jane_ = student("BIO", "01", "S1", "Adams", "Jane", "secret");
};

TEST_F(StudentReportsTest, DetailedResultsListEveryAttemptOfEveryTest) {
    Report report;
    // The empty test name together with PersonPrefix matches QUIZ and EXAM attempts alike. A
    // failed print ends the test here, before lines[0] is read.
    ASSERT_EQ(printDetailedResults(report, result(jane_, "", ""), jane_, TestsIdKey, PersonPrefix), ReportMade);
    const std::vector<std::string> lines = test::reportLines(report.pages(), true);
    EXPECT_EQ(lines[0], "  |STUDENT TEST SCORES|1");
    EXPECT_THAT(lines, IsSupersetOf({"  COURSE/SEC: BIO-01||NAME: Adams, Jane ", "||ID: S1"}));
    // Both QUIZ attempts print this same line, so they are counted; a containment check would pass
    // with one of them lost.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "  TEST: QUIZ||DATE: 26/12/28"), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "  TEST: EXAM||DATE: 26/12/28"), 1);
    EXPECT_THAT(lines, IsSupersetOf({"  Total number of questions:|10|SCORE: 70%",
                                     "  Total number of questions:|10| SCORE: 85%  (80%)",
                                     "  Number of questions skipped:|1|Time used:  12 min"}));
}

TEST_F(StudentReportsTest, AnAttemptWithoutASecondPercentShowsAndPrintsItsScoreAlone) {
    const StudentRecord tom = student("BIO", "01", "S2", "Baker", "Tom");
    // tt_Score2 is left unset here, unlike in addAttempt, and SetUp gives Tom no other attempt.
    TestRecord attempt = result(tom, "QUIZ", "51");
    kv_copy_field(attempt.tt_Total, "10");
    addResult(attempt);
    Report report;
    ASSERT_EQ(printDetailedResults(report, result(tom, "", ""), tom, TestsIdKey, PersonPrefix), ReportMade);
    const std::vector<ReportPage> pages = report.pages();
    EXPECT_THAT(test::reportLines(pages), testing::Contains("  Total number of questions:|10|SCORE: 51%"));

    const std::string pdf = folder() + "/attempts.pdf";
    os::writeFile(pdf, reportPdf(pages, report.sheet(), "QUIZ"));
    const std::string printed = test::pdfPages(pdf).at(0);
    // The pattern allows for any number of spaces between the columns; the newline right after 51%
    // proves that nothing follows the score.
    EXPECT_THAT(printed, testing::ContainsRegex("Total number of questions: +10 +SCORE: 51%\n"));
    EXPECT_THAT(printed, testing::Not(testing::HasSubstr("(%)")));
}

TEST_F(StudentReportsTest, SignOnSheetHandsOutPasswordsButLeavesTheInstructorOut) {
    Report report;
    ASSERT_EQ(printSignOnInfo(report, student("BIO", "01", ""), StudentNameKey, SectionPrefix, "12/29/26"), ReportMade);
    EXPECT_THAT(test::reportLines(report.pages(), true),
                ElementsAre("  |STUDENT SIGN-ON INFORMATION|1", "---", "  COURSE:  BIO||DATE: 12/29/26",
                            "  SECTION: 01", "---", "  NAME||ID|PASSWORD|DATE", "---", "  Adams, Jane ||S1|secret|",
                            "  Baker, Tom ||S2|tiger|"));
}

TEST_F(StudentReportsTest, TheCourseSignOnSheetHasAPageForEachSectionWithStudents) {
    addStudent(student("BIO", "02", "S3", "Clark", "Ann", "lion"));
    addStudent(student("BIO", "03", "", "Teacher", "Mr")); // a section without students
    kvlists_build_sections(SectionPrefix);
    Report report;
    ASSERT_EQ(printSignOnInfoBySection(report, student("BIO", "", ""), StudentKey, "12/29/26"), ReportMade);
    const std::vector<ReportPage> pages = report.pages();
    // Section 03 holds just its instructor and gets no page, so three sections make two pages,
    // numbered 1 and 2. The indexing below needs both.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_THAT(test::reportLines({pages[0]}, true),
                ElementsAre("  |STUDENT SIGN-ON INFORMATION|1", "---", "  COURSE:  BIO||DATE: 12/29/26",
                            "  SECTION: 01", "---", "  NAME||ID|PASSWORD|DATE", "---", "  Adams, Jane |S1|secret|",
                            "  Baker, Tom |S2|tiger|"));
    EXPECT_THAT(test::reportLines({pages[1]}, true),
                ElementsAre("  |STUDENT SIGN-ON INFORMATION|2", "---", "  COURSE:  BIO||DATE: 12/29/26",
                            "  SECTION: 02", "---", "  NAME||ID|PASSWORD|DATE", "---", "  Clark, Ann |S3|lion|"));
}

TEST_F(StudentReportsTest, AStudentWithoutResultsGivesNoReport) {
    test::ScriptedUser user;
    // The alert has to be scripted before the call that raises it.
    user.expectAlert("No records matched specified search information.");
    Report report;
    const StudentRecord nobody = student("BIO", "01", "S9");
    EXPECT_EQ(printDetailedResults(report, result(nobody, "", ""), nobody, TestsIdKey, PersonPrefix),
              isam::KeyNotFound);
    EXPECT_TRUE(report.isEmpty());
}

} // namespace
} // namespace quillet
