/*
 * Types macros into the macro editor and checks that they come back under their key, whether
 * played in a text, shown after switching keys or read from the macro file. The file lies in the
 * preferences folder, so the fixture deletes it before and after each test to keep macros from
 * leaking between tests. The editor is a single window, reached through its instance.
 */
#include "editor/macros/VMacroEdWin.h"

#include "model/prefs/SettingsFile.h"
#include "model/text/ParagraphFormat.h"
#include "platform/os/FileSystem.h"
#include "shell/CommandTable.h"
#include "support/EditorFixture.h"
#include "support/FailingDisk.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"

namespace quillet {
namespace {

constexpr const char* kKeys = "CCBoxFkeys";
constexpr const char* kArea = "CRichTextMacroDef";

/// The macro editor beside a text to play its macros in.
class MacroEditorTest : public test::EditorFixture {
protected:
    MacroEditorTest() { os::removeFile(macroFile()); }
    ~MacroEditorTest() override {
        // A test may have closed the editor itself, in which case there is no instance left. The
        // file is removed last, after the window has gone.
        if (VMacroEdWin* open = VMacroEdWin::instance()) open->close();
        ui.settle();
        os::removeFile(macroFile());
    }

    static std::string macroFile() { return toSystemPath(getPrefsFolderPath("qlmacros.mcr")); }
    VMacroEdWin& openMacros() {
        auto& macros = openWindow<VMacroEdWin>();
        ui.settle();
        ui.click(kArea);
        return macros;
    }
    // Reads through a MacroFile of its own instead of the open editor, so the answer is what was
    // saved. A macro's number is 5100 plus its key: F5 is 5105.
    static MString storedMacro(int key) {
        const auto text = dbNew<MFormattedText>();
        MacroFile{}.getFormattedText(5100 + key, *text);
        return text->getPlainText();
    }
};

TEST_F(MacroEditorTest, BoldTextAndAnEquationOnF5PlayFromTheFileInAnyText) {
    VMacroEdWin& macros = openMacros();
    // F2 to F24 make 23 entries; F1 is not among them.
    ASSERT_EQ(ui.get<kit::ComboBox>(kKeys).count(), 23);
    EXPECT_EQ(ui.text(kKeys), "F2 Definition");
    ui.pick(kKeys, "F5 Definition");
    // Ctrl+B is a toggle, so the second press ends the bold and only "half " carries it.
    ui.press("Ctrl+B");
    ui.type("half ");
    ui.press("Ctrl+B");
    choose(Tool::Fractions, "VPlFract", u"Fraction");
    ui.type("1");
    ui.press("Down");
    ui.type("2");
    EXPECT_TRUE(macros.isModified());
    ui.chooseMenu(Cmd::Save);
    EXPECT_FALSE(macros.isModified());
    // With the editor closed, F5 has only the saved file to play from.
    macros.close();
    ui.settle();

    ui.click("First");
    ui.press("F5");
    EXPECT_EQ(structure(), "half 2<<1>|<2>>");
    text().setSelection(0, 4);
    EXPECT_TRUE(text().getTextStyle(true) & TextStyle::Bold);
}

TEST_F(MacroEditorTest, EditsStayWithTheirKeyAcrossSwitchesAndSaveWritesEveryKey) {
    VMacroEdWin& macros = openMacros();
    ui.pick(kKeys, "F5 Definition");
    ui.type("five");
    ui.pick(kKeys, "F7 Definition");
    EXPECT_EQ(macros.richText(kArea).getText()->getPlainText(), u"");
    ui.type("seven");
    ui.pick(kKeys, "F5 Definition");
    EXPECT_EQ(macros.richText(kArea).getText()->getPlainText(), u"five");
    ui.pick(kKeys, "F7 Definition");
    // End moves the caret behind "seven" wherever the switch left it, so that the mark is added at
    // the end.
    ui.press("End");
    ui.type("!");
    EXPECT_TRUE(macros.save());

    EXPECT_EQ(storedMacro(5), "five");
    EXPECT_EQ(storedMacro(7), "seven!");
    // A single save writes 5102 to 5124, including the keys that were never given a text. 5101,
    // which would be F1, stays absent.
    for (int key = 2; key <= 24; ++key) {
        const auto text = dbNew<MFormattedText>();
        EXPECT_TRUE(MacroFile{}.getFormattedText(5100 + key, *text)) << "F" << key;
    }
    EXPECT_FALSE(MacroFile{}.getFormattedText(5101, *dbNew<MFormattedText>()));
}

TEST_F(MacroEditorTest, ChoosingTheEditorAgainBringsTheOpenOneForwardWithItsEdits) {
    VMacroEdWin& macros = openMacros();
    ui.type("kept");
    registerMacroEditorCommand();
    // Puts the text window in front first; otherwise the macro editor would be frontmost without
    // the command doing anything.
    editor->show();
    ui.settle();
    const auto command = CommandTable::find(Cmd::Macros, macros);
    ASSERT_TRUE(command);
    command->run(macros);
    ui.settle();
    EXPECT_EQ(openWindows<VMacroEdWin>().size(), 1u);
    EXPECT_EQ(&ui.frontWindow(), &macros.window());
    EXPECT_EQ(macros.richText(kArea).getText()->getPlainText(), u"kept");
    EXPECT_EQ(ui.get<kit::ComboBox>(kKeys).count(), 23);
}

TEST_F(MacroEditorTest, AFailedWriteKeepsTheEditorOpenAndModified) {
    VMacroEdWin& macros = openMacros();
    ui.type("unsaved");
    test::FailingDisk disk{test::fillDiskAtWrite(1)};
    ui.expectAlert("Unable to save changes.");
    ui.expectAlert("Unable to write \"qlmacros.mcr\".");
    EXPECT_FALSE(macros.save());
    EXPECT_TRUE(macros.isModified());

    // Yes runs the same failing save, so its two alerts follow the question and the close is
    // refused.
    ui.expectAlert("Do you want to save changes", "Yes");
    ui.expectAlert("Unable to save changes.");
    ui.expectAlert("Unable to write");
    EXPECT_FALSE(macros.requestClose());
    EXPECT_EQ(VMacroEdWin::instance(), &macros);

    // Arming without a plan lets writes through again, and the text typed before the failures is
    // saved under F2, the key shown at the start.
    disk.arm();
    ui.expectAlert("Do you want to save changes", "Yes");
    EXPECT_TRUE(macros.requestClose());
    ui.settle();
    EXPECT_EQ(storedMacro(2), "unsaved");
}

} // namespace
} // namespace quillet
