/*
 * Checks that Alt+N in either variable list inserts the selected variable into the question text
 * being edited. The fixture writes a small book to disk, opens it in the application and expands
 * the outline down to the question. The test enters a variable in the table window and inserts it,
 * then inserts it again from the calculations window, so the second half depends on what the first
 * half stored.
 */
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"
#include "support/AppFixture.h"
#include "support/OutlinePoints.h"
#include "widgets/CommandIDs.h"
#include "windows/book/VBookWin.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

class VariablesMnemonicTest : public test::EditingAppFixture {
protected:
    void SetUp() override {
        EditingAppFixture::SetUp();
        test::TestBank bank{pathOf("Chemistry.BOK")};
        bank.chapter("Moles").section("Mass");
        bank.add({.text = "How many grams? ", .answers = {"*1", "2"}});
        // The book is closed here before the application opens the same path.
        bank.close();
        window = &dynamic_cast<VBookWin&>(open(bank.path));
        ui.setChecked("CCButQuestionText", true);
        for (const int row : {1, 2}) ui.clickExpandControl("OutlineList", row);
    }
    void TearDown() override {
        // The test leaves the book changed, so the answer to the save question must be queued
        // before the base class tears down.
        ui.expectAlert("Do you want to save your changes", "No");
        EditingAppFixture::TearDown();
    }

    VBookWin* window = nullptr;
};

// Alt+I opens the Insert menu, which the Variables window floats over.
TEST_F(VariablesMnemonicTest, AltNInTheVariableListsPressesInsertIntoQuestion) {
    const auto question = [this] { return window->getChapter(1)->getChild(1)->getChild(1)->getQuestion(); };
    ui.doubleClickAt("OutlineList", test::pointOn(*window, QuestionTag::Body, 0));
    ui.press("Ctrl+End");
    ui.chooseMenu(Cmd::Variables);
    ui.settle();
    ui.doubleClickCell("VVar.CLBox1", {1, 3});
    ui.type("7");
    ui.press("Return");
    ui.clickCell("VVar.CLBox1", {1, 1});
    ui.press("Alt+N");
    ui.waitUntil([&] { return question()->getText()->getPlainText() == u"How many grams? 7"; });
    ui.click("VVar.CPButOK");
    ui.settle();

    ui.clickCell("OutlineList", {3});
    ui.chooseMenu(Cmd::Calculations);
    ui.settle();
    ui.doubleClickAt("OutlineList", test::pointOn(*window, QuestionTag::Body, 0));
    ui.press("Ctrl+End");
    ui.type(" and ");
    ui.clickCell("VVarEdit.CLBoxVarDef", {1, 1});
    ui.press("Alt+N");
    ui.waitUntil([&] { return question()->getText()->getPlainText() == u"How many grams? 7 and 7"; });
}

} // namespace
} // namespace quillet
