/*
 * Drives the editor window through its toolbars, font boxes, menus, ruler and function keys, and
 * checks both the text and what the controls show for the caret. The toolbar tests read the
 * controls through shownFormat(); the others use the plain editor fixture. Menus, alerts and
 * dialogs open inside the click or command that causes them, so each expectation is set before
 * that step. Several tests reopen the editor to see what was kept.
 */
#include "embed/EmbedTree.h"
#include "model/fields/Fields.h"
#include "model/prefs/Preferences.h"
#include "model/prefs/SettingsFile.h"
#include "platform/kit/Ruler.h"
#include "support/EditorFixture.h"

namespace quillet {
namespace {

class EditToolbarTest : public test::EditorFixture {
protected:
    kit::Toolbar& textBar() { return ui.get<kit::Toolbar>(kTextToolbar); }
    /// "Palatino 12 bold center", as the controls show it.
    std::string shownFormat() {
        // The space between the two boxes is always there, so a caret without a text format, with
        // both boxes empty and no tool down, gives a single space.
        std::string shown = ui.text(kFontBox) + ' ' + ui.text(kFontSizeBox);
        for (const auto& [tool, word] : {std::pair{Tool::Bold, " bold"},
                                         {Tool::Italic, " italic"},
                                         {Tool::AlignLeft, " left"},
                                         {Tool::AlignCenter, " center"}})
            if (textBar().isItemDown(tool)) shown += word;
        return shown;
    }
};

TEST_F(EditToolbarTest, TheControlsChangeTheSelectionAndFollowTheCaret) {
    ui.type("plain");
    ui.press("Return");
    ui.type("fancy");
    ui.press("Shift+Home");
    ui.pick(kFontBox, "Liberation Sans");
    ui.enter(kFontSizeBox, "17");
    ui.press("Return Ctrl+I");
    ui.clickTool(kTextToolbar, Tool::Bold);
    ui.clickTool(kTextToolbar, Tool::AlignCenter);
    ui.expectPopupMenu(Cmd::ColorRed);
    ui.clickTool(kTextToolbar, Tool::Colors);
    EXPECT_EQ(ui.focus(), "First");
    // The five letters of plain take 0 to 5 and the paragraph break takes 5 to 6, so fancy is 6 to
    // 11. The controls must leave this selection and the focus as they were, or the next one would
    // act on something else.
    EXPECT_EQ(text().getSelection(), (TextRange{6, 11}));
    EXPECT_EQ(text().getTextColor(), ColorCode::Red);
    EXPECT_TRUE(textBar().isItemEnabled(Tool::Cut));

    ui.press("End");
    ui.type("!");
    EXPECT_EQ(structure(), "plain|fancy!");
    // The exclamation mark was typed after the formatted word and takes over its format.
    EXPECT_EQ(shownFormat(), "Liberation Sans 17 bold italic center");
    EXPECT_FALSE(textBar().isItemEnabled(Tool::Cut));
    ui.expectPopupMenu(std::nullopt);
    ui.clickTool(kTextToolbar, Tool::Styles);
    EXPECT_TRUE(textBar().itemMenu(Tool::Styles)->isChecked(Cmd::StyleItalic));
    EXPECT_FALSE(textBar().itemMenu(Tool::Styles)->isChecked(Cmd::StylePlain));

    // The first paragraph was outside the selection, so it still has the default format.
    ui.press("Up");
    EXPECT_EQ(shownFormat(), "Palatino 12 left");
    ui.click("Other");
    EXPECT_EQ(shownFormat(), " ");
    EXPECT_FALSE(textBar().isItemEnabled(Tool::Bold));
}

TEST_F(EditToolbarTest, AFontPickedAtTheCaretIsWhatIsTypedNext) {
    ui.type("a");
    ui.enter(kFontBox, "liberation mono");
    ui.press("Return");
    ui.type("b");
    // The range 1 to 2 holds only the b. The font was typed in lower case, but the text stores the
    // name as the font itself spells it.
    text().setSelection(1, 2);
    EXPECT_EQ(text().getFontName(), "Liberation Mono");
}

TEST_F(EditToolbarTest, TheBoxesApplyOnlyRealFontsAndSizesFrom1To99) {
    ui.type("a");
    ui.press("Ctrl+A");
    // A refused entry leaves the format alone, puts the old value back in the box and returns the
    // focus to the text.
    for (const auto& [box, typed] : {std::pair{kFontSizeBox, "00"}, {kFontSizeBox, "0"}, {kFontBox, "No Such Font"}}) {
        ui.enter(box, typed);
        ui.press("Return");
        EXPECT_EQ(shownFormat(), "Palatino 12 left") << typed;
        EXPECT_EQ(ui.focus(), "First");
    }
    ui.enter(kFontSizeBox, "-1a23");
    ui.press("Escape");
    EXPECT_EQ(text().getFontSize(), 12);
    // The box drops the minus and the letter and holds two digits at most: -2a34 leaves 2 and 3,
    // so the size becomes 23. That limit is also what keeps sizes to 99.
    ui.enter(kFontSizeBox, "-2a34");
    ui.press("Return");
    EXPECT_EQ(text().getFontSize(), 23);
}

TEST_F(EditToolbarTest, HidingEveryToolbarHidesTheirPanelAndIsRemembered) {
    editor->doCommand(Cmd::TextToolbar);
    // The equation toolbar is still shown, so the panel stays. It goes with the second command,
    // which hides the last toolbar.
    EXPECT_TRUE(ui.widget("CPanelToolbar").isShown());
    editor->doCommand(Cmd::EquationToolbar);
    reopen();
    EXPECT_FALSE(editor->widget("CPanelToolbar").isShown());
    editor->doCommand(Cmd::EquationToolbar);
    EXPECT_TRUE(ui.widget(kEquationToolbar).isOnScreen());
}

TEST_F(EditToolbarTest, ADockedEditorWorksWithItsHostsToolbars) {
    struct Host : VEditWin {
        using VEditWin::VEditWin;
        MRefPtr<MObservable> getEditedObject() const override { return nullptr; }
    };
    test::addResource("Host.window.json", R"({"window": "main", "size": [600, 300],
        "column": [{"include": "EditToolbars"}, {"panel": "Pane", "grow": 1}]})");
    // The guest's layout has no toolbars of its own, so the clicks below can only reach those of
    // the host.
    test::addResource("Guest.window.json", R"({"window": "document", "column": [{"richText": "Text", "grow": 1}]})");
    editor->close();
    Host& host = openWindow<Host>("Host");
    Host& guest = makeWindow<Host>("Guest");
    host.panel("Pane").dock(guest.window());
    guest.loadAreaText(guest.richText("Text"), nullptr, {kDefaultFontName, 10});
    ui.click("Text");
    ui.pick(kFontSizeBox, "24");
    choose(Tool::GreekLetters, "VPlGrekL", u"pi");
    ui.type("r");
    const auto typed = guest.richText("Text").getText();
    EXPECT_EQ(typed->getPlainText(), u"πr");
    EXPECT_EQ(shownFormat(), "Palatino 24 left");
    EXPECT_GT(guest.widget("Text").size().height, 100);
    // The edit counts for the window that owns the text, not for the one that lends its toolbars.
    EXPECT_TRUE(guest.isModified());
    EXPECT_FALSE(host.isModified());
}

using EditWinTest = test::EditorFixture;

TEST_F(EditWinTest, VariableNamesShowsEachFieldByNameAndThenItsValueAgain) {
    insertCalcField(text(), "v1", u"\\v\\o1\\v", EmbedDisplayMode::Value, [](const MString&) { return MString("7"); });
    const CalcFieldHandle field = collectCalcFields(text()).at(0);
    // Looks up the item and its text at each call, so it follows the field when the command
    // switches its mode.
    const auto shown = [&] { return getEmbedItemText(*field.text, *field.object, getEmbedItemIndex(*field.object)); };
    ASSERT_EQ(shown(), u"7");

    editor->doCommand(Cmd::VariableNames);
    EXPECT_EQ(getCalcFieldMode(field), EmbedDisplayMode::RenderedSource);
    const std::u16string name = shown();
    EXPECT_NE(name.find(u'v'), std::u16string::npos) << "the variable's name";
    EXPECT_EQ(name.find(u'\\'), std::u16string::npos) << "not its stored markup";
    editor->doCommand(Cmd::VariableNames);
    EXPECT_EQ(shown(), u"7");
}

TEST_F(EditWinTest, ClosingAsksOnlyAboutChangesAndNeverLosesThem) {
    constexpr const char* kQuestion = "Do you want to save changes";
    // Selecting, copying, a cut that is undone, and switching what is displayed leave the content
    // as it was, so none of them counts as a change.
    ui.press("Ctrl+A Ctrl+C Ctrl+X Ctrl+Z Left");
    editor->doCommand(Cmd::TextMarks);
    editor->doCommand(Cmd::VariableNames);
    EXPECT_FALSE(editor->isModified());

    ui.type("kept");
    ui.expectAlert(kQuestion, "Cancel");
    EXPECT_FALSE(editor->requestClose());
    // Answering Yes must not close the window when the save fails, or the typed text would be
    // gone.
    editor->canSave = false;
    ui.expectAlert(kQuestion, "Yes");
    EXPECT_FALSE(editor->requestClose());
    editor->canSave = true;
    ui.expectAlert(kQuestion, "Yes");
    EXPECT_TRUE(editor->requestClose());

    reopen();
    ui.type(" lost");
    ui.expectAlert(kQuestion, "No");
    EXPECT_TRUE(editor->requestClose());

    reopen();
    // With auto-save on no alert is expected: closing saves without a question. The stored text
    // then has the saved words but not the one refused with No.
    useTitleFile("Quillet\neditor auto-save = true\n");
    ui.type(" unasked");
    EXPECT_EQ(VEditWin::findEditingWindow(*stored, "SampleEditor"), editor);
    EXPECT_TRUE(editor->requestClose());
    EXPECT_EQ(stored->getPlainText(), "kept unasked");
    EXPECT_EQ(VEditWin::findEditingWindow(*stored), nullptr);
}

TEST_F(EditWinTest, FunctionKeysPasteTheirMacros) {
    MacroFile{}.setFormattedText(5105, *dbNew<MFormattedText>("five "));
    MacroFile{}.setFormattedText(5117, *dbNew<MFormattedText>("seventeen"));
    // F6 has no macro here, so pressing it must not even mark the text as modified. Macro 5105
    // belongs to F5, and 5117, twelve further on, to Shift+F5.
    ui.press("F6");
    EXPECT_FALSE(editor->isModified());
    ui.press("F5 Shift+F5");
    EXPECT_EQ(structure(), "five seventeen");
    EXPECT_TRUE(editor->isModified());
}

TEST_F(EditWinTest, TheRulerShowsAndSetsTheParagraphsTabs) {
    editor->doCommand(Cmd::Ruler);
    ui.type("a");
    auto& ruler = ui.get<kit::Ruler>("CPanelRuler");
    // Takes the left edge of the text from canvas to screen to ruler coordinates, so that a click
    // 144 to its right sets a tab 144 into the text. The caret must land there after Tab, give or
    // take 2.
    const int textLeft = ruler.fromScreen(editor->first.canvas().toScreen({CRichText::kDefaultInset, 0})).x;
    ui.clickAt("CPanelRuler", {textLeft + 144, ruler.size().height - 4});
    ui.press("Tab");
    EXPECT_NEAR(editor->first.getCaretRect().left - CRichText::kDefaultInset, 144, 2);
    ui.click("Second");
    EXPECT_TRUE(ruler.paragraph()->tabs.empty());
}

TEST_F(EditWinTest, FieldsAreInsertedWithTheirPlaceholders) {
    for (const Cmd command : {Cmd::InsertPageNumber, Cmd::InsertChapterNumber}) editor->doCommand(command);
    EXPECT_EQ(structure(), "72<#>73<99>");
}

} // namespace
} // namespace quillet
