/*
 * Copies or cuts ranges into documents of their own and pastes these elsewhere, then checks text,
 * formats, links and sub-documents. A copy stands alone: its source may be gone before the paste,
 * and the copy itself may go after it. Other tests paste text only, several ranges with gaps, or
 * tabbed text into a table, filter plain copies, and watch the progress callback.
 */
#include "richtext/editing/CopyPaste.h"
#include "richtext/document/Blocks.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/TextStyles.h"
#include "richtext/selection/Links.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/Subrefs.h"
#include "richtext/table/TableEditing.h"
#include "support/RtFixture.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

using testing::ElementsAre;
using CopyPasteTest = RtFixture;

void setFont(RtDocument& doc, RtRange range, std::u16string name) {
    rtSetFontInfo(doc, range, {.name = std::move(name)}, {RtFontField::Name});
}

std::u16string fontAt(RtDocument& doc, RtOffset offset) {
    return rtGetFontRecord(doc, rtGetStyleAtOffset(doc, offset).fontIndex).name;
}

TEST_F(CopyPasteTest, ARangeKeepsItsFontsFormatsLinksAndSubdocumentsInAnotherDocument) {
    auto source = makeDocument(u"--one\rtwo \rthree");
    setFont(*source, {2, 5}, u"Arial");
    setLeftIndent(*source, {6, 16}, 30);
    rtNewLink(*source, {.range = RtRange{6, 9}, .text = u"there", .id = 1});
    // The anchor takes one unit at offset 10, so the copied range 2 to 15 ends after "thr".
    rtInsertSubref(*source, rtNewSubref(), 10, false, {u"x+1"});
    const RtColor linkColor = rtFindStyleByID(*source, source->linkSources[0].normalStyle)->textColor;
    auto copy = rtCopyRange(*source, RtRange{2, 15});
    // Destroying the source first shows that the copy holds no reference to its fonts, links or
    // sub-documents.
    source.reset();

    const auto doc = makeDocument(u"[]");
    setFont(*doc, {0, 2}, u"Courier");
    // This link has the same id as the copied one and begins where the paste goes. The pasted link
    // must get another id, and this one must move along with the closing bracket.
    rtNewLink(*doc, {.range = RtRange{1, 2}, .id = 1});
    doc->changeCount = 0;
    rtSetSelection(*doc, 1, 1);
    rtPasteDocument(*doc, *copy);
    copy.reset();

    EXPECT_EQ(rtGetText(*doc), u"[one\rtwo \a\rthr]");
    // Source offset 2 lands on 1, so everything shifts back by one. The u"Palatino" at 5 shows
    // that text in the source's default font does not take on the Courier around it.
    EXPECT_THAT((std::array{fontAt(*doc, 0), fontAt(*doc, 1), fontAt(*doc, 5), fontAt(*doc, 14)}),
                ElementsAre(u"Courier", u"Arial", u"Palatino", u"Courier"));
    EXPECT_EQ(rtGetParInfoAtOffset(*doc, 5).leftIndent, 30);
    EXPECT_EQ(rtGetParInfoAtOffset(*doc, 11).leftIndent, 0) << "the paragraph that was there keeps its format";
    EXPECT_EQ(rtGetSubrefText(*doc, *rtGetSubrefAtOffset(*doc, 9)), u"x+1");

    const RtLink link = rtGetLinkInfo(*doc, 5).value();
    EXPECT_EQ((RtRange{link.begin, link.end}), (RtRange{5, 8}));
    EXPECT_EQ(link.text(), u"there");
    EXPECT_NE(link.id, rtGetLinkInfo(*doc, 14).value().id);
    EXPECT_EQ(rtFindStyleByID(*doc, link.normalStyle)->textColor, linkColor);

    EXPECT_EQ(rtGetSelection(*doc), (RtRange{14, 14}));
    EXPECT_EQ(doc->changeCount, 1);
    EXPECT_TRUE(isConsistent(*doc));
}

TEST_F(CopyPasteTest, TextOnlyTakesTheFormatsOfItsNewPlace) {
    const auto source = makeDocument(u"a\rb\r");
    setLeftIndent(*source, {0, 4}, 30);
    const auto doc = makeDocument(u"xy");
    setStyleItem(*doc, {0, 2}, RtStyleItem::Bold);
    rtPasteDocument(*doc, *source, 1, true);
    EXPECT_EQ(rtGetText(*doc), u"xa\rb\ry");
    // The lists end with a closing entry, so a count of 2 means one style and one paragraph format
    // throughout.
    EXPECT_EQ(doc->styleRuns.count(), 2);
    EXPECT_EQ(doc->parRuns.count(), 2);
}

TEST_F(CopyPasteTest, SeveralRangesArePastedWholeWithTheirGaps) {
    const auto source = makeDocument(u"0123456789");
    rtSetSelection(*source, 4, 4);
    // An empty selection gives no copy at all.
    EXPECT_FALSE(rtCopyRange(*source));

    rtSetSelection(*source, 1, 3);
    rtSetSelection(*source, 6, 9, RtSelect::AddRange);
    const auto copy = rtCutRange(*source);
    EXPECT_EQ(rtGetText(*source), u"03459");
    // The ranges are counted from the start of the first one: 1 to 3 becomes 0 to 2, and 6 to 9
    // becomes 5 to 8, which keeps the gap of three.
    EXPECT_THAT(copy->copyData, ElementsAre(RtRange{0, 2}, RtRange{5, 8}));

    // In "abcde" the gap of three is filled by "abc" before "678" goes in. An empty document has
    // nothing to fill it, so the pieces meet.
    for (const auto& [text, result] : {std::pair{u"abcde", u"12abc678de"}, {u"", u"12678"}}) {
        const auto doc = makeDocument(text);
        rtPasteDocument(*doc, *copy, 0);
        EXPECT_EQ(rtGetText(*doc), result);
    }
}

TEST_F(CopyPasteTest, APasteSpreadsOverCellsAndKeepsItsStyles) {
    const auto source = makeDocument(u"a\tb\rc\td\trest");
    setStyleItem(*source, {2, 3}, RtStyleItem::Bold);
    const auto doc = makeDocument();
    rtInsertTable(*doc, 0, {.columnCount = 2}, 2);
    rtPasteDocument(*doc, *source);
    // Tabs and returns in the source lead from cell to cell. The tab after d comes when the four
    // cells are used up; the table's own return stands there, and "rest" lands below the table.
    EXPECT_EQ(rtGetText(*doc, {0, 12}), u"a\tb\rc\td\rrest");
    EXPECT_TRUE(rtGetStyleAtOffset(*doc, 2).has(RtStyleItem::Bold));
    EXPECT_FALSE(rtGetParInfoAtOffset(*doc, 8).isTable());
}

TEST_F(CopyPasteTest, APlainCopyLeavesOutWhatItsFilterNames) {
    const auto doc = makeDocument(u"a[]hb");
    rtSetStyleInfo(*doc, RtRange{1, 3}, {.groupExtra = 1}, RtStyleMask::of(RtStyleField::GroupExtra));
    setStyleItem(*doc, {3, 4}, RtStyleItem::Hidden);
    const auto copy = [&](RtTextFilter filter) {
        return std::u16string{rtView(*rtCopyText(*doc, RtRange{0, 5}, filter))};
    };
    // The filter drops hidden text only while the document really hides it. Until the attribute is
    // set, the h is visible and is copied.
    EXPECT_EQ(copy(RtTextFilter::NoHidden), u"a[]hb");
    doc->attributes |= RtAttr::HideHiddenText;
    EXPECT_EQ(copy(RtTextFilter::All), u"a[]hb");
    EXPECT_EQ(copy(RtTextFilter::NoGroups), u"ahb");
    EXPECT_EQ(copy(RtTextFilter::NoHidden), u"a[]b");
    EXPECT_EQ(copy(RtTextFilter::NoHiddenOrGroups), u"ab");
}

TEST_F(CopyPasteTest, OnlyALongPasteReportsProgress) {
    // Static, so that the callback can reach it without capturing anything.
    static std::int32_t lastDone;
    // The threshold lies just above 24000 units. Past it, the last report must give the full
    // length as done.
    for (const auto& [length, reported] : {std::pair{24000, 0}, {24001, 24001}}) {
        lastDone = 0;
        const auto doc = makeDocument();
        doc->procs.edit().progress = [](RtDocument&, RtProgressKind kind, std::int32_t done, std::int32_t) {
            if (kind == RtProgressKind::Paste) lastDone = done;
        };
        rtPasteDocument(*doc, *makeDocument(std::u16string(length, u'x')));
        EXPECT_EQ(lastDone, reported);
        EXPECT_GT(doc->textBlocks.count(), 1);
    }
}

} // namespace
} // namespace quillet::test
