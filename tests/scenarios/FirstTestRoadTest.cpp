// A teacher's first test, from a fresh account to a test that comes back from the recent list: the wizard, an edit on
// the page, three forms with their keys, a copy for a word processor, and a save.

#include "app/sample/SampleTestbank.h"
#include "model/question/MAnswer.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MExam.h"
#include "model/text/MFormattedText.h"
#include "platform/os/FileSystem.h"
#include "render/elements/PrintElement.h"
#include "render/pages/ExamLayout.h"
#include "support/AppFixture.h"
#include "support/PdfPrinter.h"
#include "support/PrintedPages.h"
#include "util/files/AppFolders.h"
#include "widgets/CommandIDs.h"
#include "windows/test/VExamWin.h"

#include <gmock/gmock.h>

#include <map>
#include <regex>
#include <set>

namespace quillet::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr auto kEdit = " Pick one.";

/// What the teacher asks the wizard for, by question type: twenty in all.
const std::map<std::string, int> kWanted{
    {"Multiple-Choice", 8}, {"Short Answer", 4}, {"True/False", 4}, {"Matching", 4}};

/// A question whose text and answers print as they read, so that its key can be checked on the paper.
struct CheckableQuestion {
    std::string text, rightAnswer, instruction;
    bool matching = false;
};

class FirstTestRoadTest : public AppFixture {
protected:
    /// A fresh account whose installation has listed the sample testbank, as a first start finds it.
    FirstTestRoadTest() {
        const MString sample = pathOf("Sample.BOK");
        buildSampleTestbank(sample);
        const std::string listed = sample.toUtf8() + "\n";
        os::writeFile(getPrefsFolderPath("tbinstall.cfg").toUtf8(), asBytes(listed));
    }

    void askTheWizardForTwentyQuestions() {
        ui.expectAlert("OK to use the testbank \"Sample: Mathematics and Science\"", "Yes");
        ui.expectDialog("CTestWiz", [this] {
            ui.enter("CSTEdTestName", u"Unit Quiz");
            ui.press("Return");

            ui.clickCell("CLBoxChapters", {1, 1});
            ui.clickCell("CLBoxChapters", {5, 1}, kShift);
            ui.click("CPButNext");

            EXPECT_TRUE(ui.isChecked("CRButSelByRandom"));
            ui.click("CPButNext");

            // The count of the first row is open for typing; Down moves on to the next row's.
            for (const std::string& type : ui.rows("CLBoxSelRandom")) {
                ui.type(std::to_string(kWanted.contains(type) ? kWanted.at(type) : 0));
                ui.press("Down");
            }
            EXPECT_EQ(ui.text("CTAreaSelTotal"), "20");
            ui.click("CPButNext");

            EXPECT_EQ(ui.text("CTAreaTotalQuests"), "20");
            ui.click("CPButFinish");
        });
        ui.click("CPButWizard");
        ui.waitUntil([this] { return dynamic_cast<VExamWin*>(mainWindow().paneWindow(VMainWin::Pane::Document)); });
    }

    /// Double-clicks into the text of the first question without variables, and types at its end.
    MRefPtr<MNode> editAQuestionOnThePage(VExamWin& window) {
        MRefPtr<MNode> edited;
        for (int position = 1; !edited && position <= window.getQuestionCount(); ++position)
            if (!window.getQuestionNodeAt(position)->getQuestion()->getVariables())
                edited = window.getQuestionNodeAt(position);
        EXPECT_TRUE(edited);
        if (!edited) return {};
        PrintElement* body = window.getLayout().find([&](PrintElement& element) {
            return element.getKind() == QuestionTag::Body && element.getEnclosingNode() == edited.get();
        });
        EXPECT_TRUE(body);
        if (!body) return {};
        ui.doubleClickAt("CExam.SPanl1", body->getRect().topLeft() + gfx::Point{3, 3});
        ui.press("End");
        ui.type(kEdit);
        ui.press("Escape");
        return edited;
    }

    /// The questions of the test whose key a teacher can check by eye: no numbers that change from form to form.
    static std::vector<CheckableQuestion> checkableQuestions(VExamWin& window, const std::string& printed) {
        std::vector<CheckableQuestion> found;
        const auto plain = [](const MRefPtr<MFormattedText>& text) { return text->getPlainText().trimmed().toUtf8(); };
        for (int position = 1; position <= window.getQuestionCount(); ++position) {
            const auto question = window.getQuestionNodeAt(position)->getQuestion();
            const QuestionType type = question->getType();
            if (question->getVariables() || (type != QuestionType::MultipleChoice && type != QuestionType::Matching))
                continue;
            CheckableQuestion checkable{
                plain(question->getText()).substr(0, 30), {}, {}, type == QuestionType::Matching};
            bool printsAsItReads = countOf(printed, checkable.text) == 1;
            for (const auto& answer : question->getAnswers()) {
                printsAsItReads = printsAsItReads && printed.find(plain(answer->getText())) != std::string::npos;
                if (answer->isCorrect() || checkable.matching) checkable.rightAnswer = plain(answer->getText());
                if (checkable.matching) break;
            }
            if (checkable.matching)
                if (const auto instruction =
                        window.getExam()->getResourceManager()->getInstruction(question->getInstructionName()))
                    checkable.instruction = plain(instruction->getText());
            if (printsAsItReads && !checkable.rightAnswer.empty()) found.push_back(checkable);
        }
        return found;
    }

    /// Finds the question on the form, reads its letter in the key and the choice of that letter beside or below it.
    static void expectKeyGivesTheRightAnswer(const PrintedForm& form, const CheckableQuestion& question) {
        SCOPED_TRACE(question.text + " in\n" + form.test + form.key);
        const std::size_t at = form.test.find(question.text);
        ASSERT_NE(at, std::string::npos);
        const std::size_t lineStart = form.test.rfind('\n', at) + 1;
        std::smatch number;
        const std::string before = form.test.substr(lineStart, at - lineStart);
        ASSERT_TRUE(std::regex_search(before, number, std::regex{R"((\d+)\) +$)"}));
        std::smatch letter;
        ASSERT_TRUE(std::regex_search(form.key, letter, std::regex{"(^|\\s)" + number[1].str() + R"(\) +([A-Z])\b)"}));
        // A matching question's choices are those of its set, which begin beside the set's first question.
        const std::size_t choicesFrom = question.matching ? form.test.rfind(question.instruction, at) : at;
        ASSERT_NE(choicesFrom, std::string::npos);
        EXPECT_EQ(choiceAfter(form.test, choicesFrom, letter[2].str()[0]), question.rightAnswer);
    }

    PdfPrinter printer{folder / "Unit Quiz.pdf"};
};

TEST_F(FirstTestRoadTest, WizardEditThreeFormsRtfSaveQuitAndReopenFromTheRecentList) {
    launch(false);
    EXPECT_THAT(ui.rows("CLBoxRecentTests"), ::testing::IsEmpty());

    askTheWizardForTwentyQuestions();
    auto* window = &documentWindow<VExamWin>();
    EXPECT_EQ(window->getQuestionCount(), 20);
    EXPECT_THAT(ui.text("CExam.TATestName"), HasSubstr("20 questions"));

    const MRefPtr<MNode> edited = editAQuestionOnThePage(*window);
    ASSERT_TRUE(edited);
    const std::string editedText = edited->getQuestion()->getText()->getPlainText().toUtf8();
    ASSERT_THAT(editedText, HasSubstr(kEdit));

    printForms(3);
    EXPECT_EQ(printer.dialogsShown, 1);
    const std::map<char, PrintedForm> forms = formsIn(pdfPages(printer.path));
    ASSERT_EQ(forms.size(), 3U);
    const auto checkable = checkableQuestions(*window, forms.at('A').test);
    // The four matching questions always print as they read; so may some of the multiple choice.
    EXPECT_GE(checkable.size(), 4U);
    std::set<std::string> keys;
    for (const auto& [letter, form] : forms) {
        EXPECT_EQ(countOf(form.test, kEdit + 1), 1);
        EXPECT_THAT(form.key, HasSubstr("20) "));
        for (const CheckableQuestion& question : checkable) expectKeyGivesTheRightAnswer(form, question);
        keys.insert(form.key.substr(form.key.find("1) ")));
    }
    EXPECT_EQ(keys.size(), 3U) << "each form is scrambled anew";

    const std::string rtf = folder / "Unit Quiz.rtf";
    ui.expectDialog("CExamExport", [this] {
        ui.click("CRButFormated2");
        ui.click("CPButExport");
    });
    ui.expectChooser(rtf);
    ui.expectAlert("was exported to " + rtf + ".");
    ui.chooseMenu(Cmd::ExportTest);
    const Bytes exported = os::readFile(rtf);
    const std::string written{exported.begin(), exported.end()};
    EXPECT_THAT(written, StartsWith("{\\rtf1"));
    EXPECT_EQ(std::ranges::count(written, '{') - std::ranges::count(written, '}'), 0);
    EXPECT_THAT(written, HasSubstr(kEdit));
    EXPECT_THAT(written, HasSubstr("Answer Key"));
    EXPECT_THAT(written, HasSubstr("20)"));

    const std::string saved = folder / "Unit Quiz.tst";
    ui.expectChooser(saved);
    ui.press("Ctrl+S");
    ASSERT_TRUE(os::isFile(saved));
    EXPECT_THAT(ui.text("CExam.TATestName"), HasSubstr("Unit Quiz.tst"));
    quit();

    launch(false);
    ASSERT_THAT(ui.rows("CLBoxRecentTests"), ::testing::ElementsAre("Unit Quiz.tst"));
    ui.doubleClickCell("CLBoxRecentTests", {1, 1});
    window = &documentWindow<VExamWin>();
    EXPECT_EQ(window->getDocumentName(), MString{"Unit Quiz.tst"});
    EXPECT_EQ(window->getQuestionCount(), 20);
    std::vector<std::string> texts;
    for (int position = 1; position <= window->getQuestionCount(); ++position)
        texts.push_back(window->getQuestionNodeAt(position)->getQuestion()->getText()->getPlainText().toUtf8());
    EXPECT_THAT(texts, ::testing::Contains(editedText));
    quit();
}

} // namespace
} // namespace quillet::test
