/*
 * Checks the practice report of one student, which joins an activity log with lists of practice
 * sessions, practice tests and graded tests. The helpers write log records for that student, and
 * `report` prints them for December 2026 with a cut-off of 70% and returns the lines as text. The
 * kind letter of a record decides its list: 'A' feeds the activity log, 'B' the session scores,
 * 'C' the practice tests and 'D' the graded tests. The last test checks the rounding of
 * percentages on its own.
 */
#include "delivery/reports/PracticeReport.h"
#include "delivery/mail/MailFiles.h"
#include "delivery/practice/PracticeLog.h"
#include "delivery/reports/ScoreReports.h"
#include "delivery/stored/StoredFiles.h"
#include "support/RecordsFixture.h"
#include "support/ScriptedUser.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

using testing::Contains;
using testing::Not;

class PracticeReportTest : public test::RecordsFixture {
protected:
    // Adds one scored record. The date is converted to the form the records use before it is
    // stored. `tries` and `time`, in minutes, show up in the lines of kind 'D' only. A failing
    // ASSERT leaves just this helper, and the calling test runs on.
    void log(char kind, const char* activity, const char* date, int right, int total, int tries = 1, int time = 0) {
        PracticeLogRecord record;
        ctlog_fill_record(jane_, record, activity, kind);
        std::string recordsDate = date;
        kv_copy_field(record.lr_Date, mail_to_records_date(recordsDate));
        record.lr_Right = static_cast<std::int16_t>(right);
        record.lr_Total = static_cast<std::int16_t>(total);
        record.lr_Tries = static_cast<std::int16_t>(tries);
        record.lr_TotalTime = static_cast<std::int16_t>(time);
        ASSERT_EQ(ctlog_add_record(record), 0);
    }

    /// An activity with minutes of summary, practice and vocabulary.
    void study(const char* activity, const char* date, int summary, int practice, int vocabulary) {
        PracticeLogRecord record;
        ctlog_fill_record(jane_, record, activity, 'A');
        std::string recordsDate = date;
        kv_copy_field(record.lr_Date, mail_to_records_date(recordsDate));
        record.lr_TimeSummary = static_cast<std::int16_t>(summary);
        record.lr_TimePractice = static_cast<std::int16_t>(practice);
        record.lr_TimeVocabulary = static_cast<std::int16_t>(vocabulary);
        // The total is kept equal to the sum of the three parts, so 20, 0 and 5 minutes give 25.
        record.lr_TotalTime = static_cast<std::int16_t>(summary + practice + vocabulary);
        ASSERT_EQ(ctlog_add_record(record), 0);
    }

    // Prints from 12/01/26 to 12/31/26; the third date is the one shown in the report's heading.
    // EXPECT is used because an ASSERT cannot stand in a function that returns a value.
    std::vector<std::string> report(bool byChapter = false, bool brief = false) {
        Report report;
        EXPECT_EQ(printPracticeScores(report, jane_, {"12/01/26", "12/31/26", "12/29/26", 70, byChapter, brief}),
                  ReportMade);
        std::vector<std::string> lines;
        for (const ReportPage& page : report.pages())
            for (const ReportLine& line : page.lines) {
                std::string text = line.text;
                std::replace(text.begin(), text.end(), '\t', '|');
                // Rules are dropped but empty lines are kept, since the activity log uses them to
                // separate its groups.
                if (!line.rule) lines.push_back(text);
            }
        return lines;
    }

    const StudentRecord jane_ = student("BIO", "01", "S1", "Adams", "Jane");
};

TEST_F(PracticeReportTest, ScoresOfEachKindWithinTheDatesAndTheCutOffMarked) {
    log('B', "Chapter 1", "12/28/26", 7, 9);
    log('B', "Chapter 0", "01/05/26", 1, 9); // Before the range.
    log('C', "Unit test", "12/28/26", 0, 0);
    log('D', "Midterm", "12/28/26", 13, 20, 2, 75);
    log('D', "Final", "12/29/26", 15, 20, 1, 50);
    const std::vector<std::string> lines = report();
    EXPECT_THAT(lines, Contains("||STUDENT PRACTICE SESSION REPORT|1"));
    EXPECT_THAT(lines, Contains("DATE:|12/29/26||COURSE/SEC: BIO-01"));
    EXPECT_THAT(lines, Contains("12/28/26|Chapter 1|  7|  9| 78%")); // 7 / 9 is 77.8%.
    EXPECT_THAT(lines, Not(Contains(testing::HasSubstr("Chapter 0"))));
    EXPECT_THAT(lines, Contains("12/28/26|Unit test|  0|  0|  0%"));
    // 13 of 20 is 65%, below the cut-off of 70, so the line ends in a star; 15 of 20 is 75% and
    // has none. 75 minutes print as 01:15. The practice test above has 0% and no star, and its
    // total of 0 must not lead to a division.
    EXPECT_THAT(lines, Contains("12/28/26|Midterm| 2|01:15| 13| 20| 65%|*"));
    EXPECT_THAT(lines, Contains("12/29/26|Final| 1|00:50| 15| 20| 75%"));
}

TEST_F(PracticeReportTest, EachListFollowsTheOneBeforeUnderItsOwnTitleAndColumns) {
    study("Chapter 1", "12/27/26", 0, 20, 0);
    log('B', "Chapter 1", "12/28/26", 7, 9);
    log('C', "Unit test", "12/28/26", 4, 8);
    log('D', "Midterm", "12/28/26", 13, 20, 2, 75);
    const std::vector<std::string> lines = report();
    // Gives the position of a line, or the number of lines when it is absent. A missing line
    // therefore fails the comparison in which it stands on the left.
    const auto at = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    const std::vector<std::string> order = {"12/27/26|Chapter 1 - Practice|00:20|00:20",
                                            "Summary of Practice Session Scores",
                                            "DATE|ACTIVITY|ON 1ST TRY|#TOTAL|SCORE",
                                            "12/28/26|Chapter 1|  7|  9| 78%",
                                            "Summary of Practice Test Scores",
                                            "DATE|ACTIVITY|#CORRECT|#TOTAL|SCORE",
                                            "12/28/26|Unit test|  4|  8| 50%",
                                            "Summary of Graded Tests",
                                            "DATE|TEST|#TRIES|TIME(min)|(BEST TRY)|#TOTAL|SCORE",
                                            "12/28/26|Midterm| 2|01:15| 13| 20| 65%|*"};
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(at(order[i - 1]), at(order[i])) << order[i - 1] << " then " << order[i];
    // The last entry never stands on the left in the loop, so its presence needs this check of its
    // own.
    EXPECT_LT(at(order.back()), static_cast<std::ptrdiff_t>(lines.size()));
}

// Compares tab stops and not text, because a heading could read correctly and still stand over the
// wrong figures.
TEST_F(PracticeReportTest, TheGradedTestsColumnsStandWhereTheirFiguresDo) {
    log('D', "Midterm", "12/28/26", 13, 20, 2, 75);
    Report report;
    ASSERT_EQ(printPracticeScores(report, jane_, {"12/01/26", "12/31/26", "12/29/26", 70}), ReportMade);
    const ReportTabs* columns = nullptr;
    const ReportTabs* figures = nullptr;
    for (const ReportPage& page : report.pages())
        for (const ReportLine& line : page.lines) {
            if (line.text.starts_with("DATE\tTEST\t")) columns = line.tabs.get();
            if (line.text.starts_with("12/28/26\tMidterm")) figures = line.tabs.get();
        }
    // Both pointers stay null when no line matches, so this check must come before they are
    // dereferenced.
    ASSERT_TRUE(columns && figures);
    // Every column heading but the mark's has the stop of its figures.
    ASSERT_EQ(columns->size() + 1, figures->size());
    EXPECT_TRUE(std::equal(columns->begin(), columns->end(), figures->begin()));
}

TEST_F(PracticeReportTest, TheBookOfTheSectionIsNamedUnderTheTitle) {
    log('B', "Chapter 1", "12/28/26", 7, 9);
    // The stored name ends in a line break, which must not reach the printed line.
    const std::string book = "Biology Today\r\n";
    ASSERT_TRUE(ctfiler_store_data(asBytes(book), {"BIO", "01", "LP_BookName"}));
    const std::vector<std::string> lines = report();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "||STUDENT PRACTICE SESSION REPORT|1");
    EXPECT_EQ(lines[1], "Biology Today");
}

TEST_F(PracticeReportTest, TheActivityLogAddsUpTheMinutesOfEachDayOrEachActivity) {
    study("Chapter 2", "12/28/26", 20, 0, 5);
    study("Chapter 1", "12/28/26", 0, 40, 0);
    study("Chapter 2", "12/29/26", 10, 0, 0);
    study("Chapter 3", "11/01/26", 10, 0, 0); // Before the range.
    using testing::ElementsAre;
    // Returns what follows the log's title, up to the end of the report. The title must be
    // present, because the copy starts one line after it.
    const auto logOf = [](const std::vector<std::string>& lines) {
        const auto first = std::find(lines.begin(), lines.end(), "Student Activity Log");
        return std::vector<std::string>(first + 1, lines.end());
    };
    // Each part with minutes gets its own line and a part with none gets no line. The day's sum
    // stands on its last line only: 40 + 20 + 5 minutes on 12/28 make 01:05. Chapter 1 comes first
    // although it was logged second.
    EXPECT_THAT(logOf(report()),
                ElementsAre("DATE|ACTIVITY - DETAILED REPORT|TIME|TIME BY DATE", "12/28/26|Chapter 1 - Practice|00:40|",
                            "12/28/26|Chapter 2 - Summary|00:20|", "12/28/26|Chapter 2 - Vocabulary|00:05|01:05", "",
                            "12/29/26|Chapter 2 - Summary|00:10|00:10"));
    // By chapter and in brief, the parts of one day are joined, so Chapter 2 has 20 + 5 = 25
    // minutes on 12/28. With the 10 minutes of 12/29 the chapter's sum is 35, again on its last
    // line.
    EXPECT_THAT(logOf(report(true, true)),
                ElementsAre("DATE|ACTIVITY - BRIEF REPORT|TIME|TIME BY CHAPTER", "12/28/26|Chapter 1|00:40|00:40", "",
                            "12/28/26|Chapter 2|00:25|", "12/29/26|Chapter 2|00:10|00:35"));
}

TEST_F(PracticeReportTest, AStudentWhoNeverPractisedGetsNoReport) {
    test::ScriptedUser user;
    user.expectAlert("No log records exist.");
    Report none;
    // A student with no log records gets an alert and `NoReport`, so a caller can tell this from
    // `ReportMade`.
    EXPECT_EQ(printPracticeScores(none, jane_, {"12/01/26", "12/31/26", "12/29/26", 70}), NoReport);
}

TEST(PracticePercentTest, RoundsToTheNearestWholePercent) {
    EXPECT_EQ(practicePercent(7, 9), 78);
    EXPECT_EQ(practicePercent(1, 3), 33);
    // 12.5% shows that an exact half is rounded up, and the next line that a total of 0 gives 0
    // instead of dividing by it.
    EXPECT_EQ(practicePercent(1, 8), 13);
    EXPECT_EQ(practicePercent(5, 0), 0);
}

} // namespace
} // namespace quillet
