/*
 * Fills a small test bank, lays it out in pages, prints them to a PDF and checks the text found on
 * each page. A test either paginates some chapters or a selection before printing, or prints the
 * whole book without choosing a part. The layout works from a host built on the book of the bank,
 * and options or questions changed after a pagination are followed by another one.
 */
#include "PagesFixture.h"

#include "render/pages/BookLayout.h"
#include "render/pages/BookSelectionPrintContext.h"

#include <regex>

namespace quillet::test {
namespace {

using testing::AllOf;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

class BookLayoutTest : public ModelFixture {
protected:
    ScriptedUser user;
    TestBank bank{pathOf("Algebra.BOK")};
    // Must stay after bank, whose book it is built from.
    LayoutHost host{*bank.book};
    const std::string pdf = folder / "out.pdf";
};

TEST_F(BookLayoutTest, ChaptersStartPagesWithOddAndEvenHeadersAndAGutter) {
    int number = 0;
    for (const char* name : {"Sums", "Products", "Powers"}) {
        bank.chapter(name);
        for (int count = 0; count < 3; ++count) bank.add(choiceQuestion(++number));
    }
    // In these texts # becomes the page number and @ the chapter number.
    setAdornmentText(*bank.book, AdornmentPlace::FirstPageHeader, "odd # of chapter @");
    setAdornmentText(*bank.book, AdornmentPlace::OtherPageHeader, "even # of chapter @");
    host.gutterWidth = 30;
    // A question for which the filter answers false is left out, here Stem5., the second one of
    // chapter 2.
    host.questionFilter = [this](MNode& node) { return &node != bank.node(2, 1, 2).get(); };

    BookLayout layout{host};
    layout.setPrintMode(true);
    // Numbers the pages from 5 and goes backwards from chapter 3 to chapter 1. The header follows
    // the page number: page 6 gets the even text although chapter 2 starts there.
    layout.paginateChapters(5, 3, 1);
    EXPECT_THAT(printedPages(layout, pdf),
                testing::ElementsAre(AllOf(HasSubstr("odd 5 of chapter 3"), HasSubstr("Powers"), HasSubstr("Stem9.")),
                                     AllOf(HasSubstr("even 6 of chapter 2"), Not(HasSubstr("Stem5."))),
                                     AllOf(HasSubstr("odd 7 of chapter 1"), HasSubstr("Stem1."))));
    // Pages are fetched by position, not by number. The first is page 5, an odd one, with its
    // gutter on the left at 66; the second is page 6, with its gutter on the right at 546.
    EXPECT_EQ(layout.getPage(1)->getRect().left, 36 + 30);
    EXPECT_EQ(layout.getPage(2)->getRect().right, 612 - 36 - 30);

    layout.setOptions(BookStyle::AnswerKey);
    layout.paginateChapters(1, 1, 3);
    EXPECT_THAT(
        printedPages(layout, pdf),
        testing::ElementsAre(AllOf(HasSubstr("Answer Key"), ContainsRegex("1 ?\\) *B"), Not(HasSubstr("Stem")))));
}

TEST_F(BookLayoutTest, AHeadingGoesToTheNextPageWithItsFirstQuestion) {
    const auto filler = bank.add(tallQuestion("line", 1));
    bank.section("Second").add(choiceQuestion(1));
    BookLayout layout{host};
    std::set<int> pages;
    // The sixteen lengths push the second heading bit by bit over the end of the page.
    for (int lines = 38; lines < 54; ++lines) {
        filler->getQuestion()->getText()->setPlainText(numberedLines("line", lines));
        layout.paginate();
        const int page = layout.findElementForNode(*bank.node(1, 2))->getPageNumber();
        EXPECT_EQ(layout.findElementForNode(*bank.node(1, 2, 1))->getPageNumber(), page) << lines;
        pages.insert(page);
    }
    // Shows that the heading really moved from one page to the next. Otherwise the checks in the
    // loop might never have met the page end.
    EXPECT_EQ(pages.size(), 2U);
}

TEST_F(BookLayoutTest, ASelectionShowsEachInstructionOnceAndItsLastMatchingQuestions) {
    useTitleFile("Quillet\ngroup matching = true\n");
    for (int number = 1; number <= 4; ++number) bank.add(choiceQuestion(number, "Solve."));
    bank.add(matchingQuestion(5));
    bank.add(matchingQuestion(6));
    NodeList selection;
    // Questions 2 and 4 have the same instruction and are not neighbors in the book, yet it must
    // appear once. The matching questions 5 and 6 form a group of two, so the letter of match6 can
    // be A or B.
    for (const int position : {2, 4, 5, 6}) selection.add(bank.node(1, 1, position));

    BookSelectionPrintContext context{BookDisplayContext{*bank.book}, selection};
    BookLayout layout{host, &context};
    layout.paginateSelection(1, selection);
    const std::string text = joined(printedPages(layout, pdf));
    EXPECT_EQ(countOf(text, "Solve."), 1);
    EXPECT_EQ(countOf(text, "Stem"), 2);
    EXPECT_THAT(text, ContainsRegex("[AB]\\) +match6\\."));
}

TEST_F(BookLayoutTest, ASelectionShowsAnInstructionWhereTheSelectedQuestionBeforeHadAnother) {
    for (int number = 1; number <= 4; ++number) bank.add(choiceQuestion(number, number % 2 ? "Solve." : "Draw."));
    const auto printed = [&](std::initializer_list<int> positions) {
        NodeList selection;
        for (const int position : positions) selection.add(bank.node(1, 1, position));
        // The layout is given a pointer to this context, so the context is declared first and
        // outlives it.
        BookSelectionPrintContext context{BookDisplayContext{*bank.book}, selection};
        BookLayout layout{host, &context};
        layout.paginateSelection(1, selection);
        return joined(printedPages(layout, pdf));
    };
    const std::string skipping = printed({1, 3});
    EXPECT_EQ(countOf(skipping, "Solve."), 1) << "the question between them is not printed";
    EXPECT_EQ(countOf(skipping, "Draw."), 0);
    // Question 2 is now printed between the other two with its own instruction, so "Solve." has to
    // be repeated for question 3.
    const std::string alternating = printed({1, 2, 3});
    EXPECT_EQ(countOf(alternating, "Solve."), 2);
    EXPECT_EQ(countOf(alternating, "Draw."), 1);
}

TEST_F(BookLayoutTest, AMatchingBlockOverThreePagesGoesOnLetteringAndListsItsAnswers) {
    useTitleFile("Quillet\ngroup matching = true\n");
    constexpr int kCount = 80;
    for (int number = 1; number <= kCount; ++number) bank.add(matchingQuestion(number));
    bank.book->setOptionLetters("A");

    BookLayout layout{host};
    const auto pages = printedPages(layout, pdf);
    const std::string text = joined(pages);
    // Makes sure that the block is long enough to reach a third page, since the checks below are
    // about lettering that goes on over page ends.
    EXPECT_GE(pageWith(pages, tag("premise", kCount)), 3);
    expectEachOnce(text, "premise", kCount);
    expectEachOnce(text, "match", kCount);
    // The premises are numbered too, so the search is limited to the list of answers. If there is
    // no such list, substr throws and the test fails.
    const std::string answers = text.substr(text.find("Answers:"));
    std::set<std::string> letters;
    for (int number = 1; number <= kCount; ++number) {
        std::smatch letter;
        // The word boundary keeps number 1 from being found in 11, and \w+ allows labels of more
        // than one letter, which 80 matches need.
        ASSERT_TRUE(std::regex_search(answers, letter, std::regex{"\\b" + std::to_string(number) + "\\) +(\\w+)"}));
        EXPECT_THAT(text, ContainsRegex(" " + letter.str(1) + "\\) +match" + std::to_string(number) + "\\."));
        letters.insert(letter.str(1));
    }
    // A label used twice would make the set smaller than the number of questions.
    EXPECT_EQ(std::ssize(letters), kCount);
}

} // namespace
} // namespace quillet::test
