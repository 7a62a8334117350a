/*
 * Checks score reports from stored results through to printed page and RTF text, along with the
 * statistics and grades behind them. The fixture stores attempts, a print function fills a Report
 * for a section or a course, and its pages are compared as lines of text or turned into PDF and
 * RTF and searched there. In the lines compared, a bar stands for a tab. The statistics and the
 * grade scale are also tried without any records.
 */
#include "delivery/reports/ScoreReports.h"
#include "delivery/lists/Lists.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/records/StudentRecords.h"
#include "delivery/reports/ReportPages.h"
#include "delivery/reports/ReportRtf.h"
#include "platform/os/FileSystem.h"
#include "support/PrintedPages.h"
#include "support/RecordsFixture.h"
#include "support/ScriptedUser.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Shared by the report tests and the grade tests; the letters they expect depend on this scale.
const std::array<Grade, kGrades> kScale = parseGradeScale(kDefaultGradeScale);

class ScoreReportsTest : public test::RecordsFixture {
protected:
    /// Attempts in this order: S1 and S3 share a name, so their attempts alternate in name order.
    void SetUp() override {
        const StudentRecord s1 = student("BIO", "01", "S1", "Adams", "Jane");
        const StudentRecord s3 = student("BIO", "01", "S3", "Adams", "Jane");
        add(s1, "70", "70");
        add(s3, "60", "60");
        // This attempt and the next tie at 85 and differ in the second percent, so a report shows
        // which of the two was kept.
        add(s1, "85", "80");
        add(s1, "85", "85");
        add(student("BIO", "01", "S2", "Baker", "Tom"), "90", "90", '1');
        add(student("BIO", "02", "S4", "Clark", "Ann"), "100", "100");
        // A result in another test, which must not appear in the reports on QUIZ.
        add(student("BIO", "01", "S5", "Dunn", "Al"), "75", "75", 0, "OTHER");
        kvlists_build_sections(SectionPrefix);
    }

    // Stores one attempt, out of 10 questions, together with its student. A duplicate mark of '1'
    // is what puts the "+" before Baker's name in the reports; 0 leaves the place blank.
    static void add(const StudentRecord& who, const char* score, const char* score2, char duplicate = 0,
                    const char* test = "QUIZ") {
        TestRecord record = result(who, test, score);
        kv_copy_field(record.tt_Score2, score2);
        kv_copy_field(record.tt_Total, "10");
        record.tt_Duplicate[0] = static_cast<std::uint8_t>(duplicate);
        addResult(record);
        // The student goes in again with each attempt, S1 three times, so the answer 2 is accepted
        // besides 0.
        const int added = isam_add_student(who);
        ASSERT_TRUE(added == 0 || added == 2);
    }

    // The key for a report on QUIZ; an empty section stands for the whole course.
    static TestRecord quiz(const char* section) { return result(student("BIO", section, ""), "QUIZ", ""); }
};

// Of S1's attempts, 70, 85 and 85, the first 85 is listed. Its second percent, 80, is shown in
// brackets because it differs, while S3's 60 and 60 print as a plain 60%. The two students called
// Jane Adams must stay separate although their attempts alternate in name order.
TEST_F(ScoreReportsTest, ListsEachStudentsBestAttemptOnceWithStatisticsWorkedOutByHand) {
    Report report;
    ASSERT_EQ(printTestScores(report, quiz("01"), TestsNameKey, TestSectionPrefix, kScale), ReportMade);
    // Best attempts 85 (the first 85, whose second percent is 80), 60 and 90: mean 235 / 3 = 78.3, median 85,
    // deviation sqrt((18925 - 235 * 235 / 3) / 3) = 13.1.
    EXPECT_THAT(test::reportLines(report.pages()),
                ElementsAre("  |TEST SUMMARY BY SECTION||1", "  COURSE/SEC:  BIO-01||TEST: QUIZ",
                            "    NAME||SCORE|PERCENT|GRADE", " ", "    Adams, Jane ||7/10|85% (80%)|B",
                            "    Adams, Jane ||7/10|60%|D-", "  + Baker, Tom ||7/10|90%|A-", "", "|Mean|78.3%",
                            "|Median|85.0%", "|Std. Deviation|13.1", "", "|Frequencies:|A|  0", "||A-|  1", "||B+|  0",
                            "||B|  1", "||B-|  0", "||C+|  0", "||C|  0", "||C-|  0", "||D+|  0", "||D|  0", "||D-|  1",
                            "||F|  0"));
}

// The course adds Clark's 100 to the three scores of section 01: the mean is 335 / 4 = 83.75,
// shown as 83.8, and the median lies halfway between 85 and 90. The deviation is sqrt(28925 / 4 -
// 83.75 * 83.75) = 14.7.
TEST_F(ScoreReportsTest, CourseReportShowsSectionsAndOrdersByIdOrPercent) {
    Report byId;
    ASSERT_EQ(printTestScores(byId, quiz(""), TestsKey2, TestCoursePrefix, kScale), ReportMade);
    const std::vector<std::string> idLines = test::reportLines(byId.pages());
    EXPECT_THAT(idLines, testing::Contains("    ID|SECTION|SCORE|PERCENT|GRADE"));
    EXPECT_THAT(idLines, testing::IsSupersetOf({"    S1|01|7/10|85% (80%)|B", "  + S2|01|7/10|90%|A-",
                                                "    S3|01|7/10|60%|D-", "    S4|02|7/10|100%|A", "|Mean|83.8%",
                                                "|Median|87.5%", "|Std. Deviation|14.7"}));

    Report byPercent;
    ASSERT_EQ(printTestScoresByPercent(byPercent, quiz(""), TestsNameKey2, TestCoursePrefix, kScale), ReportMade);
    // Keeps the lines of students, which contain a percent sign and are neither mean nor median.
    // The first four characters hold the indent and the duplicate mark, so the five after them
    // begin the name: "  + Baker, Tom" gives "Baker".
    std::vector<std::string> order;
    for (const std::string& line : test::reportLines(byPercent.pages()))
        if (line.find('%') != std::string::npos && line.find("Mea") == std::string::npos &&
            line.find("Med") == std::string::npos)
            order.push_back(line.substr(4, 5));
    // Highest first: 100, 90, 85 and 60.
    EXPECT_THAT(order, ElementsAre("Clark", "Baker", "Adams", "Adams"));
}

TEST_F(ScoreReportsTest, EverySectionOfACourseGetsAListOfItsOwnOnItsOwnPage) {
    Report report;
    // The key names no section but the prefix is that of a section, so the report is split and
    // section 02 starts on page 2.
    ASSERT_EQ(printTestScores(report, quiz(""), TestsNameKey, TestSectionPrefix, kScale), ReportMade);
    const std::vector<ReportPage> pages = report.pages();
    ASSERT_EQ(pages.size(), 2u);
    // The text of a page line keeps its real tabs, unlike the lines from reportLines.
    EXPECT_EQ(pages[1].lines[1].text, "  COURSE/SEC:  BIO-02\t\tTEST: QUIZ");
    EXPECT_EQ(pages[1].lines[0].text, "  \tTEST SUMMARY BY SECTION\t\t2");
}

// Section 09 has no results and no students either, so there is not even a list of those still to
// take the test.
TEST_F(ScoreReportsTest, NothingToReportTellsTheUserAndMakesNoReport) {
    test::ScriptedUser user;
    user.expectAlert("No records matched specified search information.");
    Report report;
    EXPECT_EQ(
        printTestScores(report, result(student("BIO", "09", ""), "QUIZ", ""), TestsNameKey, TestSectionPrefix, kScale),
        NoReport);
    EXPECT_TRUE(report.isEmpty());
}

// With no result for FINAL, the students themselves are listed without figures. Dunn is among
// them, as his result in OTHER does not count here, and Clark is left out as she belongs to
// section 02. Without scores there are no statistics.
TEST_F(ScoreReportsTest, ATestThatNoOneHasTakenListsTheStudentsStillToTakeIt) {
    Report section;
    ASSERT_EQ(printTestScores(section, result(student("BIO", "01", ""), "FINAL", ""), TestsNameKey, TestSectionPrefix,
                              kScale),
              ReportMade);
    const std::vector<std::string> lines = test::reportLines(section.pages());
    EXPECT_THAT(lines, testing::Contains("  COURSE/SEC:  BIO-01||TEST: FINAL"));
    EXPECT_THAT(lines, testing::IsSupersetOf({"    Adams, Jane |", "    Baker, Tom |", "    Dunn, Al |"}));
    EXPECT_THAT(lines, testing::Not(testing::Contains(HasSubstr("Clark"))));
    EXPECT_THAT(lines, testing::Not(testing::Contains(HasSubstr("Mean"))));

    Report course;
    // By course and ID the lines carry the section in place of the name.
    ASSERT_EQ(printTestScores(course, result(student("BIO", "", ""), "FINAL", ""), TestsKey2, TestCoursePrefix, kScale),
              ReportMade);
    EXPECT_THAT(test::reportLines(course.pages()), testing::IsSupersetOf({"    S1|01", "    S4|02"}));
}

TEST_F(ScoreReportsTest, RecordValuesStayPlainText) {
    // The raw string keeps \b as a backslash and a letter. Neither that nor "Page #" may be taken
    // for formatting or for a page number when the name is printed.
    add(student("BIO", "03", "S9", R"(O\bBrien Page #)", "Al"), "50", "50");
    Report report;
    ASSERT_EQ(printTestScores(report, quiz("03"), TestsNameKey, TestSectionPrefix, kScale), ReportMade);
    EXPECT_THAT(test::reportLines(report.pages()), testing::Contains(R"(    O\bBrien Page #, Al ||7/10|50%|F)"));
}

TEST_F(ScoreReportsTest, NamesBeyondAsciiPrintAndSaveAsTheStudentDialogStoredThem) {
    // As typed, with a letter that the records' 8-bit characters lack.
    add(student("BIO", "03", "S9", "Dvořák", "Zoë"), "50", "50");
    add(student("BIO", "03", "S8", "Šťastná-Dvořáková-Řež", "Zoë"), "50", "50"); // the longest last name, 21 letters
    Report report;
    ASSERT_EQ(printTestScores(report, quiz("03"), TestsNameKey, TestSectionPrefix, kScale), ReportMade);
    const std::vector<ReportPage> pages = report.pages();
    const std::string pdf = folder() + "/names.pdf";
    os::writeFile(pdf, reportPdf(pages, report.sheet(), "QUIZ"));
    // The name is read back from the finished PDF, so a letter lost on the way from record to
    // print would show here.
    EXPECT_THAT(test::pdfPages(pdf).at(0), HasSubstr("Dvořák, Zoë"));
    EXPECT_THAT(test::pdfPages(pdf).at(0), HasSubstr("Šťastná-Dvořáková-Řež, Zoë"));
    // RTF writes such letters as decimal character codes followed by a substitute: ř is 345, á is
    // 225 and ë is 235.
    EXPECT_THAT(reportRtf(pages, report.sheet(), reportPageSetup()), HasSubstr("Dvo\\u345?\\u225?k, Zo\\u235?"));
}

TEST_F(ScoreReportsTest, ALongListRepeatsItsHeadingsAndPageNumbersInPrintAndInRtf) {
    // Seventy students are too many for one page. Two-digit numbers from 10 to 79 keep the order
    // of the text the same as the order of the numbers, so Pupil10 comes first and Pupil79 last.
    for (int i = 10; i < 80; ++i)
        add(student("BIO", "05", "T" + std::to_string(i), "Pupil" + std::to_string(i)), "80", "80");
    Report report;
    ASSERT_EQ(printTestScores(report, quiz("05"), TestsNameKey, TestSectionPrefix, kScale), ReportMade);
    const std::vector<ReportPage> pages = report.pages();
    ASSERT_EQ(pages.size(), 2u);

    const std::string pdf = folder() + "/scores.pdf";
    const Bytes printed = reportPdf(pages, report.sheet(), "QUIZ");
    os::writeFile(pdf, printed);
    const std::vector<std::string> sheets = test::pdfPages(pdf);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_THAT(sheets[0], HasSubstr("TEST SUMMARY BY SECTION"));
    EXPECT_THAT(sheets[0], HasSubstr("Pupil10, Jane"));
    // The first page has the plain heading; "cont'd." belongs to the pages that carry the list on.
    EXPECT_THAT(sheets[0], Not(HasSubstr("cont'd")));
    EXPECT_THAT(sheets[1], HasSubstr("TEST SUMMARY BY SECTION (cont'd.)"));
    EXPECT_THAT(sheets[1], HasSubstr("PERCENT"));
    EXPECT_THAT(sheets[1], HasSubstr("Pupil79, Jane"));
    EXPECT_THAT(sheets[1], HasSubstr("Mean"));

    const std::string rtf = reportRtf(pages, report.sheet(), reportPageSetup());
    // Positions in the RTF text are compared with that of the page break to tell which page a
    // heading falls on.
    const std::size_t pageBreak = rtf.find("\\page");
    ASSERT_NE(pageBreak, std::string::npos);
    EXPECT_LT(rtf.find("TEST SUMMARY BY SECTION\\tab \\tab 1"), pageBreak);
    EXPECT_GT(rtf.find("TEST SUMMARY BY SECTION (cont'd.)\\tab 2"), pageBreak);
    EXPECT_GT(rtf.rfind("PERCENT"), pageBreak);
}

/// The first printed word whose text is `text`.
const test::PrintedWord& printedWord(const std::vector<test::PrintedWord>& words, const std::string& text) {
    // Returned when the word is missing, so that the caller still gets a valid reference and the
    // test goes on after the failure is noted. Otherwise the reference points into the caller's
    // vector, which has to outlive it.
    static const test::PrintedWord none{};
    const auto found = std::ranges::find_if(words, [&](const test::PrintedWord& w) { return w.text == text; });
    EXPECT_NE(found, words.end()) << text;
    return found == words.end() ? none : *found;
}

// Compares horizontal extent alone, so a figure can be matched with a heading further up the page.
// Words that merely touch do not overlap: 10 to 20 and 20 to 30 give false.
bool overlaps(const test::PrintedWord& a, const test::PrintedWord& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width;
}

TEST_F(ScoreReportsTest, EachFigureStandsUnderItsHeadingAndAFigureTheResultLacksLeavesNoMark) {
    // Written without the number of questions, and without a second percent, as some results are.
    TestRecord noTotal = result(student("BIO", "03", "S7", "Evans", "Kim"), "QUIZ", "51");
    kv_copy_field(noTotal.tt_Score2, "51");
    addResult(noTotal);
    // The second percent is left unset, so 84% must stand alone with no empty brackets after it.
    TestRecord noSecond = result(student("BIO", "03", "S8", "Fox", "Lee"), "QUIZ", "84");
    kv_copy_field(noSecond.tt_Total, "10");
    addResult(noSecond);
    add(student("BIO", "03", "S9", "Gray", "Max"), "92", "75");

    // Both ways of ordering the list must give the same cells, so the lines are checked as a set
    // and not by their order.
    for (const bool byPercent : {false, true}) {
        Report report;
        const TestRecord section = quiz("03");
        ASSERT_EQ(byPercent ? printTestScoresByPercent(report, section, TestsNameKey, TestSectionPrefix, kScale)
                            : printTestScores(report, section, TestsNameKey, TestSectionPrefix, kScale),
                  ReportMade);
        const std::vector<ReportPage> pages = report.pages();
        EXPECT_THAT(test::reportLines(pages),
                    testing::IsSupersetOf(
                        {"    Evans, Kim ||7|51%|F", "    Fox, Lee ||7/10|84%|B", "    Gray, Max ||7/10|92% (75%)|A-"}))
            << byPercent;

        const std::string pdf = folder() + "/columns.pdf";
        os::writeFile(pdf, reportPdf(pages, report.sheet(), "QUIZ"));
        const std::string printed = test::pdfPages(pdf).at(0);
        // The pattern allows one or more spaces between columns, since the spacing in the
        // extracted text is not what is tested.
        EXPECT_THAT(printed, testing::ContainsRegex("Evans, Kim +7 +51% +F"));
        EXPECT_THAT(printed, testing::ContainsRegex("Fox, Lee +7/10 +84% +B"));
        EXPECT_THAT(printed, testing::ContainsRegex("Gray, Max +7/10 +92% \\(75%\\) +A-"));
        EXPECT_THAT(printed, Not(HasSubstr("(%)")));

        const std::vector<test::PrintedWord> words = test::pdfWords(pdf);
        const test::PrintedWord &score = printedWord(words, "SCORE"), &percent = printedWord(words, "PERCENT"),
                                &grade = printedWord(words, "GRADE");
        for (const auto& [figure, heading] : {std::pair{"7/10", &score}, std::pair{"84%", &percent},
                                              std::pair{"(75%)", &percent}, std::pair{"B", &grade}}) {
            EXPECT_TRUE(overlaps(printedWord(words, figure), *heading)) << figure << " under " << heading->text;
            // Each figure is also held against the other two headings, so a column too wide or
            // shifted is caught even while it still touches its own.
            for (const test::PrintedWord* other : {&score, &percent, &grade})
                EXPECT_TRUE(other == heading || !overlaps(printedWord(words, figure), *other))
                    << figure << " under " << other->text;
        }
    }
}

TEST(ScoreStatisticsTest, MedianMeanAndDeviationAsTheTeacherWorksThemOut) {
    struct Case {
        std::vector<int> scores;
        double mean, median, deviation;
    };
    // The deviation divides by the number of scores: for 70, 80, 90 and 100 it is sqrt(500 / 4) =
    // 11.1803. An even count takes the middle of the two central scores as its median, and an
    // empty list gives 0 throughout.
    for (const Case& c : std::vector<Case>{{{70, 80, 90, 100}, 85, 85, 11.1803},
                                           {{70, 80, 90}, 80, 80, 8.1650},
                                           {{70, 90}, 80, 80, 10},
                                           {{}, 0, 0, 0}}) {
        ScoreHistogram histogram;
        for (const int score : c.scores) histogram.add(score);
        histogram.add(101); // Out of range: not counted.
        EXPECT_NEAR(histogram.mean(), c.mean, 1e-3);
        EXPECT_NEAR(histogram.median(), c.median, 1e-3);
        EXPECT_NEAR(histogram.deviation(), c.deviation, 1e-3);
        EXPECT_EQ(histogram.count(), static_cast<int>(c.scores.size()));
    }
}

TEST(ScoreStatisticsTest, GradesFollowTheScaleFromTheTop) {
    // A grade begins at its own lowest score, that score included: 93 is already an A and 92 still
    // an A-.
    EXPECT_EQ(gradeFor(92, kScale), "A-");
    EXPECT_EQ(gradeFor(93, kScale), "A");
    EXPECT_EQ(gradeFor(60, kScale), "D-");
    EXPECT_EQ(gradeFor(59, kScale), "F");
    // The remaining entries have no name, so a score below the one limit of 50 gets an empty
    // grade.
    std::array<Grade, kGrades> passFail{};
    passFail[0] = {"P", 50};
    EXPECT_EQ(gradeFor(49, passFail), "");
    ScoreHistogram none;
    // A range whose upper end lies below its lower end counts nothing.
    EXPECT_EQ(none.countBetween(5, 4), 0);
}

} // namespace
} // namespace quillet
