/*
 * Works the test window as a teacher would: a test builds an exam file, opens it, acts through
 * menus, clicks and keys, then checks the model, the page layout, the printed pages or the file
 * opened again. Answers to alerts, dialogs and file choosers are queued before the action that
 * brings them up. The tear-down quits the application, so a test that leaves its exam changed
 * queues the answer to the save question as its last step. The builders are closed before the
 * window opens the exam they wrote.
 */
#include "commands/files/CNewExamCommand.h"
#include "commands/structure/CTransferCommand.h"
#include "library/VLibraryWindow.h"
#include "model/documents/MExamDocument.h"
#include "model/documents/MLibraryDocument.h"
#include "model/library/Library.h"
#include "model/prefs/DefaultExam.h"
#include "model/prefs/Preferences.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"
#include "platform/kit/Menu.h"
#include "platform/kit/Window.h"
#include "render/elements/PrintElement.h"
#include "render/elements/QuestionElements.h"
#include "render/elements/TextElements.h"
#include "render/pages/ExamLayout.h"
#include "shell/VStartupWin.h"
#include "support/AppFixture.h"
#include "support/Builders.h"
#include "support/FailingDisk.h"
#include "support/PdfPrinter.h"
#include "support/PrintedPages.h"
#include "windows/test/VExamWin.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace quillet {
namespace {

/// The graph window's Done.
constexpr int kPlotDoneTool = 3;

class TestWindowTest : public test::AppFixture {
protected:
    void TearDown() override { quit(); }

    // Writes a test of one question with four choices, the third of them right, and closes it, so
    // that the window can open the file at the path returned.
    MString savedTest() {
        test::TestExam exam{pathOf("Quiz.tst")};
        exam.add({.text = "Which of these numbers is prime?", .answers = {"21", "27", "*29", "33"}});
        exam.close();
        return exam.path;
    }

    /// A test of one question of `bank`, "Is 7 prime?" with the right answer "Yes"; the testbank is left closed.
    VExamWin& openCopyOfATestbanksQuestion(test::TestBank& bank, const MString& origin = {}) {
        const auto source =
            bank.chapter().section().add({.text = "Is 7 prime?", .answers = {"*Yes", "No"}, .origin = origin});
        test::TestExam exam{pathOf("Quiz.tst")};
        // The source question is a node of the testbank, so the bank is closed only after the
        // question has been added to the test.
        exam.add(*source);
        exam.close();
        bank.close();
        return dynamic_cast<VExamWin&>(open(exam.path));
    }

    /// Double-clicks the text of question `position` on the page, which begins editing it.
    void editTextOf(VExamWin& window, int position) {
        const auto node = window.getQuestionNodeAt(position);
        // Each question on the page has a body element of its own; comparing the enclosing node
        // picks the one that belongs to this question.
        const PrintElement* body = window.getLayout().find([&node](PrintElement& element) {
            return element.getKind() == QuestionTag::Body && element.getEnclosingNode() == node.get();
        });
        // ASSERT_TRUE returns from the function it stands in, so this helper has to return void,
        // and a failure here does not end the calling test. Lambdas below that must return a value
        // throw instead.
        ASSERT_TRUE(body);
        ui.doubleClickAt("CExam.SPanl1", body->getRect().topLeft() + gfx::Point{3, 3});
    }
};

TEST_F(TestWindowTest, ClosingTheTestGivesThePaneBackToTheStartUpWindow) {
    const MString path = savedTest();
    open(path);
    // The test has to be showing first, or finding the start-up window afterwards would prove
    // nothing.
    ASSERT_NO_THROW(documentWindow<VExamWin>());
    ui.click("CPButCloseExam");
    ui.settle();
    EXPECT_TRUE(mainWindow().paneWindow<VStartupWin>(VMainWin::Pane::Document));
    EXPECT_FALSE(ui.isMenuItemEnabled(Cmd::Print));
}

TEST_F(TestWindowTest, ASaveThatFailsOnClosingKeepsTheWindowAndItsChange) {
    const MString path = savedTest();
    // Created before the test is opened, so that its store can be made to fail, but armed only
    // once there is a change to save.
    test::FailingDisk disk;
    auto& window = dynamic_cast<VExamWin&>(open(path));
    window.selectQuestionAt(1);
    ui.chooseMenu(Cmd::PageBreak);
    ASSERT_TRUE(window.isModified());
    EXPECT_TRUE(ui.isMenuItemEnabled(Cmd::Save));

    disk.arm(test::fillDiskAtWrite(1));
    // Two alerts are queued in the order they come: the question whether to save, and the one that
    // follows the Yes when the write fails.
    ui.expectAlert("Do you want to save the test", "Yes");
    ui.expectAlert("");
    ui.click("CPButCloseExam");
    ui.settle();
    EXPECT_EQ(&documentWindow<VExamWin>(), &window);
    EXPECT_TRUE(window.isModified());

    // The disk takes writes again. The change is still unsaved, so closing asks once more, and
    // this time the Yes lets the window go.
    disk.arm();
    ui.expectAlert("Do you want to save the test", "Yes");
    ui.click("CPButCloseExam");
    ui.settle();
    EXPECT_TRUE(mainWindow().paneWindow<VStartupWin>(VMainWin::Pane::Document));
}

TEST_F(TestWindowTest, ACancelledQuitKeepsTheLastStepForUndo) {
    auto& window = dynamic_cast<VExamWin&>(open(savedTest()));
    window.selectQuestionAt(1);
    ui.chooseMenu(Cmd::ToggleLock);

    // Cancel has to keep more than the window: the step made before the quit must still be there
    // to undo.
    ui.expectAlert("Do you want to save the test", "Cancel");
    ui.chooseMenu(Cmd::Quit);
    ASSERT_EQ(&documentWindow<VExamWin>(), &window);
    ASSERT_TRUE(ui.isMenuItemEnabled(Cmd::Undo));
    ui.chooseMenu(Cmd::Undo);
    // The menu command locked the question, so finding it unlocked shows that Undo took back that
    // very step.
    EXPECT_FALSE(window.getProblemSet()->getTopNode()->getChild(1)->getQuestion()->isValuesLocked());
    // For the quit in the tear-down, which asks again although the lock has been undone.
    ui.expectAlert("Do you want to save the test", "No");
}

TEST_F(TestWindowTest, TheContentWarningNamesTheProblemAndIsNotAskedAgainAtQuitForAnUnchangedTest) {
    {
        test::TestExam exam{pathOf("Terms.tst")};
        exam.add({.text = "Which of these numbers is prime?", .answers = {"21", "*29"}});
        exam.add({.type = QuestionType::Matching,
                  .text = "Noun",
                  .answers = {"*A naming word"},
                  .instruction = "Match each term."});
        exam.close();
    }
    open(pathOf("Terms.tst"));
    const test::PdfPrinter printer{pathOf("Terms.pdf").toUtf8()};
    // The lone matching question brings the warning. "Print as is" goes on to the print dialog,
    // whose answer is queued next.
    ui.expectAlert("More matching questions should be selected", "Print as is");
    ui.expectDialog("CExamPrint", [this] { ui.click("CPButPrint"); });
    ui.press("Ctrl+P");
    EXPECT_EQ(printer.dialogsShown, 1);
    // Quitting, in the tear-down, asks nothing more.
}

TEST_F(TestWindowTest, TheContentWarningNamesEveryQuestionConcernedAndComesOncePerChangeOfTheTest) {
    {
        test::TestExam exam{pathOf("Terms.tst")};
        exam.add(
            {.type = QuestionType::Matching, .text = "Noun", .answers = {"*A naming word"}, .instruction = "Nouns"});
        exam.add(
            {.type = QuestionType::Matching, .text = "Verb", .answers = {"*A doing word"}, .instruction = "Verbs"});
        exam.add({.text = "Which of these numbers is prime?", .answers = {"*29"}});
        exam.add({.text = "Which of these numbers is even?", .answers = {"*4", "9"}});
        exam.close();
    }
    auto& window = dynamic_cast<VExamWin&>(open(pathOf("Terms.tst")));
    // The two matching questions have different instructions, so each is a group of one. Both have
    // the same issue and are named together in one line, "Questions 1, 2".
    ui.expectAlert("Questions 1, 2: More matching questions should be selected", "Save as is");
    ui.expectChooser(pathOf("Terms 2.tst").toUtf8());
    ui.chooseMenu(Cmd::SaveTestUnderNewName);
    ui.settle();
    ASSERT_FALSE(ui.alerts().empty());
    // Question 3 has a single answer, which is another issue, so it gets a line of its own after
    // the one for the matching questions.
    EXPECT_THAT(ui.alerts().back(), testing::EndsWith("a valid set of questions.\nQuestion 3: Multiple choice and "
                                                      "bimodal questions must contain at least two answers."));

    // Printing the unchanged test goes on past the issues the teacher has seen, every time.
    const test::PdfPrinter printer{pathOf("Terms.pdf").toUtf8()};
    // No alert is queued for either round, as the test still has just the issues that were shown
    // on saving.
    for (int time = 1; time <= 2; ++time) {
        ui.expectDialog("CExamPrint", [this] { ui.click("CPButPrint"); });
        ui.press("Ctrl+P");
    }

    // A change to what the issues are warns again, once.
    window.selectQuestionAt(3);
    ui.expectAlert("Are you sure you want to delete the selected items?", "OK");
    ui.chooseMenu(Cmd::Delete);
    ui.expectAlert("Do you want to save the test", "Yes");
    ui.expectAlert("Questions 1, 2:", "Save as is");
    ui.click("CPButCloseExam");
    ui.settle();
    // Both rounds of the loop reached the print dialog.
    EXPECT_EQ(printer.dialogsShown, 2);
}

TEST_F(TestWindowTest, ShowingTheIssuesOfAnExportShowsTheReportAndKeepsTheExportDialogAsItWas) {
    {
        test::TestExam exam{pathOf("Crowd.tst")};
        std::vector<MString> answers{"*1"};
        // "*1" and the numbers 2 to 26 make 26 choices, one more than the 25 that the alert
        // allows.
        for (int number = 2; number <= 26; ++number) answers.push_back(MString{number});
        exam.add({.text = "Which is the first?", .answers = answers});
        exam.exam->setOptionLetters("B");
        exam.close();
    }
    open(pathOf("Crowd.tst"));
    // The export dialog is expected twice. The first time it chooses a format and exports; "Show
    // me issues" then brings it back, and the second handler looks at its state and cancels.
    ui.expectDialog("CExamExport", [this] {
        ui.click("CRButHTML2");
        ui.click("CPButExport");
    });
    ui.expectAlert("more than 25 answer choices", "Show me issues");
    bool reportShown = false;
    ui.expectDialog("CExamExport", [&] {
        // Looked up from within the second dialog, because the report has to be on screen while
        // the dialog is open, not just after it.
        reportShown = ui.findWindow("VRprtWin") != nullptr;
        EXPECT_TRUE(ui.isChecked("CRButHTML2"));
        ui.click("CPButCancel");
    });
    ui.chooseMenu(Cmd::ExportTest);
    EXPECT_TRUE(reportShown);
    ASSERT_NE(ui.findWindow("VRprtWin"), nullptr);
    EXPECT_THAT(ui.text("VRprtWin.CMTEdPrompt"), testing::Not(testing::IsEmpty()));
    // The report is still open after the export was cancelled, and closing it brings a question of
    // its own.
    ui.expectAlert("close the report without saving", "Yes");
    ui.closeWindow();
    ui.settle();
    EXPECT_EQ(ui.findWindow("VRprtWin"), nullptr);
}

TEST_F(TestWindowTest, ANoteOrPageBreakAddedAfterACommandLeavesNothingToUndo) {
    auto& window = dynamic_cast<VExamWin&>(open(savedTest()));
    // The second round toggles the lock back off, which is a step to undo just as locking was.
    for (const Cmd change : {Cmd::AddNote, Cmd::PageBreak}) {
        window.selectQuestionAt(1);
        ui.chooseMenu(Cmd::ToggleLock);
        // Undo has to be available here, or finding it disabled after the next command would tell
        // nothing.
        ASSERT_TRUE(ui.isMenuItemEnabled(Cmd::Undo));
        ui.chooseMenu(change);
        // Undoing the lock now would leave the later change standing: no longer the state before the last step.
        EXPECT_FALSE(ui.isMenuItemEnabled(Cmd::Undo)) << static_cast<int>(change);
    }
    ui.expectAlert("Do you want to save the test", "No");
}

TEST_F(TestWindowTest, AQuestionEditedOnThePageGainsOnePlusAndLeavesTheTestbankAlone) {
    test::TestBank bank{pathOf("Algebra.BOK")};
    auto& window = openCopyOfATestbanksQuestion(bank);
    const auto node = window.getQuestionNodeAt(1);
    const MString label = node->getIDLabel();

    // Two edits, each saved, so that the second meets a question already marked: the label must
    // still be the first label with one "+", not two.
    for (const char* words : {" Why?", " Say why."}) {
        // Looked up in each round, so that the click goes by the page as it is laid out after the
        // edit before.
        PrintElement* body =
            window.getLayout().find([](PrintElement& element) { return element.getKind() == QuestionTag::Body; });
        ASSERT_TRUE(body);
        ui.doubleClickAt("CExam.SPanl1", body->getRect().topLeft() + gfx::Point{3, 3});
        // The double-click leaves a word selected. End drops that selection and goes behind the
        // text; without it the typing would replace the word.
        ui.press("End");
        ui.type(words);
        ui.chooseMenu(Cmd::Save);
        EXPECT_EQ(node->getIDLabel(), label + "+");
        EXPECT_TRUE(node->getPencilMark());
    }
    EXPECT_EQ(node->getQuestion()->getText()->getPlainText(), "Is 7 prime? Why? Say why.");
    // Opened again from its file, the bank must still hold the question without the words typed
    // into the test's copy.
    bank.reopen();
    EXPECT_EQ(test::questionTexts(*bank.node()), (std::vector<MString>{"Is 7 prime?"}));
}

TEST_F(TestWindowTest, TypingInAQuestionIsTheStepThatUndoTakesBackOnceTheTextIsLeftAndEndsAStaleRedo) {
    test::TestBank bank{pathOf("Algebra.BOK")};
    const auto source = bank.chapter().section().add({.text = "Is 9 prime?", .answers = {"Yes", "*No"}});
    test::TestExam exam{pathOf("Quiz.tst")};
    exam.add(*source);
    exam.add({.text = "Is 7 prime?", .answers = {"*Yes", "No"}});
    exam.close();
    bank.close();
    auto& window = dynamic_cast<VExamWin&>(open(exam.path));
    const auto texts = [&] { return test::questionTexts(*window.getTopNode()); };
    // Gives the Undo and Redo labels, with an empty one for a disabled item, so that a single
    // comparison covers both the wording and whether the command can be chosen.
    const auto undoLabels = [&] {
        kit::Menu& menu = *ui.frontWindow().menuBar();
        return std::pair{ui.isMenuItemEnabled(Cmd::Undo) ? menu.label(Cmd::Undo) : u"",
                         ui.isMenuItemEnabled(Cmd::Redo) ? menu.label(Cmd::Redo) : u""};
    };
    const MString label = window.getQuestionNodeAt(1)->getIDLabel();

    window.selectQuestionAt(2);
    ui.expectAlert("Are you sure you want to delete the selected items?", "OK");
    ui.chooseMenu(Cmd::Delete);
    // Undoing the deletion restores question 2 and leaves a Redo, the one that the typing below
    // has to end.
    ui.chooseMenu(Cmd::Undo);
    ASSERT_EQ(undoLabels().second, u"&Redo Delete");

    editTextOf(window, 1);
    ui.press("End");
    ui.type(" Why?");
    // Escape leaves the text, and what was typed in it becomes one step of the test.
    ui.press("Escape");
    // The deletion was undone before the test changed: redoing it now would act on another test.
    EXPECT_EQ(undoLabels(), (std::pair{std::u16string{u"&Undo Typing"}, std::u16string{}}));
    EXPECT_THAT(texts(), testing::ElementsAre("Is 9 prime? Why?", "Is 7 prime?"));

    ui.chooseMenu(Cmd::Undo);
    EXPECT_THAT(texts(), testing::ElementsAre("Is 9 prime?", "Is 7 prime?"));
    // The "+" comes and goes with the typing: Undo removes it from the label and Redo puts it
    // back.
    EXPECT_EQ(window.getQuestionNodeAt(1)->getIDLabel(), label);
    EXPECT_EQ(undoLabels().second, u"&Redo Typing");
    ui.chooseMenu(Cmd::Redo);
    EXPECT_THAT(texts(), testing::ElementsAre("Is 9 prime? Why?", "Is 7 prime?"));
    EXPECT_EQ(window.getQuestionNodeAt(1)->getIDLabel(), label + "+");

    // What was typed in one text is undone from within the next, which has nothing of its own to undo yet.
    editTextOf(window, 2);
    ui.chooseMenu(Cmd::Undo);
    EXPECT_THAT(texts(), testing::ElementsAre("Is 9 prime?", "Is 7 prime?"));
    // Saved while question 2 is still open for editing. The file must hold the texts as the last
    // Undo left them, which the reopened exam shows.
    ui.chooseMenu(Cmd::Save);
    ui.click("CPButCloseExam");
    ui.settle();
    exam.reopen();
    EXPECT_THAT(test::questionTexts(*exam.node()), testing::ElementsAre("Is 9 prime?", "Is 7 prime?"));
}

// The testbank's "+" says who wrote the question, not that the test changed it.
TEST_F(TestWindowTest, ATestbankQuestionTheTeacherWroteShowsThePencilOnlyOnceChangedInTheTest) {
    test::TestBank bank{pathOf("Algebra.BOK")};
    // With this origin the label ends in "+" from the start, so here only the pencil can tell
    // whether the test has changed the question.
    auto& window = openCopyOfATestbanksQuestion(bank, kUserOrigin);
    const auto node = window.getQuestionNodeAt(1);
    const MString label = node->getIDLabel();
    ASSERT_TRUE(label.endsWith("+")) << label.toUtf8();
    EXPECT_FALSE(node->getPencilMark());

    // Answers are counted from 1: the second is "No", which the testbank has as wrong.
    window.selectNodes(NodeList{node->getQuestion()->getAnswer(2)->getAnswerNode()});
    ui.chooseMenu(Cmd::MarkCorrect);
    EXPECT_TRUE(node->getPencilMark());
    // Taking the mark back clears the pencil, so the text edit below starts from an unchanged
    // question and has to bring it back by itself.
    ui.chooseMenu(Cmd::Undo);
    EXPECT_FALSE(node->getPencilMark());

    editTextOf(window, 1);
    ui.press("End");
    ui.type(" Why?");
    ui.chooseMenu(Cmd::Save);
    EXPECT_TRUE(node->getPencilMark());
    // A label that already ends in "+" gains no second one.
    EXPECT_EQ(node->getIDLabel(), label);
}

TEST_F(TestWindowTest, ADoubleClickOnAQuestionsGraphOpensItAndOneOnAWordBeginsEditingWithTheWordSelected) {
    launch();
    test::TestExam exam{pathOf("Graphs.tst")};
    // The text ends with a paragraph break, so that the graph added to it stands on a line of its
    // own below the words.
    test::addInlineGraph(
        *exam.add({.text = "Sketch the graph.\r", .answers = {"*Yes", "No"}})->getQuestion()->getText());
    exam.close();
    auto& window = dynamic_cast<VExamWin&>(open(exam.path));
    // Looks the text up at each call, so that a click goes by the page as it is laid out at that
    // moment.
    const auto body = [&window] {
        const PrintElement* found =
            window.getLayout().find([](PrintElement& element) { return element.getKind() == QuestionTag::Body; });
        if (!found) throw std::runtime_error("no question text on the page");
        return found->getRect();
    };

    // The graph is the text's last line.
    bool opened = false;
    ui.expectDialog("PlotWindow", [&] {
        opened = true;
        EXPECT_EQ(ui.frontWindow().title(), u"Cartesian");
        ui.clickTool("PlotToolbar", kPlotDoneTool);
    });
    // Measured from the bottom of the text, where the graph is; the later double-click goes to the
    // top left corner, where the words begin.
    ui.doubleClickAt("CExam.SPanl1", {body().left + 40, body().bottom - 40});
    ui.settle();
    EXPECT_TRUE(opened);
    ui.press("Escape");

    ui.doubleClickAt("CExam.SPanl1", body().topLeft() + gfx::Point{3, 3});
    // The double-click selected "Sketch", so the typing replaces it and the text starts with "Draw
    // the graph.". With nothing selected, the old word would still be there.
    ui.type("Draw");
    ui.press("Escape");
    EXPECT_THAT(window.getQuestionNodeAt(1)->getQuestion()->getText()->getPlainText().toUtf8(),
                testing::StartsWith("Draw the graph."));
    ui.expectAlert("Do you want to save the test", "No");
}

TEST_F(TestWindowTest, TabGoesFromChoiceToChoiceAndCtrlTabTypesATab) {
    auto& window = dynamic_cast<VExamWin&>(open(savedTest()));
    const auto choice = [&window](int nth) {
        const PrintElement* found = window.getLayout().find(
            [&nth](PrintElement& element) { return element.getKind() == QuestionTag::Answer && nth-- == 0; });
        if (!found) throw std::runtime_error("no such choice on the page");
        return found->getRect().topLeft() + gfx::Point{3, 3};
    };
    const auto choices = [&window] {
        std::vector<std::string> texts;
        for (const auto& answer : window.getQuestionNodeAt(1)->getQuestion()->getAnswers())
            texts.push_back(answer->getText()->getPlainText().toUtf8());
        return texts;
    };

    // As in a dialog, the text tabbed into is selected; after the last choice comes the first.
    ui.doubleClickAt("CExam.SPanl1", choice(0));
    // End drops the selection, so "21" becomes "211".
    ui.press("End");
    ui.type("1");
    ui.press("Tab");
    ui.type("25");
    // From the second choice, three Tabs go to the third, the fourth and round to the first.
    // Shift+Tab then goes back from the first to the fourth, so "35" replaces "33".
    ui.press("Tab Tab Tab Shift+Tab");
    ui.type("35");
    // Back at the third choice, End keeps "29" from being replaced, and Ctrl+Tab puts a tab
    // character behind it.
    ui.press("Shift+Tab End Ctrl+Tab");
    ui.type("x");
    ui.press("Escape");
    EXPECT_EQ(choices(), (std::vector<std::string>{"211", "25", "29\tx", "35"}));
    ui.expectAlert("Do you want to save the test", "No");
}

// Without the mark, the test's copy passes for its testbank's, whose key is another.
TEST_F(TestWindowTest, AChoiceMarkedRightInTheTestGainsOnePlusThatUndoTakesBackAndLeavesTheTestbankAlone) {
    test::TestBank bank{pathOf("Algebra.BOK")};
    auto& window = openCopyOfATestbanksQuestion(bank);
    const auto node = window.getQuestionNodeAt(1);
    const MString label = node->getIDLabel();

    // In the testbank "Yes" is right; this marks the second choice, "No".
    window.selectNodes(NodeList{node->getQuestion()->getAnswer(2)->getAnswerNode()});
    ui.chooseMenu(Cmd::MarkCorrect);
    EXPECT_EQ(node->getIDLabel(), label + "+");
    ui.chooseMenu(Cmd::Undo);
    EXPECT_EQ(node->getIDLabel(), label);
    EXPECT_FALSE(node->getQuestion()->getAnswer(2)->isCorrect());
    // The mark is made again and saved, so that the test's file holds the change when the testbank
    // is looked at.
    ui.chooseMenu(Cmd::Redo);
    ui.chooseMenu(Cmd::Save);
    EXPECT_EQ(node->getIDLabel(), label + "+");
    EXPECT_TRUE(node->getQuestion()->getAnswer(2)->isCorrect());
    bank.reopen();
    // The first question of the bank's first section still has "Yes" as its right answer.
    EXPECT_TRUE(bank.node(1, 1, 1)->getQuestion()->getAnswer(1)->isCorrect());
}

TEST_F(TestWindowTest, TestOptionsSavedAsDefaultsAreStoredForFutureTestsAndChangeThisOne) {
    auto& window = dynamic_cast<VExamWin&>(open(savedTest()));
    ui.expectDialog("CTestOptions", [this] {
        ui.click("CRButFormatB");
        // Queued inside the dialog's handler, as the button asks its question while the dialog is
        // still open.
        ui.expectAlert("default settings for this test and all future tests", "Yes");
        ui.click("CPButSaveDefault");
    });
    ui.chooseMenu(Cmd::TestOptions);
    // Saving the defaults has three effects, checked in turn: the preference is stored, this test
    // is changed, and a document created afterwards starts with two columns.
    EXPECT_TRUE(isPreferenceOn(Pref::TwoColumnPages));
    EXPECT_TRUE(window.isModified());
    const auto next = createExamDocument({}, "Next"); // what New Test makes
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->findExam()->getDisplayOptions().twoColumnPages);
    // The test created this document itself and so closes it itself, before the tear-down quits.
    next->close();
    ui.expectAlert("Do you want to save the test", "No");
}

TEST_F(TestWindowTest, TwoColumnsChoiceLettersAndTheAnswerKeyChosenInTestOptionsReachThePrintedPages) {
    test::TestExam exam{pathOf("Quiz.tst")};
    for (int number = 1; number <= 30; ++number) // more than one column holds
        exam.add({.text = MString::concat("Is ", MString{number}, " prime?"), .answers = {"Yes", "*No"}});
    exam.close();
    auto& window = dynamic_cast<VExamWin&>(open(exam.path));
    const auto rightmostQuestion = [&] {
        int right = 0;
        // The function returns false for each element, so the search runs through the whole layout
        // and serves as a loop that keeps the largest left edge.
        window.getLayout().find([&](PrintElement& element) {
            if (element.getKind() == QuestionTag::Body) right = std::max(right, element.getRect().left);
            return false;
        });
        return right;
    };
    // Measured and printed before the options change, as the same window is laid out anew
    // afterwards.
    const int oneColumn = rightmostQuestion();
    const auto before = test::printedPages(window.getLayout(), pathOf("before.pdf").toUtf8());

    ui.expectDialog("CTestOptions", [this] {
        ui.click("CRButFormatB");
        // The options lie on different tabs, so a tab is brought forward before its control is
        // used.
        ui.clickTab("CNBookTestOptions", 1);
        ui.click("CRButMCAnsStyleC");
        ui.clickTab("CNBookTestOptions", 2);
        ui.setChecked("CCButAnswerKey", true);
        ui.click("CPButOK");
    });
    ui.chooseMenu(Cmd::TestOptions);
    ui.settle();
    // A second column starts far to the right of the first. Asking for a quarter of the page width
    // rules out a mere change of indent.
    EXPECT_GT(rightmostQuestion(), oneColumn + window.getLayout().pageWidth() / 4);
    const auto after = test::printedPages(window.getLayout(), pathOf("after.pdf").toUtf8());
    EXPECT_EQ(test::pageWith(before, "Answer Key"), 0);
    // pageWith gives 0 where no page has the text, as for the test printed before. The key must
    // therefore be found, and on a later page than question 30.
    EXPECT_GT(test::pageWith(after, "Answer Key"), test::pageWith(after, "Is 30 prime?"));
    EXPECT_EQ(test::countOf(test::joined(before), "A) Yes"), 30);
    // Each of the 30 questions has "Yes" as its first choice, so the new letter style must show 30
    // times.
    EXPECT_EQ(test::countOf(test::joined(after), "a) Yes"), 30);
    ui.expectAlert("Do you want to save the test", "No");
}

TEST_F(TestWindowTest, AQuestionAddedFromTheLibraryToALongTestIsScrolledIntoViewWhole) {
    test::TestBank bank{pathOf("Algebra.BOK")};
    // The chapter and section come first, as places for the question that is added next.
    bank.chapter("Numbers").section("Primes");
    bank.add({.text = "Is 91 prime?", .answers = {"Yes", "*No"}, .instruction = "Circle one."});
    bank.close();
    openLibraryDocument();
    ASSERT_TRUE(addTestbankToLibrary(bank.path));
    closeLibraryDocument();
    test::TestExam exam{pathOf("Quiz.tst")};
    for (int number = 1; number <= 40; ++number) // several pages
        exam.add({.text = MString::concat("Is ", MString{number}, " prime?"), .answers = {"Yes", "*No"}});
    exam.close();
    launch(false);
    auto& window = dynamic_cast<VExamWin&>(open(exam.path));
    const auto& view = ui.get<kit::ScrollPanel>("CExam.SPanl1");
    // The test has to be more than two views long, or the added question might be in view without
    // any scrolling.
    ASSERT_GT(view.contentSize().height, 2 * view.viewSize().height);
    // The rows are expanded from the top down: testbank, chapter, then section. Each one brings up
    // the next, and the question ends up in row 4.
    for (const int row : {1, 2, 3}) ui.clickExpandControl("CLibraryWin.OutlineList", row);

    for (const int after : {0, 12}) { // at the end, and below a question that ends at the foot of the view
        // With nothing selected the question goes to the end of the test; otherwise it goes below
        // the selected one.
        after == 0 ? window.selectNodes({}) : window.selectQuestionAt(after);
        ui.clickCell("CLibraryWin.OutlineList", {4});
        // The first round has already put this question on the test, so the second is asked about
        // a duplicate.
        if (after != 0) ui.expectAlert("Continuing will place duplicate questions on your test.", "Yes");
        ui.click("CPButAddItems");
        ui.settle();
        const auto added = window.getSelectedNodes();
        ASSERT_EQ(added.count(), 1);
        ASSERT_EQ(added.first()->getQuestion()->getText()->getPlainText(), "Is 91 prime?");
        // Its instruction heads it on the page, and shows with it.
        const PrintElement* header = window.getLayout().find([&](PrintElement& element) {
            const auto* instruction = dynamic_cast<InstructionElement*>(&element);
            return instruction && &instruction->getQuestionNode() == added.first().get();
        });
        ASSERT_TRUE(header);
        const auto body = window.getLayout().getNodeRect(*added.first());
        ASSERT_TRUE(body);
        // The part of the page in view runs from the scroll position over the size of the view.
        // Only top and bottom are compared, as the matter is vertical scrolling.
        const gfx::Rect shown = gfx::Rect::at(view.scrollPosition(), view.viewSize());
        for (const gfx::Rect& area : {header->getRect(), *body})
            EXPECT_TRUE(shown.top <= area.top && area.bottom <= shown.bottom)
                << "after question " << after << ": " << area.top << " to " << area.bottom << ", shown from "
                << shown.top << " to " << shown.bottom;
    }
    ui.expectAlert("Do you want to save the test", "No");
}

TEST_F(TestWindowTest, AQuestionFromTheLibraryGoesOnTheTestAgainOnlyWhenTheTeacherAgrees) {
    test::TestBank bank{pathOf("Algebra.BOK")};
    bank.chapter("Numbers").section("Primes");
    for (const char* text : {"Is 91 prime?", "Is 97 prime?"}) bank.add({.text = text, .answers = {"Yes", "No"}});
    bank.close();
    openLibraryDocument();
    ASSERT_TRUE(addTestbankToLibrary(bank.path));
    closeLibraryDocument();
    test::TestExam exam{pathOf("Quiz.tst")};
    exam.add({.text = "Is 2 prime?", .answers = {"*Yes", "No"}});
    exam.close();
    launch(false);
    auto& window = dynamic_cast<VExamWin&>(open(exam.path));
    auto& library = *findWindow<VLibraryWindow>();
    const auto texts = [&] { return test::questionTexts(*window.getProblemSet()->getTopNode()); };
    const auto addFromRow = [&](int row) {
        // With no question selected, the added one goes to the end, which gives the order that the
        // lists below expect.
        window.selectNodes({});
        ui.clickCell("CLibraryWin.OutlineList", {row});
        ui.click("CPButAddItems");
        ui.settle();
    };
    for (const int row : {1, 2, 3}) ui.clickExpandControl("CLibraryWin.OutlineList", row);

    // The question is new to the test, so no alert is queued; the later calls for the same row
    // each need an answer.
    addFromRow(4);
    EXPECT_THAT(texts(), testing::ElementsAre("Is 2 prime?", "Is 91 prime?"));
    ui.expectAlert("Continuing will place duplicate questions on your test.", "No");
    addFromRow(4);
    EXPECT_THAT(texts(), testing::ElementsAre("Is 2 prime?", "Is 91 prime?"));
    ui.expectAlert("Continuing will place duplicate questions on your test.", "Yes");
    addFromRow(4);
    EXPECT_THAT(texts(), testing::ElementsAre("Is 2 prime?", "Is 91 prime?", "Is 91 prime?"));

    // Two of a question that the test lacks are one new question and one duplicate; a count of 0 places nothing.
    ui.clickCell("CLibraryWin.OutlineList", {5});
    window.selectNodes({});
    ui.expectAlert("Continuing will place duplicate questions on your test.", "No");
    // The No turns down just the duplicate. The first of the two is placed, so the command still
    // reports that it did something, unlike the one with a count of 0.
    EXPECT_TRUE(window.run<CTransferCommand>(library, window, 2));
    EXPECT_FALSE(window.run<CTransferCommand>(library, window, 0));
    EXPECT_THAT(texts(), testing::ElementsAre("Is 2 prime?", "Is 91 prime?", "Is 91 prime?", "Is 97 prime?"));
    ui.expectAlert("Do you want to save the test", "No");
}

TEST_F(TestWindowTest, TheAnswerKeyShownAfterSavingUnderANewNameIsHeadedWithThatName) {
    {
        test::TestExam exam{pathOf("Quiz.tst")};
        exam.add({.text = "Which of these numbers is prime?", .answers = {"21", "*29"}});
        exam.exam->setAnswerKeyOptions({.answerKeyOn = true});
        // Gives the exam the built-in page heading before it is saved, as the last check is about
        // how that heading follows the test's name.
        getDefaultPreferenceText(Pref::FirstPageHeader, *getExamText(*exam.exam, Pref::FirstPageHeader));
        exam.close();
    }
    auto& window = dynamic_cast<VExamWin&>(open(pathOf("Quiz.tst")));
    const auto keyHeading = [&] {
        PrintElement* heading = window.getLayout().find([](PrintElement& element) {
            // The cast gives null for elements of other kinds, and a text element may be without
            // text, so both are tested before the words are read.
            const auto* text = dynamic_cast<TextElement*>(&element);
            return text && text->getText() && text->getText()->getPlainText().toUtf8().starts_with("Answer Key");
        });
        // Without a key this gives an empty string, so the comparison fails with a message instead
        // of reading through a null pointer.
        return heading ? dynamic_cast<TextElement&>(*heading).getText()->getPlainText().toUtf8() : std::string{};
    };
    // The key's heading shows the test's name in capitals, without the file's extension.
    EXPECT_THAT(keyHeading(), testing::HasSubstr("Testname: QUIZ"));
    ui.expectChooser(pathOf("Unit 4.tst").toUtf8());
    ui.chooseMenu(Cmd::SaveTestUnderNewName);
    ui.settle();
    EXPECT_THAT(keyHeading(), testing::HasSubstr("Testname: UNIT 4"));
    EXPECT_THAT(getExamText(*window.getExam(), Pref::FirstPageHeader)->getPlainText().toUtf8(),
                testing::StartsWith("Unit 4\r"))
        << "the built-in page heading takes the test's name";
}

// The teacher's rearranging reaches the store and the printed key: nothing is put back on reopening.
TEST_F(TestWindowTest, MovesDeletionsPinsAndPageBreaksAreKeptOnReopeningAndTheKeyFollowsThem) {
    const MString path = pathOf("Quiz.tst");
    {
        test::TestExam exam{path};
        for (const char* right : {"*A", "*B", "*C", "*D", "*B"}) {
            std::vector<MString> answers{"A", "B", "C", "D"};
            // The letter after the star picks the choice to replace: for "*C", 'C' - 'A' is 2, so
            // the third choice, "C", becomes "*C".
            answers[right[1] - 'A'] = right;
            exam.add(
                {.text = MString::concat("Question ", MString{exam.node()->getChildCount() + 1}), .answers = answers});
        }
        exam.exam->setAnswerKeyOptions({.answerKeyOn = true});
        exam.close();
    }
    // A pointer, because the test is opened a second time. `texts` captures it by reference and so
    // reads whichever window it points to by then.
    auto* window = &dynamic_cast<VExamWin&>(open(path));
    window->selectQuestionAt(1);
    ui.chooseMenu(Cmd::Cut);
    window->selectQuestionAt(4); // question 5, now that question 1 is out
    // Cutting question 1 leaves 2, 3, 4, 5. Pasting it before the fourth gives 2, 3, 4, 1, 5, and
    // deleting the first then leaves 3, 4, 1, 5.
    ui.chooseMenu(Cmd::PasteBefore);
    window->selectQuestionAt(1);
    ui.expectAlert("Are you sure you want to delete the selected items?", "OK");
    ui.chooseMenu(Cmd::Delete);
    window->selectQuestionAt(2);
    ui.chooseMenu(Cmd::TogglePinned); // the move has made the order the teacher's own
    window->selectQuestionAt(3);
    // Question 1 now stands third. The page break before it costs the test its scrambling, which
    // the alert asks the teacher to accept.
    ui.expectAlert("To insert a page break we must disable your ability to scramble questions.", "OK");
    ui.chooseMenu(Cmd::PageBreak);
    const auto texts = [&] { return test::questionTexts(*window->getProblemSet()->getTopNode()); };
    ASSERT_THAT(texts(), testing::ElementsAre("Question 3", "Question 4", "Question 1", "Question 5"));
    ui.chooseMenu(Cmd::Save);
    ui.click("CPButCloseExam");
    ui.settle();

    window = &dynamic_cast<VExamWin&>(open(path));
    EXPECT_THAT(texts(), testing::ElementsAre("Question 3", "Question 4", "Question 1", "Question 5"));
    EXPECT_FALSE(window->getQuestionNodeAt(2)->isMovable());
    EXPECT_TRUE(window->getQuestionNodeAt(3)->hasPageBreak());
    EXPECT_FALSE(window->canScramble());
    const auto pages = test::printedPages(window->getLayout(), pathOf("Quiz.pdf").toUtf8());
    const std::string printed = test::joined(pages);
    const std::size_t key = printed.find("Answer Key");
    ASSERT_NE(key, std::string::npos);
    // The right letters go with their questions: 3, 4, 1 and 5 have C, D, A and B. Only the text
    // from "Answer Key" on is searched, as the question pages have numbers and letters too.
    EXPECT_THAT(printed.substr(key), testing::ContainsRegex("1\\) C.*2\\) D.*3\\) A.*4\\) B"));
}

TEST_F(TestWindowTest, TheStatusLineCountsThePagesThatPrintAndAnEmptyTestHasOne) {
    struct Case {
        int questions;
        const char* pages; ///< as the status line ends
        std::size_t printed;
    };
    // A new test has its key switched on; the key of an empty one would be a heading alone.
    for (const auto& [questions, pages, printed] : {Case{0, "page 1 of 1", 1}, Case{1, "page 1 of 2", 2}}) {
        const MString path = pathOf(questions ? "One.tst" : "Empty.tst");
        {
            test::TestExam exam{path};
            for (int number = 1; number <= questions; ++number)
                exam.add({.text = "Is 7 prime?", .answers = {"*Yes", "No"}});
            exam.exam->setAnswerKeyOptions({.answerKeyOn = true});
            exam.close();
        }
        open(path);
        EXPECT_THAT(ui.text("TATestName"), testing::EndsWith(pages)) << questions;
        const test::PdfPrinter printer{pathOf("printed.pdf").toUtf8()};
        ui.expectDialog("CExamPrint", [this] { ui.click("CPButPrint"); });
        ui.press("Ctrl+P");
        const auto sheets = test::pdfPages(printer.path);
        EXPECT_EQ(sheets.size(), printed) << questions;
        // Pages are counted from 1, and 0 means that no page has the key.
        EXPECT_EQ(test::pageWith(sheets, "Answer Key"), questions ? 2 : 0) << questions;
        // Closed without a question, as printing changes nothing, so the next round opens its own
        // test from the start-up window.
        ui.click("CPButCloseExam");
        ui.settle();
    }
}

} // namespace
} // namespace quillet
