/*
 * Works a text control inside a real window with typed keys, clicks and drags, and compares its
 * text, selection and pixels. Kit events pass through the event hook to rtHandleEvent, which
 * changes the document and draws on the port of the area; the area's own redraws go through
 * rtmsg::display. Images are taken with the caret erased wherever blinking could spoil a
 * comparison.
 */
#include "platform/gfx/ImagePort.h"
#include "platform/kit/Canvas.h"
#include "richtext/control/Events.h"
#include "richtext/control/WindowControl.h"
#include "richtext/control/messages/Editing.h"
#include "richtext/control/messages/State.h"
#include "richtext/control/messages/Subdocuments.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Memory.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/selection/Caret.h"
#include "richtext/selection/Selection.h"
#include "support/RtFixture.h"
#include "support/WindowDriver.h"

namespace quillet {
namespace {

/// A text in a window of the kit, worked with real mouse and key events.
class RealWindowTest : public testing::Test {
protected:
    // Leaves a border of 3 pixels inside the 240 x 100 area.
    static constexpr RtRect kArea{3, 3, 237, 97};

    RealWindowTest() {
        area.setRect({0, 0, 240, 100});
        area.onDraw([this](gfx::Port&, const RtRect& part) { rtmsg::display(doc, RtDrawMode::Erase, part); });
        // An event that has no counterpart in the engine, or that the engine does not handle,
        // gives false.
        kit::setEventHook([](kit::Message& message) {
            const auto event = rtEventFromKit(message);
            return event && rtHandleEvent(*event);
        });
        window.resize({240, 100});
        window.show();
        user.settle();
        area.setFocus();
        // The click goes through the hook like a user's own, so the control is active and has its
        // caret before a test starts.
        user.clickAt("Text", {200, 60});
    }
    // The hook is set for the kit and not for this window, so it has to be removed or it would
    // stay in place after the test.
    ~RealWindowTest() override { kit::setEventHook({}); }

    // A point on the left edge of the character at half its height, so that a click there sets the
    // caret in front of it.
    RtPoint before(RtOffset offset) {
        const RtRect rect = rtGetCharRect(doc, offset, true).rect;
        return {rect.left, rect.center().y};
    }
    // The cast is to a reference, so an area that does not draw into an image ends the test with
    // an exception.
    gfx::Image pixels() { return dynamic_cast<gfx::ImagePort&>(area.port()).image(); }
    gfx::Image pixelsWithoutCaret() {
        rtEraseCaret(doc);
        return pixels();
    }
    /// Whether what the edits left on the screen is what a drawing from scratch shows.
    bool screenIsUpToDate() {
        // The image has to be taken before the area is invalidated, since the redraw replaces what
        // the edits had left. A selection stays highlighted in both images.
        const gfx::Image shown = pixelsWithoutCaret();
        area.invalidate();
        area.drawNow();
        return pixelsWithoutCaret() == shown;
    }

    // The members depend on those above them: the control draws on the area's port, the area
    // belongs to the window, and all need the engine. They are destroyed in the reverse order.
    test::RtEngine engine{test::RtEngine::Fonts::Real};
    test::WindowDriver user;
    kit::Window window;
    kit::RichTextArea& area = window.add<kit::RichTextArea>("Text");
    // The notification function answers true to TakesClicks and false to anything else.
    RtWindowControl control{area.port(),
                            {kArea, kArea, RtControlStyle::AutoScrollV, RtOption::FixedPage,
                             [](RtDocument&, const RtNotification& n) { return n.id == RtNotice::TakesClicks; }}};
    RtDocument& doc = control.document();
};

TEST_F(RealWindowTest, TextAndPixelsFollowTypingSelectingCuttingPastingAndUndo) {
    const gfx::Image blank = pixelsWithoutCaret();
    user.type("caf");
    user.compose(u"é");
    user.type(u" α ray");
    EXPECT_EQ(rtGetText(doc), u"café α ray");
    const gfx::Image typed = pixelsWithoutCaret();
    EXPECT_FALSE(typed == blank);
    EXPECT_TRUE(screenIsUpToDate());

    user.drag("Text", before(4), "Text", before(10));
    // "café" fills 0 to 4, so the drag covers the six characters of " α ray" up to the end of the
    // text.
    EXPECT_EQ(rtGetSelection(doc), (RtRange{4, 10}));
    EXPECT_FALSE(pixels() == typed);
    EXPECT_TRUE(screenIsUpToDate());
    user.doubleClickAt("Text", before(2));
    // The double click takes the word without the space after it.
    EXPECT_EQ(rtGetSelection(doc), (RtRange{0, 4}));
    EXPECT_TRUE(screenIsUpToDate());

    rtmsg::cut(doc);
    EXPECT_TRUE(screenIsUpToDate());
    user.press("End Return");
    rtmsg::paste(doc);
    EXPECT_EQ(rtGetText(doc), u" α ray\rcafé");
    EXPECT_TRUE(screenIsUpToDate());

    // Paste, Return and cut are three steps, taken back in this order.
    for (int i = 0; i < 3; ++i) rtmsg::undo(doc);
    // End drops any selection, whose highlight would make the pixels differ from those of the
    // typed text.
    user.press("End");
    EXPECT_EQ(rtGetText(doc), u"café α ray");
    EXPECT_TRUE(pixelsWithoutCaret() == typed);
}

TEST_F(RealWindowTest, TheCaretBlinksAndLeavesNoTrace) {
    user.type("abc");
    const gfx::Image text = pixelsWithoutCaret();
    for (const bool shown : {true, false, true}) {
        // rtIdle drives the blinking, so it has to be called on each try. Pixels that differ from
        // the bare text mean that the caret is showing.
        user.waitUntil([&] {
            rtIdle();
            return (pixels() == text) != shown;
        });
    }
    user.press("Left Left Home");
    rtSetFocus(nullptr);
    // This reads the pixels without erasing the caret first, so a caret left behind at any place
    // passed would be seen.
    EXPECT_TRUE(pixels() == text);
}

TEST_F(RealWindowTest, CtrlArrowsMoveByWordsAndShiftExtends) {
    user.type("one two three");
    user.press("Ctrl+Left");
    // The words start at 0, 4 and 8. Ctrl+Left goes from the end, 13, to the start of "three".
    EXPECT_EQ(rtGetSelection(doc), (RtRange{8, 8}));
    user.press("Ctrl+Left Ctrl+Left");
    EXPECT_EQ(rtGetSelection(doc), (RtRange{0, 0}));
    user.press("Ctrl+Right");
    EXPECT_EQ(rtGetSelection(doc), (RtRange{4, 4}));
    user.press("Ctrl+Shift+Right");
    EXPECT_EQ(rtGetSelection(doc), (RtRange{4, 8}));
}

TEST_F(RealWindowTest, ArrowsEnterAndLeaveASubdocument) {
    user.type("ab");
    RtEmbedRecord record{.position = 1, .text = u"x"};
    RtSubref& inner = rtmsg::insertSubref(doc, record, RtDrawMode::Best);
    // From 0 the first Right goes to 1, in front of the subdocument, and the second goes into it.
    user.press("Home Right Right");
    EXPECT_EQ(doc.currentSubref, &inner);
    user.type("y");
    // rtGetText reads the current subdocument, not the main text.
    EXPECT_EQ(rtGetText(doc), u"yx");
    EXPECT_TRUE(screenIsUpToDate());
    // The caret stands between y and x: one step passes x, the next leaves the subdocument.
    user.press("Right Right");
    user.type("!");
    // In the main text the subdocument is the single character \7, and the caret came out behind
    // it.
    EXPECT_EQ(rtGetText(doc), u"a\7!b");
    EXPECT_TRUE(screenIsUpToDate());
}

TEST_F(RealWindowTest, AFailureWhileTypingIsReportedAndTheProgramGoesOn) {
    user.type("ab");
    RtMemoryGlobals& memory = rtMemoryGlobals();
    // An allocator that gives nothing makes the next key fail for lack of memory. It is set back
    // right after the key, because these settings are global.
    memory.systemAllocator = [](std::size_t) -> void* { return nullptr; };
    // The alert is announced before the key that raises it.
    user.expectAlert("could not complete");
    user.type("x");
    memory.systemAllocator = nullptr;
    EXPECT_EQ(user.alerts().size(), 1U);
    EXPECT_FALSE(window.isClosed());
}

} // namespace
} // namespace quillet
