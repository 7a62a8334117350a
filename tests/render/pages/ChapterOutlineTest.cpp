/*
 * Prints the outline of chapters 2 to 3 of a small book and checks which names, titles and
 * numerals come on which page. The constructor gives chapter 2 four entries, one of them long
 * enough to run over several pages, and chapter 1 an entry that must not appear. The last test
 * asks for the chapter name through a field instead of a layout.
 */
#include "render/pages/ChapterOutlineLayout.h"

#include "model/documents/MDocument.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MBook.h"
#include "model/text/MFormattedText.h"
#include "render/pages/LayoutHost.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/PrintedPages.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

using testing::HasSubstr;
using testing::Not;

class ChapterOutlineTest : public ModelFixture {
protected:
    ChapterOutlineTest() {
        bank.book->setName("Solid Geometry");
        bank.chapter("Cells").add({.text = "Nucleus"});
        // The tab and the repeated blanks are there on purpose: both tests expect the name with
        // single blanks.
        bank.chapter("Shapes \tand   Solids").add({.text = "Cube"});
        bank.chapter("Numbers").add({.text = "Seven"});
        addEntry(*bank.node(1), 1, "Membranes", "Thin.");
        std::string longText;
        for (int line = 1; line <= 160; ++line) longText += "Line " + std::to_string(line) + " of the long entry.\r";
        addEntry(*bank.node(2), 1, "Faces", "Flat.");
        addEntry(*bank.node(2), 2, "Edges", longText);
        addEntry(*bank.node(2), 3, "Vertices", "Points.");
        addEntry(*bank.node(2), 4, "Nets", "Unfolded.");
    }

    // An entry is tied to its chapter by the ID of the chapter, not by being a child of its node.
    // The position orders the entries within a chapter and gives the numeral, so 2 becomes II.
    void addEntry(MNode& chapter, int position, const MString& title, const std::string& text) {
        const auto resources = bank.book->getResourceManager();
        const auto entry = resources->newOutlineResource();
        const auto body = bank.document->newFormattedText();
        body->insertPlainText(MString::fromUtf8(text));
        entry->setText(body);
        entry->setParentID(chapter.getID());
        entry->setPosition(position);
        entry->setDescription(title);
    }

    TestBank bank{pathOf("Geometry.BOK"), "GEO"};
};

TEST_F(ChapterOutlineTest, ALongOutlineGoesOnOverPagesUnderItsChapterWithRomanNumerals) {
    LayoutHost host{*bank.book};
    ChapterOutlineLayout layout{host, 2, 3};
    layout.setPrintMode(true);
    const auto pages = printedPages(layout, folder / "Outline.pdf");
    // Stops here if there are too few pages, before they are accessed by index.
    ASSERT_GE(pages.size(), 4u) << joined(pages);

    EXPECT_THAT(pages[0], HasSubstr("Solid Geometry"));
    EXPECT_THAT(joined(pages), Not(HasSubstr("GEO"))) << "the abbreviation is no name";
    EXPECT_THAT(pages[0], HasSubstr("I. Faces"));
    EXPECT_THAT(pages[0], HasSubstr("II. Edges"));
    EXPECT_EQ(countOf(joined(pages), "Solid Geometry"), 1) << "the name heads the first chapter only";
    EXPECT_EQ(countOf(joined(pages), "II. Edges"), 1) << "a text that goes on has no second title";
    EXPECT_GT(pageWith(pages, "Line 160 of"), pageWith(pages, "Line 1 of"));
    // The next entry follows on the page where the long one ends, without starting a new page.
    EXPECT_EQ(pageWith(pages, "III. Vertices"), pageWith(pages, "Line 160 of"));
    EXPECT_THAT(joined(pages), HasSubstr("IV. Nets"));
    EXPECT_THAT(joined(pages), Not(HasSubstr("Membranes")));
    // Every page of the second chapter is headed by its name.
    for (int page = 0; page < pageWith(pages, "Numbers") - 1; ++page)
        EXPECT_THAT(pages[page], HasSubstr("Shapes and Solids")) << page + 1;
}

TEST_F(ChapterOutlineTest, TheChapterFieldGivesTheCleanNameAndNoOtherField) {
    EXPECT_EQ(resolveChapterField(*bank.book, 2, "chapter-title"), "Shapes and Solids");
    // A field name that is not known here gives this fixed text instead of an empty one.
    EXPECT_EQ(resolveChapterField(*bank.book, 2, "Page"), "Unknown Field");
}

} // namespace
} // namespace quillet::test
