/*
 * Drives the outline of a testbank window with the mouse, keys and menus, then checks the nodes
 * and questions behind it, and in places the drawn elements or a printed PDF. Tests work on the
 * two chapters that the fixture opens or on a testbank they build, close and open themselves.
 * Rows, chapters and questions count from 1, whereas pointOn counts matching parts from 0 down the
 * outline. Alerts are announced before the step that raises them; one announced at the end of a
 * test is meant for the closing that follows its body.
 */
#include "commands/printing/CPrintTestbank.h"
#include "editor/calculations/VIVarWin.h"
#include "editor/variables/VVarWin.h"
#include "model/prefs/Preferences.h"
#include "model/question/MAnswer.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/sets/MBook.h"
#include "model/text/MFormattedText.h"
#include "model/text/ParagraphFormat.h"
#include "platform/kit/MouseState.h"
#include "platform/kit/User.h"
#include "platform/kit/qt/Native.h"
#include "support/Algorithmic.h"
#include "support/OutlinePoints.h"
#include "support/PrintedPages.h"
#include "support/TestbankWindowFixture.h"
#include "windows/book/VBookWin.h"

#include "render/elements/AnswerElements.h"
#include "render/elements/PrintElement.h"
#include "render/pages/PrintLoop.h"
#include "windows/book/BookOutline.h"
#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>

namespace quillet {
namespace {

using test::pointOn;
using test::TestbankOutlineTest;
using testing::HasSubstr;

TEST_F(TestbankOutlineTest, AQuestionDraggedToAnotherSectionLandsAtTheMarkerAndUndoReturnsIt) {
    auto& window = openTwoChapters();
    // With two questions in each chapter, bodies 0 and 1 belong to the first and 2 and 3 to the
    // second.
    ui.clickAt("OutlineList", pointOn(window, QuestionTag::Body, 0));
    const gfx::Point start = pointOn(window, QuestionTag::Body, 0);
    // Body 3 is "How many sides has a square?"; the dropped question lands in front of it, as the
    // second of three.
    const gfx::Point end = pointOn(window, QuestionTag::Body, 3);
    ui.pressMouse("OutlineList", start);
    // A short move of 8 comes first so that the press turns into a drag before the mouse jumps to
    // its goal.
    ui.moveMouse("OutlineList", start + gfx::Point{0, 8});
    ui.moveMouse("OutlineList", end);
    ui.releaseMouse();
    ui.settle();
    EXPECT_EQ(textsOf(window, 1), (std::vector<MString>{"Is 9 prime?"}));
    EXPECT_EQ(textsOf(window, 2),
              (std::vector<MString>{"Is a square a rectangle?", "Is 7 prime?", "How many sides has a square?"}));

    ui.chooseMenu(Cmd::Undo);
    EXPECT_EQ(textsOf(window, 1), (std::vector<MString>{"Is 7 prime?", "Is 9 prime?"}));
    EXPECT_EQ(textsOf(window, 2), (std::vector<MString>{"Is a square a rectangle?", "How many sides has a square?"}));
    ui.expectAlert("Do you want to save your changes", "No");
}

TEST_F(TestbankOutlineTest, AQuestionDroppedOnASectionsRowGoesIntoThatSection) {
    auto& window = openTwoChapters();
    ui.clickAt("OutlineList", pointOn(window, QuestionTag::Body, 0));
    const gfx::Point start = pointOn(window, QuestionTag::Body, 0);
    // The lower half of the row of "Squares", below which the marker is drawn.
    const gfx::Rect squares = ui.get<kit::ListBox>("OutlineList").contentRect({6});
    ui.pressMouse("OutlineList", start);
    ui.moveMouse("OutlineList", start + gfx::Point{0, 8});
    // Two above the bottom edge is still inside the row, so the section itself is the target and
    // the question goes to its end.
    ui.moveMouse("OutlineList", {squares.left + 60, squares.bottom - 2});
    ui.releaseMouse();
    ui.settle();

    const auto chapter = window.getChapter(2);
    ASSERT_EQ(chapter->getChildCount(), 1);
    EXPECT_EQ(test::questionTexts(*chapter->getChild(1)),
              (std::vector<MString>{"Is a square a rectangle?", "How many sides has a square?", "Is 7 prime?"}));
    ui.expectAlert("Do you want to save your changes", "No");
}

TEST_F(TestbankOutlineTest, ThePropertiesPaneChangesOneQuestionAndThenAWholeSection) {
    auto& window = openTwoChapters();
    const auto question = [&](int chapter, int position) { return questionAt(window, chapter, position); };
    // getTopic() gives the topic's unique name and not the text shown in the box, so the value to
    // compare with is taken from a question that has it.
    const MString primes = question(1, 1)->getTopic();
    ui.click("CPButProperties");

    ui.clickAt("OutlineList", pointOn(window, QuestionTag::Body, 2));
    ui.pick("CCBoxTopic", "Primes");
    ui.enter("CSTEdDiff", "2");
    ui.clickAt("OutlineList", pointOn(window, QuestionTag::Body, 3)); // leaving the field stores it
    EXPECT_EQ(question(2, 1)->getTopic(), primes);
    EXPECT_EQ(question(2, 1)->getDifficulty(), 2);
    EXPECT_NE(question(2, 2)->getTopic(), primes);
    EXPECT_EQ(question(2, 2)->getDifficulty(), 0);

    // Rows count all visible levels: chapter 1, section 2, questions 3 and 4, chapter 5, section
    // 6. The section's row stands for both its questions, and each change to them asks for its own
    // consent.
    ui.clickCell("OutlineList", {6});
    ui.expectAlert("This will affect all selected questions.", "OK");
    ui.pick("CCBoxTopic", "Primes");
    ui.expectAlert("This will affect all selected questions.", "OK");
    ui.enter("CSTEdDiff", "4");
    // The difficulty is stored when the focus leaves its field, so this click is what raises the
    // second alert.
    ui.clickCell("OutlineList", {1});
    for (const int position : {1, 2}) {
        EXPECT_EQ(question(2, position)->getTopic(), primes);
        EXPECT_EQ(question(2, position)->getDifficulty(), 4);
    }
    EXPECT_EQ(question(1, 1)->getDifficulty(), 0);
    ui.expectAlert("Do you want to save your changes", "No");
}

TEST_F(TestbankOutlineTest, ChangeTypeNamesEveryTypeAsThePropertiesPaneDoesAndComesBackToTheFirst) {
    auto& window = openTwoChapters();
    ui.click("CPButProperties");
    ui.clickAt("OutlineList", pointOn(window, QuestionTag::Body, 0));
    // Makes the button's label and the box's text comparable: a label such as "&Essay" becomes
    // "essay". The parameter is unsigned char because std::tolower is undefined for negative
    // characters.
    const auto plain = [](std::string name) {
        std::erase(name, '&');
        std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::tolower(c); });
        return name;
    };
    // Multiple choice stands last, so that the loop ends on the type the question started with and
    // each step is a real change.
    for (const char* button : {"CRButTrueFalse", "CRButBimodal", "CRButShortAnswer", "CRButMultiplePart", "CRButEssay",
                               "CRButMatching", "CRButVocabulary", "CRButMultipleChoice"}) {
        SCOPED_TRACE(button);
        std::string offered;
        ui.expectDialog("DChangeType", [&] {
            // Read here because the dialog and its buttons are gone once Return closes it.
            offered = plain(ui.text(button));
            ui.click(button);
            ui.press("Return");
        });
        ui.chooseMenu(Cmd::ChangeType);
        ui.settle();
        EXPECT_EQ(plain(ui.text("CCBoxQType")), offered);
    }
    EXPECT_EQ(questionAt(window, 1, 1)->getType(), QuestionType::MultipleChoice);
    EXPECT_EQ(questionAt(window, 1, 1)->getText()->getPlainText(), MString{"Is 7 prime?"});
    ui.expectAlert("Do you want to save your changes", "No");
}

TEST_F(TestbankOutlineTest, AChangeCancelledForAWholeChapterLeavesThePaneShowingWhatItsQuestionsHave) {
    auto& window = openTwoChapters();
    ui.click("CPButProperties");
    ui.clickCell("OutlineList", {5});
    ui.enter("CSTEdWorkspace", "2");
    ui.expectAlert("This will affect all selected questions.", "Cancel");
    ui.press("Return");
    // Cancel must put the stored 0 back in the field; a 2 left there would show a value that
    // neither question has.
    EXPECT_EQ(ui.text("CSTEdWorkspace"), "0");
    // Nothing was changed, so no alert about saving is announced here.
    for (const int position : {1, 2}) EXPECT_EQ(questionAt(window, 2, position)->getWorkspace(), 0);
}

TEST_F(TestbankOutlineTest, TheNoticeForAWholeChapterComesOnceTheClickOnTheNextFieldHasLanded) {
    auto& window = openTwoChapters();
    ui.click("CPButProperties");
    ui.clickCell("OutlineList", {5});
    /// Sees where the focus is when the notice is shown; a notice shown while the click moves it swallows the click.
    struct FocusAtNotice final : kit::User {
        explicit FocusAtNotice(kit::User& user, const kit::Widget& next) : user(user), next(next) {}
        int answer(const kit::Alert& alert) override {
            // Noted before the driver answers, as only the moment when the alert appears tells
            // whether the click was finished.
            nextHadTheFocus = next.hasFocus();
            clickUnderWay = kit::isMouseButtonDown();
            return user.answer(alert);
        }
        std::vector<std::string> choose(kit::ChooserKind kind, const kit::FileRequest& request) override {
            return user.choose(kind, request);
        }
        void hearBeep() override { user.hearBeep(); }

        kit::User& user;
        const kit::Widget& next;
        bool nextHadTheFocus = false;
        bool clickUnderWay = false;
    } witness{ui, window.field("CSTEdWorkspace")};
    // The driver stays in charge behind the witness, which passes on all three calls.
    kit::User* const before = kit::setUser(&witness);

    ui.enter("CSTEdDiff", "3");
    // Typing alone raises no notice; it comes when the click below takes the focus from the
    // difficulty.
    ui.expectAlert("This will affect all selected questions.", "OK");
    ui.click("CSTEdWorkspace");
    ui.settle();
    EXPECT_TRUE(witness.nextHadTheFocus);
    EXPECT_FALSE(witness.clickUnderWay);
    EXPECT_TRUE(window.field("CSTEdWorkspace").hasFocus());
    // The witness is a local object, so the earlier user has to be back before the test body ends.
    // The checks above are EXPECTs, which do not leave the function on failure.
    kit::setUser(before);
    for (const int position : {1, 2}) EXPECT_EQ(questionAt(window, 2, position)->getDifficulty(), 3);
    ui.expectAlert("Do you want to save your changes", "No");
}

// As when a descriptor value is added in its own window while the teacher is still typing a difficulty.
TEST_F(TestbankOutlineTest, ADifficultyBeingTypedOutlastsTheTestbankBeingShownAnewAndGoesToItsOwnQuestion) {
    auto& window = openTwoChapters();
    ui.click("CPButProperties");
    ui.clickAt("OutlineList", pointOn(window, QuestionTag::Body, 0));
    ui.enter("CSTEdDiff", "4");
    // The 4 is typed but not yet stored at this point, and rebuilding the view must not lose it.
    window.refresh();
    EXPECT_EQ(ui.text("CSTEdDiff"), "4");
    // Chosen from another window, the next question takes none of it.
    NodeList next;
    next.add(window.getChapter(1)->getChild(1)->getChild(2));
    // Changing the selection in code gives no click to take the focus away, yet the pending 4 has
    // to be stored with question 1 before the field shows question 2's 0.
    window.selectNodes(next, nullptr);
    ui.settle();
    EXPECT_EQ(ui.text("CSTEdDiff"), "0");
    EXPECT_EQ(questionAt(window, 1, 1)->getDifficulty(), 4);
    EXPECT_EQ(questionAt(window, 1, 2)->getDifficulty(), 0);
    ui.expectAlert("Do you want to save your changes", "No");
}

TEST_F(TestbankOutlineTest, ThePropertiesPaneOpensAtHalfTheWindowAndSetsItsDatesApartFromTheirLabels) {
    auto& window = openTwoChapters();
    ui.click("CPButProperties");
    ui.settle();
    const kit::Window& frame = window.window();
    const gfx::Rect outline = ui.widget("OutlineList").screenRect();
    // For a window 600 high this gives 295. The outline's bottom is a screen coordinate, so the
    // window's top is taken off before the two are compared, with a tolerance of 1.
    const int bar = frame.size().height / 2 - 5;
    EXPECT_NEAR(outline.bottom - frame.screenRect().top, bar, 1);

    ui.clickAt("OutlineList", pointOn(window, QuestionTag::Body, 2));
    // The pattern must match the whole text: two blanks after the colon, and a one-digit day
    // padded with a blank.
    EXPECT_THAT(ui.text("CTAreaCreated"), testing::MatchesRegex("Created:  [A-Z][a-z][a-z] [ 1-3][0-9] [0-9]{4}"));
}

TEST_F(TestbankOutlineTest, RenamingADescriptorValueToAnotherValuesNameMergesTheTwo) {
    auto& window = openTwoChapters();
    const auto question = [&](int chapter, int position) { return questionAt(window, chapter, position); };
    const MString squares = question(2, 1)->getTopic();
    retypePrimesAsSquares(window);
    ui.expectAlert("This item already exists. Do you want to merge it with the existing one?", "Yes");
    // Saving is what finds the name already in use, so the merge alert was announced above.
    ui.chooseMenu(Cmd::Save);
    ui.settle();
    // Chapter 1's questions had the retyped topic; the merge moves them to the surviving one and
    // leaves the others alone.
    for (const int chapter : {1, 2})
        for (const int position : {1, 2}) EXPECT_EQ(question(chapter, position)->getTopic(), squares);
    EXPECT_EQ(window.getBook()->getResourceManager()->iterateByCategory("Topic").count(), 1);
    ui.closeWindow();
    ui.expectAlert("Do you want to save your changes", "No");
}

TEST_F(TestbankOutlineTest, NewInTheTopicEditorSelectsItsNameSoThatTypingReplacesItAndCountsOn) {
    auto& window = openTwoChapters();
    openTheTopicEditor(window);
    const auto topicNames = [&] {
        std::vector<MString> names;
        for (const auto& topic : window.getBook()->getResourceManager()->iterateByCategory("Topic"))
            names.push_back(topic->getDescription());
        // Sorted, so that the comparison does not hang on the order in which the topics are kept.
        std::ranges::sort(names);
        return names;
    };
    ui.click("CPButAdd");
    ui.settle();
    // No click goes before the typing: the new topic's name has to be focused and selected
    // already, or Rivers would be added to it or lost.
    ui.type(u"Rivers");
    ui.expectAlert("Do you want to save your changes to the current item?", "Yes");
    ui.click("CPButAdd");
    ui.settle();
    EXPECT_THAT(topicNames(), testing::ElementsAre(u"New Topic 2", u"Primes", u"Rivers", u"Squares"));
    ui.closeWindow();
    ui.expectAlert("Do you want to save your changes", "No");
}

TEST_F(TestbankOutlineTest, DeletingAValueThatSavingMergedAwayLeavesTheValueItWentInto) {
    auto& window = openTwoChapters();
    const MString squares = questionAt(window, 2, 1)->getTopic();
    retypePrimesAsSquares(window);
    ui.expectAlert("Do you want to save your changes to the current item?", "Yes");
    ui.expectAlert("This item already exists. Do you want to merge it with the existing one?", "Yes");
    // Delete first settles the unsaved name. Saving merges Primes into Squares, and the topic that
    // the editor held is then gone; deleting Squares in its place would strip all four questions
    // of their topic.
    ui.click("CPButDelete");
    ui.settle();
    const auto topics = window.getBook()->getResourceManager()->iterateByCategory("Topic");
    ASSERT_EQ(topics.count(), 1);
    EXPECT_EQ(topics.at(0)->getUniqueName(), squares);
    ui.closeWindow();
    ui.expectAlert("Do you want to save your changes", "No");
}
TEST_F(TestbankOutlineTest, AfterADeleteTheNeighbourIsHighlightedAndTheMenusFollowIt) {
    auto& window = openTwoChapters();
    ui.clickAt("OutlineList", pointOn(window, QuestionTag::Body, 0));
    ui.expectAlert("Are you sure you want to delete the selected items?", "OK");
    ui.chooseMenu(Cmd::Delete);
    ui.settle();
    EXPECT_EQ(textsOf(window, 1), (std::vector<MString>{"Is 9 prime?"}));

    // The first question was deleted, so the selection moves on to the one after it; there is none
    // before it in the section.
    const NodeList selection = window.getSelectedNodes();
    ASSERT_EQ(selection.count(), 1);
    EXPECT_EQ(test::questionTexts(*selection.first()).front(), "Is 9 prime?");
    // The window's selection and the drawn highlight are checked apart, as an element could stay
    // unmarked for a node that is selected.
    const PrintElement* highlighted = window.getOutline().elements().find(
        [&](PrintElement& element) { return element.isSelected() && element.getNode() == selection.first().get(); });
    EXPECT_NE(highlighted, nullptr);
    for (const Cmd command : {Cmd::Cut, Cmd::Copy, Cmd::Delete}) EXPECT_TRUE(ui.isMenuItemEnabled(command));

    ui.expectAlert("Do you want to save your changes", "No");
}

TEST_F(TestbankOutlineTest, OneClickOnTrueOrFalseSetsTheAnswerWhicheverPartsTheOptionsShow) {
    {
        test::TestBank bank{pathOf("Facts.BOK")};
        // Without the letter of the answer part: the answer shows all the same while the testbank is edited.
        bank.document->getProblemSet()->setOptionLetters(u"");
        bank.chapter("Numbers").section("Primes");
        bank.add({.type = QuestionType::TrueFalse, .text = "7 is prime."});
        bank.close();
    }
    auto& window = dynamic_cast<VBookWin&>(open(pathOf("Facts.BOK")));
    ui.setChecked("CCButQuestionText", true);
    // Row 2 holds the section only after row 1 has been expanded, so the order matters.
    for (const int row : {1, 2}) ui.clickExpandControl("OutlineList", row);
    const auto question = questionAt(window, 1, 1);
    // Sets a known start, so that the click on False below makes a change that Undo can take back.
    question->setTrueFalseAnswer(true);

    // Finds the answer element whose node has display value 1 for True or 2 for False, and returns
    // a point 3 inside its corner. It searches anew on each call, so a redrawn outline gives no
    // stale position. It throws because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    const auto word = [&](int number) {
        PrintElement* found = window.getOutline().elements().find([&](PrintElement& element) {
            return dynamic_cast<AnswerElement*>(&element) && element.getNode()->getDisplayValue() == number;
        });
        if (!found) throw std::runtime_error("the row shows no True or False");
        return found->getRect().topLeft() + gfx::Point{3, 3};
    };
    ui.clickAt("OutlineList", word(2));
    EXPECT_FALSE(question->getTrueFalseAnswer());
    ui.chooseMenu(Cmd::Undo);
    EXPECT_TRUE(question->getTrueFalseAnswer());
    ui.clickAt("OutlineList", word(2));
    ui.clickAt("OutlineList", word(1));
    EXPECT_TRUE(question->getTrueFalseAnswer());
    ui.expectAlert("Do you want to save your changes", "No");
}

TEST_F(TestbankOutlineTest, TheKeyOfAWrittenAnswerIsTypedInItsRowWhicheverPartsTheOptionsShow) {
    {
        test::TestBank bank{pathOf("Circles.BOK")};
        bank.document->getProblemSet()->setOptionLetters(u"");
        bank.chapter("Circles").section("Area");
        // A lone asterisk is a correct answer without text, so the key of each question starts out
        // empty.
        bank.add({.type = QuestionType::ShortAnswer, .text = "What is the area of a unit circle?", .answers = {"*"}});
        bank.add({.type = QuestionType::Essay, .text = "Why is the area pi r squared?", .answers = {"*"}});
        bank.add({.type = QuestionType::Vocabulary, .text = "radius", .answers = {"*", "RAY-dee-us"}});
        bank.close();
    }
    auto& window = dynamic_cast<VBookWin&>(open(pathOf("Circles.BOK")));
    ui.setChecked("CCButQuestionText", true);
    for (const int row : {1, 2}) ui.clickExpandControl("OutlineList", row);
    const std::vector<MString> keys{"pi", "It is made of thin rings.", "half a diameter"};
    // nth counts from 0 for pointOn, but the questions below count from 1, hence keys[position -
    // 1].
    for (int nth = 0; nth < static_cast<int>(keys.size()); ++nth) {
        ui.doubleClickAt("OutlineList", pointOn(window, QuestionTag::Answer, nth));
        ui.type(keys[nth]);
    }
    // A double click on the next row ends the editing of the one before; the last one needs this
    // click.
    ui.clickCell("OutlineList", {1});
    for (int position = 1; position <= static_cast<int>(keys.size()); ++position)
        EXPECT_EQ(questionAt(window, 1, position)->getAnswer(1)->getText()->getPlainText(), keys[position - 1]);
    ui.expectAlert("Do you want to save your changes", "No");
}

TEST_F(TestbankOutlineTest, ADoubleClickOnAChoicesLetterWritesInTheChoiceEvenWhenItIsEmpty) {
    {
        test::TestBank bank{pathOf("Primes.BOK")};
        bank.chapter("Numbers").section("Primes");
        bank.add({.text = "Which of these numbers is prime?", .answers = {"21", "", "*29"}});
        bank.close();
    }
    auto& window = dynamic_cast<VBookWin&>(open(pathOf("Primes.BOK")));
    ui.setChecked("CCButQuestionText", true);
    for (const int row : {1, 2}) ui.clickExpandControl("OutlineList", row);
    // The empty second choice goes first and gets 31 + 1 = 32; the first then has its 21 replaced
    // by 31.
    for (const int nth : {1, 0}) {
        // Just left of where the choice's text begins: its letter.
        ui.doubleClickAt("OutlineList", pointOn(window, QuestionTag::Answer, nth) - gfx::Point{8, 0});
        ui.press("Ctrl+A");
        ui.type(MString{31 + nth});
    }
    ui.clickCell("OutlineList", {1});
    const auto question = questionAt(window, 1, 1);
    EXPECT_EQ(question->getAnswer(1)->getText()->getPlainText(), MString{"31"});
    EXPECT_EQ(question->getAnswer(2)->getText()->getPlainText(), MString{"32"});
    ui.expectAlert("Do you want to save your changes", "No");
}

TEST_F(TestbankOutlineTest, VariablesOpenedWhileWritingAQuestionGoWhereItsCaretStands) {
    auto& window = openTwoChapters();
    ui.doubleClickAt("OutlineList", pointOn(window, QuestionTag::Body, 0));
    ui.press("Ctrl+End");
    ui.type(" Or ");
    giveV1TheValue11();
    // The button is in the variables window, yet the value goes to the caret that still stands in
    // the question's text, after " Or ".
    ui.click("VVar.CPButInsertVar");
    ui.click("VVar.CPButOK");
    ui.settle();
    ui.clickCell("OutlineList", {1});
    EXPECT_EQ(questionAt(window, 1, 1)->getText()->getPlainText(), MString{"Is 7 prime? Or 11"});
    ui.expectAlert("Do you want to save your changes", "No");
}

TEST_F(TestbankOutlineTest, AVariablePastedFromAnotherQuestionShowsAtOnceWhatThisQuestionPrints) {
    test::TestBank bank{pathOf("Algebra.BOK")};
    bank.chapter("Numbers").section("Primes");
    // Equal numbers in the brackets leave one possible value: (7,7) draws 7, and (4,4) below draws
    // 4.
    test::makeAlgorithmic(*bank.add({.text = R"(Is \v\o1\v prime?)", .answers = {"*Yes", "No"}}), R"(\v1(7,7))");
    // Its own variable is V2: V1, which the pasted field names, it does not have.
    test::makeAlgorithmic(*bank.add({.text = R"(Is \v\o2\v even?)", .answers = {"*Yes", "No"}}), R"(\v2(4,4))");
    bank.close();
    auto& window = dynamic_cast<VBookWin&>(open(bank.path));
    ui.setChecked("CCButQuestionText", true);
    ui.clickExpandControl("OutlineList", 1);
    ui.clickExpandControl("OutlineList", 2);
    ui.doubleClickAt("OutlineList", pointOn(window, QuestionTag::Body, 0));
    // Copies the whole text, so the variable field goes along and not just the 7 it shows.
    ui.press("Ctrl+A");
    ui.press("Ctrl+C");
    ui.press("Escape");
    ui.doubleClickAt("OutlineList", pointOn(window, QuestionTag::Body, 1));
    ui.press("Ctrl+End");
    ui.type(" ");
    ui.press("Ctrl+V");
    ui.settle();
    ASSERT_TRUE(window.getActiveRichText());
    // Checked while the text is still being edited. The pasted field names V1, which this question
    // lacks, so it prints as 0 and not as the 7 of its source.
    EXPECT_EQ(window.getActiveRichText()->getText()->getPlainText(), MString{"Is 4 even? Is 0 prime?"});
    ui.press("Escape");
    ui.settle();

    // Every draw of the question's variables, as a second form of a test makes, gives the same.
    const auto question = questionAt(window, 1, 2);
    EXPECT_EQ(question->getText()->getPlainText(), MString{"Is 4 even? Is 0 prime?"});
    const std::string path = pathOf("Algebra.pdf").toUtf8();
    PrintRun run{PrintRequest::toPdf(path)};
    // finish() runs only when printing succeeded, and before the pages are read back from the
    // file.
    ASSERT_TRUE(printTestbank(*window.getBook(), {}, run) && run.finish());
    EXPECT_THAT(test::joined(test::pdfPages(path)), HasSubstr("Is 4 even? Is 0 prime?"));
    // Draws the variables afresh; the missing one must stay 0 and not vanish or take a new value.
    ASSERT_TRUE(regenerateQuestion(*question, nullptr, true));
    EXPECT_EQ(question->getText()->getPlainText(), MString{"Is 4 even? Is 0 prime?"});
    ui.expectAlert("Do you want to save your changes", "No");
}

TEST_F(TestbankOutlineTest, ClosingTheTestbankFirstAsksToKeepWhatItsVariablesWindowHolds) {
    openTwoChapters();
    ui.clickCell("OutlineList", {3});
    giveV1TheValue11();
    // This alert has to come before the one for the testbank: saved the other way round, the 11
    // would miss the file that is reopened below.
    ui.expectAlert("Do you want to save changes before you close the editor?", "Yes");
    ui.expectAlert("Do you want to save your changes", "Yes");
    ui.click("CPButCloseTestbank");
    ui.settle();
    EXPECT_EQ(findWindow<VVarWin>(), nullptr) << "a window of a closed testbank";

    auto& reopened = dynamic_cast<VBookWin&>(open(pathOf("Algebra.BOK")));
    const auto variables = questionAt(reopened, 1, 1)->getVariables();
    ASSERT_TRUE(variables);
    EXPECT_THAT(variables->getGenerationText().toUtf8(), HasSubstr("11"));
}

TEST_F(TestbankOutlineTest, TheCalculationsWindowClosesWithTheTestbankWhoseQuestionItShows) {
    openTwoChapters();
    ui.clickCell("OutlineList", {3});
    ui.chooseMenu(Cmd::Calculations);
    ui.settle();
    // Nothing was edited, so neither window may ask a question on closing.
    ui.click("CPButCloseTestbank");
    ui.settle();
    EXPECT_EQ(findWindow<VIVarWin>(), nullptr) << "a window of a closed testbank";
}

TEST_F(TestbankOutlineTest, ASectionsExpandControlIsSetInWithItsName) {
    auto& window = openTwoChapters();
    const auto& list = ui.get<kit::ListBox>("OutlineList");
    const auto nameLeft = [&](int row) { // where its number, or else its name, starts
        int left = std::numeric_limits<int>::max();
        // Elements with children are containers, and those without width show nothing; both are
        // left out so that the minimum is the left edge of something visible.
        window.getOutline().elements().getRow(row)->forEach([&](PrintElement& element) {
            if (element.getChildren().empty() && element.getWidth() > 0) left = std::min(left, element.getRect().left);
        });
        return left;
    };
    // Without a real indent the next check would compare 0 with 0 and prove nothing.
    ASSERT_GT(nameLeft(2), nameLeft(1));
    EXPECT_EQ(list.contentRect({2, 1}).left - list.contentRect({1, 1}).left, nameLeft(2) - nameLeft(1));
}

TEST_F(TestbankOutlineTest, ShiftClickingASecondChapterOffersToExpandTheSelection) {
    test::TestBank bank{pathOf("Algebra.BOK")};
    bank.chapter("Numbers").section("Primes").add({.text = "Is 7 prime?"});
    bank.chapter("Shapes").section("Squares").add({.text = "Is a square a rectangle?"});
    bank.close();
    auto& window = dynamic_cast<VBookWin&>(open(bank.path));
    // Nothing has been expanded, so rows 1 and 2 are the two chapters.
    ui.clickCell("OutlineList", {1});
    ui.clickCell("OutlineList", {2}, test::kShift);
    EXPECT_EQ(window.getSelectedNodes().count(), 2);
    EXPECT_TRUE(ui.isMenuItemEnabled(Cmd::ExpandSelection));
}

TEST_F(TestbankOutlineTest, CtrlClickingASectionAddsItToTheSelectionWithoutEditingItsName) {
    auto& window = openTwoChapters();
    ui.clickCell("OutlineList", {1});
    ui.clickCell("OutlineList", {2}, test::kCommand);
    EXPECT_EQ(window.getSelectedNodes().count(), 2);
    EXPECT_FALSE(window.isEditingText());

    // A second plain click on the one selected section still edits its name.
    ui.clickCell("OutlineList", {2});
    // The click before only narrows the selection to this section.
    ui.clickCell("OutlineList", {2});
    EXPECT_TRUE(window.isEditingText());
}

TEST_F(TestbankOutlineTest, AChapterDraggedWithItsOwnSectionSelectedTooKeepsThatSection) {
    auto& window = openTwoChapters();
    const auto numbers = window.getChapter(1);
    // The section is selected beside the chapter that contains it. Moving both one by one would
    // pull Primes out of Numbers, so the drag has to carry the chapter only.
    NodeList chapterAndSection{numbers};
    chapterAndSection.add(numbers->getChild(1));
    window.selectNodes(chapterAndSection);
    // Row 5 is the second chapter; a drop in its lower half puts the first one after it.
    const gfx::Rect shapes = ui.get<kit::ListBox>("OutlineList").contentRect({5});
    const gfx::Point start = ui.get<kit::ListBox>("OutlineList").contentRect({1}).center();
    ui.pressMouse("OutlineList", start);
    ui.moveMouse("OutlineList", start + gfx::Point{0, 8});
    ui.moveMouse("OutlineList", {shapes.left + 60, shapes.bottom - 2});
    ui.releaseMouse();
    ui.settle();

    const auto top = window.getBook()->getTopNode();
    ASSERT_EQ(top->getChildCount(), 2);
    EXPECT_EQ(window.getChapter(1)->getName(), "Shapes");
    EXPECT_EQ(window.getChapter(2), numbers);
    ASSERT_EQ(numbers->getChildCount(), 1);
    EXPECT_EQ(numbers->getChild(1)->getName(), "Primes");
    EXPECT_THAT(test::questionTexts(*numbers), testing::ElementsAre("Is 7 prime?", "Is 9 prime?"));
    ui.expectAlert("Do you want to save your changes", "No");
}

TEST_F(TestbankOutlineTest, ExpandingAChapterAtTheFootOfTheViewScrollsItsRowsIntoView) {
    test::TestBank bank{pathOf("Long.BOK")};
    // One section each and nothing expanded: the row number is then the chapter number, which the
    // calls with lowest rely on.
    for (int chapter = 1; chapter <= 60; ++chapter)
        bank.chapter("Chapter " + MString{chapter}).section("Exercises").add({.text = "Is 7 prime?"});
    bank.close();
    auto& window = dynamic_cast<VBookWin&>(open(bank.path));
    const auto& list = ui.get<kit::ListBox>("OutlineList");
    const gfx::Rect view = list.visibleRect();
    const int lowest = list.cellAt({0, view.bottom - 1}).row;
    // If all 60 rows fitted, nothing would need to scroll.
    ASSERT_LT(lowest, 60);
    ui.clickExpandControl("OutlineList", lowest);
    ASSERT_TRUE(window.getOutline().isExpanded(*window.getChapter(lowest)));
    // Asks for the visible rectangle on each call, because expanding may have scrolled the list
    // since view was taken.
    const auto inView = [&](int row) {
        return list.rowRect(row).top >= list.visibleRect().top && list.rowRect(row).bottom <= list.visibleRect().bottom;
    };
    EXPECT_TRUE(inView(lowest + 1));
    // Scrolling the new section into view must not push its chapter off the top.
    EXPECT_TRUE(inView(lowest));
}

TEST_F(TestbankOutlineTest, PageUpFromWithinTheSecondScreenGoesToTheTop) {
    test::TestBank bank{pathOf("Long.BOK")};
    for (int chapter = 1; chapter <= 200; ++chapter) bank.chapter("Chapter " + MString{chapter});
    bank.close();
    open(bank.path);
    auto& list = ui.get<kit::ListBox>("OutlineList");
    const int page = list.viewSize().height;
    // The furthest start is two pages and 7, and four pages of content leave room for it, so
    // scrollToY is not cut short at the end of the list.
    ASSERT_GT(list.contentSize().height, 4 * page);
    // With a page of 400, a start at 200, 400 or 600 ends at 0, and 807 ends at 407. A plain step
    // of one page would leave 600 at 200, with part of the first screen hidden.
    for (const auto& [from, to] : {std::pair{page / 2, 0}, {page, 0}, {page + page / 2, 0}, {2 * page + 7, page + 7}}) {
        list.scrollToY(from);
        ui.chooseMenu(Cmd::PreviousPage);
        EXPECT_EQ(list.scrollPosition().y, to) << "from " << from;
    }
}

TEST_F(TestbankOutlineTest, AQuestionAddedBelowTheFootOfTheViewIsScrolledIntoView) {
    test::TestBank bank{pathOf("Long.BOK")};
    bank.chapter("Numbers").section("Primes");
    for (int number = 1; number <= 60; ++number) bank.add({.text = "Is " + MString{number} + " prime?"});
    bank.close();
    auto& window = dynamic_cast<VBookWin&>(open(bank.path));
    auto& list = ui.get<kit::ListBox>("OutlineList");
    for (const bool texts : {false, true}) { // rows of one line, and rows as tall as their questions
        ui.setChecked("CCButQuestionText", texts);
        // Puts the foot of the list out of view again for the second pass.
        list.scrollToY(0);
        ui.clickCell("OutlineList", {1});
        ui.chooseMenu(Cmd::AddQuestion);
        ui.settle();
        const auto added = window.getCurrentQuestionNode();
        ASSERT_TRUE(added && added->holdsContent());
        const int row = window.getOutline().findRow(*added);
        // Guards the test itself: a question added near the top would be in view without
        // scrolling.
        ASSERT_GT(row, 60);
        const gfx::Rect shown = list.visibleRect();
        EXPECT_TRUE(shown.top <= list.rowRect(row).top && list.rowRect(row).bottom <= shown.bottom)
            << "texts " << texts << ": row " << list.rowRect(row).top << " to " << list.rowRect(row).bottom
            << ", shown from " << shown.top << " to " << shown.bottom;
    }
    ui.expectAlert("Do you want to save your changes", "No");
}

TEST_F(TestbankOutlineTest, AQuestionCopiedAndPastedInATestbankIsNotMarkedAsUsed) {
    auto& window = openTwoChapters();
    // Starts from an empty date, so that the checks after the paste can notice one being set.
    ASSERT_EQ(questionAt(window, 1, 1)->getLastUsedDate(), MString{});
    ui.clickAt("OutlineList", pointOn(window, QuestionTag::Body, 0));
    ui.chooseMenu(Cmd::Copy);
    // Paste goes after the selected question, here the last of chapter 2, so the copy becomes its
    // third.
    ui.clickAt("OutlineList", pointOn(window, QuestionTag::Body, 3));
    ui.chooseMenu(Cmd::Paste);
    ui.settle();

    ASSERT_EQ(textsOf(window, 2),
              (std::vector<MString>{"Is a square a rectangle?", "How many sides has a square?", "Is 7 prime?"}));
    // Only placing a question on a test uses it.
    EXPECT_EQ(questionAt(window, 2, 3)->getLastUsedDate(), MString{});
    EXPECT_EQ(questionAt(window, 1, 1)->getLastUsedDate(), MString{});
    ui.expectAlert("Do you want to save your changes", "No");
}

TEST_F(TestbankOutlineTest, ADeleteSelectsTheNearestEarlierQuestionAndEmptyingTheTestbankLeavesABlankChapter) {
    auto& window = openTwoChapters();
    // Body 1 is the last question of its section, so the selection goes back to the one before;
    // deleting the first question selects the one after it.
    ui.clickAt("OutlineList", pointOn(window, QuestionTag::Body, 1));
    ui.expectAlert("Are you sure you want to delete the selected items?", "OK");
    ui.chooseMenu(Cmd::Delete);
    ui.settle();
    ASSERT_EQ(window.getSelectedNodes().count(), 1);
    EXPECT_EQ(test::questionTexts(*window.getSelectedNodes().first()).front(), "Is 7 prime?");

    NodeList chapters;
    for (const int chapter : {1, 2}) chapters.add(window.getChapter(chapter));
    window.selectNodes(chapters);
    ui.expectAlert("Are you sure you want to delete the selected items?", "OK");
    // Two alerts come from one command: the consent first, then the notice about the empty
    // section.
    ui.expectAlert("Delete cannot leave an empty section in a testbank.", "OK");
    ui.chooseMenu(Cmd::Delete);
    ui.settle();
    const auto top = window.getBook()->getTopNode();
    ASSERT_EQ(top->getChildCount(), 1) << "a testbank keeps a chapter to write in";
    EXPECT_EQ(top->getChild(1)->getName(), MString{"New Chapter"});
    EXPECT_EQ(test::questionTexts(*top->getChild(1)).size(), 1U);
    EXPECT_TRUE(window.getSelectedNodes().isEmpty());

    // One Undo brings both chapters back and takes the blank one away, hence the count of 2 and
    // not 3.
    ui.chooseMenu(Cmd::Undo);
    ui.settle();
    EXPECT_EQ(textsOf(window, 2), (std::vector<MString>{"Is a square a rectangle?", "How many sides has a square?"}));
    EXPECT_EQ(top->getChildCount(), 2);
    ui.expectAlert("Do you want to save your changes", "No");
}

} // namespace
} // namespace quillet

namespace quillet {
namespace {

TEST_F(TestbankOutlineTest, ANewQuestionFollowsTheSelectedOneWithItsTextOpenAndADoubleClickOnARowEditsThatQuestion) {
    test::TestBank bank{pathOf("Primes.BOK")};
    bank.chapter("Numbers").section("Primes");
    bank.add({.text = "Is 7 prime?"});
    bank.add({.text = "Is 9 prime?"});
    bank.close();
    auto& window = dynamic_cast<VBookWin&>(open(bank.path));
    // Starts with the box off; adding a question has to turn it on, as the check further down
    // shows.
    EXPECT_FALSE(ui.isChecked("CCButQuestionText"));
    for (const int row : {1, 2}) ui.clickExpandControl("OutlineList", row);

    ui.clickCell("OutlineList", {3});
    ASSERT_TRUE(ui.isMenuItemEnabled(Cmd::AddQuestion));
    ui.chooseMenu(Cmd::AddQuestion);
    // Goes straight into the new question, whose text is open without a click.
    ui.type("Is 8 prime?");
    ui.press("Escape");
    EXPECT_TRUE(ui.isChecked("CCButQuestionText"));
    EXPECT_EQ(textsOf(window, 1), (std::vector<MString>{"Is 7 prime?", "Is 8 prime?", "Is 9 prime?"}));

    // With the texts hidden a row shows only its label, and a double click there opens the question's text.
    ui.setChecked("CCButQuestionText", false);
    // The inserted question took row 4, which moved "Is 9 prime?" to row 5.
    ui.doubleClickCell("OutlineList", {5});
    ui.press("Ctrl+End");
    ui.type(" No.");
    ui.press("Escape");
    EXPECT_EQ(textsOf(window, 1).back(), MString{"Is 9 prime? No."});

    // The box stays as it was left, for the next testbank window.
    ui.setChecked("CCButQuestionText", true);
    ui.expectAlert("Do you want to save your changes", "No");
    ui.chooseMenu(Cmd::Close);
    ui.settle();
    open(bank.path);
    EXPECT_TRUE(ui.isChecked("CCButQuestionText"));
}

} // namespace
} // namespace quillet

namespace quillet {
namespace {

TEST_F(TestbankOutlineTest, AMatchingQuestionsTextsTakeTheWidthOfItsRow) {
    test::TestBank bank{pathOf("Terms.BOK")};
    bank.chapter("Words").section("Nouns");
    bank.add({.type = QuestionType::Matching,
              .text = "Noun",
              .answers = {"*A word that names a person, a place, a thing or an idea, such as teacher, school, book or "
                          "kindness, and that can be the subject of a sentence"},
              .instruction = "Match each term."});
    bank.close();
    auto& window = dynamic_cast<VBookWin&>(open(bank.path));
    ui.setChecked("CCButQuestionText", true);
    for (const int row : {1, 2}) ui.clickExpandControl("OutlineList", row);
    const PrintElement* answer = window.getOutline().elements().find(
        [](PrintElement& element) { return element.getKind() == QuestionTag::Answer; });
    ASSERT_TRUE(answer);
    // Row 3 is the question itself. A text set in a narrow column would fall short of half its
    // width.
    EXPECT_GT(answer->getRect().width(), window.getOutline().elements().getRow(3)->getRect().width() / 2);
}

} // namespace
} // namespace quillet
