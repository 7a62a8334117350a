/*
 * Works the main window's toolbars and palettes on a question that is edited in place on a test's
 * page. The fixture writes a test with one question, opens it and puts the caret at the end of the
 * question's text; each test then types and clicks from there. Saving goes through closing and
 * reopening the test, so what is compared afterwards was read from the file. TearDown quits the
 * program, and that may raise a question about unsaved changes.
 */
#include "embed/EmbedTree.h"
#include "embed/Symbols.h"
#include "model/prefs/Preferences.h"
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"
#include "platform/kit/Palette.h"
#include "platform/kit/Toolbar.h"
#include "shell/toolbar/EditToolbar.h"
#include "shell/toolbar/VPaletteWindow.h"
#include "support/AppFixture.h"
#include "support/EditorFixture.h"
#include "windows/test/VExamWin.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

/// The toolbars and palettes of the main window, worked on a question that is edited in place on a test's page.
class QuestionOnThePageTest : public test::AppFixture {
protected:
    void SetUp() override {
        // Set before a window opens, because the tests click on the equation toolbar.
        setPreference(Pref::ShowEquationToolbar, 1);
        test::TestExam exam{pathOf("Algebra.tst")};
        exam.add({.text = "Simplify", .answers = {"*1", "2"}});
        exam.close();
        path_ = exam.path;
        editFirstQuestion();
    }
    void TearDown() override { quit(); }

    /// With the caret at the end of its text.
    void editFirstQuestion() {
        // The cast to a reference throws if the path opens as another kind of window, which ends
        // the test at once. Selecting the question comes before the double click that starts
        // editing it.
        dynamic_cast<VExamWin&>(open(path_)).selectQuestionAt(1);
        ui.doubleClickAt("SPanl1", kQuestionText);
        ui.press("Ctrl+End");
    }
    void saveAndReopen() {
        // Escape leaves the editing in place before the menu and the close button are used.
        ui.press("Escape");
        ui.chooseMenu(Cmd::Save);
        ui.click("CPButCloseExam");
        ui.settle();
        editFirstQuestion();
    }
    MRefPtr<MFormattedText> storedText() const {
        return documentWindow<VExamWin>().getQuestionNodeAt(1)->getQuestion()->getText();
    }
    void choose(Tool button, const std::string& palette, std::u16string_view tip) {
        // The handler runs when the click below opens the palette, so it must be in place first.
        // It returns at the first cell with this tip, and the failure is reached only when no cell
        // has it.
        ui.expectDialog(palette, [this, tip] {
            const auto& grid = ui.get<kit::Palette>("Palette");
            for (int cell = 0; cell < grid.cellCount(); ++cell)
                if (grid.item(cell).tip.units() == tip) return ui.clickPaletteCell("Palette", cell);
            ADD_FAILURE() << "no cell " << MString{tip}.toUtf8();
        });
        ui.clickTool(kEquationToolbar, button);
    }
    // Needs a text that has the focus, so it can be called only while the question is being
    // edited.
    RtDocument& editedDocument() const { return *documentWindow<VExamWin>().focusedTextWidget()->document(); }
    /// "Palatino 12 bold center", as the controls show the caret's format.
    std::string shownFormat() const {
        const auto& bar = ui.get<kit::Toolbar>(kTextToolbar);
        std::string shown = ui.text(kFontBox) + ' ' + ui.text(kFontSizeBox);
        for (const auto& [tool, word] : {std::pair{Tool::Bold, " bold"},
                                         {Tool::Italic, " italic"},
                                         {Tool::AlignLeft, " left"},
                                         {Tool::AlignCenter, " center"}})
            if (bar.isItemDown(tool)) shown += word;
        return shown;
    }

    // A spot on the page panel that falls on the question's text. It depends on the page layout
    // and has to move with it.
    static constexpr gfx::Point kQuestionText{180, 84};
    MString path_;
};

TEST_F(QuestionOnThePageTest, TheFormatControlsFollowTheCaretAndTypingGoesOnInTheText) {
    const std::string plain = shownFormat();
    ui.type(" this");
    // Selects the four letters of this, without the space typed before it.
    ui.press("Shift+Left Shift+Left Shift+Left Shift+Left");
    ui.pick(kFontBox, "Liberation Sans");
    EXPECT_EQ(ui.focus(), "SPanl1");
    ui.enter(kFontSizeBox, "18");
    ui.press("Return");
    ui.clickTool(kTextToolbar, Tool::Bold);
    ui.clickTool(kTextToolbar, Tool::AlignCenter);
    ui.press("End");
    ui.type(":");
    EXPECT_EQ(shownFormat(), "Liberation Sans 18 bold center");
    ui.press("Home");
    // Font, size and bold apply to the selected word, but alignment applies to the whole
    // paragraph. The start of the line keeps its old format and only changes from left to center.
    EXPECT_EQ(shownFormat(), plain.substr(0, plain.find(" left")) + " center");

    saveAndReopen();
    const auto text = storedText();
    EXPECT_EQ(text->getPlainText(), u"Simplify this:");
    // In Simplify this: the range 9 to 14 holds the formatted word and the colon typed after it,
    // and 0 to 8 holds the untouched first word.
    text->setSelection(9, 14);
    EXPECT_EQ(text->getFontName(), "Liberation Sans");
    EXPECT_EQ(text->getFontSize(), 18);
    EXPECT_TRUE(text->getTextStyle(true) & TextStyle::Bold);
    text->setSelection(0, 8);
    EXPECT_FALSE(text->getTextStyle() & TextStyle::Bold);
}

TEST_F(QuestionOnThePageTest, AFractionWithAGreekLetterAndARootInItsDenominatorSurvivesSaving) {
    ui.type(" y=x+1");
    ui.press("Shift+Left Shift+Left Shift+Left");
    choose(Tool::Fractions, "VPlFract", u"Fraction");
    ui.press("Down");
    choose(Tool::GreekLetters, "VPlGrekL", u"alpha");
    choose(Tool::Fractions, "VPlFract", u"Square root");
    ui.type("2");
    constexpr const char* kTyped = "Simplify y=2<<x+1>|<α4<2>>>";
    EXPECT_EQ(test::textStructure(editedDocument()), kTyped);

    saveAndReopen();
    // Reads the text stored in the reopened question, not the one on screen.
    EXPECT_EQ(test::textStructure(*FormattedTextAccess{storedText()}), kTyped);
}

TEST_F(QuestionOnThePageTest, TheFirstAndLastCellOfEveryPaletteInsertWhatTheyStandFor) {
    ui.press("Ctrl+A Backspace");
    for (const kit::Id button : ui.get<kit::Toolbar>(kEquationToolbar).itemIds()) {
        const auto palette = makePaletteWindow(button.as<Tool>());
        if (!palette) continue;
        const std::string name = palette->getName();
        // The items are copied because this window is closed again before the click opens the
        // palette under the same name.
        const std::vector<std::u16string> items = palette->items();
        palette->close();
        for (const int cell : {0, static_cast<int>(items.size()) - 1}) {
            const std::u16string& item = items[static_cast<std::size_t>(cell)];
            SCOPED_TRACE(name + ' ' + MString{item}.toUtf8());
            ui.expectDialog(name, [&] { ui.clickPaletteCell("Palette", cell); });
            // Names with a tilde are symbols on any button. Plain numbers are character codes on
            // the buttons up to OtherSymbols and template or fence codes on those after it, so
            // this relies on the enum's order.
            const bool symbol = item[0] == u'~' || button.as<Tool>() <= Tool::OtherSymbols;
            const int code = symbol && item[0] == u'~' ? symbolCodeForName(item) : std::stoi(MString{item}.toUtf8());
            if (!symbol && isMatrixCode(static_cast<TemplateCode>(code)))
                ui.expectDialog("VTableEd", [&] { ui.click("CPButOK"); });
            ui.clickTool(kEquationToolbar, button);

            RtDocument& doc = editedDocument();
            if (const RtTextScope root{doc}; symbol) {
                EXPECT_EQ(rtGetText(doc), std::u16string(1, static_cast<char16_t>(code)));
            } else if (button.as<Tool>() == Tool::Fences && code >= 0) {
                EXPECT_EQ(static_cast<int>(getEmbedDelimiters(getNthChildEmbed(doc, nullptr, 1))), code);
            } else {
                const auto type = static_cast<TemplateCode>(code);
                EXPECT_EQ(getEmbedType(getNthChildEmbed(doc, nullptr, 1)),
                          type == TemplateCode::SmallFraction ? TemplateCode::Fraction : type);
            }
            // Undoes the insertion, so the next cell again starts from an empty text.
            ui.press("Ctrl+Z");
        }
    }
    // The test is left with unsaved changes, so this answers the question that comes when TearDown
    // quits.
    ui.expectAlert("Do you want to save the test", "No");
}

} // namespace
} // namespace quillet
