/*
 * Plays a user's clicks and typing into the instruction editor and then reads the testbank's
 * resource manager to see what was stored. A test first fills the shared testbank, opens the
 * editor on its document and, where it matters, points it at one instruction with itemChosen.
 * Expected alerts are lined up before the action that raises them, because the answer has to be
 * ready when the question comes.
 */
#include "windows/lists/VInstWin.h"

#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "model/text/MFormattedText.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

class InstructionEditorTest : public test::ModelFixture {
protected:
    // An editor with unsaved edits asks before closing and no answer is lined up here, so each
    // window still open is marked as saved first. The body runs before the members are destroyed,
    // so the testbank and the driver still exist while the windows close.
    ~InstructionEditorTest() override {
        for (VInstWin* open : openWindows<VInstWin>()) {
            open->markSaved();
            open->close();
        }
        ui.settle();
    }

    void addInstruction(const char* name) {
        const auto instruction = bank.book->getResourceManager()->newInstructionResource();
        instruction->setDescription(name);
        instruction->setText(bank.document->newFormattedText());
        instruction->getText()->setPlainText(name);
    }

    test::TestBank bank{pathOf("Lists.BOK")};
    test::WindowDriver ui;
};

TEST_F(InstructionEditorTest, ANewInstructionIsNumberedAfterTheHighestOfAnyCase) {
    bank.chapter().section().add({.text = "1 + 1 = ?", .answers = {"*2", "3"}});
    // The highest number, 3, stands in the lower-case name. A search that minded case would see
    // just "New Instruction 1" and propose 2; counting the four entries would give 5.
    for (const char* name : {"apple", "banana", "new instruction 3", "New Instruction 1"}) addInstruction(name);
    openWindow<VInstWin>(bank.document, 400);
    ui.settle();
    ui.click("CPButAdd");
    bool found = false;
    for (const auto& instruction : bank.book->getResourceManager()->iterateInstructions())
        found = found || instruction->getDescription() == MString{"New Instruction 4"};
    EXPECT_TRUE(found);
}

TEST_F(InstructionEditorTest, SavingAnInstructionAsACopyOfAnotherMergesTheirQuestions) {
    const auto shown = bank.chapter().section().add({.text = "Is 7 prime?", .instruction = "Show your work."});
    const auto explained = bank.add({.text = "Is 9 prime?", .instruction = "Explain."});
    const MString kept = shown->getQuestion()->getInstructionName();
    openWindow<VInstWin>(bank.document, 400).itemChosen(kept); // as the testbank window opens it
    ui.settle();
    ui.clickCell("CLBoxResList", {1}); // the rows are sorted: "Explain.", "Show your work."
    // Name and text are both made equal to the other instruction's before saving, which is the
    // state the merge question is about.
    ui.enter("CSTEdName", u"Show your work.");
    ui.clickAt("CRichTextInstr", {5, 5});
    ui.press("Ctrl+A");
    ui.type(u"Show your work.");
    ui.expectAlert("This instruction already exists. Do you want to merge it with the existing one?", "Yes");
    ui.chooseMenu(Cmd::Save);
    ui.settle();
    // The instruction that already had this text survives under its own unique name, and the
    // question that used "Explain." is moved over to it, leaving one resource.
    EXPECT_EQ(explained->getQuestion()->getInstructionName(), kept);
    EXPECT_EQ(shown->getQuestion()->getInstructionName(), kept);
    EXPECT_EQ(bank.book->getResourceManager()->iterateInstructions().count(), 1);
}

TEST_F(InstructionEditorTest, ClosingAfterRenamingAsksOnceAndKeepsTheNewName) {
    const auto node = bank.chapter().section().add({.text = "Is 7 prime?", .instruction = "Show your work."});
    const MString name = node->getQuestion()->getInstructionName();
    openWindow<VInstWin>(bank.document, 400).itemChosen(name);
    ui.settle();
    ui.enter("CSTEdName", u"Working");
    ui.expectAlert("Do you want to save your changes to the current instruction?", "Yes");
    ui.closeWindow();
    ui.settle();
    EXPECT_TRUE(openWindows<VInstWin>().empty());
    // Renaming changes the description. The unique name taken before the edit still finds the
    // resource.
    EXPECT_EQ(bank.book->getResourceManager()->findResourceByUniqueName(name)->getDescription(), MString{"Working"});
}

} // namespace
} // namespace quillet

namespace quillet {
namespace {

TEST_F(InstructionEditorTest, SettingUpTheOpenEditorOnAnotherInstructionAsksAboutTheEditsFirst) {
    const auto shown = bank.chapter().section().add({.text = "Is 7 prime?", .instruction = "Show your work."});
    const auto other = bank.add({.text = "Is 9 prime?", .instruction = "Explain."});
    const MString first = shown->getQuestion()->getInstructionName();
    const MString second = other->getQuestion()->getInstructionName();
    VInstWin& editor = openWindow<VInstWin>(bank.document, 400);
    editor.itemChosen(first);
    ui.settle();
    ui.clickAt("CRichTextInstr", {5, 5});
    ui.press("Ctrl+A");
    ui.type(u"Draft");

    ui.expectAlert("Do you want to save your changes to the current instruction?", "Yes");
    editor.itemChosen(second); // as the testbank window does for another question's instruction
    // Read without settling first: the question about the draft is answered and the second
    // instruction is loaded within the itemChosen call.
    EXPECT_EQ(editor.richText("CRichTextInstr").getText()->getPlainText(), MString{"Explain."});
    const auto saved = bank.book->getResourceManager()->findResourceByUniqueName(first);
    EXPECT_EQ(static_cast<MFormattedTextResource&>(*saved).getText()->getPlainText(), MString{"Draft"});
}

} // namespace
} // namespace quillet
