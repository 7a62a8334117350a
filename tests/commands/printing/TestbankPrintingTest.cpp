/*
 * Prints a small testbank, or writes it as camera copy, and checks numbering, order and key on the
 * text of the resulting pages. The fixture builds two chapters, one of choice questions and one of
 * matching questions, with page numbers in the footers so that the tests can tell pages apart. PDF
 * output goes through one helper that finishes the run before reading the file; the RTF test reads
 * its file directly and strips the markup first.
 */
#include "commands/printing/CPrintTestbank.h"
#include "commands/printing/CameraCopy.h"
#include "model/outline/MRowNodes.h"
#include "platform/os/FileSystem.h"
#include "render/pages/PrintLoop.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/PrintedPages.h"

#include <gmock/gmock.h>

#include <regex>

namespace quillet::test {
namespace {

using testing::AllOf;
using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

class TestbankPrintingTest : public ModelFixture {
protected:
    TestbankPrintingTest() {
        bank.chapter("Numbers").add({.text = "Stem one", .answers = {"*a", "b"}});
        // The star marks the right answer and the caret a pinned one, which the RTF test later
        // finds marked as "C!".
        bank.add({.type = QuestionType::Bimodal, .text = "Stem two", .answers = {"eight", "*nine", "^none"}});
        bank.chapter("Squares");
        for (const int root : {7, 8, 9})
            bank.add({.type = QuestionType::Matching,
                      .text = "Square of " + MString{root},
                      .answers = {"*" + MString{root * root}}});
        bank.book->setOptionLetters("");
        // First and later pages have separate footers, so both are set or some pages would show no
        // number.
        for (const auto place : {AdornmentPlace::FirstPageFooter, AdornmentPlace::OtherPageFooter})
            setAdornmentText(*bank.book, place, "page #");
        for (const int chapter : {1, 2}) chapters.add(bank.node(chapter));
    }

    // Finishes the run before the file is read; if printing fails, finish is not called and the
    // expectation fails.
    std::vector<std::string> pages(const std::function<bool(PrintRun&)>& print) {
        PrintRun run{PrintRequest::toPdf(folder / "book.pdf")};
        EXPECT_TRUE(print(run) && run.finish());
        return pdfPages(folder / "book.pdf");
    }

    TestBank bank{pathOf("Algebra.BOK")};
    NodeList chapters;
};

TEST_F(TestbankPrintingTest, ARangeOrASelectionIsPrintedOnceAndItsKeyGoesOnNumberingThePages) {
    // Without a range the options take in chapter 1 alone, so no square is printed. The key starts
    // a page of its own, numbered 2 after the questions' page 1.
    EXPECT_THAT(pages([&](PrintRun& run) { return printTestbank(*bank.book, {.parts = BookParts::Both}, run); }),
                ElementsAre(AllOf(HasSubstr("Stem two"), Not(HasSubstr("Square")), HasSubstr("page 1")),
                            AllOf(ContainsRegex("1\\) A.*2\\) B"), HasSubstr("page 2"))));

    NodeList selected;
    const auto question = bank.node(1, 1, 2);
    // Both rows belong to the same question, which must still be printed once.
    for (const int answer : {1, 2})
        selected.add(MAnswerNode::rowFor(*question->getQuestion()->getAnswer(answer), *question));
    selected.add(bank.node(2));
    // This question lies inside the chapter just selected, so the selection names it twice.
    selected.add(bank.node(2, 1, 1));
    const std::string text = joined(pages(
        [&](PrintRun& run) { return printTestbank(*bank.book, {.selection = printableSelection(selected)}, run); }));
    EXPECT_EQ(countOf(text, "Stem one"), 0);
    EXPECT_EQ(countOf(text, "Stem two"), 1);
    EXPECT_EQ(countOf(text, "Square of 7"), 1);
}

TEST_F(TestbankPrintingTest, TypeHeadersStandOverEachRunOfATypeWhenAsked) {
    TestbankPrintOptions options{.lastChapter = 2};
    // Captures the options by reference, so the second call sees the type headers switched on in
    // between.
    const auto text = [&] {
        return joined(pages([&](PrintRun& run) { return printTestbank(*bank.book, options, run); }));
    };
    EXPECT_THAT(text(), Not(HasSubstr("MATCHING")));
    options.typeHeaders = true;
    EXPECT_THAT(text(), ContainsRegex("MULTIPLE CHOICE.*Stem one.*MATCHING.*Square of 7"));
}

TEST_F(TestbankPrintingTest, CameraCopyNumbersOnAndEndsEachPartOnTheChosenSide) {
    // Numbers run on across chapters: the two choice questions take 40 and 41, and the first
    // matching question 42.
    const CameraCopyOptions options{.consecutiveNumbers = true, .firstQuestion = 40, .firstPage = 11};

    // The questions fill page 11 and page 12 carries just its footer, so the key starts on 13;
    // page 14 ends the key's part in the same way.
    EXPECT_THAT(pages([&](PrintRun& run) { return printCameraCopy(*bank.book, chapters, options, run); }),
                ElementsAre(ContainsRegex("40\\) Stem one.*42\\) Column 1.*page 11"), ContainsRegex("^\\s*page 12"),
                            ContainsRegex("40\\) A.*41\\) B.*42\\) 49.*page 13"), HasSubstr("page 14")));
}

TEST_F(TestbankPrintingTest, CameraCopyInRtfHasBothFormsAndTheLettersOfItsGroups) {
    const CameraCopyOptions options{.consecutiveNumbers = true,
                                    .rtfLayout = false,
                                    .rtfGroupMatching = true,
                                    .rtfMarkPinned = true,
                                    .rtfAlternates = true};
    ASSERT_TRUE(writeCameraCopyRtf(*bank.book, chapters, options, pathOf("book.rtf")));

    const Bytes rtf = os::readFile(folder / "book.rtf");
    // Control words, braces and all white space go, which is why the texts looked for below have
    // no spaces, as in "2)Stemtwo".
    const std::string text =
        std::regex_replace(std::string{rtf.begin(), rtf.end()}, std::regex{R"(\\[a-z]+-?\d*|[{}\s])"}, "");
    // Once in each of the two forms.
    EXPECT_EQ(countOf(text, "2)Stemtwo"), 2);
    EXPECT_THAT(text, AllOf(HasSubstr("B)nineC!none"), HasSubstr("1)A2)B2)nine")));
    for (const auto& [number, square] : {std::pair{"3", "49"}, {"4", "64"}, {"5", "81"}}) {
        // The character before ")49" is the letter given to 49. The key must then show it after
        // the question's number: with letter B, "3)B".
        const std::string letter = text.substr(text.find(std::string{")"} + square) - 1, 1);
        EXPECT_THAT(text.substr(text.find("1)A2)B")), HasSubstr(number + (")" + letter)));
    }
}

} // namespace
} // namespace quillet::test
