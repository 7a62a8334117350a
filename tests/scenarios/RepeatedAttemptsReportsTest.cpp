// A section that took a quiz several times, its results written by the records tool as the stations would: the
// reports count each student's best attempt once, and their figures are the ones worked out by hand below.

#include "delivery/lists/Lists.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/records/StudentRecords.h"
#include "delivery/reports/ObjectiveReports.h"
#include "delivery/reports/PracticeReport.h"
#include "delivery/reports/ScoreReports.h"
#include "delivery/reports/StudentReports.h"
#include "support/RecordsFixture.h"

#include <QProcess>
#include <algorithm>
#include <gmock/gmock.h>

namespace quillet::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;

/// Four questions: two on fractions, then two on decimals.
class QuizQuestions final : public TestQuestions {
public:
    // Matches the "4" passed with each result in SetUp and the length of its C/W strings.
    int count() const override { return 4; }
    // Chapter, label and user flag are the same for each number, so only objectiveText tells the
    // questions apart.
    int chapter(int) const override { return 1; }
    std::string groupLabel(int) const override { return "ALG 1"; }
    bool isUserQuestion(int) const override { return false; }
    // Numbers start at 1 and follow the places in a C/W string: in "CCWC" the first two letters
    // are fractions, the last two decimals.
    std::string objectiveText(int n) const override { return n <= 2 ? "Fractions" : "Decimals"; }
};

// Gives each test the same freshly written section of five students, nine quiz attempts and one
// student's practice. The expected figures in the tests are worked out from the tables in SetUp,
// so a changed row there changes them too.
class RepeatedAttemptsReportsTest : public RecordsFixture {
protected:
    // Runs the records tool once and waits for it to end. A failed assertion returns from this
    // function only, so SetUp goes on with its remaining calls, but googletest then skips the test
    // body because the failure is fatal.
    static void tool(const QStringList& arguments) {
        QProcess records;
        // The tool's own output goes straight to the test's output, so that its messages appear
        // beside a failure.
        records.setProcessChannelMode(QProcess::ForwardedChannels);
        records.start(QUILLET_RECORDS, arguments);
        // False also when the tool could not be started, not only when the minute runs out.
        ASSERT_TRUE(records.waitForFinished(60'000));
        ASSERT_EQ(records.exitCode(), 0) << arguments.join(' ').toStdString();
    }

    void SetUp() override {
        const QString here = QString::fromStdString(folder());
        // Best attempts: Adams 75, Baker 100, Clark 50, Dunn 25, Evans 100.
        const std::vector<std::vector<const char*>> students = {
            {"S1", "Adams", "Ann"}, {"S2", "Baker", "Tom"}, {"S3", "Clark", "Sue"},
            {"S4", "Dunn", "Al"},   {"S5", "Evans", "Eve"},
        };
        for (const auto& s : students) tool({here, "student", "BIO", "01", s[0], s[1], s[2]});
        const std::vector<std::vector<const char*>> attempts = {
            {"S1", "25", "1", "WWWC", "12/01/26", "12"}, {"S2", "100", "4", "CCCC", "12/01/26"},
            {"S4", "0", "0", "WWWW", "12/01/26"},        {"S1", "75", "3", "CCWC", "12/02/26"},
            {"S3", "50", "2", "CCWW", "12/02/26"},       {"S2", "50", "2", "WCWC", "12/03/26"},
            {"S5", "100", "4", "CCCC", "12/03/26"},      {"S4", "25", "1", "WWCW", "12/03/26"},
            {"S1", "50", "2", "CWWC", "12/04/26"},
        };
        // A row holds the id, percent, number right, C/W string, date and, for one attempt only,
        // the minutes; the others get "3". Adams's best is his second of three, Baker's her first
        // and Dunn's his last, so neither the first nor the latest attempt would pass for the
        // best.
        for (const auto& a : attempts)
            tool({here, "result", "BIO", "01", a[0], "QUIZ", a[1], a[2], "4", a[3], a[4], a.size() > 5 ? a[5] : "3"});
        // Ann practised on two days: 20 + 15 minutes on the first, 10 on the second.
        tool({here, "practice", "BIO", "01", "S1", "A", "Chapter 1", "0", "0", "20", "12/01/26"});
        tool({here, "practice", "BIO", "01", "S1", "A", "Chapter 2", "0", "0", "15", "12/01/26"});
        tool({here, "practice", "BIO", "01", "S1", "A", "Chapter 1", "0", "0", "10", "12/02/26"});
        // Scored practice carries minutes as well, 20 here and 15 below, but the expected daily
        // totals leave them out: the first day stays at 00:35, not 00:55.
        tool({here, "practice", "BIO", "01", "S1", "B", "Chapter 1", "3", "4", "20", "12/01/26"});
        tool({here, "practice", "BIO", "01", "S1", "C", "Chapter 2", "5", "8", "15", "12/02/26"});
        // Comes after the last run of the tool, which writes from processes of its own, and before
        // the section lists are built.
        reopen();
        kvlists_build_sections(SectionPrefix);
    }

    // Called without an id for the reports on the whole section, and with one for a single
    // student's.
    TestRecord quiz(const char* id = "") const {
        TestRecord test;
        isam_fill_test_record(test, student("BIO", "01", id), "QUIZ");
        return test;
    }
};

TEST_F(RepeatedAttemptsReportsTest, EachStudentCountsOnceWithTheBestAttempt) {
    Report report;
    // Counting all nine attempts would give a mean of 475 / 9 = 52.8 instead of 70.0. The
    // deviation divides by the five students; dividing by four would give 32.6.
    ASSERT_EQ(printTestScores(report, quiz(), TestsNameKey, TestSectionPrefix, parseGradeScale(kDefaultGradeScale)),
              ReportMade);
    const std::vector<std::string> lines = reportLines(report.pages());
    // Best attempts 75, 100, 50, 25, 100: mean 350 / 5 = 70.0; median of 25 50 75 100 100 is 75; the deviations
    // 5, 30, -20, -45, 30 square to 4250, and the root of 4250 / 5 = 850 is 29.2.
    EXPECT_THAT(lines, IsSupersetOf<std::vector<std::string>>({
                           "    Adams, Ann ||3/4|75%|C",
                           "    Baker, Tom ||4/4|100%|A",
                           "    Clark, Sue ||2/4|50%|F",
                           "    Dunn, Al ||1/4|25%|F",
                           "    Evans, Eve ||4/4|100%|A",
                           "|Mean|70.0%",
                           "|Median|75.0%",
                           "|Std. Deviation|29.2",
                           "|Frequencies:|A|  2",
                           "||C|  1",
                           "||F|  2",
                       }));
    // The superset match above lets extra lines through, so this count is what catches a student
    // listed twice.
    EXPECT_EQ(std::ranges::count_if(lines, [](const std::string& line) { return line.find("/4|") != line.npos; }), 5)
        << "one line a student, not one an attempt";
}

TEST_F(RepeatedAttemptsReportsTest, ObjectivesAverageTheBestAttemptsItemByItem) {
    Report report;
    // All nine attempts together would give 10 of 18 and 9 of 18, or 56% and 50%, so the expected
    // 80% and 60% hold for the best attempts alone.
    ASSERT_EQ(printObjectiveSummary(report, quiz(), TestsKey, TestSectionPrefix, false, QuizQuestions{}), ReportMade);
    // Items 1 and 2 of the best attempts (CC, CC, CC, WW, CC) are 8 of 10 right; items 3 and 4 (WC, CC, WW, CW, CC)
    // are 6 of 10.
    EXPECT_THAT(reportLines(report.pages()),
                IsSupersetOf<std::vector<std::string>>({"| 1|Fractions| 80%", "| 1|Decimals| 60%"}));

    Report ann;
    TestRecord best = quiz("S1");
    ASSERT_EQ(printResultsByObjective(ann, best, false, QuizQuestions{}, 70), ReportMade);
    const std::vector<std::string> lines = reportLines(ann.pages());
    EXPECT_THAT(lines, Contains("  DATE: 12/02/26||ID: S1")) << "the 75% of the second day";
    // CCWC: both fraction items, one of the two decimal ones, which at 50% is starred for restudy.
    EXPECT_THAT(lines,
                IsSupersetOf<std::vector<std::string>>({"  1|Fractions||2|0|2|100%| ", "  1|Decimals||1|0|2| 50%|*"}));
}

TEST_F(RepeatedAttemptsReportsTest, TheDetailedReportListsEveryAttempt) {
    Report report;
    ASSERT_EQ(printDetailedResults(report, quiz("S1"), student("BIO", "01", "S1"), TestsIdKey, PersonPrefix),
              ReportMade);
    const std::vector<std::string> lines = reportLines(report.pages());
    std::vector<std::string> attempts;
    // Keeps three lines an attempt, so that the exact match below checks both the number of
    // attempts and their order by date.
    std::ranges::copy_if(lines, std::back_inserter(attempts), [](const std::string& line) {
        return line.starts_with("  TEST:") || line.find("SCORE:") != line.npos || line.find("missed") != line.npos;
    });
    EXPECT_THAT(attempts, ElementsAre("  TEST: QUIZ||DATE: 12/01/26", "  Number of questions missed:|3",
                                      "  Total number of questions:|4|SCORE: 25%", "  TEST: QUIZ||DATE: 12/02/26",
                                      "  Number of questions missed:|1", "  Total number of questions:|4|SCORE: 75%",
                                      "  TEST: QUIZ||DATE: 12/04/26", "  Number of questions missed:|2",
                                      "  Total number of questions:|4|SCORE: 50%"));
    // Looked for in all the lines, since the filter drops it; the 12 minutes are those given for
    // the first attempt.
    EXPECT_THAT(lines, Contains("  Number of questions skipped:|0|Time used:  12 min"));
}

TEST_F(RepeatedAttemptsReportsTest, PracticeMinutesAddUpByDayAndScoresRound) {
    StudentRecord ann = student("BIO", "01", "S1");
    // The report below takes this record, so the test stops unless the reload returns 0.
    ASSERT_EQ(isam_reload_student(ann), 0);
    Report report;
    // Both practice days lie between 12/01/26 and 12/31/26. A day's total stands on its last row
    // only, which is why the 00:20 row ends empty.
    ASSERT_EQ(printPracticeScores(report, ann, {"12/01/26", "12/31/26", "12/29/26", 70}), ReportMade);
    // 20 + 15 minutes on the first day, 10 on the second; 3 of 4 is 75%, 5 of 8 is 62.5%, shown as 63%.
    EXPECT_THAT(reportLines(report.pages()), IsSupersetOf<std::vector<std::string>>({
                                                 "NAME:|Adams, Ann ",
                                                 "12/01/26|Chapter 1 - Practice|00:20|",
                                                 "12/01/26|Chapter 2 - Practice|00:15|00:35",
                                                 "12/02/26|Chapter 1 - Practice|00:10|00:10",
                                                 "12/01/26|Chapter 1|  3|  4| 75%",
                                                 "12/02/26|Chapter 2|  5|  8| 63%",
                                             }));
}

} // namespace
} // namespace quillet::test
