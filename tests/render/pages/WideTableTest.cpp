/*
 * Checks that a table too wide for its place is printed whole while the stored text keeps its own
 * cell widths. The widths are read before printing and again afterwards. The printed PDF is read
 * twice, as words with positions and as page images, and the two are put together to see whether
 * the end of a cell's word has ink.
 */
#include "PagesFixture.h"

#include "model/question/MAnswer.h"
#include "model/text/MFormattedText.h"
#include "platform/gfx/ImageFile.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/editing/CopyPaste.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/Lookup.h"
#include "richtext/table/TableEditing.h"
#include "richtext/table/Tables.h"
#include "support/Pixels.h"
#include "support/Programs.h"

namespace quillet::test {
namespace {

/// The width of each cell of the text's table, as the text holds it.
std::vector<std::int32_t> cellWidths(MFormattedText& text) {
    const FormattedTextAccess doc{text};
    std::vector<std::int32_t> widths;
    // The search stops at the first character inside a table, so the result covers the rows of
    // that one table; a text without a table gives an empty list.
    for (RtOffset offset = 0; offset < doc->textSize; ++offset) {
        if (!rtIsInTable(*doc, offset)) continue;
        // The cells of a row are kept as tabs in the paragraph format of the row, so the format at
        // the row's start gives its widths.
        for (const RtRange row : rtGetTableRows(*doc, offset))
            for (const RtTab& cell : rtGetParInfoAtOffset(*doc, row.begin).usedTabs())
                widths.push_back(cell.cellWidth());
        break;
    }
    return widths;
}

/// Whether the end of the word, where a clip would cut it first, is inked on its page drawn at 72 dots per inch.
bool endIsInked(const std::vector<gfx::Image>& pages, const PrintedWord& word) {
    constexpr int kEnd = 3;
    // At 72 dots per inch a pixel is one point, so the word's position serves as a pixel position.
    // A word at 100 with width 30 is tested from 127 to 130.
    const auto right = static_cast<int>(word.left + word.width);
    const gfx::Rect end{right - kEnd, static_cast<int>(word.top), right, static_cast<int>(word.top + word.height)};
    // Pages are counted from 1 in the words and from 0 in the images.
    return !inkBounds(pages.at(static_cast<std::size_t>(word.page - 1)).cropped(end)).isEmpty();
}

std::vector<gfx::Image> pageImages(const std::string& pdf, int count) {
    std::vector<gfx::Image> pages;
    for (int page = 1; page <= count; ++page) {
        const std::string number = std::to_string(page);
        // Giving the same number as first and last page makes the tool write a single image to its
        // output, which can be read as one PNG.
        pages.push_back(
            gfx::readImage(asBytes(outputOf("pdftoppm", {"-png", "-r", "72", "-f", number, "-l", number, pdf}))));
    }
    return pages;
}

class WideTableTest : public PagesFixture {};

TEST_F(WideTableTest, ATableWiderThanItsColumnPrintsEveryCellWholeAndTheTextKeepsItsWidths) {
    struct Case {
        bool twoColumns;
        bool inChoice;
        std::vector<std::vector<std::string>> rows;
        std::int32_t columnWidth;
    };
    // Four cells of 72 make 288 on a two-column page, and four of 130 make 520 inside an indented
    // choice. The words differ between the cases because the first question stays in the quiz for
    // the second printing.
    const Case cases[] = {
        {true, false, {{"Pupil", "Ana", "Ben", "Chloe"}, {"Books", "3", "8", "4"}}, 72},
        {false, true, {{"north", "east", "south", "west"}}, 130},
    };
    for (const Case& table : cases) {
        const auto question = quiz.add(choiceQuestion(1))->getQuestion();
        MFormattedText& text = table.inChoice ? *question->getAnswer(1)->getText() : *question->getText();
        appendTable(text, table.rows, table.columnWidth);
        // Asking for the bytes settles the edit made by appendTable, so the state checked at the
        // end tells whether printing itself changed the text.
        static_cast<void>(text.getStoredBytes());
        const std::vector<std::int32_t> widths = cellWidths(text);
        changeDisplay([&](DisplayOptions& options) { options.twoColumnPages = table.twoColumns; });

        // The argument is worked out first, so the PDF is written before pageImages reads it.
        const auto pages = pageImages(pdf, static_cast<int>(print().size()));
        const std::vector<PrintedWord> words = pdfWords(pdf);
        for (const auto& row : table.rows) {
            for (const std::string& cell : row) {
                const auto word = std::ranges::find(words, cell, &PrintedWord::text);
                // The test for a missing word comes first, so endIsInked is not called with the
                // end of the list.
                EXPECT_TRUE(word != words.end() && endIsInked(pages, *word)) << cell;
            }
        }
        EXPECT_EQ(cellWidths(text), widths);
        EXPECT_NE(text.getState(), MRichText::State::Changed);
    }
}

} // namespace
} // namespace quillet::test
