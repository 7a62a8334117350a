/*
 * Drives the evaluated answer editor through its window and by direct calls, then reads the
 * question model back to see what was stored. A test opens the editor on a question of a small
 * testbank, fills fields, and mostly saves before comparing texts, kinds and attached options.
 * Field 1 shows the question's own literal answer read-only, so the text of field 2 is stored as
 * evaluated text 1. The same editor window goes on to show the next question, so the reference a
 * test gets at the start stays usable. Expected alerts are announced before the step that raises
 * them.
 */
#include "editor/answers/VEAnsEd.h"

#include "calc/answers/AnswerOptions.h"
#include "embed/TemplateCode.h"
#include "model/documents/MExamDocument.h"
#include "model/outline/MNode.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/sets/MExam.h"
#include "model/text/EmbedItems.h"
#include "model/text/MFormattedText.h"
#include "model/text/TextFormat.h"
#include "platform/kit/ComboBox.h"
#include "platform/kit/Controls.h"
#include "platform/kit/TextField.h"
#include "platform/kit/Toolbar.h"
#include "platform/os/Bytes.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "shell/toolbar/EditToolbar.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

class EvaluatedAnswerEditorTest : public test::ModelFixture {
protected:
    // half and twice can carry evaluated answers. choice is added without a type and stands for a
    // question that cannot, which is what closes the editor in one test. The star marks the
    // correct answer, and it comes first in each question, so correctAnswer can simply ask for
    // number 1.
    EvaluatedAnswerEditorTest() {
        bank.chapter().section();
        half = bank.add({.type = QuestionType::ShortAnswer, .text = "What is half of one?", .answers = {"*0.5"}});
        twice = bank.add({.type = QuestionType::ShortAnswer, .text = "What is twice two?", .answers = {"*4"}});
        choice = bank.add({.text = "Which?", .answers = {"*1", "2"}});
    }
    ~EvaluatedAnswerEditorTest() override {
        for (VEAnsEd* open : openWindows<VEAnsEd>()) {
            // Several tests end with edits still unsaved. Marking the editor saved first keeps
            // close from asking about them, a question no test is left to answer.
            open->markSaved();
            open->close();
        }
        ui.settle();
    }

    // Needs the call to leave an editor open, because front() on an empty list is undefined.
    // Settling first lets the pending window work finish before the test uses the reference.
    VEAnsEd& openOn(const MRefPtr<MNode>& node) {
        editEvaluatedAnswer(node, true);
        ui.settle();
        return *openWindows<VEAnsEd>().front();
    }
    /// Gives the field a text of one kind, as typing and the kind buttons would.
    void fill(VEAnsEd& editor, int number, const MString& plain, AnswerKind kind = AnswerKind::Numeric) {
        // The focus has to arrive before the kind is set, since setFocusedKind names no field and
        // works on the one in focus. Settling in between lets the focus change take effect. The
        // text is changed in the model rather than typed, so notifyEdited comes last to tell the
        // editor of it.
        editor.answerField(number).requestFocus();
        ui.settle();
        editor.answerField(number).edit([&](MFormattedText& text) { text.setPlainText(plain); });
        editor.setFocusedKind(kind);
        editor.answerField(number).notifyEdited();
    }
    /// Of the whole text, as the kind buttons show it.
    static std::optional<AnswerKind> kindOf(const CRichText& area) {
        // Works on a copy because the style is read from a selection, and selecting all in the
        // field itself would move the user's caret.
        const auto copy = dbNew<MFormattedText>();
        copy->copyFrom(area.getText());
        copy->selectAll();
        return answerKindOf(copy->getTextStyle(true));
    }
    MRefPtr<MAnswer> correctAnswer(const MRefPtr<MNode>& node) const { return node->getQuestion()->getAnswer(1); }
    static bool holdsFraction(MFormattedText& text) {
        for (const EmbedItem& item : collectEmbedItems(text))
            if (item.embedType() == TemplateCode::Fraction) return true;
        return false;
    }

    // Members are destroyed in reverse order, so the window driver goes first, then the nodes, and
    // the bank they came from last. The destructor body, which still needs ui, runs before any of
    // that.
    test::TestBank bank{pathOf("Answers.BOK")};
    MRefPtr<MNode> half, twice, choice;
    test::WindowDriver ui;
};

TEST_F(EvaluatedAnswerEditorTest, AnAnswerWithAStackedFractionSurvivesStoringAndShowingAgain) {
    VEAnsEd& editor = openOn(half);
    EXPECT_TRUE(editor.answerField(1).isReadOnly());
    // The empty text only serves to set the kind, so the fraction is inserted into an answer that
    // is already an expression.
    fill(editor, 2, "", AnswerKind::Expression);
    editor.answerField(2).edit(
        [](MFormattedText& text) { ASSERT_TRUE(text.insertEquationTemplate(TemplateCode::Fraction)); });
    // Left steps from behind the new fraction into it. The 2 is typed there, and Up leads to the
    // part above, where the 1 goes.
    ui.press("Left");
    ui.type("2");
    ui.press("Up");
    ui.type("1");
    ASSERT_TRUE(editor.save());

    const auto stored = correctAnswer(half)->getEvaluatedText(1);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(holdsFraction(*stored));
    EXPECT_EQ(answerKindOf(stored->getTextStyle(true)), AnswerKind::Expression);

    // Showing no node empties the editor, so the fraction found afterwards must have been read
    // back from the stored answer and is not left over from the typing.
    editor.showAnswerNode(nullptr);
    editEvaluatedAnswer(half, true);
    ui.settle();
    ASSERT_TRUE(editor.answerField(2).hasText());
    EXPECT_TRUE(holdsFraction(*editor.answerField(2).getText()));
}

TEST_F(EvaluatedAnswerEditorTest, AKindClickedAfterTypingIsTheKindOfThatAnswer) {
    VEAnsEd& editor = openOn(half);
    ui.click("CRichTextAns2");
    ui.type("0.5");
    // The click takes the focus from the answer to the button.
    ui.click("CIButNumeric");
    EXPECT_EQ(kindOf(editor.answerField(2)), AnswerKind::Numeric);
    EXPECT_EQ(ui.get<kit::Label>("CTAreaNumeric").text(), u"Numeric Options for Answer 2");
    // The editor remembers the answer last worked in even while a button has the focus. That is
    // how the kind button knows its target.
    EXPECT_EQ(editor.getActiveRichText(), &editor.answerField(2));
    // No click leads back to the answer, yet the 0 must land behind the 0.5 already there, which
    // is why 0.50 is stored below.
    ui.type("0");
    // And the kind chosen first is the kind of what is typed after it.
    ui.click("CRichTextAns3");
    ui.click("CIButExpression");
    ui.type("1/2");
    ASSERT_TRUE(editor.save());
    const auto answer = correctAnswer(half);
    ASSERT_EQ(answer->getEvaluatedTextCount(), 2);
    EXPECT_EQ(answer->getEvaluatedText(1)->getPlainText(), MString{"0.50"});
    EXPECT_EQ(answerKindOf(answer->getEvaluatedText(1)->getTextStyle(true)), AnswerKind::Numeric);
    EXPECT_EQ(answer->getEvaluatedText(2)->getPlainText(), MString{"1/2"});
    EXPECT_EQ(answerKindOf(answer->getEvaluatedText(2)->getTextStyle(true)), AnswerKind::Expression);
}

TEST_F(EvaluatedAnswerEditorTest, AnEmptyAnswerBetweenOthersGivesItsPlaceToTheNext) {
    // A filter that the list does not offer stays the question's.
    half->getQuestion()->setAnswerFilter(7);
    VEAnsEd& editor = openOn(half);
    // Field 4 stays empty. Fields 2, 3 and 5 are stored as evaluated texts 1, 2 and 3, so stored
    // numbers have no gaps and a field's number less one is not always its place.
    fill(editor, 2, "0.5");
    fill(editor, 3, "1/2", AnswerKind::Expression);
    fill(editor, 5, "2/4", AnswerKind::Expression);
    ASSERT_TRUE(editor.save());
    const auto answer = correctAnswer(half);
    ASSERT_EQ(answer->getEvaluatedTextCount(), 3);
    EXPECT_EQ(answer->getEvaluatedText(3)->getPlainText(), MString{"2/4"});
    EXPECT_EQ(half->getQuestion()->getAnswerFilter(), 7);
    ui.pick("CCBoxFilter", "None");
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(half->getQuestion()->getAnswerFilter(), 0);
}

TEST_F(EvaluatedAnswerEditorTest, AnotherQuestionIsShownOnlyAfterTheEditsAreDealtWith) {
    VEAnsEd& editor = openOn(half);
    fill(editor, 2, "0.5", AnswerKind::Literal);
    ui.setChecked("CCButCase", true);
    ui.expectAlert("Do you want to save changes", "Cancel");
    editEvaluatedAnswer(twice, false);
    // After Cancel the editor still shows the first question and nothing has been stored. The
    // shown node is the answer's, so its parent is compared with the question.
    EXPECT_EQ(editor.getAnswerNode()->getParent(), half);
    EXPECT_EQ(correctAnswer(half)->getEvaluatedTextCount(), 0);

    ui.expectAlert("Do you want to save changes", "Yes");
    editEvaluatedAnswer(twice, false);
    EXPECT_EQ(editor.getAnswerNode()->getParent(), twice);
    ASSERT_EQ(correctAnswer(half)->getEvaluatedTextCount(), 1);
    EXPECT_EQ(correctAnswer(half)->getEvaluatedText(1)->getPlainText(), MString{"0.5"});

    // The options shown for the last question reach none of this one's texts.
    EXPECT_FALSE(ui.get<kit::CheckBox>("CCButCase").isChecked());
    fill(editor, 2, "four", AnswerKind::Literal);
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(correctAnswer(twice)->getEvaluatedText(1)->getAttachedData().str().find(u"matchcase=\"1\""),
              std::u16string::npos);
    EXPECT_FALSE(editor.isModified());
}

TEST_F(EvaluatedAnswerEditorTest, TheLiteralAnswerKeepsItsOptionsAndLookingAtThemChangesNothing) {
    VEAnsEd& editor = openOn(half);
    // Moving the focus between answers swaps the options on show. Filling those controls must not
    // count as an edit.
    editor.answerField(2).requestFocus();
    ui.settle();
    editor.answerField(1).requestFocus();
    ui.settle();
    EXPECT_FALSE(editor.isModified());

    // Field 1 has the focus, so the option belongs to the literal answer and is stored with the
    // answer's own text, not with an evaluated one.
    ui.setChecked("CCButCase", true);
    ASSERT_TRUE(editor.save());
    EXPECT_TRUE(readOptions(correctAnswer(half)->getText()->getAttachedData()).matchCase);

    editor.showAnswerNode(nullptr);
    editEvaluatedAnswer(half, true);
    ui.settle();
    EXPECT_TRUE(ui.get<kit::CheckBox>("CCButCase").isChecked());
}

TEST_F(EvaluatedAnswerEditorTest, AQuestionWithoutAnEvaluatedAnswerClosesTheEditorOnlyAfterItsSave) {
    VEAnsEd& editor = openOn(half);
    // A number with two points cannot be stored, so the save fails and the editor has to stay on
    // its question.
    fill(editor, 2, "1..2");
    ui.expectAlert("Illegal content found in answer 2.");
    editEvaluatedAnswer(choice, false);
    EXPECT_EQ(openWindows<VEAnsEd>().size(), 1U);
    EXPECT_EQ(editor.getAnswerNode()->getParent(), half);

    fill(editor, 2, "1/2", AnswerKind::Expression);
    // With valid content the change saves by itself. No save question is announced here, unlike
    // the change to another short answer question.
    editEvaluatedAnswer(choice, false);
    ui.settle();
    EXPECT_TRUE(openWindows<VEAnsEd>().empty());
    EXPECT_EQ(correctAnswer(half)->getEvaluatedText(1)->getPlainText(), MString{"1/2"});
}

TEST_F(EvaluatedAnswerEditorTest, AddedTestVariablesTakeTheNextFreeOddNumbers) {
    VEAnsEd& editor = openOn(half);
    fill(editor, 2, "x+1", AnswerKind::Expression);
    editor.chooseVariable(u" Add");
    editor.renameVariable(u"x");
    // The first variable takes 3 up to 7 in its three fields, so the second starts at 9 and ends
    // at 13.
    EXPECT_EQ(ui.get<kit::TextField>("CSTEdValue1").text(), u"3");
    editor.chooseVariable(u" Add");
    EXPECT_EQ(ui.get<kit::TextField>("CSTEdValue1").text(), u"9");
    EXPECT_EQ(ui.get<kit::TextField>("CSTEdValue3").text(), u"13");
    // Both spellings are refused, so names are compared without regard to case.
    for (const char16_t* taken : {u"x", u"X"}) {
        ui.expectAlert("That variable is already defined!");
        editor.renameVariable(taken);
    }
    editor.renameVariable(u"yy");
    editor.renameVariable(u"y");
    // Choosing a variable shows its own values, and a value typed then is its own.
    ui.pick("CCBoxVariable", "x");
    EXPECT_EQ(ui.get<kit::TextField>("CSTEdValue3").text(), u"7");
    ui.enter("CSTEdValue2", "6");
    ASSERT_TRUE(editor.save());
    const MString options = correctAnswer(half)->getEvaluatedText(1)->getAttachedData();
    EXPECT_EQ(readOptions(options).variables.size(), 2U) << options.toUtf8();
    // The variable added later is stored first, so y precedes x.
    EXPECT_EQ(readOptions(options).variables.front().name, MString{"y"});
    EXPECT_EQ(readOptions(options).variables.back(), (TestVariable{"x", {"3", "6", "7"}}));
}

TEST_F(EvaluatedAnswerEditorTest, TypingInTheVariableBoxTakesOnlyOneNewLetter) {
    VEAnsEd& editor = openOn(half);
    fill(editor, 2, "x+y", AnswerKind::Expression);
    ui.pick("CCBoxVariable", " Add");
    ui.enter("CCBoxVariable", "x");
    EXPECT_EQ(ui.beeps(), 0);
    // The beep counts are running totals, one more for each refused key. Even y is refused,
    // although the expression uses it, because the box already holds a letter.
    const struct {
        const char* typed;
        int beeps;
    } refused[] = {{"y", 1}, {"7", 2}, {"Space", 3}};
    for (const auto& each : refused) {
        SCOPED_TRACE(each.typed);
        ui.press("End");
        ui.press(each.typed);
        EXPECT_EQ(ui.beeps(), each.beeps);
        EXPECT_EQ(ui.text("CCBoxVariable"), "x");
    }
    ui.pick("CCBoxVariable", " Add");
    ui.expectAlert("That variable is already defined!");
    ui.enter("CCBoxVariable", "x");
    ui.enter("CCBoxVariable", "y");
    ASSERT_TRUE(editor.save());
    const auto variables = readOptions(correctAnswer(half)->getEvaluatedText(1)->getAttachedData()).variables;
    ASSERT_EQ(variables.size(), 2U);
    EXPECT_EQ(variables[0].name, MString{"y"});
    EXPECT_EQ(variables[1].name, MString{"x"});
}

TEST_F(EvaluatedAnswerEditorTest, NumberFieldsTakeOnlyTheCharactersOfANumber) {
    VEAnsEd& editor = openOn(half);
    fill(editor, 2, "x/2", AnswerKind::Expression);
    editor.chooseVariable(u" Add");
    editor.renameVariable(u"x");
    // Characters are filtered one by one and the whole is not judged here, so -1/2. stays as
    // typed. The x and the e are dropped with one beep each, two in all.
    ui.enter("CSTEdValue1", "-1/2.x");
    ui.enter("CSTEdTolExpress", "0.01e");
    EXPECT_EQ(ui.beeps(), 2);
    EXPECT_EQ(ui.text("CSTEdValue1"), "-1/2.");
    EXPECT_EQ(ui.text("CSTEdTolExpress"), "0.01");
}

TEST_F(EvaluatedAnswerEditorTest, APastedPlainTextIsLiteralAndACopiedAnswerKeepsItsKind) {
    VEAnsEd& editor = openOn(half);
    fill(editor, 2, "0.5", AnswerKind::Numeric);
    ui.press("Ctrl+A");
    // The paste replaces the selected numeric text, and the new text does not inherit its kind.
    ui.paste("1/2");
    EXPECT_EQ(editor.answerField(2).getText()->getPlainText(), MString{"1/2"});
    EXPECT_EQ(kindOf(editor.answerField(2)), AnswerKind::Literal);
    EXPECT_TRUE(ui.isChecked("CIButLiteral"));

    fill(editor, 3, "2/4", AnswerKind::Expression);
    ui.press("Ctrl+A Ctrl+C");
    ui.click("CRichTextAns4");
    ui.press("Ctrl+V");
    EXPECT_EQ(editor.answerField(4).getText()->getPlainText(), MString{"2/4"});
    EXPECT_EQ(kindOf(editor.answerField(4)), AnswerKind::Expression);

    // The literal answer takes nothing.
    ui.click("CRichTextAns1");
    ui.paste("9");
    EXPECT_EQ(editor.answerField(1).getText()->getPlainText(), MString{"0.5"});
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(correctAnswer(half)->getEvaluatedTextCount(), 3);
}

TEST_F(EvaluatedAnswerEditorTest, EquationAndAlignmentButtonsWorkOnlyInAnAnswerAndNeverMakeAMatrix) {
    VEAnsEd& editor = openOn(half);
    const auto& equations = ui.get<kit::Toolbar>(kEquationToolbar);
    const auto& text = ui.get<kit::Toolbar>(kTextToolbar);
    // Names the enabled tools in a fixed order, so one string comparison covers all four. The word
    // for matrices is in no expected string, which is how the test shows they stay off.
    const auto enabled = [&] {
        std::string shown;
        for (const auto& [tool, word] :
             {std::pair{Tool::Operators, "operators "}, {Tool::Fractions, "fractions "}, {Tool::Matrices, "matrices "}})
            if (equations.isItemEnabled(tool)) shown += word;
        return text.isItemEnabled(Tool::AlignCenter) ? shown + "align" : shown;
    };
    EXPECT_EQ(enabled(), "");
    fill(editor, 2, "1", AnswerKind::Numeric);
    EXPECT_EQ(enabled(), "operators fractions align");
    ui.click("CSTEdSigDig");
    EXPECT_EQ(enabled(), "");
    ui.click("CRichTextAns3");
    EXPECT_EQ(enabled(), "operators fractions align");
    ui.click("CRichTextAns1");
    EXPECT_EQ(enabled(), "");
}

TEST_F(EvaluatedAnswerEditorTest, APreviewHoldsTheQuestionAloneWithAPageThatPlaysIt) {
    VEAnsEd& editor = openOn(half);
    fill(editor, 2, "1/2", AnswerKind::Expression);
    const std::string folder = pathOf("preview").toUtf8();
    os::createFolders(folder);
    // There is no save before this call. Building the preview stores the edit in the question
    // itself, as the next check shows.
    const MString page = editor.buildPreview(folder);
    ASSERT_FALSE(page.isEmpty());
    EXPECT_EQ(correctAnswer(half)->getEvaluatedText(1)->getPlainText(), MString{"1/2"});

    // Skips the folder and the separator after it, then swaps the four-character ending for .tst,
    // because the page and its test share one base name.
    const std::string name = page.toUtf8().substr(folder.size() + 1);
    const std::string test = name.substr(0, name.size() - 4) + ".tst";
    const std::string script{asText(os::readFile(os::joinPath(folder, "preview.js")))};
    EXPECT_NE(script.find("document.write('<EMBED SRC=\"" + test + "\" MIMETYPE=\"application/x-tst-file\""),
              std::string::npos);
    EXPECT_TRUE(std::string{asText(os::readFile(page.toUtf8()))}.starts_with(
        "<HTML>\r<!-- saved from url=(0014)about:internet -->\r"));

    MExamDocument preview{MString::fromUtf8(os::joinPath(folder, test))};
    ASSERT_TRUE(preview.openStore(false));
    const auto exam = preview.findExam();
    ASSERT_TRUE(exam);
    // The bank has three questions, but the preview's test holds just the one being edited.
    ASSERT_EQ(exam->getTopNode()->getChildCount(), 1);
    const auto question = exam->getTopNode()->getChild(1)->getQuestion();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->getAnswer(1)->getEvaluatedText(1)->getPlainText(), MString{"1/2"});
    preview.close();

    // Nothing is written when the answer cannot be stored.
    fill(editor, 2, "1..2");
    ui.expectAlert("Illegal content found in answer 2.");
    EXPECT_TRUE(editor.buildPreview(pathOf("nowhere").toUtf8()).isEmpty());
}

} // namespace
} // namespace quillet
