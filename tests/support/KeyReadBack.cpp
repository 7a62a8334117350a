#include "support/KeyReadBack.h"

#include "platform/os/FileSystem.h"
#include "support/Algorithmic.h"
#include "support/PrintedPages.h"
#include "support/Programs.h"
#include "widgets/CommandIDs.h"
#include "windows/test/VExamWin.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

namespace quillet::test {
namespace {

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

} // namespace

std::string entryAfter(const std::string& text, const std::string& label) {
    const auto found = findAll(text, "(^|\\s)" + label + R"([.)] +(.+?)( {2,}|\n|$))");
    return found.empty() ? std::string{} : found[0][2];
}

int numberOf(const std::string& test, const std::string& name) {
    const auto found = findAll(test, R"((\d+)[.)] +)" + name + ":");
    return found.size() == 1 ? std::stoi(found[0][1]) : 0;
}

std::vector<std::string> pagesInColumnOrder(const std::string& path, bool twoColumns, int paperWidth, int paperHeight) {
    std::vector<std::string> pages = pdfPages(path);
    if (!twoColumns) return pages;
    const int half = paperWidth / 2;
    std::vector<std::string> columnOrder(pages.size());
    for (const int left : {0, half}) {
        std::istringstream halves{
            outputOf("pdftotext", {"-layout", "-x", std::to_string(left), "-y", "0", "-W", std::to_string(half), "-H",
                                   std::to_string(paperHeight), path, "-"})};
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

std::vector<Form> formsOf(const std::vector<std::string>& pages, std::string* correlation) {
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

void expectEveryKeyIsRight(const Form& form, const MExam* exam, const std::vector<KeyedQuestion>& questions) {
    for (KeyedQuestion question : questions) {
        if (exam) question = asShownBy(*exam, question);
        SCOPED_TRACE(question.name + " on form " + std::string(1, form.letter) + "\n" + form.test + form.key);
        const int number = numberOf(form.test, question.name);
        ASSERT_GT(number, 0);
        const bool restarts = exam && exam->getDisplayOptions().renumber;
        const std::string keyed =
            entryAfter(restarts ? keyOfRun(form, question.name) : form.key, std::to_string(number));
        if (question.kind == Keyed::Nothing) {
            // What follows the number can only be the number of the next answer, in the next column of the key.
            EXPECT_THAT(keyed, testing::AnyOf(testing::IsEmpty(), testing::ContainsRegex(R"(^\d+[.)])")));
            continue;
        }
        ASSERT_FALSE(keyed.empty());
        const std::string region = regionFrom(form.test, question.name + ":");
        std::set<std::string> right = alternativesOf(question.right);
        if (question.fromShown) {
            const auto shown = findAll(region, question.name + R"(: \w+ (-?\d[\d,]*(?:\.\d+)?))");
            ASSERT_EQ(shown.size(), 1U);
            right = {question.fromShown(shown[0][1])};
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
        for (const std::string& label : keyedLabels(keyed)) {
            const std::string choice = entryAfter(choices, label);
            keyedChoices.insert(question.byFirstWord ? choice.substr(0, choice.find(' ')) : choice);
        }
        EXPECT_EQ(keyedChoices, right) << "keyed " << keyed;
    }
}

std::map<int, std::string> answersByNumber(const std::string& key) {
    std::map<int, std::string> answers;
    for (const auto& entry : findAll(key, R"((^|\s)(\d+)[.)] +(.+?)(?= {2,}|\n|$))"))
        answers.emplace(std::stoi(entry[2]), entry[3]);
    return answers;
}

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

MRefPtr<MNode> KeyReadBackFixture::add(MExam& exam, KeyedQuestion question) {
    question.spec.text = MString::fromUtf8(question.name + ": ") + question.spec.text;
    const auto node = addQuestion(*exam.getTopNode(), question.spec);
    node->setIDLabel(MString::fromUtf8("KEY " + question.name));
    if (!question.generation.empty())
        makeAlgorithmic(*node, MString::fromUtf8(question.generation), MString::fromUtf8(question.calculation));
    node->getQuestion()->setAlternateForm(question.alternateForm);
    if (question.spec.type == QuestionType::MultiplePart) {
        node->getQuestion()->setRuleCount(2);
        node->getQuestion()->setRuleLabels(true);
    }
    return node;
}

std::vector<Form> KeyReadBackFixture::printForms(int count, std::string* correlation) {
    ui.expectDialog("CExamPrint", [&] {
        ui.enter("CSTEd3", MString{count});
        ui.setChecked("CCButPrintCorrelation", correlation != nullptr);
        ui.click("CPButPrint");
    });
    ui.press("Ctrl+P");
    const MExam& exam = *documentWindow<VExamWin>().getExam();
    const PageSettings& paper = exam.getPageSettings();
    return formsOf(pagesInColumnOrder(printer.path, exam.getDisplayOptions().twoColumnPages, paper.width, paper.height),
                   correlation);
}

Form KeyReadBackFixture::exported(const Export& format) {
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

std::string KeyReadBackFixture::asTextByWordProcessor(const std::string& path) const {
    // A profile of its own, so that the conversion neither meets nor changes the user's.
    outputOf("soffice", {"-env:UserInstallation=file://" + (folder / "profile"), "--headless", "--convert-to", "pdf",
                         "--outdir", folder / "converted", path});
    std::string pages;
    const auto converted = os::joinPath(folder / "converted", std::filesystem::path{path}.stem().string() + ".pdf");
    for (const std::string& page : pdfPages(converted)) pages += page + kPageEnd;
    return pages;
}

} // namespace quillet::test
