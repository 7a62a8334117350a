/*
 * Prints tables that mix right-to-left and left-to-right cells and checks where the words land on
 * the paper. The text is changed first, then printed to the fixture's PDF, and the words are read
 * back with their positions. One test compares the order of words within a line, the other the
 * left edges of the same words before and after the row's direction is changed.
 */
#include "PagesFixture.h"

#include "model/text/MFormattedText.h"
#include "richtext/document/Document.h"
#include "richtext/format/ParFormats.h"
#include "richtext/layout/lines/Direction.h"
#include "richtext/table/Tables.h"

#include <algorithm>
#include <cmath>

namespace quillet::test {
namespace {

/// The words printed on the line of `first`, from left to right.
std::vector<std::string> printedLineOf(const std::vector<PrintedWord>& words, const std::string& first) {
    // The first word with this text anchors the line, so callers pass a word that does not occur
    // earlier on the pages.
    const auto found = std::ranges::find(words, first, &PrintedWord::text);
    // A missing word gives an empty line, which fails the caller's comparison instead of reading
    // past the end.
    if (found == words.end()) return {};
    std::vector<PrintedWord> line;
    std::ranges::copy_if(words, std::back_inserter(line), [&](const PrintedWord& word) {
        // Words in different scripts may have slightly different tops. With an anchor 12 high at
        // 100, tops between 94 and 106 count as the same line.
        return word.page == found->page && std::abs(word.top - found->top) < found->height / 2;
    });
    std::ranges::sort(line, {}, &PrintedWord::left);
    std::vector<std::string> texts;
    for (const PrintedWord& word : line) texts.push_back(word.text);
    return texts;
}

class RightToLeftCellsTest : public PagesFixture {};

TEST_F(RightToLeftCellsTest, ACellPrintsInTheDirectionOfItsOwnTextWhateverTheCellBeforeItHolds) {
    // Hebrew "שלום" and Arabic "سلام" before a cell of mathematics, and a Latin cell before Hebrew with a number.
    const auto question = quiz.add(choiceQuestion(1))->getQuestion();
    // Digits, "<" and "&" have no strong direction of their own, so a direction carried over from
    // the cell before would turn the mathematics around.
    appendTable(*question->getText(),
                {{"\u05E9\u05DC\u05D5\u05DD", "3 < 4 & 5"},
                 {"\u0633\u0644\u0627\u0645", "6 < 7 & 8"},
                 {"row", "\u05E9\u05DC\u05D5\u05DD 12"}},
                120);
    print();
    const std::vector<PrintedWord> words = pdfWords(pdf);
    using Words = std::vector<std::string>;
    // The PDF gives the letters from left to right as they stand on the paper, so the Hebrew word
    // is expected with its letters reversed.
    EXPECT_EQ(printedLineOf(words, "3"), (Words{"\u05DD\u05D5\u05DC\u05E9", "3", "<", "4", "&", "5"}));
    EXPECT_EQ(printedLineOf(words, "6"), (Words{"\u0645\u0627\u0644\u0633", "6", "<", "7", "&", "8"}));
    // In a right-to-left cell the number follows the word in reading order and therefore stands to
    // its left.
    EXPECT_EQ(printedLineOf(words, "row"), (Words{"row", "12", "\u05DD\u05D5\u05DC\u05E9"}));
}

TEST_F(RightToLeftCellsTest, ARowSetRightToLeftPrintsEachCellWithinItsOwnColumn) {
    constexpr std::int32_t kColumnWidth = 120;
    const auto question = quiz.add(choiceQuestion(1))->getQuestion();
    MFormattedText& text = *question->getText();
    appendTable(text, {{"kiwi", "lime", "plum"}}, kColumnWidth);
    // Each call prints again, so the positions belong to the text as it is at that moment. A word
    // that is not found gives -1, which fails the later comparison with the first printing.
    const auto printedLefts = [&] {
        print();
        const std::vector<PrintedWord> words = pdfWords(pdf);
        std::vector<double> lefts;
        for (const std::string cell : {"kiwi", "lime", "plum"}) {
            const auto found = std::ranges::find(words, cell, &PrintedWord::text);
            lefts.push_back(found == words.end() ? -1 : found->left);
        }
        return lefts;
    };
    const std::vector<double> leftToRight = printedLefts();

    if (const FormattedTextAccess doc{text}) {
        // The table was appended last, so the last character of the text lies in it.
        const RtRange table = rtGetTableRange(*doc, doc->textSize - 1);
        rtApplyParInfo(*doc, table, [](RtParInfo& row) { row.direction = kRtRightToLeft; });
    }
    // The direction was written straight into the document, so the text has to be told that it
    // changed.
    text.markChanged();
    // The columns keep their order, and each word moves to the right end of its own column, never into the next.
    const std::vector<double> rightToLeft = printedLefts();
    ASSERT_EQ(rightToLeft.size(), leftToRight.size());
    for (std::size_t cell = 0; cell < leftToRight.size(); ++cell) {
        EXPECT_GT(rightToLeft[cell], leftToRight[cell]) << cell;
        // A word that started at 80 has to start between 80 and 200 now. Going further would put
        // it in the next column.
        EXPECT_LT(rightToLeft[cell], leftToRight[cell] + kColumnWidth) << cell;
    }
    EXPECT_THAT(printedLineOf(pdfWords(pdf), "kiwi"), testing::ElementsAre("kiwi", "lime", "plum"));
}

} // namespace
} // namespace quillet::test
