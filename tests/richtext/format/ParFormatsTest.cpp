/*
 * Sets paragraph formats over ranges and carets and reads them back by range or offset. A mask
 * goes with each change to say which fields it writes, and comes back from a range read to say
 * which fields are uniform. Expected values follow from the offsets in the short texts, so
 * changing a text means recounting them.
 */
#include "richtext/format/ParFormats.h"

#include "richtext/format/Lookup.h"
#include "richtext/table/TableEditing.h"
#include "support/RtFixture.h"

namespace quillet::test {
namespace {

using ParFormatsTest = RtFixture;

TEST_F(ParFormatsTest, AChangeReachesWholeParagraphsAndKeepsTheirOtherFields) {
    const auto doc = makeDocument(u"one\rtwo\rthree");
    setLeftIndent(*doc, {5, 5}, 20);
    // The second paragraph starts at 4 and the third at 8. A range that ends at 8 therefore leaves
    // the third alone, while one that starts at 2 takes in the whole first paragraph. The indent
    // of 99 has no mask bit and must be ignored.
    rtSetParInfo(*doc, RtRange{2, 8}, {.justification = RtJustification::Right, .leftIndent = 99},
                 RtParMask::of({RtParField::Justification}));

    const RtRangeParInfo both = rtGetParInfo(*doc, RtRange{0, 5});
    // The two paragraphs are indented by 0 and 20, so that one bit must be clear.
    RtParMask allButIndent = RtParMask::all();
    allButIndent.set(RtParField::LeftIndent, false);
    EXPECT_EQ(both.mask, allButIndent);
    EXPECT_EQ(both.value.justification, RtJustification::Right);
    EXPECT_EQ(rtGetParInfoAtOffset(*doc, 4).leftIndent, 20);
    EXPECT_EQ(rtGetParInfoAtOffset(*doc, 8).justification, RtJustification::Left);
    // Here a bit means that some paragraph matches, so the second one's 20 is enough.
    EXPECT_TRUE(rtCollectParInfo(*doc, RtRange{0, 5}, {.leftIndent = 20}).has(RtParField::LeftIndent));
    EXPECT_TRUE(isConsistent(*doc));
}

TEST_F(ParFormatsTest, TheEmptyLastParagraphHasAFormatOfItsOwn) {
    const auto doc = makeDocument(u"text\r");
    setLeftIndent(*doc, {5, 5}, 40);
    EXPECT_EQ(rtGetParInfoAtOffset(*doc, 0).leftIndent, 0);
    // This range ends where the empty paragraph starts, at 5, and must not reach into it; only the
    // caret at 5 did.
    setLeftIndent(*doc, {0, 5}, 10);
    EXPECT_EQ(rtGetParInfoAtOffset(*doc, 5).leftIndent, 40);
}

TEST_F(ParFormatsTest, IndentsNeverReachOutsideThePage) {
    const auto doc = makeDocument(u"text");
    const RtParMask indents = RtParMask::of({RtParField::LeftIndent, RtParField::FirstIndent});
    // An indent of -10 is held at 0, which it already was, so no change is counted.
    rtSetParInfo(*doc, std::nullopt, {.leftIndent = -10}, indents);
    EXPECT_EQ(doc->changeCount, 0);
    // The first line may go back only as far as the left indent: 20 - 30 would be -10, so -30
    // becomes -20.
    rtSetParInfo(*doc, std::nullopt, {.leftIndent = 20, .firstIndent = -30}, indents);
    EXPECT_EQ(rtGetParInfo(*doc).value.firstIndent, -20);
}

TEST_F(ParFormatsTest, OneSideOfABorderChangesAlone) {
    const auto doc = makeDocument(u"text");
    RtParMask mask{.tableBorder = RtParMask::kAllBits};
    rtSetParInfo(*doc, std::nullopt, {.table = {.tableBorder = 0x81818181}}, mask);
    // The mask now covers a single byte, so 0x43 replaces just that part of 0x81818181.
    mask.tableBorder = rtBorderSideMask(RtBorderSide::Top);
    rtSetParInfo(*doc, std::nullopt, {.table = {.tableBorder = 0x43434343}}, mask);
    EXPECT_EQ(rtGetParInfo(*doc).value.table.tableBorder, 0x81438181U);
}

TEST_F(ParFormatsTest, TableRulesSpareColumnsOrOrdinaryParagraphs) {
    const auto doc = makeDocument(u"intro\r");
    rtInsertTable(*doc, 6, {.columnCount = 2, .defaultFill = 0xABCDEF}, 2);

    // Although the mask names every field and the format has no tabs, both columns must survive.
    // The caret at 6 also changes the paragraph at 8.
    rtSetTableParInfo(*doc, RtRange{6, 6}, {.leftIndent = 15}, RtParMask::all(), RtTableRule::KeepColumns);
    const RtParInfo& lastRow = rtGetParInfoAtOffset(*doc, 8);
    EXPECT_EQ(lastRow.leftIndent, 15);
    EXPECT_EQ(lastRow.tabCount, 2);

    RtParInfo centredSecondCell;
    centredSecondCell.tab(1) = RtTab::at(0, RtTabKind::Center);
    RtParMask mask;
    mask.tabs[1].tabKind = 0xFF;
    // The range starts in the ordinary paragraph, which has to keep its format record 0.
    rtSetTableParInfo(*doc, RtRange{0, 7}, centredSecondCell, mask, RtTableRule::TablesOnly);
    EXPECT_EQ(rtGetParRun(*doc, 0).index, 0);

    // Reading inside a cell gives the cell's own alignment, taken from the kind of its column's
    // tab, in a format that no longer counts as a table.
    const RtParInfo cell = rtGetParInfo(*doc, RtRange{7, 7}, RtTableRule::KeepColumns).value;
    EXPECT_EQ(cell.justification, RtJustification::Center);
    EXPECT_EQ(cell.table.defaultFill, 0xABCDEFU);
    EXPECT_FALSE(cell.isTable());
}

} // namespace
} // namespace quillet::test
