/*
 * Drives editing controls with made-up mouse and key events, and with direct messages, then checks
 * the selections, text, pixels and notices that result. The fixture draws into an image port whose
 * pixels can be read back, and gives its control a callback that puts each notice id in a set and
 * answers from a map. A test steers the engine by editing that map before it sends events. Mouse
 * events carry the port and a point, which pick the control; key events carry neither and go to
 * the control that has the focus. A test therefore clicks, or sets the focus, before it expects
 * typing to work.
 */
#include "richtext/control/WindowControl.h"

#include "platform/gfx/ImagePort.h"
#include "richtext/control/EmbedRecord.h"
#include "richtext/control/Events.h"
#include "richtext/control/messages/Editing.h"
#include "richtext/control/messages/Files.h"
#include "richtext/control/messages/Input.h"
#include "richtext/control/messages/Objects.h"
#include "richtext/control/messages/Paragraphs.h"
#include "richtext/control/messages/State.h"
#include "richtext/control/messages/Styles.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Settings.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/Subref.h"
#include "richtext/subdoc/Subrefs.h"
#include "support/RtFixture.h"

#include <gmock/gmock.h>

#include <map>
#include <set>

namespace quillet {
namespace {

using Kind = RtEvent::Kind;

// Members are built in the order they are declared, and that order matters: the callback handed to
// the control uses the notice set and the answer map, so both exist before the control does and
// are destroyed after it.
class WindowControlTest : public testing::Test {
protected:
    static constexpr RtRect kArea{10, 10, 210, 110};

    // The same rectangle serves for both areas of the control. The callback captures the fixture,
    // so a second control made with this function reports into the same set. Looking up an answer
    // that nobody has set inserts 0, which is what the engine then gets.
    RtWindowSetup setup(RtRect area, std::uint32_t styleFlags = 0) {
        return {area, area, styleFlags, RtOption::FixedPage, [this](RtDocument&, const RtNotification& notification) {
                    heard.insert(notification.id);
                    return answers[notification.id];
                }};
    }
    bool mouse(Kind kind, RtPoint point, int clickCount = 1) {
        return rtHandleEvent({.kind = kind, .port = &port, .point = point, .clickCount = clickCount});
    }
    // The release is sent with a click count of 1 even when the press was a double or triple
    // click.
    void click(RtPoint point, int clickCount = 1) {
        mouse(Kind::MouseDown, point, clickCount);
        mouse(Kind::MouseUp, point);
    }
    static bool key(char16_t character, RtModifiers modifiers = 0) {
        return rtHandleEvent({.kind = Kind::KeyDown, .modifiers = modifiers, .character = character});
    }
    // Gives a point on the left edge of the character at this offset, halfway up, so that a click
    // there puts the caret before the character and not after it.
    RtPoint before(RtOffset offset) {
        const RtRect rect = rtGetCharRect(doc, offset, true).rect;
        return {rect.left, rect.center().y};
    }

    test::RtEngine engine{test::RtEngine::Fonts::Real};
    gfx::ImagePort port{{220, 240}};
    std::set<RtNotice> heard;
    // TakesClicks needs a 1 from the start, as the fixture's controls would otherwise get 0 for
    // it.
    std::map<RtNotice, std::int32_t> answers{{RtNotice::TakesClicks, 1}};
    RtWindowControl window{port, setup(kArea)};
    RtDocument& doc = window.document();
};

TEST_F(WindowControlTest, AClickOnTheInkOfALetterFindsItAlsoInJustifiedText) {
    // Only the x's are red, so the pixels say where they are, whatever the layout believes.
    const std::u16string text = u"a x bb ccc x dd eeeeeeeeeeeeeeeeeeeeeeeee ff x g";
    rtmsg::setText(doc, text);
    std::vector<RtOffset> expected;
    for (std::size_t at = text.find(u'x'); at != text.npos; at = text.find(u'x', at + 1)) {
        expected.push_back(static_cast<RtOffset>(at));
        // Colour applies to the selection, so each x is selected alone, as the range from its
        // offset to the next.
        rtSetSelection(doc, expected.back(), expected.back() + 1);
        rtmsg::setTextColor(doc, {255, 0, 0});
    }
    rtmsg::selectAll(doc);
    rtmsg::setPointSize(doc, 14);

    for (const auto justification : {RtJustification::Left, RtJustification::Center, RtJustification::Full}) {
        rtmsg::selectAll(doc);
        rtmsg::setJustification(doc, justification);
        // The select-all above was needed for the justification. The selection is emptied again so
        // that no highlighted range is in the picture that is searched for red.
        rtSetSelection(doc, 0, 0);
        rtmsg::display(doc, RtDrawMode::Erase);
        const gfx::Image image = port.image();
        // The mask keeps the top two bits of red and the top bit of green: red must be at least
        // 0xC0 and green below 0x80. So 0xFF4040 counts as ink, while 0xFF9090, a pale edge pixel,
        // and white do not.
        const auto isRed = [&](RtPoint p) { return (image.pixel(p.x, p.y) & 0xC08000) == 0xC00000; };

        std::set<RtOffset> edges;
        for (RtPoint p{0, kArea.top}; p.y < kArea.bottom; ++p.y) {
            for (p.x = kArea.left; p.x < kArea.right; ++p.x) {
                if (!isRed(p)) continue;
                click(p);
                // A click on the left part of a letter puts the caret before it, one on the right
                // part after it. The x at offset 2 may thus give 2 or 3.
                edges.insert(rtGetSelection(doc).begin);
            }
        }
        std::set<RtOffset> sides;
        for (const RtOffset x : expected) sides.insert({x, x + 1});
        // Two limits together: each x must have been hit on its left side at least once, and no
        // red pixel may lead to an offset that isn't beside an x.
        EXPECT_THAT(edges, testing::AllOf(testing::IsSupersetOf(expected), testing::IsSubsetOf(sides)))
            << "justification " << static_cast<int>(justification);
    }
}

TEST_F(WindowControlTest, ClicksChooseTheControlAndTheUnit) {
    // Moved down by 110, the second area spans 120 to 220 vertically. It stays clear of the first,
    // which ends at 110, and inside the port, which is 240 high.
    RtWindowControl other(port, setup(kArea.translated({0, 110})));
    rtmsg::setText(doc, u"one two\rthree");
    // Nothing has been clicked yet, so no control takes the key. The press at (2, 2) lies outside
    // both areas and is refused as well.
    EXPECT_FALSE(key(u'x'));
    EXPECT_FALSE(mouse(Kind::MouseDown, {2, 2}));

    click(before(5));
    click(before(5), 2);
    // In "one two", the word around offset 5 runs from 4 to 7. The triple click below takes the
    // paragraph with its break at 7, hence 0 to 8.
    EXPECT_EQ(rtGetSelection(doc), (RtRange{4, 7}));
    click(before(5), 3);
    EXPECT_EQ(rtGetSelection(doc), (RtRange{0, 8}));
    click(before(5));
    key(RtKeyCode::End, RtKeyModifier::Shift);
    // The end of the line is 7, before the paragraph break, and Shift keeps the other end at 5.
    EXPECT_EQ(rtGetSelection(doc), (RtRange{5, 7}));
    key(RtKeyCode::Home, RtKeyModifier::Command);
    EXPECT_EQ(rtGetSelection(doc), (RtRange{0, 0}));

    // This point is in the second control, so the click moves the focus there and the next key
    // lands in that control's document.
    click({50, 150});
    EXPECT_TRUE(key(u'x'));
    EXPECT_EQ(rtGetText(other.document()), u"x");
}

TEST_F(WindowControlTest, EachNotificationArrivesOnlyUnderItsFlag) {
    // Maps a flag to the notices it adds. The entry for 0 is the baseline, and two flags switch on
    // a pair of notices each.
    const std::map<std::uint32_t, std::set<RtNotice>> switched = {
        {0, {}},
        {RtNotifyFlag::Progress, {RtNotice::Progress}},
        {RtNotifyFlag::Drawing, {RtNotice::DrawingBegins, RtNotice::DrawingEnds}},
        {RtNotifyFlag::LineDrawn, {RtNotice::LineDrawn}},
        {RtNotifyFlag::PageDrawn, {RtNotice::PageDrawn}},
        {RtNotifyFlag::ContainerDrawn, {RtNotice::ContainerDrawn}},
        {RtNotifyFlag::DrawHotSpot, {RtNotice::DrawHotSpot}},
        {RtNotifyFlag::KeyTyped, {RtNotice::KeyTyped}},
        {RtNotifyFlag::AutoScroll, {RtNotice::AutoScroll}},
        {RtNotifyFlag::Click, {RtNotice::Click}},
        {RtNotifyFlag::DoubleClick, {RtNotice::DoubleClick}},
        {RtNotifyFlag::MouseUp, {RtNotice::MouseUp}},
        {RtNotifyFlag::MouseDrag, {RtNotice::MouseDrag}},
        {RtNotifyFlag::MouseMove, {RtNotice::MouseMove}},
        {RtNotifyFlag::PageAreaClick, {RtNotice::PageAreaClick}},
        {RtNotifyFlag::ObjectCall, {RtNotice::ObjectCall}},
        {RtNotifyFlag::Margins, {RtNotice::HorizontalMargins, RtNotice::VerticalMargins}},
        {RtNotifyFlag::HeightChanged, {RtNotice::HeightChanged}},
        {RtNotifyFlag::PasteWanted, {RtNotice::PasteWanted}},
        {RtNotifyFlag::Copied, {RtNotice::Copied}},
    };
    for (const auto& [flag, notices] : switched) {
        // A new control for each flag starts without the focus, so FocusTaken comes up in each
        // round and can stand in the common set below.
        RtWindowControl area(port, setup(kArea.translated({0, 110}), RtControlStyle::AutoScrollV));
        RtDocument& text = area.document();
        RtEmbedRecord object{.kind = static_cast<std::int16_t>(RtEmbedType::Object), .width = 9, .height = 9};
        rtmsg::insertObject(text, object);
        rtmsg::addHotSpot(text, {.name = "GR:1"});
        if (flag != RtNotifyFlag::HeightChanged) rtmsg::setOptions(text, RtOption::RepeatPages);
        rtmsg::setNotifyFlags(text, flag);
        // Building the control and filling it may already have sent notices, so the set is emptied
        // after the flags are in place and before the first event.
        heard.clear();

        mouse(Kind::MouseMove, {100, 125});
        click({100, 125});
        key(u'a');
        mouse(Kind::MouseDown, {100, 125}, 2);
        // At 235 the pointer is below the area's bottom edge of 220, so this drag asks for
        // scrolling as well as for selecting.
        mouse(Kind::MouseMove, {10, 235});
        mouse(Kind::MouseUp, {10, 235});
        rtmsg::selectAll(text);
        rtmsg::cut(text);
        rtmsg::paste(text);
        rtmsg::display(text, RtDrawMode::Copy);
        RtBytes saved;
        rtmsg::saveToMemory(text, saved);

        // These six arrive whatever the flags are. The comparison is for equality, so it fails
        // both when a flag's notice stays away and when a notice turns up without its flag.
        std::set expected{RtNotice::TakesClicks, RtNotice::FocusTaken, RtNotice::TextChanged,
                          RtNotice::KeyDone,     RtNotice::WhoOwns,    RtNotice::WillPaste};
        expected.insert(notices.begin(), notices.end());
        EXPECT_EQ(heard, expected) << "flag " << std::hex << flag;
    }
}

TEST_F(WindowControlTest, ASubDocumentIsOfferedBeforeMeasuringOnlyToAProgramThatAsks) {
    constexpr std::int32_t kOwnWidth = 77;
    // The callback below refers to these two locals, so they are declared before the control and
    // outlive it.
    std::vector<bool> reports; // whether each report came after the engine's measure
    bool measuresFirst = false;
    RtWindowControl area(port, {kArea, kArea, 0, RtOption::FixedPage, [&](RtDocument&, const RtNotification& n) {
                                    if (n.id != RtNotice::MeasureSubref) return 0;
                                    RtEmbedRecord& record = n.as<RtNotification::Record>().record;
                                    reports.push_back(record.measured);
                                    // Answering 1 before the measure means the program has set the
                                    // size itself. A report that comes after the measure gets 0,
                                    // as it has nothing left to decide.
                                    if (record.measured || !measuresFirst) return 0;
                                    record.subref->item().width = kOwnWidth;
                                    return 1;
                                }});
    RtDocument& text = area.document();
    rtmsg::setText(text, u"x");

    for (const std::uint32_t flags : {0u, RtNotifyFlag::MeasureFirst}) {
        measuresFirst = flags != 0;
        rtmsg::setNotifyFlags(text, flags);
        reports.clear();
        // The second round adds another sub-document to the same text. The expected list has the
        // reports of one sub-document, so the older one must not be reported again.
        RtSubref& subref = rtInsertSubref(text, rtNewSubref(), kRtSelection, false, {u"ab"});
        EXPECT_GT(rtGetDocHeight(text), 0);
        // With the flag, two reports come, one before and one after the measure, even though the
        // program supplied the width. Without it, the single report comes afterwards and the width
        // is the engine's own.
        EXPECT_EQ(reports, (measuresFirst ? std::vector{false, true} : std::vector{true})) << flags;
        EXPECT_EQ(subref.item().width == kOwnWidth, measuresFirst) << flags;
    }
}

TEST_F(WindowControlTest, TheProgramsAnswersStopKeysAndClicks) {
    rtmsg::setText(doc, u"one two");
    rtmsg::setNotifyFlags(doc, RtNotifyFlag::KeyTyped | RtNotifyFlag::Click);
    // The press still puts the caret at 1, but an answer of 1 ends the tracking there, so the move
    // to offset 5 is not taken and doesn't stretch the selection.
    answers[RtNotice::Click] = 1;
    mouse(Kind::MouseDown, before(1));
    EXPECT_FALSE(mouse(Kind::MouseMove, before(5)));
    EXPECT_EQ(rtGetSelection(doc), (RtRange{1, 1}));

    // Both answers keep the x out of the text, which stays at 7 units. They differ in what the
    // event call returns: true for Handled, false for PassOn.
    answers[RtNotice::KeyTyped] = RtKeyAnswer::Handled;
    EXPECT_TRUE(key(u'x'));
    answers[RtNotice::KeyTyped] = RtKeyAnswer::PassOn;
    EXPECT_FALSE(key(u'x'));
    EXPECT_EQ(doc.textSize, 7);
}

TEST_F(WindowControlTest, TextThatOutgrowsItsPageTellsItsWholeHeight) {
    rtmsg::setNotifyFlags(doc, RtNotifyFlag::HeightChanged);
    rtSetFocus(&window);
    // The empty document is one line high, which gives the unit for the heights below: after the
    // second Return, three times this.
    const std::int32_t line = rtGetDocHeight(doc);
    for (int lines = 2; lines < 15; ++lines) {
        // Emptied in each round, so that a notice from an earlier Return can't pass for this one.
        heard.clear();
        key(RtKeyCode::Return);
        EXPECT_TRUE(heard.contains(RtNotice::HeightChanged)) << lines;
        EXPECT_EQ(rtGetDocHeight(doc), lines * line);
    }
}

TEST_F(WindowControlTest, ScrollBarsFollowTheTextAndUpScrollsBack) {
    // Stands in for a real scroll bar and keeps the last range it was given. Both numbers start at
    // 0, so a maximum above 0 shows that the control has reported one.
    struct Bar : RtScrollBar {
        void setRange(std::int32_t newValue, std::int32_t newMaximum) override {
            value = newValue;
            maximum = newMaximum;
        }
        void setActive(bool) override {}
        std::int32_t value = 0;
        std::int32_t maximum = 0;
    } bar;
    RtWindowControl area(port, {kArea, kArea, RtControlStyle::VerticalScrollBar | RtControlStyle::AutoScrollV});
    // The control holds a plain pointer, so the bar is declared first and lives longer.
    area.verticalBar = &bar;
    RtDocument& text = area.document();
    rtmsg::setText(text, std::u16string(40, u'\r'));

    rtmsg::scroll(text, rtmsg::Axis::Vertical, rtmsg::ScrollCode::ToEnd);
    EXPECT_GT(bar.maximum, 0);
    EXPECT_EQ(bar.value, bar.maximum);
    rtmsg::scroll(text, rtmsg::Axis::Vertical, rtmsg::ScrollCode::UnitBack);
    EXPECT_LT(bar.value, bar.maximum);
    rtmsg::scroll(text, rtmsg::Axis::Vertical, rtmsg::ScrollCode::TrackPosition, 30);
    // A horizontal scroll to 0 follows so that the check also shows that one axis leaves the
    // other's position alone.
    rtmsg::scroll(text, rtmsg::Axis::Horizontal, rtmsg::ScrollCode::ToPosition, 0);
    EXPECT_EQ(text.scrollPosition.y, 30);
}

} // namespace
} // namespace quillet
