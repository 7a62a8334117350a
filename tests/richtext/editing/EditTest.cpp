/*
 * Runs insertions, deletions, typed keys and replacements on small documents and checks the text,
 * the caret and the number of changes. Plain insertion puts text in as it is, while typed keys go
 * through the caret, where control characters delete or move. Buffered keys wait until a later
 * edit brings them in. The last test covers replacement inside a block, which refuses whatever
 * would break its single style or paragraph.
 */
#include "richtext/editing/Edit.h"
#include "richtext/document/Blocks.h"
#include "richtext/editing/Splice.h"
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
    // An offset past the end is brought back to the end, giving "1 two!".
    rtInsertText(*doc, u"!", 99);
    // The inserted text, "two!", is read from the very document that the call changes. The caret
    // stood at 1 and moves by its four units to 5.
    rtInsertText(*doc, rtGetTextAt(*doc, 2), 0);
    EXPECT_EQ(rtGetText(*doc), u"two!1 two!");
    EXPECT_EQ(rtGetSelection(*doc), (RtRange{5, 5}));
    EXPECT_EQ(doc->changeCount, 3);
}

TEST_F(EditTest, DeletingSeveralRangesLeavesTheCaretAtTheFirst) {
    const auto doc = makeDocument(u"0123456789");
    // The later range is selected first, so the caret's final place depends on the order in the
    // text, not on the order of selecting.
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
    // A backspace is not held. It first lets "abc" into the text and then removes the c.
    rtInsertText(*doc, u"\b", kRtSelection, RtInsertMode::Buffered, 0, RtDrawMode::Best);
    EXPECT_EQ(rtGetText(*doc), u"ab");
    EXPECT_EQ(doc->pendingKeys, RtDrawMode::None);
}

TEST_F(EditTest, SmartQuotesOpenAfterABlankAndCloseElsewhere) {
    const auto doc = makeDocument();
    doc->attributes |= RtAttr::SmartQuotes;
    // The apostrophe in "it's" follows a letter and so becomes a closing quote. The last quote
    // opens because a return counts as a blank.
    type(*doc, u"\"it's\" 'x'\r\"");
    EXPECT_EQ(rtGetText(*doc), u"“it’s” ‘x’\r“");
}

TEST_F(EditTest, KeysKeepATableWhole) {
    const auto doc = makeDocument(u"top\r");
    rtInsertTable(*doc, 4, {.columnCount = 2}, 1);
    // The first backspace does nothing, since it would join the cell to "top". Return becomes \n
    // inside the cell and tab moves to the next. Of the three closing backspaces two remove c and
    // b, and one only crosses the cell boundary, leaving the tab in place.
    type(*doc, u"\ba\rb\tc\b\b\b");
    EXPECT_EQ(rtGetText(*doc, {0, 8}), u"top\ra\n\t\r");
    EXPECT_FALSE(rtGetParInfoAtOffset(*doc, 0).isTable());
    EXPECT_TRUE(rtGetParInfoAtOffset(*doc, 4).isTable());
}

TEST_F(EditTest, AStrayAnchorUnitDoesNotTakeOverASubdocument) {
    const auto doc = makeDocument(u"ab");
    RtSubref& subref = rtInsertSubref(*doc, rtNewSubref(), 1, false, {u"x"});
    // The stray unit lands before the real anchor, which moves from 1 to 2 and must keep its
    // sub-document.
    rtInsertText(*doc, u"\a", 0);
    EXPECT_EQ(rtGetSubrefAtOffset(*doc, 2), &subref);
}

TEST_F(EditTest, AReplacementTakesTheStyleOfWhatItReplacesAndMovesWhatFollows) {
    const auto doc = makeDocument(u"a 12 b 7\rc");
    setStyleItem(*doc, {2, 4}, RtStyleItem::Bold);
    setLeftIndent(*doc, {9, 10}, 20);
    rtSetSelection(*doc, 7, 7);
    ASSERT_TRUE(rtReplaceInBlock(*doc, {2, 4}, u"345"));
    // The first replacement made the text one unit longer, so the 7 is now at 8. The caret and the
    // second paragraph have also moved by one, to 8 and 10.
    ASSERT_TRUE(rtReplaceInBlock(*doc, {8, 9}, u"6"));
    EXPECT_EQ(rtGetText(*doc), u"a 345 b 6\rc");
    for (const RtOffset bold : {2, 3, 4}) EXPECT_TRUE(rtGetStyleAtOffset(*doc, bold).has(RtStyleItem::Bold));
    for (const RtOffset plain : {1, 5, 8}) EXPECT_FALSE(rtGetStyleAtOffset(*doc, plain).has(RtStyleItem::Bold));
    EXPECT_EQ(rtGetParRun(*doc, 11).offset, 10);
    EXPECT_EQ(rtGetSelection(*doc), (RtRange{8, 8}));
    EXPECT_TRUE(isConsistent(*doc));

    // Nothing changes where the new text would not be in one style, in one paragraph and without anchors.
    const struct {
        RtRange range;
        std::u16string_view text;
    } refused[] = {{{4, 6}, u"1"}, {{8, 10}, u"1"}, {{8, 9}, u"1\r"}, {{8, 9}, u"\a"}, {{8, 8}, u"1"}, {{8, 9}, u""}};
    for (const auto& [range, text] : refused) EXPECT_FALSE(rtReplaceInBlock(*doc, range, text));
    EXPECT_EQ(rtGetText(*doc), u"a 345 b 6\rc");
}

} // namespace
} // namespace quillet::test
