#pragma once

#include "model/prefs/Preferences.h"
#include "model/question/MQuestion.h"
#include "model/sets/MBook.h"
#include "support/AppFixture.h"
#include "support/Builders.h"
#include "support/OutlinePoints.h"
#include "windows/book/VBookWin.h"
#include "windows/lists/VDescWin.h"

#include <gtest/gtest.h>

#include <vector>

/// The testbank window in the whole program: a saved testbank of one question, and one of two chapters whose outline
/// shows the questions' texts.
namespace quillet::test {

/// The whole program, started with testbank editing allowed and quit after each test.
class TestbankWindowTest : public AppFixture {
protected:
    void SetUp() override {
        launch();
        setPreference(Pref::TestbankEditingDisabled, 0);
    }
    void TearDown() override { quit(); }

    MString savedTestbank() {
        TestBank bank{pathOf("Algebra.BOK")};
        bank.chapter("Numbers").section("Primes");
        bank.add({.text = "Which of these numbers is prime?", .answers = {"21", "27", "*29", "33"}});
        bank.close();
        return bank.path;
    }

    VBookWin& bookWindow() { return documentWindow<VBookWin>(); }

    /// Shows every question with its text and explanations, which for choices are their feedback.
    void showExplanations() {
        ui.expectDialog("CTestbankOptions", [this] {
            ui.setChecked("CCButDescr15", true);
            ui.click("CPButOK");
        });
        ui.chooseMenu(Cmd::TestbankOptions);
        ui.setChecked("CCButQuestionText", true);
        for (const int row : {1, 2}) ui.clickExpandControl("OutlineList", row);
    }
};

/// A testbank of two chapters in the window's outline, and the steps that its tests share.
class TestbankOutlineTest : public TestbankWindowTest {
protected:
    /// Two chapters of a section each, expanded, with the questions' texts shown: rows 3, 4 and 7, 8 are questions.
    VBookWin& openTwoChapters() {
        TestBank bank{pathOf("Algebra.BOK")};
        bank.chapter("Numbers").section("Primes");
        bank.add({.text = "Is 7 prime?", .topic = "Primes"});
        bank.add({.text = "Is 9 prime?", .topic = "Primes"});
        bank.chapter("Shapes").section("Squares");
        bank.add({.text = "Is a square a rectangle?", .topic = "Squares"});
        bank.add({.text = "How many sides has a square?", .topic = "Squares"});
        bank.close();
        auto& window = dynamic_cast<VBookWin&>(open(bank.path));
        ui.setChecked("CCButQuestionText", true);
        for (const int row : {1, 2, 5, 6}) ui.clickExpandControl("OutlineList", row);
        return window;
    }

    /// Opens Question > Variables on the selected question and types 11 as the values of V1.
    void giveV1TheValue11() {
        ui.chooseMenu(Cmd::Variables);
        ui.settle();
        ui.doubleClickCell("VVar.CLBox1", {1, 3});
        ui.type("11");
        ui.press("Return");
    }

    /// The question at that position of the chapter's one section.
    static MRefPtr<MQuestion> questionAt(VBookWin& window, int chapter, int position) {
        return window.getChapter(chapter)->getChild(1)->getChild(position)->getQuestion();
    }

    static std::vector<MString> textsOf(VBookWin& window, int chapter) {
        return questionTexts(*window.getChapter(chapter));
    }

    /// Opens the topic editor from the properties of a question on squares.
    void openTheTopicEditor(VBookWin& window) {
        ui.click("CPButProperties");
        ui.clickAt("OutlineList", pointOn(window, QuestionTag::Body, 2));
        ui.click("CIButTopic");
        ui.settle();
        ASSERT_EQ(openWindows<VDescWin>().size(), 1U);
    }

    /// Opens the topic editor from a question on squares, chooses the value "Primes" and types "Squares" over it.
    void retypePrimesAsSquares(VBookWin& window) {
        openTheTopicEditor(window);
        ui.clickCell("CLBoxResList", {1}); // the rows are sorted: Primes, Squares
        ui.clickAt("CRichTextRes", {5, 5});
        ui.press("Ctrl+A");
        ui.type(u"Squares");
    }
};

} // namespace quillet::test
