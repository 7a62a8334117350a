/*
 * Drives the text control through its messages, by number with rtSendMessage and by the functions
 * in rtmsg, and checks the text, selection, formats and layout that result. The fixture attaches a
 * control to a document holding "one two", with the caret after the last letter. Most steps act on
 * the current selection or the current subdocument, so their order within a test matters.
 */
#include "richtext/control/Messages.h"

#include "richtext/control/Control.h"
#include "richtext/control/Engine.h"
#include "richtext/control/Events.h"
#include "richtext/control/messages/Areas.h"
#include "richtext/control/messages/Display.h"
#include "richtext/control/messages/Editing.h"
#include "richtext/control/messages/Input.h"
#include "richtext/control/messages/Objects.h"
#include "richtext/control/messages/State.h"
#include "richtext/control/messages/Styles.h"
#include "richtext/control/messages/Subdocuments.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Globals.h"
#include "richtext/document/Settings.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/Subref.h"
#include "richtext/subdoc/SubrefStack.h"
#include "support/RtFixture.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

using testing::ElementsAre;

constexpr std::uint32_t kBold = rtItemBit(RtStyleItem::Bold);
constexpr std::uint32_t kDoubleUnderline = rtItemBit(RtStyleItem::AskDoubleUnderline);

class MessagesTest : public test::RtFixture {
protected:
    // A document from makeDocument has no control yet, and without one rtSendMessage answers 0 to
    // everything asked here.
    MessagesTest() { rtAttachControl(doc); }

    std::intptr_t send(RtMsg message, std::int32_t word = 0, const RtLong& argument = {}) {
        return rtSendMessage(doc, message, word, argument);
    }
    // Sends one UTF-16 unit at a time, as single key presses. Control characters count as keys
    // too: \b deletes backwards and \r is Return.
    void type(std::u16string_view keys) {
        for (const char16_t key : keys) rtmsg::typeUnit(doc, key);
    }
    // Inserts at the caret. With kActive the caret moves into the new subdocument, so that the
    // next insertion is nested in it; without it the caret stays in the surrounding text.
    RtSubref& addSubref(std::u16string text, std::int16_t code, std::uint32_t flags = 0) {
        RtEmbedRecord record{.flags = flags, .text = std::move(text), .templateCode = code};
        return rtmsg::insertSubref(doc, record);
    }

    // The owner is declared before the reference, which is bound to what it points to.
    RtDocumentPtr owned = makeDocument(u"one two");
    RtDocument& doc = *owned;
};

TEST_F(MessagesTest, UnknownNumbersAndBareDocumentsAnswerZeroAndWrongRecordsThrow) {
    for (const int number : {58, 5122, 5149, 9746, 11786, 13400}) EXPECT_EQ(send(static_cast<RtMsg>(number)), 0);
    EXPECT_EQ(send(RtMsg::GetTextSize), 7);
    EXPECT_EQ(rtSendMessage(*makeDocument(u"x"), RtMsg::GetTextSize), 0);
    RtPoint notARange;
    // A record of another type and a missing record are both refused with an exception, not
    // answered with 0.
    EXPECT_ANY_THROW(send(RtMsg::GetSelection, 0, &notARange));
    EXPECT_ANY_THROW(send(RtMsg::GetSelection));
}

TEST_F(MessagesTest, WhatIsSetByNumberIsReadBackByNumber) {
    // Some values are packed in two halves of 16 bits: 12 << 16 | 1 sets indent number 1 to 12,
    // and the query 1 reads the 12 back. The answer can differ from what was sent: 7 for keeping
    // together comes back as 1, and 3 columns come back with 1 in the upper half.
    const struct {
        RtMsg set, get;
        std::int32_t value, query, expected;
    } cases[] = {
        {RtMsg::SetPointSize, RtMsg::PointSize, 14, 0, 14},
        {RtMsg::SetShift, RtMsg::Shift, -2, 0, -2},
        {RtMsg::SetShift, RtMsg::Shift, 3, 0, 3},
        {RtMsg::SetCharExtra, RtMsg::CharExtra, 0x18000, 0, 0x18000},
        {RtMsg::SetIndent, RtMsg::GetIndent, 12 << 16 | 1, 1, 12},
        {RtMsg::SetIndent, RtMsg::GetIndent, 20 << 16, 0, 20},
        {RtMsg::SetJustification, RtMsg::GetJustification, 2, 0, 2},
        {RtMsg::SetSpaceAfter, RtMsg::GetSpaceAfter, 6, 0, 6},
        {RtMsg::SetKeepTogether, RtMsg::GetKeepTogether, 7, 0, 1},
        {RtMsg::SetColumns, RtMsg::GetColumns, 3, 0, 1 << 16 | 3},
        {RtMsg::SetLineMinimums, RtMsg::GetLineMinimums, 2 << 16 | 3, 0, 2 << 16 | 3},
    };
    // All pairs work on this one selection, so the second shift, 3, has to replace the -2 set
    // before it.
    send(RtMsg::SelectAll);
    for (const auto& c : cases) {
        send(c.set, 0, c.value);
        EXPECT_EQ(send(c.get, 0, c.query), c.expected) << "message " << static_cast<int>(c.set);
    }
}

TEST_F(MessagesTest, ATextSurvivesMemoryAndDamagedBytesAnswerTheirCode) {
    RtBytes bytes;
    const auto size = send(RtMsg::SaveToMemory, 0, &bytes);
    EXPECT_EQ(size, bytes.count());
    send(RtMsg::SetText, 0, u"other");
    EXPECT_EQ(rtGetText(doc), u"other");
    // A successful read answers with the number of bytes, the same as the save did.
    EXPECT_EQ(send(RtMsg::ReadFromMemory, 0, &bytes), size);
    EXPECT_EQ(rtGetText(doc), u"one two");
    bytes[0] = '?';
    // A failure answers with its code negated, so it cannot be taken for a size.
    EXPECT_EQ(send(RtMsg::ReadFromMemory, 0, &bytes), -769);
}

TEST_F(MessagesTest, StyleBitsToggleOnlyWhatTheWholeSelectionHas) {
    rtSetSelection(doc, 0, 3);
    rtmsg::setStyleBits(doc, kBold);
    rtmsg::selectAll(doc);
    // A bit is set in uniform when the whole selection agrees on that style; here three of the
    // seven characters are bold.
    EXPECT_FALSE(rtmsg::styleBits(doc).uniform & kBold);

    // The steps build on each other. Bold on a part of the selection first spreads to all of it,
    // the force flag keeps it on, and sending it once more takes it off. Sending 0 clears bold but
    // leaves the double underline, which goes off only when it is sent again.
    const std::pair<std::uint32_t, std::uint32_t> steps[] = {
        {kBold, kBold},
        {kBold | kRtForceStyleBits, kBold},
        {kBold, 0},
        {kBold | kDoubleUnderline, kBold | kDoubleUnderline},
        {0, kDoubleUnderline},
        {kDoubleUnderline, 0},
    };
    for (const auto& [sent, expected] : steps) {
        rtmsg::setStyleBits(doc, sent);
        EXPECT_EQ(rtmsg::styleBits(doc).bits, expected) << std::hex << sent;
    }
    // One undo takes back the last step alone, so the double underline returns without bold.
    rtmsg::undo(doc);
    EXPECT_EQ(rtmsg::styleBits(doc).bits, kDoubleUnderline);
}

TEST_F(MessagesTest, DescribedSheetsAreFoundAgainAndNamedStylesReadBack) {
    const RtStyleDescription red{.fontName = u"Times", .pointSize = 12, .styleBits = kBold, .textColor = {200, 0, 0}};
    const std::int32_t sheet = rtmsg::defineStyleSheet(doc, red);
    // An equal description finds the existing sheet and gives its number instead of adding
    // another.
    EXPECT_EQ(rtmsg::defineStyleSheet(doc, red), sheet);
    EXPECT_NE(rtmsg::defineStyleSheet(doc, {.fontName = u"Times", .pointSize = 12}), sheet);

    const RtNamedStyleDescription title{u"Title", red, {.leftIndent = 9, .tabs = {RtTab::at(40)}}};
    const std::int32_t number = rtmsg::addNamedStyle(doc, title);
    EXPECT_EQ(rtmsg::namedStyle(doc, number), title);
    // The number after the last style added has no description, and the result is empty.
    EXPECT_FALSE(rtmsg::namedStyle(doc, number + 1));
}

TEST_F(MessagesTest, ARunOfKeysIsOneUndoStepAndANewKeyEndsTheRedo) {
    type(u"ab");
    // Moving the caret ends the run of keys, so X becomes a step of its own and the undo below
    // leaves "ab" in place.
    rtSetSelection(doc, 0, 0);
    type(u"X");
    rtmsg::undo(doc);
    EXPECT_EQ(rtGetText(doc), u"one twoab");
    rtmsg::redo(doc);
    EXPECT_EQ(rtGetText(doc), u"Xone twoab");
    rtmsg::undo(doc);

    // X has just been undone and could be redone. The text is 9 long again, and typing c at its
    // end has to drop that redo.
    rtSetSelection(doc, 9, 9);
    type(u"c");
    EXPECT_FALSE(rtmsg::canRedo(doc));
    while (rtmsg::canUndo(doc)) rtmsg::undo(doc);
    EXPECT_EQ(rtGetText(doc), u"one two");
}

TEST_F(MessagesTest, TypingObeysTheLimitTheCaseAndReadOnly) {
    doc.control->maxTextLength = 9;
    doc.control->styleFlags = RtControlStyle::UpperCase;
    // From 7 characters A and B fill the limit of 9, so c and Return are refused. Backspace then
    // removes B, and d takes its place as D.
    type(u"abc\r\bd");
    EXPECT_EQ(rtGetText(doc), u"one twoAD");

    // With the history emptied first, an undo step found afterwards could come only from the
    // refused Backspace.
    rtmsg::clearUndo(doc);
    rtSetAttributes(doc, doc.attributes | RtAttr::ReadOnly);
    type(u"\b");
    EXPECT_EQ(doc.textSize, 9);
    EXPECT_FALSE(rtmsg::canUndo(doc));
}

TEST_F(MessagesTest, AShownAccentGivesWayToItsLetter) {
    constexpr std::uint8_t kAcute = 171;
    rtmsg::accentKey(doc, kAcute, RtKeyModifier::Option);
    EXPECT_EQ(rtGetText(doc), u"one two´");
    type(u"é");
    // This accent is still waiting for its letter when the focus goes away and comes back; it must
    // not stay behind in the text.
    rtmsg::accentKey(doc, kAcute, RtKeyModifier::Option);
    rtmsg::loseFocus(doc);
    rtmsg::takeFocus(doc);
    type(u"é");
    EXPECT_EQ(rtGetText(doc), u"one twoée");
    rtmsg::selectAll(doc);
    // All bits set means that the characters agree in every style, so the waiting accent has left
    // no format of its own behind.
    EXPECT_EQ(rtmsg::styleBits(doc).uniform, 0xFFFFFFFF);
}

TEST_F(MessagesTest, ArrowsGoThroughThePartsOfAFractionAndOverAGraphic) {
    // The fraction stands at 7 and is active, so the two parts that follow go inside it. Selecting
    // 8 in the main text, where the subdocument is null, then puts the graphic after the fraction.
    RtSubref& fraction = addSubref({}, -2, RtSubrefFlag::PassThrough | RtEmbedRecord::kActive);
    RtSubref& top = addSubref(u"1", -1);
    RtSubref& bottom = addSubref(u"2", -1);
    rtSelectInSubref(doc, nullptr, 8, 8);
    addSubref(u"GR:1", -61, RtSubrefFlag::PassThrough);
    rtSelectInSubref(doc, nullptr, 7, 7);
    ASSERT_EQ(top.parent, &fraction);

    using Place = std::pair<RtSubref*, RtOffset>;
    // The way leads through both ends of the top and the bottom part and then out to 8. The
    // graphic is crossed in one step, from 8 to 9, without entering it.
    const std::vector<Place> way = {{nullptr, 7}, {&top, 0},    {&top, 1},   {&bottom, 0},
                                    {&bottom, 1}, {nullptr, 8}, {nullptr, 9}};
    const auto after = [&](char16_t key) {
        rtmsg::typeUnit(doc, key);
        return Place{doc.currentSubref, rtGetInsertionOffset(doc)};
    };
    for (std::size_t i = 1; i < way.size(); ++i) EXPECT_EQ(after(RtKeyCode::Right), way[i]) << i;
    // The caret already stands on the last place, so the loop starts one before it: with seven
    // places, i runs from 5 down to 0.
    for (std::size_t i = way.size() - 1; i-- > 0;) EXPECT_EQ(after(RtKeyCode::Left), way[i]) << i;
    after(RtKeyCode::Right);
    // The Right key before this entered the top part at 0, and Down leads from there to the bottom
    // part.
    EXPECT_EQ(after(RtKeyCode::Down), Place(&bottom, 0));
}

TEST_F(MessagesTest, AWalkReadsNestedTextsInOrderAndLeavesTheCaretAlone) {
    RtSubref& outer = addSubref(u"ac", -3, RtEmbedRecord::kActive);
    // The outer subdocument is current, so offset 1 is between its a and c, and b is nested there.
    rtSetSelection(doc, 1, 1);
    addSubref(u"b", -4);

    std::vector<std::tuple<int, int, std::u16string>> steps;
    for (rtmsg::SubrefWalk walk(doc); const auto step = walk.next();)
        steps.emplace_back(step->depth, step->record.templateCode, step->record.text);
    // The outer text comes in two pieces, since the nested text is read at the point where it
    // stands.
    EXPECT_THAT(steps, ElementsAre(std::tuple(1, -3, u"a"), std::tuple(2, -4, u"b"), std::tuple(1, -3, u"c")));
    EXPECT_EQ(doc.currentSubref, &outer);
}

TEST_F(MessagesTest, ARecordWrittenBackChangesTheLine) {
    addSubref(u"x", -1);
    const std::int32_t withSubref = rtGetDocHeight(doc);
    // Subdocuments are counted from 1. The record is a copy, so a change to it reaches the layout
    // when updateSubref writes it back.
    RtEmbedRecord part = rtmsg::nthSubref(doc, 1).value();
    part.insetTop = 20;
    rtmsg::updateSubref(doc, part);
    EXPECT_EQ(rtGetDocHeight(doc), withSubref + 20);

    RtEmbedRecord object{.kind = static_cast<std::int16_t>(RtEmbedType::Object), .width = 30, .height = 50};
    rtmsg::insertObject(doc, object);
    const std::int32_t withObject = rtGetDocHeight(doc);
    object = rtmsg::nthObject(doc, 1).value();
    object.height += 25;
    rtmsg::updateObject(doc, object);
    EXPECT_EQ(rtGetDocHeight(doc), withObject + 25);
    rtmsg::deleteObject(doc, 1);
    // The seven letters and the one character of the subdocument remain.
    EXPECT_EQ(doc.textSize, 8);
}

TEST_F(MessagesTest, MarginsAndColumnsMakeThePageArea) {
    rtmsg::setPageRect(doc, {0, 0, 230, 100});
    rtmsg::setMargins(doc, {.top = 5, .left = 10});
    rtmsg::setColumns(doc, 2, 10);
    // The columns start after the left margin of 10 and the top margin of 5. Each is 100 wide, and
    // the gap of 10 puts the second at 120.
    EXPECT_THAT(doc.pageArea.parts, ElementsAre(RtRect{10, 5, 110, 100}, RtRect{120, 5, 220, 100}));
    EXPECT_EQ(rtGetCharRect(doc, 0).rect.topLeft(), (RtPoint{10, 5}));
    // Parts are counted from 1. The first call removes the left column; the second finds one part
    // left and keeps it, so the text still has a place at 120.
    rtmsg::removePagePart(doc, 1);
    rtmsg::removePagePart(doc, 1);
    EXPECT_EQ(rtGetCharRect(doc, 0).rect.left, 120);
}

TEST_F(MessagesTest, ALaterStartOnlyChangesTheDefaultFont) {
    rtGetGlobals().defaultTabSpacing = 99;
    // The engine is already running, so this start takes over the font name, cut from 70 to 63
    // characters, and leaves the other defaults as they were set.
    rtStartup(std::u16string(70, u'x'));
    rtShutdown();
    EXPECT_EQ(rtGetGlobals().defaultFont.name.size(), 63u);
    EXPECT_EQ(rtGetGlobals().defaultTabSpacing, 99);
}

} // namespace
} // namespace quillet
