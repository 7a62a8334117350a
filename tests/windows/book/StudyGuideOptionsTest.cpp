/*
 * Closes a study guide through its options dialog and checks what the dialog offers, which
 * questions block preset quizzes and what reaches the file. Setup builds and opens a guide with
 * two sections, and the helper that closes it announces the dialog, then the alert, before it
 * clicks. Teardown closes a guide that a test left open without saving it.
 */
#include "model/outline/MNode.h"
#include "model/prefs/Preferences.h"
#include "model/sets/MBook.h"
#include "model/sets/MLumenpraxisOptions.h"
#include "shell/VStartupWin.h"
#include "support/AppFixture.h"
#include "windows/book/VBookWin.h"

#include <gtest/gtest.h>

namespace quillet::test {
namespace {

/// A study guide whose one vocabulary question stands in a section that is not named for vocabulary.
class StudyGuideOptionsTest : public AppFixture {
protected:
    void SetUp() override {
        launch();
        setPreference(Pref::TestbankEditingDisabled, 0);
        TestBank guide{pathOf("Guide.BOS")};
        guide.chapter("Numbers").section("Primes").add({.text = "Which number is prime?", .answers = {"4", "*7"}});
        guide.section("Words").add({.type = QuestionType::Vocabulary, .text = "Divisor", .answers = {"*It divides"}});
        // The questions have no topic values, so the dialog falls back to None, and None is what
        // the last test finds saved.
        guide.book->getLumenpraxisOptions()->setCategory(StudyGuideCategory::Topic);
        guide.close();
        window = &dynamic_cast<VBookWin&>(open(guide.path));
    }
    void TearDown() override {
        // With the startup window showing, the guide is closed already. Otherwise quit() brings up
        // the options and then the save alert, in that order.
        if (!mainWindow().paneWindow<VStartupWin>(VMainWin::Pane::Document)) {
            ui.expectDialog("CBKLPCat", [this] { ui.click("CPButOK"); });
            ui.expectAlert("Do you want to save your changes to the testbank", "No");
        }
        quit();
    }

    /// Closes the window with preset quizzes asked for, which ends in the alert.
    void closeWithPresetQuizzes(const std::string& alert, const std::string& answer = {}) {
        ui.expectDialog("CBKLPCat", [this] {
            ui.setChecked("CCButPresetQuiz", true);
            // This box is disabled until preset quizzes are checked, so the order of the two lines
            // counts.
            ui.setChecked("CCButShuffleQuiz", true);
            ui.click("CPButOK");
        });
        ui.expectAlert(alert, answer);
        ui.click("CPButCloseTestbank");
        ui.settle();
    }

    // Children count from 1: first chapter, second section. Its one question is therefore the
    // 1.2-1 in the alert.
    MNode& wordsSection() const { return *window->getBook()->getTopNode()->getChild(1)->getChild(2); }

    VBookWin* window = nullptr;
};

TEST_F(StudyGuideOptionsTest, TheDialogShowsNoneForACategoryWithoutValuesAndShufflesOnlyPresetQuizzes) {
    ui.expectDialog("CBKLPCat", [this] {
        EXPECT_TRUE(ui.isChecked("CRButNone"));
        EXPECT_FALSE(ui.isEnabled("CRButTopic"));
        EXPECT_FALSE(ui.isChecked("CCButShuffleQuiz"));
        EXPECT_FALSE(ui.isEnabled("CCButShuffleQuiz"));
        ui.setChecked("CCButPresetQuiz", true);
        EXPECT_TRUE(ui.isEnabled("CCButShuffleQuiz"));
        ui.click("CPButCancel");
    });
    ui.click("CPButCloseTestbank");
    ui.settle();
    // Cancel gives up the closing as well as the options.
    EXPECT_EQ(&documentWindow(), window);
}

TEST_F(StudyGuideOptionsTest, PresetQuizzesTakeVocabularyOnlyFromASectionNamedForIt) {
    closeWithPresetQuizzes("Preset quizzes cannot have vocabulary questions in the quizzes. Please remove question "
                           "ALG 1.2-1.");
    ASSERT_EQ(&documentWindow(), window);
    // The refused choice is not kept in the options.
    EXPECT_FALSE(window->getBook()->getLumenpraxisOptions()->isPresetQuiz());

    // The capitals and the word in front show that the match ignores case and does not need the
    // whole name.
    wordsSection().setName("Key VOCABULARY");
    closeWithPresetQuizzes("Do you want to save your changes to the testbank", "Yes");
    ASSERT_TRUE(mainWindow().paneWindow<VStartupWin>(VMainWin::Pane::Document));

    // Read back from the file, so that the checks cover what was stored and not what the window
    // held.
    const auto saved = openTestbankForReading(pathOf("Guide.BOS"));
    ASSERT_TRUE(saved);
    const auto options = saved->findBook()->getLumenpraxisOptions();
    EXPECT_TRUE(options->isPresetQuiz());
    EXPECT_TRUE(options->isShuffleQuiz());
    EXPECT_EQ(options->getCategory(), StudyGuideCategory::None);
    EXPECT_TRUE(saved->findBook()->getDeliveredTopNode());
    saved->closeStore();
}

} // namespace
} // namespace quillet::test
