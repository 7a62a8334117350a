// A teacher's own testbank, from switching editing on to a test made of its questions, all by mouse and keyboard.

#include "model/outline/MNode.h"
#include "model/prefs/Preferences.h"
#include "model/question/MAnswer.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/sets/MBook.h"
#include "model/text/MFormattedText.h"
#include "platform/os/FileSystem.h"
#include "render/elements/PrintElement.h"
#include "render/pages/ExamLayout.h"
#include "shell/toolbar/EditToolbar.h"
#include "support/AppFixture.h"
#include "support/OutlinePoints.h"
#include "support/PrintedPages.h"
#include "windows/book/VBookWin.h"
#include "windows/test/VExamWin.h"

#include <gmock/gmock.h>

#include <stdexcept>

namespace quillet::test {
namespace {

using testing::HasSubstr;

// The text starts directly after the opening bracket because an XML declaration must be the very
// first thing in a document. A fraction of 100 marks the right answer. The markup in the question
// texts is there to be removed: the bold "force" is expected later as plain text.
constexpr std::string_view kMoodleQuiz = R"(<?xml version="1.0" encoding="UTF-8"?>
<quiz>
  <question type="category"><category><text>$course$/Physics</text></category></question>
  <question type="multichoice">
    <questiontext format="html"><text><![CDATA[<p>Which unit measures <b>force</b>?</p>]]></text></questiontext>
    <answer fraction="100"><text>newton</text></answer>
    <answer fraction="0"><text>joule</text></answer>
    <answer fraction="0"><text>watt</text></answer>
  </question>
  <question type="truefalse">
    <questiontext format="html"><text><![CDATA[<p>Light travels faster than sound.</p>]]></text></questiontext>
    <answer fraction="100"><text>true</text></answer>
    <answer fraction="0"><text>false</text></answer>
  </question>
</quiz>
)";

// Country and capital belong together by position, so both lists need the same length and order;
// the check of the printed page relies on it too.
const std::vector<std::string> kCountries{"France", "Spain", "Italy"};
const std::vector<std::string> kCapitals{"Paris", "Madrid", "Rome"};

class OwnTestbankToTestTest : public AppFixture {
protected:
    /// Types a list into the variables window, the values separated as the window's hint says.
    void enterList(int row, const std::vector<std::string>& values) {
        // Column 3 takes the values and column 2 a number. Both lists get the same 1 there, and
        // the formula stored in the end draws the two variables as one group.
        ui.doubleClickCell("VVar.CLBox1", {row, 3});
        for (std::size_t index = 0; index < values.size(); ++index) {
            // The separator goes between values only, so three values take two of them and no
            // empty value arises at either end.
            if (index > 0) ui.press("Ctrl+\\");
            ui.type(values[index]);
        }
        ui.press("Return");
        ui.doubleClickCell("VVar.CLBox1", {row, 2});
        ui.type("1");
        ui.press("Return");
    }

    /// Puts a variable at the caret of the text being edited in the outline.
    void insertVariable(int row) {
        // The variable goes where the caret was left in the outline, so a text has to be opened
        // there before this is called.
        ui.clickCell("VVar.CLBox1", {row, 1});
        ui.click("VVar.CPButInsertVar");
    }

    // The file is written to disk before the application starts, and the returned path is what the
    // file chooser is given later.
    MString moodleFile() {
        const MString path = pathOf("physics.xml");
        os::writeFile(path.toUtf8(), Bytes{kMoodleQuiz.begin(), kMoodleQuiz.end()});
        return path;
    }

    void writeEquationQuestion(VBookWin& bank) {
        ui.doubleClickAt("OutlineList", pointOn(bank, QuestionTag::Body));
        // Size and bold are set before typing and so apply to what follows. Both are put back
        // after "Solve", which leaves exactly the first five characters large and bold for the
        // check at the end.
        ui.pick(kFontSizeBox, "18");
        ui.press("Ctrl+B");
        ui.type("Solve");
        ui.press("Ctrl+B");
        ui.pick(kFontSizeBox, "10");
        ui.type(" for x: ");
        ui.expectDialog("VPlFract", [this] {
            // The cell is found by its tip, so the test doesn't depend on the order of the
            // palette. The return leaves the handler after the first match, so only one cell is
            // clicked.
            const auto& grid = ui.get<kit::Palette>("Palette");
            for (int cell = 0; cell < grid.cellCount(); ++cell)
                if (grid.item(cell).tip.units() == u"Fraction") return ui.clickPaletteCell("Palette", cell);
        });
        ui.clickTool(kEquationToolbar, Tool::Fractions);
        // This goes into the numerator; Down moves to the denominator and Right leaves the
        // fraction, so " = 3" stands beside it on the line.
        ui.type("x+1");
        ui.press("Down");
        ui.type("2");
        ui.press("Right");
        ui.type(" = 3");
        // (x+1)/2 = 3 gives x = 5, so the first choice is the right one. Nothing here marks it;
        // the test checks after reopening that the first answer counts as correct.
        const char* choices[] = {"5", "4", "6", "2"};
        for (int answer = 0; answer < 4; ++answer) {
            ui.doubleClickAt("OutlineList", pointOn(bank, QuestionTag::Answer, answer));
            ui.type(choices[answer]);
        }
    }

    /// "What is the capital of <country>?", with the matching capital as its first choice.
    void writeVariablesQuestion(VBookWin& bank) {
        // The section is selected first so that the new question is added to it, after the one
        // already there.
        ui.clickCell("OutlineList", {2});
        ui.chooseMenu(Cmd::AddQuestion);
        ui.chooseMenu(Cmd::Variables);
        ui.settle();
        enterList(1, kCountries);
        enterList(2, kCapitals);

        // Bodies are counted from 0 through the whole outline, so 1 is the second question.
        ui.doubleClickAt("OutlineList", pointOn(bank, QuestionTag::Body, 1));
        ui.type("What is the capital of ");
        insertVariable(1);
        // The insert button belongs to the other window, so the text is opened again and the caret
        // sent to its end before the question mark is typed.
        ui.doubleClickAt("OutlineList", pointOn(bank, QuestionTag::Body, 1));
        ui.press("End");
        ui.type("?");
        // Answers are counted through the whole outline as well: the first question has 0 to 3, so
        // this question's choices are 4 to 7.
        ui.doubleClickAt("OutlineList", pointOn(bank, QuestionTag::Answer, 4));
        insertVariable(2);
        const char* wrong[] = {"Berlin", "Vienna", "Lisbon"};
        for (int answer = 1; answer < 4; ++answer) {
            // With answer running from 1 to 3, this reaches choices 5 to 7 and leaves choice 4,
            // which holds the capital, alone.
            ui.doubleClickAt("OutlineList", pointOn(bank, QuestionTag::Answer, 4 + answer));
            ui.type(wrong[answer - 1]);
        }
        ui.click("VVar.CPButOK");
        ui.settle();
        // The table is written as formulas, which check without a fault.
        ui.chooseMenu(Cmd::Calculations);
        ui.settle();
        EXPECT_EQ(ui.text("VVarEdit.CTAreaChkVarResults"), "No errors in variables.");
        ui.click("VVarEdit.CPButOK");
        ui.settle();
    }

    /// How tall the test's page shows the text of its question that begins so.
    static int heightOnPage(VExamWin& test, const std::string& start) {
        // Questions are numbered from 1 and their order in the test isn't assumed, so the wanted
        // one is found by how its text begins.
        for (int number = 1; number <= test.getProblemSet()->getTopNode()->getChildCount(); ++number) {
            const MRefPtr<MNode> node = test.getQuestionNodeAt(number);
            if (!node->getQuestion()->getText()->getPlainText().toUtf8().starts_with(start)) continue;
            // Every question on the pages may have a body, so the kind alone would not do; the
            // enclosing node ties the element to this question.
            PrintElement* body = test.getLayout().find([&](PrintElement& element) {
                return element.getKind() == QuestionTag::Body && element.getEnclosingNode() == node;
            });
            if (body) return body->getHeight();
        }
        // Throwing ends the test, where a returned 0 would enter the comparison of heights as if
        // it had been measured.
        throw std::runtime_error("the question is not on the pages");
    }
};

TEST_F(OwnTestbankToTestTest, AQuestionWithAnEquationOneWithVariablesAndImportedOnesMakeATest) {
    const MString bankPath = pathOf("Physics.BOK");
    const MString quiz = moodleFile();
    launch();
    startNewTestbank(bankPath);
    auto& bank = documentWindow<VBookWin>();
    ui.setChecked("CCButQuestionText", true);
    ui.chooseMenu(Cmd::EquationToolbar);
    for (const int row : {1, 2}) ui.clickExpandControl("OutlineList", row);

    writeEquationQuestion(bank);
    writeVariablesQuestion(bank);
    // The chooser's answer has to be ready before the menu command that opens it.
    ui.expectChooser(quiz.toUtf8());
    ui.chooseMenu(Cmd::ImportIntoTestbank);
    ui.settle();
    // The imported questions come in a chapter of their own, so the two written by hand stay alone
    // in the first one.
    ASSERT_EQ(bank.getChapterCount(), 2);
    EXPECT_EQ(bank.getChapter(2)->getName(), "Imported Moodle Chapter");
    ui.chooseMenu(Cmd::Save);
    ui.settle();

    ui.expectDialog("CExNew", [this] { ui.click("CIAreaExToPaper"); });
    ui.chooseMenu(Cmd::NewTest);
    ui.settle();
    auto& test = documentWindow<VExamWin>();
    ui.clickCell("CLibraryWin.OutlineList", {1});
    ui.expectDialog("CAddMultiple", [this] {
        // Two questions written and two imported make 4, so the test takes the whole testbank and
        // each question can be looked for on paper.
        ui.enter("CSTEdNumToTransfer", "4");
        ui.press("Return");
    });
    ui.click("CPButMultipleItems");
    ui.settle();
    ASSERT_EQ(test.getProblemSet()->getTopNode()->getChildCount(), 4);

    // The fraction stands taller on the page than a line of text.
    EXPECT_GT(heightOnPage(test, "Solve"), heightOnPage(test, "What is the capital") + 10);
    const std::string printed = joined(printedPages(test.getLayout(), pathOf("test.pdf").toUtf8()));
    EXPECT_THAT(printed, HasSubstr("Which unit measures force?"));
    EXPECT_THAT(printed, HasSubstr("Light travels faster than sound."));
    EXPECT_THAT(printed, HasSubstr("x+1"));
    // Guards against a variable that reaches the paper without a value.
    EXPECT_THAT(printed, testing::Not(HasSubstr("UNDEFINED")));
    // Which country is drawn isn't known beforehand, so all three are tried and exactly one must
    // be found. If it is Spain, Madrid has to be on the paper too. The wrong choices are none of
    // the three capitals, so a match can only come from the linked variable.
    int capitals = 0;
    for (std::size_t pair = 0; pair < kCountries.size(); ++pair)
        if (printed.find("capital of " + kCountries[pair]) != std::string::npos) {
            EXPECT_THAT(printed, HasSubstr(kCapitals[pair]));
            ++capitals;
        }
    EXPECT_EQ(capitals, 1) << printed;
    // Expected before quitting, because the test was never saved and closing it asks.
    ui.expectAlert("Do you want to save the test", "No");
    quit();

    launch(false);
    // Set before the testbank is opened, in the newly started application.
    setPreference(Pref::TestbankEditingDisabled, 0);
    auto& reopened = dynamic_cast<VBookWin&>(open(bankPath));
    const auto book = reopened.getBook();
    // Children count from 1: the first chapter, then its first section, which holds both questions
    // written by hand.
    const auto section = book->getTopNode()->getChild(1)->getChild(1);
    ASSERT_EQ(section->getChildCount(), 2);
    const auto equation = section->getChild(1)->getQuestion();
    EXPECT_TRUE(equation->getAnswer(1)->isCorrect());
    const auto variables = section->getChild(2)->getQuestion()->getVariables();
    ASSERT_TRUE(variables);
    // Linked, so each country comes with its own capital.
    EXPECT_EQ(variables->getGenerationText(),
              MString{R"(\v$1,\v$2({France\x,Paris\x},{Spain\x,Madrid\x},{Italy\x,Rome\x}))"});
    // The import must survive saving as well, in its order and without the markup of the quiz
    // file.
    EXPECT_EQ(test::questionTexts(*book->getTopNode()->getChild(2)),
              (std::vector<MString>{"Which unit measures force?", "Light travels faster than sound."}));

    // Each row is as tall as what it shows: the large word and the fraction make the first question's taller.
    ui.setChecked("CCButQuestionText", true);
    for (const int row : {1, 2}) ui.clickExpandControl("OutlineList", row);
    // With rows 1 and 2 expanded, rows 3 and 4 are the equation question and the one with
    // variables.
    const auto& list = ui.get<kit::ListBox>("OutlineList");
    EXPECT_GT(list.contentRect({3}).height(), list.contentRect({4}).height() + 10);
    // The list and the outline's own layout must agree on the height, or rows would be cut off or
    // leave gaps.
    EXPECT_EQ(list.contentRect({3}).height(), reopened.getOutline().elements().getRow(3)->getHeight());
    const auto text = equation->getText();
    // In plain text the fraction is written with brackets around both parts, which shows that 2
    // went into the denominator and " = 3" stayed outside.
    EXPECT_EQ(text->getPlainText(), "Solve for x: (x+1)/(2) = 3");
    // The range from 0 to 5 covers "Solve" and nothing of the normal text after it, so style and
    // size have one value each.
    text->setSelection(0, 5);
    EXPECT_EQ(text->getTextStyle(true), TextStyle::Bold);
    EXPECT_EQ(text->getFontSize(), 18);
    quit();
}

} // namespace
} // namespace quillet::test
