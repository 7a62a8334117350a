/*
 * Checks the score reports by objective, for one student and averaged over a section, and the
 * question data that an opened test gives them. The report tests store result records through the
 * fixture, run a report over one fixed list of seven questions and compare the page lines as text.
 * Character n of a record's item string belongs to question n, so the item strings and the
 * question list must keep the same length. The last test publishes a real quiz instead and opens
 * it through the manager, whose global state it resets first.
 */
#include "delivery/reports/ObjectiveReports.h"
#include "PublishedQuiz.h"
#include "delivery/lists/Lists.h"
#include "delivery/manager/CurrentTest.h"
#include "delivery/manager/ManagerState.h"
#include "delivery/publish/Publication.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/reports/ReportPages.h"
#include "delivery/reports/ScoreReading.h"
#include "delivery/reports/ScoreReports.h"
#include "platform/os/FileSystem.h"
#include "support/ModelFixture.h"
#include "support/PrintedPages.h"
#include "support/RecordsFixture.h"
#include "support/ScriptedUser.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

struct Question {
    int chapter;
    std::string label;
    std::string objective;
};

class FakeQuestions final : public TestQuestions {
public:
    explicit FakeQuestions(std::vector<Question> questions) : questions_(std::move(questions)) {}
    int count() const override { return static_cast<int>(questions_.size()); }
    int chapter(int n) const override { return at(n).chapter; }
    std::string groupLabel(int n) const override { return isUserQuestion(n) ? "USER" : at(n).label; }
    // A question counts as the user's own when its label contains "USER" anywhere; `groupLabel`
    // then returns plain "USER", which the student report prints as group "U".
    bool isUserQuestion(int n) const override { return at(n).label.find("USER") != std::string::npos; }
    std::string objectiveText(int n) const override { return at(n).objective; }

private:
    // Question numbers start at 1, so question 1 is element 0. There is no range check: callers
    // must keep `n` within 1 to `count()`.
    const Question& at(int n) const { return questions_[static_cast<std::size_t>(n - 1)]; }
    std::vector<Question> questions_;
};

/// The body lines of the report (rules left out, tabs as "|") that mention `word`.
std::vector<std::string> linesWith(std::vector<ReportPage> pages, const std::string& word) {
    std::vector<std::string> lines;
    for (const ReportPage& page : pages)
        for (const ReportLine& line : page.lines) {
            std::string text = line.text;
            std::replace(text.begin(), text.end(), '\t', '|');
            // The search runs after the tabs have become bars, so `word` may itself contain a bar,
            // as "|*" and "%|" do below.
            if (!line.rule && text.find(word) != std::string::npos) lines.push_back(text);
        }
    return lines;
}

class ObjectiveReportsTest : public test::RecordsFixture {
protected:
    // Stores one attempt at QUIZ. The marks are copied without a terminator, so `items` must fit
    // into `tt_Testitems`. Both score fields get the same value; a test that needs the second one
    // left alone has to build its record by hand.
    static void attempt(const StudentRecord& who, const char* score, const char* items) {
        TestRecord record = result(who, "QUIZ", score);
        std::copy_n(items, std::strlen(items), record.tt_Testitems.begin());
        kv_copy_field(record.tt_Score2, score);
        kv_copy_field(record.tt_Total, "7");
        addResult(record);
    }

    const StudentRecord ann_ = student("BIO", "01", "S1", "Adams", "Ann");
    const StudentRecord tom_ = student("BIO", "01", "S2", "Baker", "Tom");
    const StudentRecord sue_ = student("BIO", "01", "S3", "Clark", "Sue");
    // Decimals stands on both sides of Ratios on purpose: the reports merge only neighbouring
    // questions with the same objective, so it must give two lines, while the three Fractions in a
    // row give one.
    const FakeQuestions questions_{{{1, "ALG 1", "Fractions"},
                                    {1, "ALG 1", "Fractions"},
                                    {1, "ALG 1", "Fractions"},
                                    {2, "ALG 2", "Decimals"},
                                    {2, "ALG 2", "Ratios"},
                                    {2, "ALG 2", "Decimals"},
                                    {3, "USER", "Own"}}};
};

TEST_F(ObjectiveReportsTest, AStudentsBestAttemptIsGroupedByTopicAndTheWeakTopicsStarred) {
    attempt(ann_, "40", "CSWCWCW");
    attempt(ann_, "60", "CSWCCWC"); // the best attempt
    Report report;
    // This record only names the student and the quiz. Its score is empty, and the 60% in the
    // report comes from the stored attempt.
    TestRecord test = result(ann_, "QUIZ", "");
    ASSERT_EQ(printResultsByObjective(report, test, false, questions_, 70), ReportMade);
    const auto pages = report.pages();
    // The columns after the objective count C marks, S marks and questions. Fractions has the
    // marks C, S and W, which gives 1, 1, 3 and 33%, starred because 33 is not above 70. Four C
    // marks out of seven would be 57%, so the 60% in the score line is the stored score and not a
    // figure worked out from the items.
    EXPECT_THAT(linesWith(pages, "%"),
                ElementsAre("  Total number of questions:|7|SCORE: 60%", "  1|Fractions||1|1|3| 33%|*",
                            "  2|Decimals||1|0|1|100%| ", "  2|Ratios||1|0|1|100%| ", "  2|Decimals||0|0|1|  0%|*",
                            "  U|Own||1|0|1|100%| ",
                            "  Scores on the topics marked with a (*) are less than or equal to 70%."));

    Report restudy;
    ASSERT_EQ(printResultsByObjective(restudy, test, true, questions_, 100), ReportMade);
    EXPECT_EQ(linesWith(restudy.pages(), "|*").size(), 5u) << "every topic is at or below 100%";
    Report strict;
    ASSERT_EQ(printResultsByObjective(strict, test, true, questions_, 0), ReportMade);
    // With a limit of 0 only a topic at 0% qualifies. An unstarred line would also contain "%|",
    // so the single match shows that the restudy form leaves out the topics above the limit.
    EXPECT_THAT(linesWith(strict.pages(), "%|"), ElementsAre("  2|Decimals||0|0|1|  0%|*"));
    EXPECT_THAT(linesWith(strict.pages(), "restudied"), testing::SizeIs(1));
}

TEST_F(ObjectiveReportsTest, AResultWithoutASecondPercentShowsAndPrintsItsScoreAlone) {
    // Built without `attempt` so that `tt_Score2` is not filled in; the score line must then show
    // the 51% alone.
    TestRecord record = result(tom_, "QUIZ", "51");
    kv_copy_field(record.tt_Total, "7");
    std::ranges::copy(std::string_view{"CSWCCWC"}, record.tt_Testitems.begin());
    addResult(record);
    Report report;
    ASSERT_EQ(printResultsByObjective(report, result(tom_, "QUIZ", ""), false, questions_, 70), ReportMade);
    const std::vector<ReportPage> pages = report.pages();
    EXPECT_THAT(linesWith(pages, "SCORE:"), ElementsAre("  Total number of questions:|7|SCORE: 51%"));

    const std::string pdf = folder() + "/objectives.pdf";
    os::writeFile(pdf, reportPdf(pages, report.sheet(), "QUIZ"));
    const std::string printed = test::pdfPages(pdf).at(0);
    // The tab stops come back from the PDF as runs of spaces whose length depends on the layout,
    // so the pattern accepts one or more.
    EXPECT_THAT(printed, testing::ContainsRegex("Total number of questions: +7 +SCORE: 51%\n"));
    EXPECT_THAT(printed, testing::Not(testing::HasSubstr("(%)")));
}

TEST_F(ObjectiveReportsTest, TheSummaryAveragesEachItemOverTheStudentsAndMergesOnlyNeighbours) {
    // Each column of these strings is one item. Item 4 is C, C and W over the three best attempts,
    // or 67%. Sue's second attempt has only W marks, so using it would lower items 5 and 7 from
    // 67% to 33%.
    attempt(ann_, "70", "CCCCCCC");
    attempt(tom_, "20", "WCWCWWW");
    attempt(sue_, "10", "WWWWCWC");
    attempt(sue_, "5", "WWWWWWW"); // not her best
    kvlists_build_sections(SectionPrefix);
    Report report;
    // The empty student ID, together with the section prefix below, asks for the whole section and
    // not for one student.
    const TestRecord test = result(student("BIO", "01", ""), "QUIZ", "");
    ASSERT_EQ(printObjectiveSummary(report, test, TestsKey, TestSectionPrefix, false, questions_), ReportMade);
    // Fractions: items of 33%, 67% and 33% merge into 44%; the two Decimals items are not neighbours.
    EXPECT_THAT(linesWith(report.pages(), "%"),
                ElementsAre("  % = the average student score for this objective", "  |CH|TOPIC/SKILL/OBJECTIVE|%",
                            "| 1|Fractions| 44%", "| 2|Decimals| 67%", "| 2|Ratios| 67%", "| 2|Decimals| 33%",
                            "| 3|Own| 67%"));

    Report sorted;
    ASSERT_EQ(printObjectiveSummary(sorted, test, TestsKey, TestSectionPrefix, true, questions_), ReportMade);
    // Sorting puts the highest average first and happens without joining the two Decimals lines.
    // The three objectives at 67% come out as Decimals, Own, Ratios, which is alphabetical and not
    // chapter order.
    EXPECT_THAT(linesWith(sorted.pages(), "| "), ElementsAre("| 2|Decimals| 67%", "| 3|Own| 67%", "| 2|Ratios| 67%",
                                                             "| 1|Fractions| 44%", "| 2|Decimals| 33%"));
}

TEST_F(ObjectiveReportsTest, NothingToReportIsSaidOnce) {
    test::ScriptedUser user;
    user.expectAlert("No records matched specified search information.");
    Report report;
    // With no stored result the call passes on the key error instead of `ReportMade`, shows the
    // one scripted alert and leaves the report empty.
    EXPECT_EQ(printResultsByObjective(report, result(ann_, "QUIZ", ""), false, questions_, 70), isam::KeyNotFound);
    EXPECT_TRUE(report.isEmpty());
}

/// The rich-text engine and the model first, then the records.
class PublishedObjectivesTest : public test::ModelEnvironment, public test::RecordsFixture {};

TEST_F(PublishedObjectivesTest, TheOpenTestGivesTheDescriptorsItsOptionsChoose) {
    TestDeliveryOptions options;
    options.descriptor = 'T';
    test::publishQuiz(pathOf("quiz.tst"), "BIO", "Quiz", options);
    // The manager state is global, so it is cleared of whatever an earlier test left before the
    // student is set.
    managerState() = {};
    managerState().student = student("BIO", "01", "");
    ASSERT_TRUE(kv_open_exam_by_path("Quiz"));
    const TestQuestions& questions = kv_opened_test_questions();
    ASSERT_EQ(questions.count(), 2);
    EXPECT_EQ(questions.objectiveText(1), "Fractions");
    EXPECT_EQ(questions.objectiveText(2), "Decimals");
    EXPECT_EQ(questions.isUserQuestion(1), questions.groupLabel(1) == "USER");
    EXPECT_GE(questions.chapter(1), 1);

    // Switching the descriptor from 'T' to 'O' changes the texts from topics to objectives. The
    // option is stored before the quiz is opened again, and the expectations read that second
    // opening. `publishQuiz` gives its second question no objective, hence
    // `kDescriptorUnavailable`.
    kv_test_options().descriptor = 'O';
    kv_store_test_options();
    ASSERT_TRUE(kv_open_exam_by_path("Quiz"));
    EXPECT_EQ(kv_opened_test_questions().objectiveText(1), "Adding");
    EXPECT_EQ(kv_opened_test_questions().objectiveText(2), kDescriptorUnavailable);
    kv_release_opened_test();
    EXPECT_EQ(kv_opened_test_questions().count(), 0);
}

} // namespace
} // namespace quillet
