/*
 * Drives the question header editor of a test with one true-false question by menu, mouse and
 * keyboard, and compares the editor's modified flag with what the exam holds in its info field.
 * Each test opens the editor, retypes its text, then saves or asks for the headers again. The
 * tear-down marks the editor and the test as saved, so that quitting finds no change to ask about.
 */
#include "embed/ui/CRichTextWidget.h"
#include "model/documents/MExamDocument.h"
#include "model/text/MFormattedText.h"
#include "support/AppFixture.h"
#include "support/Builders.h"
#include "support/FailingDisk.h"
#include "windows/options/DQuestTypeHeader.h"
#include "windows/test/VExamWin.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quillet {
namespace {

constexpr auto kTrueFalse = static_cast<int>(DisplayType::TrueFalse);
constexpr const char* kSaveQuestion = "Do you want to save changes before you close the editor?";

class QuestionHeadersTest : public test::AppFixture {
protected:
    void SetUp() override {
        test::TestExam exam{pathOf("Quiz.tst")};
        exam.add({.type = QuestionType::TrueFalse, .text = "Every square is a rectangle.", .isTrue = true});
        exam.close();
        window = &dynamic_cast<VExamWin&>(open(exam.path));
    }
    void TearDown() override {
        // The editor is looked up anew because a test may have closed it.
        if (auto* editor = findWindow<DQuestTypeHeader>()) editor->markSaved();
        window->markSaved();
        quit();
    }

    DQuestTypeHeader& openHeaders() {
        window->doCommand(Cmd::QuestionTypeHeaders);
        auto* editor = findWindow<DQuestTypeHeader>();
        if (!editor) throw std::runtime_error("no header editor");
        return *editor;
    }
    void retype(const char* text) {
        // Ctrl+A selects the old text, so that the typing replaces it instead of adding to it at
        // the click.
        ui.clickAt("CRichText2", {5, 5});
        ui.press("Ctrl+A");
        ui.type(text);
    }
    MString stored() const { return window->getExam()->getInfoField(kTrueFalse); }

    test::FailingDisk disk; // before the test is opened, so that its store can be made to fail
    VExamWin* window = nullptr;
};

TEST_F(QuestionHeadersTest, ASaveThatCannotBeWrittenKeepsTheEditorOpenWithItsChange) {
    DQuestTypeHeader& editor = openHeaders();
    retype("Circle T or F.");
    // Armed only after the typing, so that the write refused is one that the save makes.
    disk.arm(test::fillDiskAtWrite(1));
    ui.expectAlert("");
    ui.click("CPButOK");
    ui.settle();
    ASSERT_EQ(findWindow<DQuestTypeHeader>(), &editor);
    EXPECT_TRUE(editor.isModified());

    // Without an argument the disk takes writes again, and the same click now saves and closes.
    disk.arm();
    ui.click("CPButOK");
    ui.settle();
    EXPECT_EQ(findWindow<DQuestTypeHeader>(), nullptr);
    EXPECT_NE(stored().toUtf8().find("Circle T or F."), std::string::npos) << stored().toUtf8();
}

TEST_F(QuestionHeadersTest, ChangingBackToTheTextLoadedIsWrittenAfterAnEarlierSave) {
    openHeaders();
    retype("First.");
    ui.click("CPButOK");
    ui.settle();
    const MString first = stored();
    ASSERT_NE(first.toUtf8().find("First."), std::string::npos);

    DQuestTypeHeader& editor = openHeaders();
    retype("Second.");
    // Saving leaves the editor open, so both saves come from one editor that loaded "First.". If
    // it compared only with the text loaded, the last retyping would pass for no change and
    // "Second." would stay stored.
    ASSERT_TRUE(editor.save());
    ASSERT_NE(stored(), first);
    retype("First.");
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(stored(), first);
}

TEST_F(QuestionHeadersTest, ChoosingTheHeadersAgainAsksBeforeReloadingOverEdits) {
    DQuestTypeHeader& editor = openHeaders();
    retype("Unsaved.");
    // The answer is queued first, as the question comes up while the command runs.
    ui.expectAlert(kSaveQuestion, "Cancel");
    EXPECT_EQ(&openHeaders(), &editor);
    EXPECT_TRUE(editor.isModified());
    EXPECT_EQ(CRichTextWidget::of(&ui.widget("CRichText2"))->getText()->getPlainText(), MString{"Unsaved."});

    ui.expectAlert(kSaveQuestion, "No");
    openHeaders();
    EXPECT_FALSE(editor.isModified());
    EXPECT_EQ(stored().toUtf8().find("Unsaved."), std::string::npos);
}

} // namespace
} // namespace quillet
