#include "richtext/editing/Edit.h"
#include "richtext/document/Blocks.h"
#include "richtext/format/Lookup.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/Subrefs.h"
#include "richtext/table/TableEditing.h"
#include "support/RtFixture.h"

namespace quillet::test {
namespace {

using namespace std::literals;
using EditTest = RtFixture;

void type(RtDocument& doc, std::u16string_view keys) {
    rtInsertText(doc, keys, kRtSelection, RtInsertMode::Typed);
}

TEST_F(EditTest, InsertionReplacesTheSelectionOrGoesWhereItIsTold) {
    const auto doc = makeDocument(u"one two");
    rtInsertText(*doc, u"");
    EXPECT_EQ(doc->changeCount, 0);

    rtSetSelection(*doc, 0, 3);
    rtInsertText(*doc, u"1");
    rtInsertText(*doc, u"!", 99);
    rtInsertText(*doc, rtGetTextAt(*doc, 2), 0);
    EXPECT_EQ(rtGetText(*doc), u"two!1 two!");
    EXPECT_EQ(rtGetSelection(*doc), (RtRange{5, 5}));
    EXPECT_EQ(doc->changeCount, 3);
}

TEST_F(EditTest, DeletingSeveralRangesLeavesTheCaretAtTheFirst) {
    const auto doc = makeDocument(u"0123456789");
    rtSetSelection(*doc, 6, 8);
    rtSetSelection(*doc, 1, 3, RtSelect::AddRange);
    rtDeleteText(*doc);
    EXPECT_EQ(rtGetText(*doc), u"034589");
    EXPECT_EQ(rtGetSelection(*doc), (RtRange{1, 1}));
    EXPECT_EQ(doc->changeCount, 1);
}

TEST_F(EditTest, KeysActAtTheCaret) {
    const struct {
        std::u16string_view text;
        RtOffset caret;
        std::u16string_view keys;
        std::u16string_view result;
        RtOffset caretAfter;
    } cases[] = {
        {u"", 0, u"abx\bc", u"abc", 3},
        {u"abc", 0, u"\b", u"abc", 0},
        {u"abc", 3, u"\x7F", u"abc", 3},
        {u"abc", 3, u"\x1C\x1C-\x7F\x1D+", u"a-c+", 4},
        {u"a\U0001D465b", 3, u"\b", u"ab", 1},
        {u"a\U0001D465b", 1, u"\x7F", u"ab", 1},
        {u"a\U0001D465b", 3, u"\x1C-", u"a-\U0001D465b", 2},
        {u"abc", 1, u"\0xy"sv, u"abc", 1},
    };
    for (const auto& c : cases) {
        const auto doc = makeDocument(c.text);
        rtSetSelection(*doc, c.caret, c.caret);
        type(*doc, c.keys);
        EXPECT_EQ(rtGetText(*doc), c.result);
        EXPECT_EQ(rtGetSelection(*doc), (RtRange{c.caretAfter, c.caretAfter}));
        EXPECT_TRUE(isConsistent(*doc));
    }
}

TEST_F(EditTest, AReadOnlyOrInactiveDocumentRefusesKeysButNotPlainText) {
    for (const std::uint32_t state : {RtAttr::ReadOnly, RtAttr::Inactive1, RtAttr::Inactive2}) {
        const auto doc = makeDocument(u"a");
        doc->attributes |= state;
        type(*doc, u"\bx");
        rtInsertText(*doc, u"b");
        EXPECT_EQ(rtGetText(*doc), u"ab");
    }
}

TEST_F(EditTest, HeldKeysArriveBeforeTheNextEdit) {
    const auto doc = makeDocument();
    for (const auto keys : {u"a", u"bc"})
        rtInsertText(*doc, keys, kRtSelection, RtInsertMode::Buffered, 0, RtDrawMode::Best);
    EXPECT_EQ(doc->textSize, 0);
    rtInsertText(*doc, u"\b", kRtSelection, RtInsertMode::Buffered, 0, RtDrawMode::Best);
    EXPECT_EQ(rtGetText(*doc), u"ab");
    EXPECT_EQ(doc->pendingKeys, RtDrawMode::None);
}

TEST_F(EditTest, SmartQuotesOpenAfterABlankAndCloseElsewhere) {
    const auto doc = makeDocument();
    doc->attributes |= RtAttr::SmartQuotes;
    type(*doc, u"\"it's\" 'x'\r\"");
    EXPECT_EQ(rtGetText(*doc), u"“it’s” ‘x’\r“");
}

TEST_F(EditTest, KeysKeepATableWhole) {
    const auto doc = makeDocument(u"top\r");
    rtInsertTable(*doc, 4, {.columnCount = 2}, 1);
    type(*doc, u"\ba\rb\tc\b\b\b");
    EXPECT_EQ(rtGetText(*doc, {0, 8}), u"top\ra\n\t\r");
    EXPECT_FALSE(rtGetParInfoAtOffset(*doc, 0).isTable());
    EXPECT_TRUE(rtGetParInfoAtOffset(*doc, 4).isTable());
}

TEST_F(EditTest, AStrayAnchorUnitDoesNotTakeOverASubdocument) {
    const auto doc = makeDocument(u"ab");
    RtSubref& subref = rtInsertSubref(*doc, rtNewSubref(), 1, false, {u"x"});
    rtInsertText(*doc, u"\a", 0);
    EXPECT_EQ(rtGetSubrefAtOffset(*doc, 2), &subref);
}

} // namespace
} // namespace quillet::test
