// A teacher writes her own questions without help: a multiple-choice question whose numbers are drawn and worked
// out, a true/false one, three printed forms whose keys are read back from the paper, and the testbank again after a
// restart. All by mouse and keyboard, as the help pages tell it, on a desktop where no web browser shows those pages.

#include "editor/calculations/VIVarWin.h"
#include "model/outline/MNode.h"
#include "model/prefs/Preferences.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/sets/MBook.h"
#include "model/text/MFormattedText.h"
#include "platform/kit/PageView.h"
#include "platform/os/FileSystem.h"
#include "render/elements/AnswerElements.h"
#include "shell/VHelpWin.h"
#include "support/AppFixture.h"
#include "support/OutlinePoints.h"
#include "support/PdfPrinter.h"
#include "support/PrintedPages.h"
#include "windows/book/VBookWin.h"
#include "windows/test/VExamWin.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

namespace quillet::test {
namespace {

using testing::HasSubstr;

// The drawn numbers, the calculated answer and three wrong choices that can never meet it.
constexpr auto kGeneration = R"(\v1(11,99) \v2(2,99) \v3(-99,99))";
constexpr auto kCalculation = R"(\v4(\v1 \v2 * \v3 +) \v5(\v4 1 +) \v6(\v4 1 -) \v7(\v4 10 +))";
constexpr auto kStatement = "The sun is a star.";

/// The programs this process started that have ended and were never collected.
int defunctChildren() {
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator{"/proc"}) {
        std::ifstream stat{entry.path() / "stat"};
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
        std::istringstream rest{line.substr(line.rfind(')') + 2)};
        char state = 0;
        long parent = 0;
        rest >> state >> parent;
        found += state == 'Z' && parent == ::getpid();
    }
    return found;
}

/// While it lives, the desktop has no program to show a web page: its opener fails, and so does the browser named
/// for it.
class NoWebBrowser {
public:
    explicit NoWebBrowser(const std::filesystem::path& folder) : path_(std::getenv("PATH")) {
        std::filesystem::create_directories(folder);
        const std::filesystem::path opener = folder / "xdg-open";
        std::ofstream{opener} << "#!/bin/sh\necho \"no method available for opening '$1'\" >&2\nexit 3\n";
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        ::setenv("PATH", (folder.string() + ":" + path_).c_str(), 1);
        ::setenv("BROWSER", "false", 1);
    }
    ~NoWebBrowser() {
        ::setenv("PATH", path_.c_str(), 1);
        ::unsetenv("BROWSER");
    }
    NoWebBrowser(const NoWebBrowser&) = delete;
    NoWebBrowser& operator=(const NoWebBrowser&) = delete;

private:
    std::string path_;
};

class OwnAlgorithmicQuestionTest : public AppFixture {
protected:
    /// Help > Help, and from there the page on variables.
    void readTheHelpOnVariables() {
        ui.chooseMenu(Cmd::Help);
        ui.settle();
        auto* help = findWindow<VHelpWin>();
        ASSERT_TRUE(help) << "no window shows the help";
        EXPECT_THAT(help->pagePath(), testing::EndsWith("index.html"));
        auto& page = help->get<kit::PageView>("CPageHelp");
        page.followLink("variables.html");
        EXPECT_THAT(MString{page.text()}.toUtf8(), HasSubstr("Putting a variable into the question"))
            << help->pagePath();
        EXPECT_EQ(defunctChildren(), 0);
        ui.click("VHelpWin.CPButClose");
        ui.settle();
    }

    VBookWin& newTestbank(const MString& path) {
        startNewTestbank(path);
        for (const int row : {1, 2}) ui.clickExpandControl("OutlineList", row);
        return documentWindow<VBookWin>();
    }

    /// Types both texts into Question > Calculations; leaving a field stores it and draws the values.
    void defineVariables() {
        ui.clickCell("OutlineList", {3});
        ui.chooseMenu(Cmd::Calculations);
        ui.settle();
        ui.click("VVarEdit.CRichTextGen");
        ui.type(kGeneration);
        ui.click("VVarEdit.CRichTextCalc");
        ui.type(kCalculation);
        ui.click("VVarEdit.CRichTextGen");
        ui.settle();
    }

    /// Selects v`number` in the Calculations window and inserts it where the caret was.
    void insertVariable(int number) {
        ui.clickCell("VVarEdit.CLBoxVarDef", {number, 1});
        ui.click("VVarEdit.CPButInsertVar");
    }

    /// Double-clicks into a text of the outline and types at its end.
    void typeAtEnd(VBookWin& bank, DbTag kind, int nth, const std::string& text) {
        ui.doubleClickAt("OutlineList", pointOn(bank, kind, nth));
        ui.press("Ctrl+End");
        ui.type(text);
    }

    /// "What is v1 times v2 plus v3?", choices v5, v4 (marked right), v6 and v7.
    void writeTheAlgorithmicQuestion(VBookWin& bank) {
        // The row shows only its label; a double click opens its text.
        ui.doubleClickCell("OutlineList", {3});
        ui.type("What is ");
        insertVariable(1);
        typeAtEnd(bank, QuestionTag::Body, 0, " times ");
        insertVariable(2);
        typeAtEnd(bank, QuestionTag::Body, 0, " plus ");
        insertVariable(3);
        typeAtEnd(bank, QuestionTag::Body, 0, "?");
        const int choices[] = {5, 4, 6, 7};
        for (int answer = 0; answer < 4; ++answer) {
            ui.doubleClickAt("OutlineList", pointOn(bank, QuestionTag::Answer, answer));
            insertVariable(choices[answer]);
        }
        ui.clickAt("OutlineList", pointOn(bank, QuestionTag::Answer, 1));
        ui.chooseMenu(Cmd::MarkCorrect);
        ui.click("VVarEdit.CPButOK");
        ui.settle();
    }

    /// A new question after the first, made true/false, and True chosen with one click.
    void writeTheTrueFalseQuestion(VBookWin& bank) {
        ui.clickCell("OutlineList", {3});
        ui.chooseMenu(Cmd::AddQuestion);
        ui.type(kStatement);
        ui.press("Escape");
        ui.expectDialog("DChangeType", [this] {
            ui.click("CRButTrueFalse");
            ui.press("Return");
        });
        ui.chooseMenu(Cmd::ChangeType);
        ui.settle();
        const MRefPtr<MNode> statement = bank.getChapter(1)->getChild(1)->getChild(2);
        PrintElement* word = bank.getOutline().elements().find([&statement](PrintElement& element) {
            return dynamic_cast<AnswerElement*>(&element) && element.getNode()->getParent() == statement &&
                   element.getNode()->getDisplayValue() == 1;
        });
        if (!word) throw std::runtime_error("the true/false question shows no True");
        ui.clickAt("OutlineList", word->getRect().topLeft() + gfx::Point{3, 3});
    }

    void makeATestOfBothQuestions() {
        ui.expectDialog("CExNew", [this] { ui.click("CIAreaExToPaper"); });
        ui.chooseMenu(Cmd::NewTest);
        ui.settle();
        ui.clickCell("CLibraryWin.OutlineList", {1});
        ui.expectDialog("CAddMultiple", [this] {
            ui.enter("CSTEdNumToTransfer", "2");
            ui.press("Return");
        });
        ui.click("CPButMultipleItems");
        ui.settle();
    }
};

/// The number of the question whose text begins so, as the form prints it.
int numberOf(const std::string& form, const std::string& text) {
    const std::size_t at = form.find(text);
    if (at == std::string::npos) return 0;
    const std::size_t lineStart = form.rfind('\n', at) + 1;
    const std::string before = form.substr(lineStart, at - lineStart);
    std::smatch number;
    return std::regex_search(before, number, std::regex{R"((\d+)\) +$)"}) ? std::stoi(number[1]) : 0;
}

/// What the key gives for that number: a letter or a word.
std::string keyOf(const std::string& key, int number) {
    std::smatch answer;
    const std::regex entry{"(^|\\s)" + std::to_string(number) + R"(\) +([A-Z]+)\b)"};
    return std::regex_search(key, answer, entry) ? answer[2].str() : std::string{};
}

TEST_F(OwnAlgorithmicQuestionTest, DrawnAndCalculatedVariablesATrueFalseAnswerThreeFormsAndTheirKeys) {
    const MString bankPath = pathOf("Arithmetic.BOK");
    const NoWebBrowser noBrowser{pathOf("bin").toUtf8()};
    launch();
    readTheHelpOnVariables();
    auto& bank = newTestbank(bankPath);
    defineVariables();
    const auto* calculations = findWindow<VIVarWin>();
    ASSERT_TRUE(calculations);
    EXPECT_EQ(calculations->window().owner(), &mainWindow().window());
    EXPECT_EQ(calculations->listedVariables().size(), 7U);
    writeTheAlgorithmicQuestion(bank);
    writeTheTrueFalseQuestion(bank);
    const auto section = bank.getChapter(1)->getChild(1);
    ASSERT_EQ(section->getChildCount(), 2);
    EXPECT_TRUE(section->getChild(2)->getQuestion()->getTrueFalseAnswer());
    ui.chooseMenu(Cmd::Save);
    ui.settle();

    makeATestOfBothQuestions();
    auto& test = documentWindow<VExamWin>();
    ASSERT_EQ(test.getQuestionCount(), 2);
    const PdfPrinter printer{pathOf("Arithmetic.pdf").toUtf8()};
    printForms(3);
    const std::vector<std::string> pages = pdfPages(printer.path);
    const std::map<char, PrintedForm> forms = formsIn(pages);
    ASSERT_EQ(forms.size(), 3U) << joined(pages);

    // Negative numbers print with a minus sign.
    static const std::regex stem{R"(What is (\S+) times (\S+) plus (\S+)\?)"};
    const auto numberIn = [](std::string printed) {
        if (printed.starts_with("\u2212")) printed.replace(0, std::string_view{"\u2212"}.size(), "-");
        return std::stol(printed);
    };
    std::set<std::string> drawn;
    for (const auto& [letter, form] : forms) {
        SCOPED_TRACE(std::string{"form "} + letter + "\n" + form.test + form.key);
        std::smatch numbers;
        ASSERT_TRUE(std::regex_search(form.test, numbers, stem));
        drawn.insert(numbers[0]);
        const long right = numberIn(numbers[1]) * numberIn(numbers[2]) + numberIn(numbers[3]);
        const int number = numberOf(form.test, "What is ");
        const std::string choice = keyOf(form.key, number);
        ASSERT_EQ(choice.size(), 1U);
        std::string printedRight = std::to_string(right);
        if (right < 0) printedRight.replace(0, 1, "\u2212");
        EXPECT_EQ(choiceAfter(form.test, form.test.find("What is "), choice[0]), printedRight);
        EXPECT_EQ(keyOf(form.key, numberOf(form.test, kStatement)), "TRUE");
    }
    EXPECT_EQ(drawn.size(), 3U) << "each form draws its own numbers";

    ui.expectAlert("Do you want to save the test", "No");
    quit();
    launch(false);
    setPreference(Pref::TestbankEditingDisabled, 0);
    auto& reopened = dynamic_cast<VBookWin&>(open(bankPath));
    const auto questions = reopened.getBook()->getTopNode()->getChild(1)->getChild(1);
    ASSERT_EQ(questions->getChildCount(), 2);
    const auto algorithmic = questions->getChild(1)->getQuestion();
    ASSERT_TRUE(algorithmic->getVariables());
    EXPECT_EQ(algorithmic->getVariables()->getGenerationText(), MString{kGeneration});
    EXPECT_EQ(algorithmic->getVariables()->getCalculationText(), MString{kCalculation});
    EXPECT_THAT(algorithmic->getText()->getPlainText().toUtf8(), testing::StartsWith("What is "));
    EXPECT_TRUE(questions->getChild(2)->getQuestion()->getTrueFalseAnswer());
    EXPECT_EQ(questions->getChild(2)->getQuestion()->getText()->getPlainText(), MString{kStatement});
    quit();
}

} // namespace
} // namespace quillet::test
