// A teacher prints four scrambled forms of a test that holds every question type with a key, each form with its answer
// key and the correlation report, and a copy for a word processor. Every key is read back off the paper and checked
// against the choices and values that its own form prints.

#include "model/outline/MNode.h"
#include "model/question/MQuestion.h"
#include "model/sets/MExam.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "support/Algorithmic.h"
#include "support/AppFixture.h"
#include "support/PdfPrinter.h"
#include "support/PrintedPages.h"
#include "support/Programs.h"
#include "widgets/CommandIDs.h"
#include "windows/test/VExamWin.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

namespace quillet::test {
namespace {

/// How a printed key is checked against its form.
enum class Keyed {
    ByChoice,    ///< By the letters of the right choices, which the question's own choices must print.
    BySetChoice, ///< By the letter of a choice of the matching set that the question belongs to.
    AsWritten,   ///< By what the key itself prints.
};

/// One question of the test, named at the start of its text so that the reader finds it on every form.
struct KeyedQuestion {
    std::string name;
    Keyed kind;
    QuestionSpec spec;
    /// What the key must lead to: a choice's text, or the key's own; '|' between the choices of several right ones.
    std::string right = {};
    /// An algorithmic question's, whose right answer follows from the first value it shows.
    const char *generation = nullptr, *calculation = nullptr;
    std::string (*fromShown)(long) = nullptr;
};

std::string twice(long shown) {
    return std::to_string(2 * shown);
}

constexpr auto kMatchingInstruction = "Match each term.";
constexpr auto kStoryInstruction = "Read the story.";
/// Its position stays the same on every form.
constexpr int kPinnedPosition = 3;

std::vector<KeyedQuestion> keyedQuestions() {
    using enum QuestionType;
    constexpr auto Choice = Keyed::ByChoice, Matched = Keyed::BySetChoice, Written = Keyed::AsWritten;
    return {
        {"Two", Choice, {.text = "pick", .answers = {"no", "*yes"}}, "yes"},
        {"Three", Choice, {.text = "pick", .answers = {"wrong", "*right", "worse"}}, "right"},
        {"Pinned",
         Choice,
         {.text = "pick", .answers = {"red", "blue", "green", "*^All of the above"}},
         "All of the above"},
        {"Five",
         Choice,
         {.text = "pick", .answers = {"*alpha", "beta", "gamma", "delta", "^None of the above"}},
         "alpha"},
        {"Six", Choice, {.text = "pick", .answers = {"one", "two", "three", "four", "*five", "six"}}, "five"},
        {"FirstKept", Choice, {.text = "pick", .answers = {"*^kept", "moved", "shifted"}}, "kept"},
        {"Both", Choice, {.text = "pick", .answers = {"*even", "odd", "*zero"}}, "even|zero"},
        {"Story1",
         Choice,
         {.text = "pick", .answers = {"*plot", "cast", "set"}, .instruction = kStoryInstruction},
         "plot"},
        {"Story2", Choice, {.text = "pick", .answers = {"*hero", "foe"}, .instruction = kStoryInstruction}, "hero"},
        {"Yes", Written, {.type = TrueFalse, .text = "true", .isTrue = true}, "TRUE"},
        {"No", Written, {.type = TrueFalse, .text = "false"}, "FALSE"},
        {"Term1",
         Matched,
         {.type = Matching, .text = "define", .answers = {"*meaning1", "foil1"}, .instruction = kMatchingInstruction},
         "meaning1"},
        {"Term2",
         Matched,
         {.type = Matching, .text = "define", .answers = {"*meaning2"}, .instruction = kMatchingInstruction},
         "meaning2"},
        {"Term3",
         Matched,
         {.type = Matching, .text = "define", .answers = {"*meaning3", "foil3"}, .instruction = kMatchingInstruction},
         "meaning3"},
        {"Blank", Written, {.type = ShortAnswer, .text = "fill in", .answers = {"*word"}}, "word"},
        {"Roots", Written, {.type = MultiplePart, .text = "roots of 25", .answers = {"*a. 5 b. -5"}}, "a. 5 b. -5"},
        {"Twice",
         Written,
         {.type = ShortAnswer, .text = R"(twice \v\o1\v)", .answers = {R"(*\v\o2\v)"}},
         {},
         R"(\v1(11,400))",
         R"(\v2(\v1 2*))",
         twice},
        {"Double",
         Choice,
         {.text = R"(double \v\o1\v)", .answers = {R"(\v\o3\v)", R"(*\v\o2\v)", R"(\v\o4\v)"}},
         {},
         R"(\v1(11,400))",
         R"(\v2(\v1 2*) \v3(\v1 3*) \v4(\v1 4*))",
         twice},
        {"Halve", Choice, {.type = Bimodal, .text = "halve 18", .answers = {"six", "*nine", "twelve"}}, "nine"},
        {"Word", Written, {.type = Vocabulary, .text = "divisor", .answers = {"*what divides"}}, "what divides"},
        {"Essay", Written, {.type = Essay, .text = "explain", .answers = {"*because"}}, "because"},
    };
}

// The reader: what pdftotext makes of the pages, read as a student and a marker read them.

/// What follows `label` and its punctuation, up to a wide gap or the end of the line; empty when it is not there.
std::string entryAfter(const std::string& text, const std::string& label) {
    const auto found = findAll(text, "(^|\\s)" + label + R"([.)] +(.+?)( {2,}|\n|$))");
    return found.empty() ? std::string{} : found[0][2];
}

/// The number that the form prints for the question; 0 when the question is not on it.
int numberOf(const std::string& test, const std::string& name) {
    const auto found = findAll(test, R"((\d+)[.)] +)" + name + ":");
    return found.size() == 1 ? std::stoi(found[0][1]) : 0;
}

/// From the start of the line on which `from` is found to the next question or heading; with `wholeSet`, to the next
/// heading only, as the rows and choices of a matching set share their lines.
std::string regionFrom(const std::string& test, const std::string& from, bool wholeSet = false) {
    const auto at = test.find(from);
    if (at == std::string::npos) return {};
    const std::size_t start = test.rfind('\n', at) + 1;
    std::smatch next;
    const auto rest = test.begin() + static_cast<std::ptrdiff_t>(test.find('\n', at) + 1);
    // A line that starts neither with a gap nor with a label is a heading or an instruction.
    static const std::regex nextQuestion{R"(\n( *\d+[.)] +\w+:|(?!\s|\w{1,3}[.)] )))"},
        nextHeading{R"(\n(?!\s|\w{1,3}[.)] ))"};
    if (!std::regex_search(rest, test.end(), next, wholeSet ? nextHeading : nextQuestion)) return test.substr(start);
    return test.substr(start, static_cast<std::size_t>(next.position(0) + (rest - test.begin())) - start);
}

/// The labels of the choices in the key, "A" or "A, C", as the form prints them beside its choices.
std::vector<std::string> keyedLabels(const std::string& keyed) {
    std::vector<std::string> labels;
    std::istringstream list{keyed};
    for (std::string label; std::getline(list, label, ',');)
        labels.push_back(std::regex_replace(label, std::regex{R"(^\s+|\s+$)"}, ""));
    return labels;
}

std::set<std::string> alternativesOf(const std::string& right) {
    std::set<std::string> texts;
    std::istringstream list{right};
    for (std::string text; std::getline(list, text, '|');) texts.insert(text);
    return texts;
}

/// A form's pages for the students and the pages of its key.
struct Form {
    char letter = 0;
    std::string test, key;
};

/// By the form letter that each page number carries; the correlation report apart.
std::vector<Form> formsOf(const std::vector<std::string>& pages, std::string* correlation = nullptr) {
    std::vector<Form> forms;
    for (const std::string& page : pages) {
        if (countOf(page, "Correlation of Questions") > 0) {
            if (correlation) *correlation += page;
            continue;
        }
        const auto numbers = findAll(page, R"(\b([A-Y])-\d+\b)");
        if (numbers.empty()) continue;
        const char letter = numbers.back()[1][0];
        if (forms.empty() || forms.back().letter != letter) forms.push_back({letter});
        (countOf(page, "Answer Key") > 0 ? forms.back().key : forms.back().test) += page;
    }
    return forms;
}

/// What the key says of every question, as that form prints the question.
void expectEveryKeyIsRight(const Form& form) {
    for (const KeyedQuestion& question : keyedQuestions()) {
        SCOPED_TRACE(question.name + " on form " + std::string(1, form.letter) + "\n" + form.test + form.key);
        const int number = numberOf(form.test, question.name);
        ASSERT_GT(number, 0);
        const std::string keyed = entryAfter(form.key, std::to_string(number));
        ASSERT_FALSE(keyed.empty());
        const std::string region = regionFrom(form.test, question.name + ":");
        std::set<std::string> right = alternativesOf(question.right);
        if (question.fromShown) {
            const auto shown = findAll(region, question.name + R"(: \w+ (\d+))");
            ASSERT_EQ(shown.size(), 1U);
            right = {question.fromShown(std::stol(shown[0][1]))};
        }
        if (question.kind == Keyed::AsWritten) {
            EXPECT_THAT(right, testing::Contains(keyed));
            continue;
        }
        const std::string choices =
            question.kind == Keyed::BySetChoice ? regionFrom(form.test, kMatchingInstruction, true) : region;
        std::set<std::string> keyedChoices;
        for (const std::string& label : keyedLabels(keyed)) keyedChoices.insert(entryAfter(choices, label));
        EXPECT_EQ(keyedChoices, right) << "keyed " << keyed;
    }
}

/// The test and its key, as an export writes them one after the other. Tabs become wide gaps, and a label that a
/// word processor puts on a line of its own goes back before its text.
Form exportedForm(std::string text) {
    text = std::regex_replace(text, std::regex{"\t"}, "  ");
    text = std::regex_replace(text, std::regex{R"((^|\n)(\w{1,3}[.)]) *\n)"}, "$1$2 ");
    const auto key = text.find("Answer Key");
    if (key == std::string::npos) return {'A', text, {}};
    return {'A', text.substr(0, key), text.substr(key)};
}

std::string contentsOf(const std::string& path) {
    const Bytes bytes = os::readFile(path);
    return {bytes.begin(), bytes.end()};
}

struct Export {
    const char* button;
    const char* file;
    bool forWordProcessor;
};

constexpr Export kExports[] = {
    {"CRButFormated2", "Keys.rtf", true},
    {"CRButFormated", "Keys in layout.rtf", true},
    {"CRButPlainText", "Keys.txt", false},
};

class EveryKeyReadBackTest : public AppFixture {
protected:
    EveryKeyReadBackTest() {
        TestExam quiz{pathOf("Keys.tst")};
        for (KeyedQuestion question : keyedQuestions()) {
            question.spec.text = MString::fromUtf8(question.name + ": ") + question.spec.text;
            const auto node = quiz.add(question.spec);
            node->setIDLabel(MString::fromUtf8("KEY " + question.name));
            if (question.generation) makeAlgorithmic(*node, question.generation, question.calculation);
            if (question.spec.type == QuestionType::MultiplePart) {
                node->getQuestion()->setRuleCount(2);
                node->getQuestion()->setRuleLabels(true);
            }
        }
        quiz.node(kPinnedPosition)->setMovable(false);
        quiz.exam->setAnswerKeyOptions({.answerKeyOn = true});
        quiz.close();
    }

    VExamWin& openTheTest() {
        launch();
        return dynamic_cast<VExamWin&>(open(pathOf("Keys.tst")));
    }

    /// Through the print dialog, with the correlation report when there are several.
    std::vector<Form> printForms(int count, std::string* correlation = nullptr) {
        ui.expectDialog("CExamPrint", [&] {
            ui.enter("CSTEd3", MString{count});
            ui.setChecked("CCButPrintCorrelation", correlation != nullptr);
            ui.click("CPButPrint");
        });
        ui.press("Ctrl+P");
        return formsOf(pdfPages(printer.path), correlation);
    }

    /// As the word processor reads it.
    std::string asTextByWordProcessor(const std::string& path) const {
        // A profile of its own, so that the conversion neither meets nor changes the user's.
        outputOf("soffice", {"-env:UserInstallation=file://" + (folder / "profile"), "--headless", "--convert-to",
                             "txt:Text (encoded):UTF8", "--outdir", folder / "converted", path});
        return contentsOf(os::joinPath(folder / "converted", std::filesystem::path{path}.stem().string() + ".txt"));
    }

    PdfPrinter printer{folder / "Keys.pdf"};
};

TEST_F(EveryKeyReadBackTest, EachOfFourScrambledFormsKeysEveryQuestionAsItPrintsIt) {
    VExamWin& window = openTheTest();
    // Form A is the test as it stands: scrambled once more by the teacher, questions and choices alike.
    ui.chooseMenu(Cmd::ScrambleBoth);

    std::string correlation;
    const std::vector<Form> forms = printForms(4, &correlation);

    ASSERT_EQ(forms.size(), 4U);
    std::set<std::string> keys;
    for (const Form& form : forms) {
        expectEveryKeyIsRight(form);
        EXPECT_EQ(numberOf(form.test, keyedQuestions()[kPinnedPosition - 1].name), kPinnedPosition);
        EXPECT_EQ(countOf(form.test, kStoryInstruction), 1);
        EXPECT_EQ(countOf(form.test, kMatchingInstruction), 1);
        keys.insert(form.key.substr(0, form.key.rfind(std::string(1, form.letter) + "-")));
    }
    EXPECT_EQ(keys.size(), forms.size()) << "each form has a key of its own";

    // The report gives each question's number on each form, as that form prints it.
    for (const KeyedQuestion& question : keyedQuestions()) {
        const auto row = findAll(correlation, question.name + R"( +(\d+) +(\d+) +(\d+) +(\d+))");
        ASSERT_EQ(row.size(), 1U) << question.name << " in\n" << correlation;
        for (std::size_t form = 0; form < forms.size(); ++form)
            EXPECT_EQ(std::stoi(row[0][form + 1]), numberOf(forms[form].test, question.name)) << question.name;
    }
    EXPECT_EQ(window.getQuestionCount(), static_cast<int>(keyedQuestions().size()));
}

TEST_F(EveryKeyReadBackTest, TheWordProcessorAndTextCopiesKeyEveryQuestionAsTheyPrintIt) {
    openTheTest();
    ui.chooseMenu(Cmd::ScrambleBoth);

    for (const Export& format : kExports) {
        SCOPED_TRACE(format.button);
        const std::string path = folder / format.file;
        ui.expectDialog("CExamExport", [&] {
            ui.click(format.button);
            ui.click("CPButExport");
        });
        if (!format.forWordProcessor) ui.expectAlert("formatting which will be lost", "Yes");
        ui.expectChooser(path);
        ui.expectAlert("was exported to " + path + ".");
        ui.chooseMenu(Cmd::ExportTest);

        const Form form = exportedForm(format.forWordProcessor ? asTextByWordProcessor(path) : contentsOf(path));
        EXPECT_EQ(numberOf(form.test, keyedQuestions()[kPinnedPosition - 1].name), kPinnedPosition);
        expectEveryKeyIsRight(form);
    }
}

} // namespace
} // namespace quillet::test
