/*
 * Checks undo records on short edits with known texts, selections, links and formats. The fixture
 * keeps the records as a stack: type() adds one when a key starts a new run, prepare() adds one
 * for the change that must come right after it, and undo() performs and removes the newest and
 * hands back its opposite. Several tests perform that opposite too, to see the change come back.
 */
#include "richtext/editing/Undo.h"
#include "richtext/document/Areas.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Settings.h"
#include "richtext/editing/CopyPaste.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/Lookup.h"
#include "richtext/selection/Links.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/Anchors.h"
#include "richtext/subdoc/SubrefStack.h"
#include "richtext/subdoc/Subrefs.h"
#include "richtext/table/TableEditing.h"
#include "support/RtFixture.h"

#include <functional>
#include <vector>

namespace quillet::test {
namespace {

class UndoTest : public RtFixture {
protected:
    void type(std::u16string_view keys) {
        for (const char16_t key : keys) {
            const RtUndoVerb verb = key == u'\b' ? RtUndoVerb::Backspace : RtUndoVerb::Typing;
            // No record comes back when the key was added to the last one, so the stack grows by
            // runs, not by keys.
            if (auto record = rtPrepareKeyUndo(*doc, verb, records.empty() ? nullptr : records.back().get()))
                records.push_back(std::move(record));
            rtInsertText(*doc, {&key, 1}, kRtSelection, RtInsertMode::Typed);
        }
    }

    void prepare(RtUndoVerb verb, const RtUndoDetails& details = {}) {
        records.push_back(rtPrepareUndo(*doc, verb, details));
    }

    RtUndoPtr undo() {
        RtUndoPtr redo = rtPerformUndo(*doc, *records.back(), true);
        records.pop_back();
        return redo;
    }

    RtDocumentPtr doc = makeDocument();
    std::vector<RtUndoPtr> records;
};

TEST_F(UndoTest, KeysOfOneKindAtOnePlaceMakeOneRecord) {
    // The first backspace finds an empty text and leaves no record. The rest make three: "abcd",
    // the two backspaces, and the "x", which is set apart by moving the caret.
    type(u"\babcd\b\b");
    rtSetSelection(*doc, 0, 0);
    type(u"x");
    ASSERT_EQ(records.size(), 3U);
    for (const auto text : {u"ab", u"abcd", u""}) {
        const RtUndoVerb verb = rtGetUndoVerb(records.back().get());
        EXPECT_EQ(rtGetUndoVerb(undo().get()), -verb);
        EXPECT_EQ(rtGetText(*doc), text);
    }
}

TEST_F(UndoTest, UndoingACutSelectsTheTextAndRestoresTheLinkThatReachedIntoIt) {
    doc = makeDocument(u"see the key here");
    rtNewLink(*doc, {.range = RtRange{4, 11}, .id = 7});
    // The cut {8, 14} takes the last three characters of the link {4, 11} and three behind it, so
    // undoing has to stretch the link from 8 to 11 again.
    rtSetSelection(*doc, 8, 14);
    prepare(RtUndoVerb::Delete);
    (void)rtCutRange(*doc);

    const RtUndoPtr redo = undo();
    EXPECT_EQ(rtGetText(*doc), u"see the key here");
    EXPECT_EQ(rtGetSelection(*doc), (RtRange{8, 14}));
    EXPECT_EQ(rtGetLinkInfo(*doc, 0, 7).value().end, 11);
    rtPerformUndo(*doc, *redo, false);
    EXPECT_EQ(rtGetText(*doc), u"see the re");
}

TEST_F(UndoTest, UndoingAgainAfterARedoSelectsWhatTheFirstUndoSelected) {
    const std::function<void()> changes[] = {
        [this] { type(u"z"); },
        [this] {
            prepare(RtUndoVerb::Delete);
            (void)rtCutRange(*doc);
        },
    };
    for (const auto& change : changes) {
        doc = makeDocument(u"see the key here");
        rtSetSelection(*doc, 4, 11);
        change();
        const std::u16string changed = rtGetText(*doc);

        const RtUndoPtr redo = undo();
        ASSERT_EQ(rtGetSelection(*doc), (RtRange{4, 11}));
        // Asks the redo for a record of its own, which must bring back the selection {4, 11} as
        // the first one did.
        const RtUndoPtr again = rtPerformUndo(*doc, *redo, true);
        ASSERT_EQ(rtGetText(*doc), changed);
        rtPerformUndo(*doc, *again, true);
        EXPECT_EQ(rtGetText(*doc), u"see the key here");
        EXPECT_EQ(rtGetSelection(*doc), (RtRange{4, 11}));
    }
}

TEST_F(UndoTest, AnUndoneTextNeverCountsAsUnchanged) {
    type(u"a");
    // Zero stands for an unchanged text. If undoing counted down to -1, the next key would bring
    // back 0 for a different text; counting up gives 2.
    rtSetChangeCount(*doc, 0);
    undo();
    type(u"b");
    EXPECT_EQ(rtGetChangeCount(*doc), 2);
}

TEST_F(UndoTest, ARecordFindsItsSubdocumentAgainAfterThatWasDeletedAndRestored) {
    rtInsertSubref(*doc, rtNewSubref(), 0, true, {u"x"});
    type(u"12");
    // Seen from outside, the sub-document is the one character {0, 1}. It is formatted there and
    // then deleted, so two records lie above the one for typing inside it.
    rtSelectInSubref(*doc, nullptr, 0, 1);
    prepare(RtUndoVerb::Format);
    setStyleItem(*doc, {0, 1}, RtStyleItem::Bold);
    rtSetSelection(*doc, 1, 1);
    type(u"\b");
    ASSERT_EQ(doc->textSize, 0);

    undo();
    EXPECT_EQ(rtGetSubrefText(*doc, *rtGetSubrefAtOffset(*doc, 0)), u"12x");
    undo();
    // The typing was done inside, so undoing it has to enter the restored sub-document and take
    // back "12".
    undo();
    ASSERT_TRUE(doc->currentSubref);
    EXPECT_EQ(rtGetText(*doc), u"x");
    EXPECT_FALSE(rtGetStyleAtOffset(*doc, 0).has(RtStyleItem::Bold));
    EXPECT_TRUE(isConsistent(*doc));
}

TEST_F(UndoTest, ChangesInATableAreUndoneWithoutLosingACell) {
    rtInsertTable(*doc, 0, {.columnCount = 3}, 2);
    std::vector<std::u16string> texts{rtGetText(*doc)};
    type(u"ab\t");
    texts.push_back(rtGetText(*doc));

    const auto source = makeDocument(u"c\td\re");
    prepare(RtUndoVerb::Paste, {.source = source.get()});
    rtPasteDocument(*doc, *source);
    texts.push_back(rtGetText(*doc));

    rtSetSelection(*doc, 0, 2);
    type(u"\t");
    texts.push_back(rtGetText(*doc));

    rtSetSelection(*doc, 1, 6);
    prepare(RtUndoVerb::Delete);
    rtDeleteText(*doc);

    // The last noted text is the one from before the latest change. One undo goes with each text,
    // so each change must have left one record.
    for (; !texts.empty(); texts.pop_back()) {
        undo();
        EXPECT_EQ(rtGetText(*doc), texts.back());
        EXPECT_TRUE(rtGetParInfoAtOffset(*doc, 0).isTable());
    }
}

TEST_F(UndoTest, PageSettingsComeBackWithTheirLayout) {
    doc = makeDocument(u"one two three", 200);
    prepare(RtUndoVerb::PageSettings);
    // At 60 wide no two words fit on a line, as "one two" alone takes 70, so there are three
    // lines. One record covers both settings, as it was prepared before them.
    rtSetAreaRects(*doc, RtRect{0, 0, 60, 500}, std::nullopt);
    rtSetDocFormat(*doc, {.repeatGapV = 9}, true);
    ASSERT_EQ(rtGetDocHeight(*doc), 3 * kLineHeight);

    const RtUndoPtr redo = undo();
    EXPECT_EQ(rtGetDocHeight(*doc), kLineHeight);
    EXPECT_EQ(doc->format.repeatGapV, 0);
    rtPerformUndo(*doc, *redo, false);
    EXPECT_EQ(rtGetDocHeight(*doc), 3 * kLineHeight);
}

} // namespace
} // namespace quillet::test
