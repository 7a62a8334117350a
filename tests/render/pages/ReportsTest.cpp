/*
 * Prints a text report, a long message and the form correlation report to a PDF and checks the
 * words read back from its pages. Options, paper and questions come first, then the report is
 * built and passed to printedPages, which returns one text for each page. Numbered tags and table
 * entries make a lost line and a line printed twice both show up as a wrong count.
 */
#include "PagesFixture.h"

#include "platform/os/FileSystem.h"
#include "render/pages/reports/FormCorrelationReport.h"
#include "render/pages/reports/MessagePrintout.h"
#include "render/pages/reports/TextReportLayout.h"

namespace quillet::test {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;

using ReportsTest = PagesFixture;

TEST_F(ReportsTest, ATextReportPagesPrintsAndSavesEveryLineAsItIsWritten) {
    // This line ends in a carriage return with a line feed and the 70 that follow end in a bare
    // carriage return, so both endings are put through the layout.
    MString text = u"C:\\tests\\α ≤ β\r\n";
    for (int line = 1; line <= 70; ++line)
        text += ("Q" + std::to_string(line) + "\t\tError\t" + tag("issue", line) + "\r").c_str();
    const ReportPaper paper;
    TextReportLayout report{paper, text};

    const auto pages = printedPages(report, pdf);
    EXPECT_GT(pages.size(), 1U);
    expectEachOnce(joined(pages), "issue", 70);
    EXPECT_THAT(pages[0], ContainsRegex("Question # +Seriousness +Issue"));
    EXPECT_THAT(pages[0], HasSubstr("C:\\tests\\α"));

    report.saveAsText(folder / "report.txt");
    const Bytes bytes = os::readFile(folder / "report.txt");
    const std::string saved{bytes.begin(), bytes.end()};
    // The match ends right after β with a line feed, so no carriage return may be left from the
    // \r\n of the source text.
    EXPECT_THAT(saved, HasSubstr("\nC:\\tests\\α ≤ β\n"));
    // The two characters between the columns in the source were tabs; the saved file must line the
    // columns up with spaces instead.
    EXPECT_THAT(saved, ContainsRegex("\nQ70 +Error +issue70\\.\n"));
}

TEST_F(ReportsTest, AMessageRunsOnOverPages) {
    const ReportPaper paper;
    MessagePrintout message{paper, dbNew<MFormattedText>(numberedLines("line", 150))};
    expectEachOnce(joined(printedPages(message, pdf)), "line", 150);
    // The count is asked after printing, when the message has been laid out on the paper.
    EXPECT_GE(message.getPageCount(), 3);
}

TEST_F(ReportsTest, TheCorrelationReportGivesEveryQuestionOnceForEveryFormOnAnyPaper) {
    constexpr int kQuestions = 24, kForms = 12;
    for (int number = 1; number <= kQuestions; ++number)
        quiz.add(QuestionSpec{.type = QuestionType::TrueFalse, .text = "?"})
            ->setIDLabel(("ALG " + tag("q", number)).c_str());
    // The 24 x 12 = 288 entries run from 1000 to 1287. All have four digits, so no entry can be
    // found inside another and a count of 1 is exact.
    std::vector<int> table(kQuestions * kForms);
    std::iota(table.begin(), table.end(), 1000);

    // Page heights that put a page's end on each side of the rule after the tenth row, and a page one form wide.
    for (const gfx::Size size : {gfx::Size{612, 265}, {612, 275}, {612, 285}, {612, 295}, {170, 792}}) {
        host.setPageSetup({.paperWidth = 1.0 * size.width, .paperHeight = 1.0 * size.height});
        FormCorrelationReport report{host};
        report.setForms(table, kForms);
        const auto pages = printedPages(report, pdf);
        for (const int entry : table) ASSERT_EQ(countOf(joined(pages), std::to_string(entry)), 1) << entry;
        // A page 170 wide has room for one form, so the checks below, which expect several forms
        // side by side, do not apply to it.
        if (size.width < 612) continue;
        // The table is stored form by form: q3 has index 2 and holds 1002 for the first form, and
        // 2 + 24 = 26 gives 1026 for the second.
        EXPECT_THAT(pages[0], ContainsRegex("TF +q3\\. +1002 +1026 "));
        // The twelfth form is L. Finding it next to q1 shows that the second page goes on with the
        // remaining forms from the first question again.
        EXPECT_THAT(pages[1], testing::AllOf(HasSubstr("UNIT 3 (continued)"), HasSubstr("Form L"), HasSubstr("q1.")));
    }
}

TEST_F(ReportsTest, TheCorrelationReportPrintsALongTestNameWholeAboveTheColumnTitles) {
    TestExam midterm{pathOf("Midterm in algebra and geometry for the second semester, with the exercises of chapter "
                            "twelve.tst")};
    midterm.add(QuestionSpec{.type = QuestionType::TrueFalse, .text = "?"})->setIDLabel("ALG q1.");
    LayoutHost midtermHost{*midterm.exam};
    FormCorrelationReport report{midtermHost};
    report.setForms({7, 8}, 2);

    const std::string page = printedPages(report, pdf).at(0);
    // The name is looked for in capitals because the report prints it so, and by its last words
    // because those would be the ones cut off.
    const auto end = page.find("CHAPTER TWELVE");
    ASSERT_NE(end, std::string::npos) << page;
    EXPECT_LT(end, page.find("\nQuestion\n")) << page;
}

TEST_F(ReportsTest, TheCorrelationReportNumbersItsPagesFromTheTestsFirstPageNumber) {
    for (int number = 1; number <= 40; ++number)
        quiz.add(QuestionSpec{.type = QuestionType::TrueFalse, .text = "?"})->setIDLabel(tag("q", number).c_str());
    AnswerKeyOptions options = quiz.exam->getAnswerKeyOptions();
    // The starting number is the answer key's own option, so it has to be stored in the exam
    // before the report prints.
    options.keyPageNumber = 5;
    quiz.exam->setAnswerKeyOptions(options);
    host.setPageSetup({.paperWidth = 612, .paperHeight = 300});
    FormCorrelationReport report{host};
    std::vector<int> table(80);
    std::iota(table.begin(), table.end(), 1);
    report.setForms(table, 2);

    const auto pages = printedPages(report, pdf);
    ASSERT_GE(pages.size(), 2U);
    // The word boundary keeps "Page 5" from matching a number such as 50.
    EXPECT_THAT(pages[0], ContainsRegex("Page 5\\b"));
    EXPECT_THAT(pages[1], ContainsRegex("Page 6\\b"));
}

} // namespace
} // namespace quillet::test
