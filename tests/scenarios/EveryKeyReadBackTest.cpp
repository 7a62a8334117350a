// A teacher prints four scrambled forms of a test that holds every question type with a key, each form with its answer
// key and the correlation report, and copies for a word processor, as text and as PDF. Every key is read back off the
// paper and checked against the choices and values that its own form prints.

#include "model/outline/MNode.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/sets/MAdornment.h"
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
#include <map>
#include <numeric>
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
    /// A bimodal question shown in the other form than the test shows the others in.
    bool alternateForm = false;
};

std::string twice(long shown) {
    return std::to_string(2 * shown);
}

constexpr auto kMatchingInstruction = "Match each term.";
constexpr auto kPairInstruction = "Match each pair.";
constexpr auto kStoryInstruction = "Read the story.";
/// Its position stays the same on every form.
constexpr int kPinnedPosition = 3;
/// Between the pages of a form as the reader keeps them.
constexpr char kPageEnd = '\f';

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
        // Its foil is the match of the next: one choice serves both.
        {"Term1",
         Matched,
         {.type = Matching,
          .text = "define",
          .answers = {"*meaning1", "meaning2"},
          .instruction = kMatchingInstruction},
         "meaning1"},
        {"Term2",
         Matched,
         {.type = Matching, .text = "define", .answers = {"*meaning2"}, .instruction = kMatchingInstruction},
         "meaning2"},
        {"Term3",
         Matched,
         {.type = Matching, .text = "define", .answers = {"*meaning3", "foil3"}, .instruction = kMatchingInstruction},
         "meaning3"},
        // A second set, of its own instruction.
        {"Pair1",
         Matched,
         {.type = Matching, .text = "pair", .answers = {"*mate1"}, .instruction = kPairInstruction},
         "mate1"},
        {"Pair2",
         Matched,
         {.type = Matching, .text = "pair", .answers = {"*mate2", "stray2"}, .instruction = kPairInstruction},
         "mate2"},
        {"Pair3",
         Matched,
         {.type = Matching, .text = "pair", .answers = {"*mate3"}, .instruction = kPairInstruction},
         "mate3"},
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
        {"Third",
         Written,
         {.type = Bimodal, .text = "a third of 18", .answers = {"*six", "nine"}},
         "six",
         {},
         {},
         {},
         true},
        // Its definition is named too, as the other form shows that in place of the word.
        {"Word",
         Written,
         {.type = Vocabulary, .text = "divisor", .answers = {"*Word: what divides"}},
         "Word: what divides"},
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

/// The matching set that the question is a row of: from its instruction, or from the top of the page on which a set
/// that runs over pages goes on, as its letters begin again there.
std::string setRegionOf(const std::string& test, const KeyedQuestion& question) {
    const auto row = test.find(question.name + ":");
    const auto instruction = test.rfind(question.spec.instruction.toUtf8(), row);
    const auto page = test.rfind(kPageEnd, row);
    if (instruction == std::string::npos) return {};
    const std::size_t start = page != std::string::npos && page > instruction ? page + 1 : instruction;
    const std::string set = regionFrom(test.substr(start), test.substr(start, test.find('\n', start) - start), true);
    return set.substr(0, set.find(kPageEnd));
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
    /// As the pages print them, from the form's first page on; the answer sheet's come after the key's.
    std::vector<int> testPages = {}, keyPages = {}, sheetPages = {};
};

/// Each page's text, a column after the other when the pages have two: a half of the paper at a time, with the page
/// number, which stands in the middle, from the whole page.
std::vector<std::string> pagesInColumnOrder(const std::string& path, bool twoColumns) {
    std::vector<std::string> pages = pdfPages(path);
    if (!twoColumns) return pages;
    constexpr int kPaperWidth = 612, kPaperHeight = 792, kHalf = kPaperWidth / 2;
    std::vector<std::string> columnOrder(pages.size());
    for (const int left : {0, kHalf}) {
        std::istringstream halves{
            outputOf("pdftotext", {"-layout", "-x", std::to_string(left), "-y", "0", "-W", std::to_string(kHalf), "-H",
                                   std::to_string(kPaperHeight), path, "-"})};
        std::size_t page = 0;
        for (std::string half; page < pages.size() && std::getline(halves, half, '\f'); ++page)
            columnOrder[page] += half + "\n";
    }
    for (std::size_t page = 0; page < pages.size(); ++page) {
        const auto numbers = findAll(pages[page], R"(\b[A-Y]-\d+\b)");
        if (!numbers.empty()) columnOrder[page] += numbers.back()[0] + "\n";
    }
    return columnOrder;
}

/// By the form letter that each page number carries; the correlation report apart.
std::vector<Form> formsOf(const std::vector<std::string>& pages, std::string* correlation = nullptr) {
    std::vector<Form> forms;
    for (const std::string& page : pages) {
        if (countOf(page, "Correlation of Questions") > 0) {
            if (correlation) *correlation += page + kPageEnd;
            continue;
        }
        // A test printed as one form has no letter before its page numbers, nor numbers unless its footers show them.
        const auto numbers = findAll(page, R"(\b([A-Y])-(\d+)\b)");
        const char letter = numbers.empty() ? 'A' : numbers.back()[1][0];
        if (forms.empty() || forms.back().letter != letter) forms.push_back({letter});
        Form& form = forms.back();
        const int number = numbers.empty() ? 0 : std::stoi(numbers.back()[2]);
        if (countOf(page, "Answer Key") > 0) {
            form.key += page + kPageEnd;
            form.keyPages.push_back(number);
        } else if (form.keyPages.empty()) {
            form.test += page + kPageEnd;
            form.testPages.push_back(number);
        } else {
            form.sheetPages.push_back(number);
        }
    }
    return forms;
}

/// As the test's options show the question: a true/false question may be shown with choices, and a bimodal one as
/// a short answer.
KeyedQuestion asShownBy(const MExam& exam, KeyedQuestion question) {
    const DisplayOptions& display = exam.getDisplayOptions();
    if (question.spec.type == QuestionType::TrueFalse && display.trueFalseAsChoice) {
        question.kind = Keyed::ByChoice;
        question.right = question.spec.isTrue ? "True" : "False";
    }
    if (question.spec.type == QuestionType::Bimodal)
        question.kind = display.bimodalDisplay != question.alternateForm ? Keyed::ByChoice : Keyed::AsWritten;
    if (question.spec.type == QuestionType::Vocabulary && !display.vocabularyDisplay)
        question.right = question.name + ": " + question.spec.text.toUtf8();
    return question;
}

using NumbersByForm = std::map<char, int>;

/// By question label and form letter, the number that the correlation report gives: each page heads its columns
/// with the forms it shows, and gives a row to each question, its type first.
std::map<std::string, NumbersByForm> correlatedNumbers(const std::string& report) {
    std::map<std::string, NumbersByForm> numbers;
    std::istringstream pages{report};
    for (std::string page; std::getline(pages, page, kPageEnd);) {
        std::string letters;
        for (const auto& heading : findAll(page, R"(Form ([A-Y]))")) letters += heading[1];
        for (const auto& row : findAll(page, R"((^|\n) *(?:MC|ES|SA|MA|TF|BI|VO) +(\S+)((?: +\d+)+))")) {
            std::istringstream columns{row[3]};
            std::size_t column = 0;
            for (int number = 0; columns >> number && column < letters.size(); ++column)
                numbers[row[2]][letters[column]] = number;
        }
    }
    return numbers;
}

/// The report gives each question's number on each form as that form prints it.
void expectTheReportGivesThePrintedNumbers(const std::string& report, const std::vector<Form>& forms,
                                           const std::vector<KeyedQuestion>& questions) {
    const auto numbers = correlatedNumbers(report);
    EXPECT_EQ(numbers.size(), questions.size()) << report;
    for (const KeyedQuestion& question : questions) {
        NumbersByForm printed;
        for (const Form& form : forms) printed[form.letter] = numberOf(form.test, question.name);
        const auto found = numbers.find(question.name);
        EXPECT_EQ(found == numbers.end() ? NumbersByForm{} : found->second, printed) << question.name << " in\n"
                                                                                     << report;
    }
}

/// Where the numbers restart with each type, the key heads each run of a type as the test does: the part of the key
/// under the heading of the question's run.
std::string keyOfRun(const Form& form, const std::string& name) {
    static const std::regex heading{R"((^|\n|\f) *[A-Z][A-Z/]+(?: [A-Z/]+)*\.)"};
    const std::string before = form.test.substr(0, form.test.find(name + ":"));
    const auto run = std::distance(std::sregex_iterator{before.begin(), before.end(), heading}, {});
    auto keyHeading = std::sregex_iterator{form.key.begin(), form.key.end(), heading};
    for (auto skipped = 1; skipped < run && keyHeading != std::sregex_iterator{}; ++skipped) ++keyHeading;
    if (run == 0 || keyHeading == std::sregex_iterator{}) return {};
    const std::string rest = form.key.substr(static_cast<std::size_t>(keyHeading->position(0) + keyHeading->length(0)));
    std::smatch next;
    return std::regex_search(rest, next, heading) ? rest.substr(0, static_cast<std::size_t>(next.position(0))) : rest;
}

/// What the key says of every question, as that form prints the question.
void expectEveryKeyIsRight(const Form& form, const MExam* exam = nullptr,
                           const std::vector<KeyedQuestion>& questions = keyedQuestions()) {
    for (KeyedQuestion question : questions) {
        if (exam) question = asShownBy(*exam, question);
        SCOPED_TRACE(question.name + " on form " + std::string(1, form.letter) + "\n" + form.test + form.key);
        const int number = numberOf(form.test, question.name);
        ASSERT_GT(number, 0);
        const bool restarts = exam && exam->getDisplayOptions().renumber;
        const std::string keyed =
            entryAfter(restarts ? keyOfRun(form, question.name) : form.key, std::to_string(number));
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
        // A question's choices begin below its own line, which ends with the number again.
        const std::string choices = question.kind == Keyed::BySetChoice
                                        ? setRegionOf(form.test, question)
                                        : region.substr(std::min(region.find('\n'), region.size()));
        std::set<std::string> keyedChoices;
        for (const std::string& label : keyedLabels(keyed)) keyedChoices.insert(entryAfter(choices, label));
        EXPECT_EQ(keyedChoices, right) << "keyed " << keyed;
    }
}

/// By number, every answer of a key.
std::map<int, std::string> answersByNumber(const std::string& key) {
    std::map<int, std::string> answers;
    for (const auto& entry : findAll(key, R"((^|\s)(\d+)[.)] +(.+?)(?= {2,}|\n|$))"))
        answers.emplace(std::stoi(entry[2]), entry[3]);
    return answers;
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

/// How an export is read back: as a word processor lays it out on its pages, as it stands, or as a PDF reader shows it.
enum class Reader { WordProcessor, Text, Pdf };

struct Export {
    const char* button;
    const char* file;
    Reader reader;
};

constexpr Export kExports[] = {
    {"CRButFormated2", "Keys.rtf", Reader::WordProcessor},
    {"CRButFormated", "Keys in layout.rtf", Reader::WordProcessor},
    {"CRButPlainText", "Keys.txt", Reader::Text},
    {"CRButPDF", "Keys.pdf", Reader::Pdf},
};

void changeDisplay(MExam& exam, const std::function<void(DisplayOptions&)>& change) {
    DisplayOptions display = exam.getDisplayOptions();
    change(display);
    exam.setDisplayOptions(display);
}

void changeKey(MExam& exam, const std::function<void(AnswerKeyOptions&)>& change) {
    AnswerKeyOptions key = exam.getAnswerKeyOptions();
    change(key);
    exam.setAnswerKeyOptions(key);
}

class EveryKeyReadBackTest : public AppFixture {
protected:
    /// An installation whose settings file lets the letters of choices alternate.
    EveryKeyReadBackTest() {
        useTitleFile("Quillet\n");
        TestExam quiz{pathOf("Keys.tst")};
        for (const KeyedQuestion& question : keyedQuestions()) add(*quiz.exam, question);
        quiz.node(kPinnedPosition)->setMovable(false);
        quiz.exam->setAnswerKeyOptions({.answerKeyOn = true});
        quiz.close();
    }

    static MRefPtr<MNode> add(MExam& exam, KeyedQuestion question) {
        question.spec.text = MString::fromUtf8(question.name + ": ") + question.spec.text;
        const auto node = addQuestion(*exam.getTopNode(), question.spec);
        node->setIDLabel(MString::fromUtf8("KEY " + question.name));
        if (question.generation) makeAlgorithmic(*node, question.generation, question.calculation);
        node->getQuestion()->setAlternateForm(question.alternateForm);
        if (question.spec.type == QuestionType::MultiplePart) {
            node->getQuestion()->setRuleCount(2);
            node->getQuestion()->setRuleLabels(true);
        }
        return node;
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
        const bool twoColumns = documentWindow<VExamWin>().getExam()->getDisplayOptions().twoColumnPages;
        return formsOf(pagesInColumnOrder(printer.path, twoColumns), correlation);
    }

    /// Through the export dialog, read back as the format is read.
    Form exported(const Export& format) {
        const std::string path = folder / format.file;
        ui.expectDialog("CExamExport", [&] {
            ui.click(format.button);
            ui.click("CPButExport");
        });
        if (format.reader == Reader::Text) ui.expectAlert("formatting which will be lost", "Yes");
        ui.expectChooser(path);
        ui.expectAlert("was exported to " + path + ".");
        ui.chooseMenu(Cmd::ExportTest);
        switch (format.reader) {
        case Reader::WordProcessor: return exportedForm(asTextByWordProcessor(path));
        case Reader::Pdf: {
            std::string pages;
            for (const std::string& page : pdfPages(path)) pages += page + kPageEnd;
            return exportedForm(pages);
        }
        case Reader::Text: break;
        }
        return exportedForm(contentsOf(path));
    }

    /// As the word processor lays it out on its pages.
    std::string asTextByWordProcessor(const std::string& path) const {
        // A profile of its own, so that the conversion neither meets nor changes the user's.
        outputOf("soffice", {"-env:UserInstallation=file://" + (folder / "profile"), "--headless", "--convert-to",
                             "pdf", "--outdir", folder / "converted", path});
        std::string pages;
        const auto converted = os::joinPath(folder / "converted", std::filesystem::path{path}.stem().string() + ".pdf");
        for (const std::string& page : pdfPages(converted)) pages += page + kPageEnd;
        return pages;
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
    std::set<std::string> keys, values;
    for (const Form& form : forms) {
        expectEveryKeyIsRight(form);
        for (const auto& shown : findAll(form.test, R"((?:Twice|Double): \w+ (\d+))")) values.insert(shown[1]);
        EXPECT_EQ(numberOf(form.test, keyedQuestions()[kPinnedPosition - 1].name), kPinnedPosition);
        EXPECT_EQ(countOf(form.test, kStoryInstruction), 1);
        for (const char* instruction : {kMatchingInstruction, kPairInstruction})
            EXPECT_EQ(countOf(form.test, instruction), 1) << "each set stays together";
        keys.insert(form.key.substr(0, form.key.rfind(std::string(1, form.letter) + "-")));
    }
    EXPECT_EQ(keys.size(), forms.size()) << "each form has a key of its own";
    EXPECT_GT(values.size(), forms.size()) << "and values of its own";

    expectTheReportGivesThePrintedNumbers(correlation, forms, keyedQuestions());
    EXPECT_EQ(window.getQuestionCount(), static_cast<int>(keyedQuestions().size()));
}

TEST_F(EveryKeyReadBackTest, TheWordProcessorTextAndPdfCopiesKeyEveryQuestionAsTheyPrintIt) {
    openTheTest();
    ui.chooseMenu(Cmd::ScrambleBoth);

    // Printing forms leaves the test as form A, which is what is exported.
    const std::vector<Form> printed = printForms(2);
    ASSERT_FALSE(printed.empty());

    for (const Export& format : kExports) {
        SCOPED_TRACE(format.button);
        const Form form = exported(format);
        EXPECT_EQ(numberOf(form.test, keyedQuestions()[kPinnedPosition - 1].name), kPinnedPosition);
        expectEveryKeyIsRight(form);
        EXPECT_EQ(answersByNumber(form.key), answersByNumber(printed[0].key));
    }

    // Numbers that restart with each type of question.
    const MRefPtr<MExam> exam = documentWindow<VExamWin>().getExam();
    changeDisplay(*exam, [](auto& display) { display.renumber = true; });
    for (const Export& format : kExports) {
        SCOPED_TRACE(std::string{format.button} + ", numbered by type");
        expectEveryKeyIsRight(exported(format), exam.get());
    }
}

TEST_F(EveryKeyReadBackTest, AScrambleUndoneAndQuestionsAddedAfterAScrambleAreKeyedAsTheyPrint) {
    VExamWin& window = openTheTest();
    // The order of the questions and of every question's choices.
    const auto arrangement = [&window] {
        std::vector<MRefArray<MAnswer>> choices;
        const MRefArray<MNode> order = window.getExam()->getTopNode()->getChildren();
        for (const auto& node : order) choices.push_back(node->getQuestion()->getAnswers());
        return std::pair{order, choices};
    };
    const auto before = arrangement();
    for (const Cmd scramble : {Cmd::ScrambleQuestions, Cmd::ScrambleBoth}) {
        ui.chooseMenu(scramble);
        ASSERT_NE(arrangement(), before);
        ui.chooseMenu(Cmd::Undo);
        ASSERT_EQ(arrangement(), before);
    }
    for (const int count : {1, 2}) {
        const std::vector<Form> forms = printForms(count);
        ASSERT_EQ(forms.size(), static_cast<std::size_t>(count));
        for (const Form& form : forms) expectEveryKeyIsRight(form);
    }

    ui.chooseMenu(Cmd::ScrambleBoth);
    std::vector<KeyedQuestion> questions = keyedQuestions();
    const std::vector<KeyedQuestion> late = {
        {"Late", Keyed::ByChoice, {.text = "pick", .answers = {"soon", "*late", "never"}}, "late"},
        {"Term4",
         Keyed::BySetChoice,
         {.type = QuestionType::Matching,
          .text = "define",
          .answers = {"*meaning4"},
          .instruction = kMatchingInstruction},
         "meaning4"},
    };
    for (const KeyedQuestion& question : late) {
        add(*window.getExam(), question);
        questions.push_back(question);
    }
    window.refresh();

    // The late matching question makes a set of its own, as the program warns.
    ui.expectAlert("make the matching group a valid set", "Print as is");
    const std::vector<Form> forms = printForms(3);

    ASSERT_EQ(forms.size(), 3U);
    for (const Form& form : forms) expectEveryKeyIsRight(form, nullptr, questions);
}

TEST_F(EveryKeyReadBackTest, AQuestionPinnedAndChoicesShuffledInTheWindowAreKeyedAsTheyPrint) {
    VExamWin& window = openTheTest();
    const MRefPtr<MExam> exam = window.getExam();
    exam->setOrderMode(OrderMode::ByType);
    constexpr int kPinnedToo = 7, kShuffled = 2;
    const auto shuffled = exam->getTopNode()->getChild(kShuffled)->getQuestion();
    const MRefArray<MAnswer> choices = shuffled->getAnswers();

    window.selectQuestionAt(kPinnedToo);
    ui.expectAlert("will set sorting to \"User-Defined Order.\"", "Yes");
    ui.chooseMenu(Cmd::TogglePinned);
    window.selectQuestionAt(kShuffled);
    ui.chooseMenu(Cmd::ScrambleAnswers);

    EXPECT_EQ(exam->getOrderMode(), OrderMode::UserDefined);
    EXPECT_FALSE(std::ranges::equal(shuffled->getAnswers(), choices));
    const std::vector<Form> forms = printForms(3);
    ASSERT_EQ(forms.size(), 3U);
    for (const Form& form : forms) {
        expectEveryKeyIsRight(form);
        for (const int pinned : {kPinnedPosition, kPinnedToo})
            EXPECT_EQ(numberOf(form.test, keyedQuestions()[pinned - 1].name), pinned);
    }
}

/// Consecutive numbers from `first` on.
std::vector<int> pagesFrom(int first, std::size_t count) {
    std::vector<int> pages(count);
    std::iota(pages.begin(), pages.end(), first);
    return pages;
}

TEST_F(EveryKeyReadBackTest, KeySettingsChosenInTheTestOptionsArePrintedWithTheRightKeys) {
    enum Tab { Layout, Choices, AnswerKey, Numbering };
    VExamWin& window = openTheTest();
    ui.expectDialog("CTestOptions", [&] {
        ui.clickTab("CNBookTestOptions", Layout);
        ui.click("CRButTFQuestC");
        ui.clickTab("CNBookTestOptions", Choices);
        ui.click("CRButMCAnsStyleD");
        ui.clickTab("CNBookTestOptions", AnswerKey);
        ui.enter("CSTEdColKey", "2");
        ui.enter("CSTEdPageNum", "5");
        ui.click("CRButTestAndAns");
        ui.setChecked("CCButKeyID", true);
        ui.clickTab("CNBookTestOptions", Numbering);
        ui.enter("CSTEd1", "21");
        ui.click("CPButOK");
    });
    ui.chooseMenu(Cmd::TestOptions);
    const MRefPtr<MExam> exam = window.getExam();
    const AnswerKeyOptions& key = exam->getAnswerKeyOptions();
    ASSERT_EQ(key.keyColumns, 2);
    ASSERT_EQ(key.keyPageNumber, 5);
    ASSERT_EQ(key.placement, AnswerKeyOptions::kWithTestAndAnswers);
    ASSERT_TRUE(exam->getDisplayOptions().trueFalseAsChoice);
    ASSERT_EQ(exam->getDisplayOptions().mcAnswerStyle, 3) << "choices lettered a.";

    const std::vector<Form> forms = printForms(2);

    ASSERT_EQ(forms.size(), 2U);
    for (const Form& form : forms) {
        expectEveryKeyIsRight(form, exam.get());
        EXPECT_EQ(numberOf(form.test, keyedQuestions()[kPinnedPosition - 1].name), 20 + kPinnedPosition);
        EXPECT_EQ(form.testPages, pagesFrom(5, form.testPages.size()));
        EXPECT_EQ(form.keyPages, pagesFrom(5, form.keyPages.size()));
        // Each answer of the key is followed by the question's label.
        EXPECT_EQ(countOf(form.key, "KEY "), static_cast<int>(keyedQuestions().size())) << form.key;
    }
}

/// The most answers that a line of the key holds side by side.
std::size_t answersOnALine(const std::string& key) {
    std::size_t widest = 0;
    for (const auto& line : findAll(key, R"([^\n]+)"))
        widest = std::max(widest, findAll(line[0], R"((^|\s)\d+[.)] +\S)").size());
    return widest;
}

TEST_F(EveryKeyReadBackTest, ALongMatchingSetRunsOnOverPagesAndTheKeyFollowsItsLettersOnEachForm) {
    // More questions than a page of the report holds, and more forms than it shows across.
    constexpr int kTerms = 60, kForms = 10;
    std::vector<KeyedQuestion> questions;
    {
        TestExam quiz{pathOf("Terms.tst")};
        for (int number = 1; number <= kTerms; ++number) {
            const std::string term = std::to_string(number);
            std::vector<MString> answers{MString::fromUtf8("*meaning" + term)};
            if (number % 3 == 0) answers.push_back(MString::fromUtf8("foil" + term));
            questions.push_back({"Term" + term,
                                 Keyed::BySetChoice,
                                 {.type = QuestionType::Matching,
                                  .text = "define",
                                  .answers = answers,
                                  .instruction = kMatchingInstruction},
                                 "meaning" + term});
            add(*quiz.exam, questions.back());
        }
        quiz.exam->setAnswerKeyOptions({.answerKeyOn = true, .keyColumns = 3});
        quiz.close();
    }
    launch();
    open(pathOf("Terms.tst"));

    std::string correlation;
    const std::vector<Form> forms = printForms(kForms, &correlation);

    ASSERT_EQ(forms.size(), std::size_t{kForms});
    for (const Form& form : forms) {
        EXPECT_GT(form.testPages.size(), 1U);
        EXPECT_EQ(answersOnALine(form.key), 2U) << "a key of three columns needs two\n" << form.key;
        expectEveryKeyIsRight(form, nullptr, questions);
    }
    EXPECT_GE(countOf(correlation, "(continued)"), 3);
    expectTheReportGivesThePrintedNumbers(correlation, forms, questions);

    for (const Export& format : kExports) {
        SCOPED_TRACE(format.button);
        expectEveryKeyIsRight(exported(format), nullptr, questions);
        // Where paper goes on with the set on a new page, so does the word processor; the key has a page of its own.
        if (format.reader == Reader::WordProcessor) {
            // A page of its own, or a section that starts on a new page where the file lays out columns.
            EXPECT_EQ(findAll(contentsOf(folder / format.file), R"(\\(page|sbkpage)(?![a-z]))").size(),
                      forms[0].testPages.size());
        }
    }
}

/// What a teacher may change of how the forms and their keys print, one thing at a time.
struct Variation {
    const char* name;
    std::function<void(MExam&)> apply;
};

const Variation kVariations[] = {
    {"choices lettered A.", [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.mcAnswerStyle = 1; }); }},
    {"choices lettered a)", [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.mcAnswerStyle = 2; }); }},
    {"choices lettered a.", [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.mcAnswerStyle = 3; }); }},
    {"choices numbered 1)", [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.mcAnswerStyle = 5; }); }},
    {"choices numbered 1.", [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.mcAnswerStyle = 6; }); }},
    {"choices in one column", [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.singleColumnChoices = true; }); }},
    {"letters that alternate with even numbers",
     [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.alternateEvenLetters = true; }); }},
    {"numbers that restart with each type",
     [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.renumber = true; }); }},
    {"questions numbered 1.", [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.numberPunctuation = 1; }); }},
    {"true/false with choices", [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.trueFalseAsChoice = true; }); }},
    {"bimodal as short answer", [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.bimodalDisplay = false; }); }},
    {"vocabulary by its definition",
     [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.vocabularyDisplay = false; }); }},
    {"true/false with its prompt", [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.trueFalsePrompt = true; }); }},
    {"pages of two columns", [](MExam& exam) { changeDisplay(exam, [](auto& d) { d.twoColumnPages = true; }); }},
    {"first question 21", [](MExam& exam) { exam.setFirstQuestionNumber(21); }},
    {"key with ID and difficulty", [](MExam& exam) { exam.setAnswerKeyLetters("LD"); }},
    {"key with points", [](MExam& exam) { exam.setAnswerKeyLetters("Z"); }},
    {"a blank beside each question", [](MExam& exam) { exam.setOptionLetters(exam.getOptionLetters() + "B"); }},
    {"key in three columns", [](MExam& exam) { changeKey(exam, [](auto& k) { k.keyColumns = 3; }); }},
    {"pages from 5, key numbered on", [](MExam& exam) { changeKey(exam, [](auto& k) { k.keyPageNumber = 5; }); }},
    {"pages from 5, key numbered anew",
     [](MExam& exam) {
         changeKey(exam, [](auto& k) {
             k.keyPageNumber = 5;
             k.placement = AnswerKeyOptions::kWithTestAndAnswers;
         });
     }},
    {"footers that number the pages",
     [](MExam& exam) {
         setAdornmentText(exam, AdornmentPlace::FirstPageFooter, "Page # of the first");
         setAdornmentText(exam, AdornmentPlace::OtherPageFooter, "Page # of the others");
     }},
    {"a header that numbers the pages",
     [](MExam& exam) { setAdornmentText(exam, AdornmentPlace::OtherPageHeader, "Quiz, page #"); }},
    {"answer sheet too", [](MExam& exam) { changeKey(exam, [](auto& k) { k.answerSheetOn = true; }); }},
    {"answer sheet too, numbered anew",
     [](MExam& exam) {
         changeKey(exam, [](auto& k) {
             k.answerSheetOn = true;
             k.placement = AnswerKeyOptions::kWithTestAndAnswers;
         });
     }},
    {"page break before the matching set",
     [](MExam& exam) {
         for (const auto& node : exam.getTopNode()->getChildren())
             if (node->getQuestion()->getType() == QuestionType::Matching) return node->setPageBreak(true);
     }},
};

TEST_F(EveryKeyReadBackTest, TheKeysStayRightWhateverTheTeacherChangesOfHowTheyPrint) {
    VExamWin& window = openTheTest();
    const MRefPtr<MExam> exam = window.getExam();
    const DisplayOptions display = exam->getDisplayOptions();
    const AnswerKeyOptions keyOptions = exam->getAnswerKeyOptions();
    const MString optionLetters = exam->getOptionLetters();
    for (const Variation& variation : kVariations) {
        SCOPED_TRACE(variation.name);
        exam->setDisplayOptions(display);
        exam->setAnswerKeyOptions(keyOptions);
        exam->setFirstQuestionNumber(1);
        exam->setAnswerKeyLetters({});
        exam->setOptionLetters(optionLetters);
        for (const auto& node : exam->getTopNode()->getChildren()) node->setPageBreak(false);
        for (const AdornmentPlace place :
             {AdornmentPlace::FirstPageFooter, AdornmentPlace::OtherPageFooter, AdornmentPlace::OtherPageHeader})
            exam->setAdornment(place, nullptr);
        variation.apply(*exam);
        window.refresh();

        const std::vector<Form> forms = printForms(3);

        ASSERT_EQ(forms.size(), 3U);
        const AnswerKeyOptions& key = exam->getAnswerKeyOptions();
        const int pinned = exam->getFirstQuestionNumber() + kPinnedPosition - 1;
        for (const Form& form : forms) {
            expectEveryKeyIsRight(form, exam.get());
            if (!exam->getDisplayOptions().renumber) {
                EXPECT_EQ(numberOf(form.test, keyedQuestions()[kPinnedPosition - 1].name), pinned);
            }

            const int test = key.keyPageNumber;
            EXPECT_EQ(form.testPages, pagesFrom(test, form.testPages.size()));
            const int keyFirst = key.placement == AnswerKeyOptions::kWithTestAndAnswers
                                     ? test
                                     : test + static_cast<int>(form.testPages.size());
            EXPECT_EQ(form.keyPages, pagesFrom(keyFirst, form.keyPages.size()));
            EXPECT_EQ(form.sheetPages.empty(), !key.answerSheetOn);
            const int sheetFirst = key.placement == AnswerKeyOptions::kWithTestAndAnswers
                                       ? test
                                       : keyFirst + static_cast<int>(form.keyPages.size());
            EXPECT_EQ(form.sheetPages, pagesFrom(sheetFirst, form.sheetPages.size()));
            // A column is filled before the next is begun, so a short key may not need them all.
            EXPECT_LE(answersOnALine(form.key), static_cast<std::size_t>(key.keyColumns)) << form.key;
        }
    }
}

} // namespace
} // namespace quillet::test
