/*
 * Drives the rich text widgets as a user would, with keys, clicks, toolbar choices and drops, and
 * then checks the text, the tree structure, the scroll position or the pixels. The first group
 * works on an editor window with two text areas, whose edits reach the stored text only on saving
 * or detaching. The second group opens a small window of its own, where a panel or controller
 * shares a scroll panel with its owner and talks to it through events. Handlers and expected
 * dialogs must be in place before the input that sets them off.
 */
#include "commands/graphics/VGfxImp.h"
#include "embed/ui/CRichTextPanel.h"
#include "embed/ui/CTextPanelController.h"
#include "embed/ui/RichTextField.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/graphics/GraphicRef.h"
#include "model/text/Links.h"
#include "platform/gfx/ImageFile.h"
#include "richtext/control/WindowControl.h"
#include "support/Builders.h"
#include "support/EditorFixture.h"
#include "support/Pixels.h"

namespace quillet {
namespace {

class RichTextTest : public test::EditorFixture {};

TEST_F(RichTextTest, ANestedEquationIsTypedSavedAndReopenedWithTheSameStructureAndImage) {
    ui.type("A=");
    // The answers to the choice and the dialog are set up first, because both come up during the
    // toolbar click that follows them.
    expectChoice("VPlMatrx", u"Matrix");
    ui.expectDialog("VTableEd", [&] {
        ui.enter("STedRowNum", "1");
        ui.enter("STedColNum", "2");
        ui.click("CPButOK");
    });
    ui.clickTool(kEquationToolbar, Tool::Matrices);
    // The caret stays inside what was inserted, so the root goes into the matrix's first cell and
    // the fraction into the root.
    choose(Tool::Fractions, "VPlFract", u"Square root");
    choose(Tool::Fractions, "VPlFract", u"Fraction");
    ui.type("x+1");
    // Moves from the numerator to the denominator.
    ui.press("Down");
    ui.type("2");
    const std::string typed = structure();
    // The second cell, 113, is empty because nothing was typed there.
    EXPECT_NE(typed.find("102<113<4<2<<x+1>|<2>>>>113<>>"), std::string::npos) << typed;
    ui.click("First");
    const gfx::Image shown = pixels();

    ASSERT_TRUE(editor->save());
    const auto reread = dbNew<MFormattedText>();
    // The bytes are only a view into the stored text, which must therefore live until they have
    // been handed to the new one. Going through the bytes makes sure that the reopened text owes
    // nothing to objects in memory.
    const ByteSpan bytes = stored->getStoredBytes();
    reread->setStoredBytes(bytes, stored->getPackingMode());
    stored = reread;
    reopen();
    EXPECT_EQ(structure(), typed);
    EXPECT_TRUE(test::sameImage(pixels(), shown));
}

TEST_F(RichTextTest, AnAreaFollowsItsTextsHeightTellsItsParentAndKeepsTheCaretInView) {
    auto& panel = ui.get<kit::ScrollPanel>("Panel");
    int told = 0;
    panel.on(kTextHeightChanged, [&] { ++told; });
    // The height of the empty area, to which it must shrink back once all text is deleted.
    const int least = editor->first.canvas().size().height;
    for (int line = 0; line < 25; ++line) ui.press("x Return");
    EXPECT_NEAR(editor->first.canvas().size().height, editor->first.getContentHeight(), 1);
    // One call for each of the 25 Returns; the letters between them do not change the height.
    EXPECT_EQ(told, 25);
    EXPECT_GT(panel.scrollPosition().y, 0);
    // The caret is given in the canvas's coordinates, so the canvas's corner is added to compare
    // it with the visible part of the panel.
    EXPECT_TRUE(
        panel.visibleRect().contains(editor->first.getCaretRect().center() + editor->first.canvas().rect().topLeft()));
    ui.press("Ctrl+A Backspace");
    EXPECT_NEAR(editor->first.canvas().size().height, least, 1);
}

TEST_F(RichTextTest, AFixedHeightUndoesTheKeyThatOverflows) {
    editor->first.setFixedHeight();
    ui.type("one");
    ui.press("Return");
    // The whole Return is taken back, so no empty second line stays in the text.
    EXPECT_EQ(text().getPlainText(), "one");
}

TEST_F(RichTextTest, KeysFollowTheFocus) {
    ui.type("a<b");
    ui.click("Second");
    ui.type("c");
    ui.enter("Other", "d");
    // An ordinary field has the keyboard now, so neither the text engine nor the editor may still
    // name a text area as focused.
    EXPECT_EQ(rtGetFocus(), nullptr);
    EXPECT_EQ(editor->focusedTextWidget(), nullptr);
    editor->first.requestFocus();
    ui.settle();
    ui.type("!");
    EXPECT_EQ(text().getPlainText(), "a<b!");
    EXPECT_EQ(editor->second.getText()->getPlainText(), "c");
    EXPECT_EQ(ui.text("Other"), "d");
    // The typing went into the area's own text; nothing has been saved yet.
    EXPECT_EQ(stored->getTextLength(), 0);
}

TEST_F(RichTextTest, CtrlArrowsMoveByWordsRatherThanGoingToTheWindowAsCommandKeys) {
    ui.type("one two three");
    // From the end this goes to the start of "three". Later, three steps left pass the starts of
    // "Xthree", "two" and "one", and one step right comes back to the start of "two".
    ui.press("Ctrl+Left");
    ui.type("X");
    EXPECT_EQ(text().getPlainText(), "one two Xthree");
    ui.press("Ctrl+Left Ctrl+Left Ctrl+Left Ctrl+Right");
    ui.type("Y");
    EXPECT_EQ(text().getPlainText(), "one Ytwo Xthree");
}

TEST_F(RichTextTest, ControlTabAsksForTheNextAreaAndNothingElse) {
    int asked = 0;
    editor->first.canvas().on(kNextArea, [&] { ++asked; });
    ui.press("Meta+Tab");
    EXPECT_EQ(asked, 1);
    // The key must neither put a tab into the text nor change its style.
    EXPECT_EQ(text().getTextLength(), 0);
    EXPECT_EQ(text().getTextStyle(), TextStyle::Plain);
}

TEST_F(RichTextTest, AReadOnlyAreaTakesNoKeyCommandOrDrop) {
    editor->first.setReadOnly(true);
    editor->first.attachText(dbNew<MFormattedText>("fixed"));
    ui.settle();
    ui.type("a+");
    // Selects all, then tries bold and cut, so both a change of style and a change of text would
    // show.
    ui.press("Ctrl+A Ctrl+B Ctrl+X");
    ui.dropText("First", {5, 5}, "dropped");
    EXPECT_EQ(text().getPlainText(), "fixed");
    EXPECT_EQ(text().getTextStyle(), TextStyle::Plain);
    EXPECT_FALSE(editor->isModified());
}

TEST_F(RichTextTest, DroppedTextArrivesAtTheMouseAsOneUndoStep) {
    ui.type("ab");
    // The carriage return and line feed count as one break, and the control character 7 is
    // dropped. The point lies to the right of "ab", so the text is added at its end.
    ui.dropText("First", {200, 10}, "one\r\ntwo\7\nthree");
    EXPECT_EQ(structure(), "abone|two|three");
    ui.press("Ctrl+Z");
    EXPECT_EQ(structure(), "ab");
}

TEST_F(RichTextTest, AHandlerMayDetachTheTextThatIsBeingTypedInto) {
    // Runs while the key is still being handled. The plus sign is already in the text and is
    // written back on detaching; the b that follows finds no text to go into.
    editor->first.canvas().on(kTextChanged, [&] { editor->first.detachText(stored.get()); });
    ui.type("+b");
    EXPECT_FALSE(editor->first.hasText());
    EXPECT_EQ(stored->getPlainText(), "+");
}

TEST_F(RichTextTest, AReplacedGraphicIsLaidOutAgainWhereverItIsOpen) {
    test::TestBank bank{pathOf("Art.BOK")};
    bank.add({.text = " "});
    // The text must belong to a document, because the picture is kept in that document's resource
    // manager.
    stored = bank.node(1, 1, 1)->getQuestion()->getText();
    const auto blackFile = [](gfx::Size size) {
        return gfx::writeImage(gfx::Image{size, gfx::kBlackPixel}, gfx::ImageEncoding::Png);
    };
    GraphicRef graphic(bank.document->getResourceManager(), {});
    graphic.setImageData(blackFile({96, 48}), {96, 96});
    insertGraphicReference(*stored, *graphic.getGraphicResource(), GraphicPlacement::Inline);
    reopen();
    const int before = editor->first.getContentHeight();
    // Same width but ten times the height, 480 instead of 48 pixels, so the text must grow by far
    // more than the 200 asked for.
    graphic.getGraphicResource()->setFromImageData(blackFile({96, 480}), {96, 96});
    remeasureOpenTexts(graphic.getName());
    EXPECT_GT(editor->first.getContentHeight(), before + 200);
}

TEST_F(RichTextTest, ALinkSurvivesSavingAndReopening) {
    ui.type("see here");
    text().setSelection(4, 8);
    const auto link = dbNew<LinkText>();
    link->setPlainText("A note");
    ASSERT_TRUE(insertLink(text(), *link));
    editor->save();
    reopen();
    ASSERT_EQ(countLinks(text()), 1);
    // A selection inside "here", shorter than the link itself, must be enough to find it.
    text().setSelection(5, 6);
    ASSERT_TRUE(getLinkAtSelection(text()));
    EXPECT_EQ(getLinkAtSelection(text())->getPlainText(), "A note");
}

/// The hosts that share a scrolling panel with its owner.
class PanelTest : public test::ModelFixture {
protected:
    // The window description and the registered widgets must both be there before the window
    // opens, since the description refers to the field's procedure by name.
    PanelTest() {
        test::addResource("Hosts.window.json", R"({"size": [240, 160], "column": [
            {"scroll": "Page", "grow": 1},
            {"canvas": "Word", "frame": true, "height": 20, "grow": 0, "proc": "richTextFieldProc"},
            {"field": "Next"}]})");
        registerRichTextWidgets();
        openWindow<VWindow>("Hosts");
        ui.settle();
    }
    kit::ScrollPanel& page() { return ui.get<kit::ScrollPanel>("Page"); }
    void typeLines(int count) {
        // Each round adds two characters, the letter and the line break, and one line of height.
        for (int line = 0; line < count; ++line) ui.press("x Return");
    }

    test::WindowDriver ui;
};

TEST_F(PanelTest, APanelsTextStaysInItsRectanglesAsksForRoomAndScrolls) {
    page().setContentSize({200, 1000});
    CRichTextPanel editor{page()};
    int asked = 0;
    page().on(kTextHeightChanged, [&] {
        ++asked;
        // The owner makes the room: it sets a rectangle with the same left and right edges, 40 and
        // 40 + 120 = 160, but as high as the content now is.
        editor.placeOverRect(gfx::Rect::at({40, 400}, {120, editor.getContentHeight()}));
    });
    // Setting the character to zero swallows it, so of "#!" only the exclamation mark arrives.
    page().on(kCharacterTyped, [](char16_t& typed) { typed = typed == u'#' ? 0 : typed; });
    editor.placeOverRect({40, 400, 160, 420});
    editor.attachText(dbNew<MFormattedText>("far down"));
    ui.clickAt("Page", {150, 405});
    ui.type("#!");
    EXPECT_EQ(editor.getText()->getPlainText(), "far down!");
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(editor.containsPoint({40, 400}));
    // The left and top edges belong to the area, the right edge does not.
    EXPECT_FALSE(editor.containsPoint({160, 400}));

    typeLines(15);
    EXPECT_EQ(asked, 15);
    EXPECT_TRUE(page().visibleRect().contains(editor.getCaretRect()));
    EXPECT_TRUE(editor.containsPoint(editor.getCaretRect().center()));

    // As over a page break.
    editor.setAreaRects({{40, 400, 160, 450}, {40, 700, 160, 900}});
    // The first rectangle is only 50 high, too little for the lines typed, so the text runs on and
    // the caret lands in the second.
    EXPECT_GT(editor.getCaretRect().top, 700);
    editor.detachText();
    ui.settle();
    EXPECT_TRUE(test::inkBounds(dynamic_cast<gfx::ImagePort&>(page().port()).image()).isEmpty());
}

TEST_F(PanelTest, AControllersPanelGrowsAndScrollsWithItsText) {
    CTextPanelController editor{page()};
    char16_t commandKey = 0;
    page().on(kCommandKey, [&](char16_t key) { commandKey = key; });
    // Attaching null still gives a text that can be typed into, as the length below shows.
    editor.attachText(nullptr);
    ui.click("Page");
    typeLines(20);
    ui.press("Ctrl+S");
    EXPECT_EQ(commandKey, u's');
    // Twenty lines of two characters each.
    EXPECT_EQ(editor.getTextLength(), 40);
    EXPECT_EQ(page().contentSize().height, editor.getContentHeight());
    EXPECT_GT(page().scrollPosition().y, 0);
    EXPECT_TRUE(page().visibleRect().contains(editor.getCaretRect()));
}

TEST_F(PanelTest, AFieldEditsOneLineAndLeavesTabToItsWindow) {
    kit::Widget& word = ui.widget("Word");
    setRichTextFieldText(word, u"naïve");
    ui.clickAt("Word", {150, 10});
    // Return does nothing in a single line. The last letter is copied and pasted twice at the end,
    // and undo takes back one paste, which leaves one extra e.
    ui.press("Return Shift+Left Ctrl+C End Ctrl+V Ctrl+V Ctrl+Z");
    EXPECT_EQ(getRichTextFieldText(word), u"naïvee");
    ui.type(std::string(60, 'm'));
    const CRichTextWidget& field = *CRichTextWidget::of(&word);
    // Sixty wide letters do not fit, so the field must have scrolled sideways to keep the caret
    // inside.
    EXPECT_TRUE(field.containsPoint(field.getCaretRect().center())) << testing::PrintToString(field.getCaretRect());
    ui.press("Tab");
    EXPECT_EQ(ui.focus(), "Next");
}

} // namespace
} // namespace quillet
