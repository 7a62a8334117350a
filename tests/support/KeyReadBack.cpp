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
std::string setRegionOf(const std::string& test, const KeyedQuestion& question, bool onItsPage = true) {
    const auto row = test.find(question.name + ":");
    const auto instruction = test.rfind(question.spec.instruction.toUtf8(), row);
    const auto page = onItsPage ? test.rfind(kPageEnd, row) : std::string::npos;
    if (instruction == std::string::npos) return {};
    const std::size_t start = page != std::string::npos && page > instruction ? page + 1 : instruction;
    const std::string set = regionFrom(test.substr(start), test.substr(start, test.find('\n', start) - start), true);
    return onItsPage ? set.substr(0, set.find(kPageEnd)) : set;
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
        for (const auto& row : findAll(page, R"((^|\n) *(?:MC|ES|SA|MA|TF|BI|VO) +([^\s+]+)\+?((?: +\d+)+))")) {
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
/// Where the numbers restart with each run of a type and no heading tells the runs apart, the key gives the answers in
/// the order of the questions: the answer in the question's turn.
std::string answerInTurn(const Form& form, const std::string& name) {
    const auto questions = findAll(form.test, R"((?:^|\n|\f) *\d+[.)] +(\w+):)");
    const auto turn = std::ranges::find_if(questions, [&name](const auto& found) { return found[1] == name; });
    const auto answers = findAll(form.key, R"((?:^|\n|\f) *\d+[.)](?: +(.+?))? *(?= {2,}|\n|$))");
    const auto index = static_cast<std::size_t>(turn - questions.begin());
    return index < answers.size() ? answers[index][1] : std::string{};
}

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

std::vector<std::string> pagesInColumnOrder(const std::string& path, const PageSettings& paper, int testColumns,
                                            int keyColumns) {
    const std::vector<std::string> pages = pdfPages(path);
    // In the order of `PageSettings::margins`.
    const int left = paper.margins[0], printable = paper.width - left - paper.margins[1];
    // By column count, each column's text on every page: the first from the paper's edge, the last to its other edge.
    std::map<int, std::vector<std::vector<std::string>>> columnsBy;
    const auto columnsOf = [&](int count) -> const auto& {
        auto& columns = columnsBy[count];
        for (int column = static_cast<int>(columns.size()); column < count; ++column) {
            const int from = column == 0 ? 0 : left + printable * column / count;
            const int to = column == count - 1 ? paper.width : left + printable * (column + 1) / count;
            std::istringstream text{
                outputOf("pdftotext", {"-layout", "-x", std::to_string(from), "-y", "0", "-W",
                                       std::to_string(to - from), "-H", std::to_string(paper.height), path, "-"})};
            auto& onPages = columns.emplace_back();
            // The page number that stands across the columns is taken whole below; its pieces would end the text
            // that goes on in the next column.
            static const std::regex pieceOfPageNumber{R"((^|\n) *(?:[A-Y]-\d*|-\d+) *(?=\n|$))"};
            for (std::string part; onPages.size() < pages.size() && std::getline(text, part, '\f');)
                onPages.push_back(std::regex_replace(part, pieceOfPageNumber, "$1"));
            onPages.resize(pages.size());
        }
        return columns;
    };
    std::vector<std::string> columnOrder;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        // The correlation report runs across the whole page.
        const bool report = countOf(pages[page], "Correlation of Questions") > 0;
        const int count = report ? 1 : countOf(pages[page], "Answer Key") > 0 ? keyColumns : testColumns;
        if (count <= 1) {
            columnOrder.push_back(pages[page]);
            continue;
        }
        std::string text;
        for (const auto& column : columnsOf(count)) text += column[page] + kPageEnd;
        text.pop_back();
        const auto numbers = findAll(pages[page], R"(\b[A-Y]-\d+\b)");
        if (!numbers.empty()) text += "\n" + numbers.back()[0] + "\n";
        columnOrder.push_back(text);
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
            restarts && !exam->getDisplayOptions().questionTypeHeaderMode
                ? answerInTurn(form, question.name)
                : entryAfter(restarts ? keyOfRun(form, question.name) : form.key, std::to_string(number));
        if (question.kind == Keyed::Nothing) {
            // What follows the number can only be the question's label or points, or the number of the next answer, in
            // the next column of the key.
            EXPECT_THAT(keyed,
                        testing::AnyOf(testing::IsEmpty(), testing::ContainsRegex("^([0-9]+[.)]|ID: |Points: )")));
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
            // An answer too wide for its column of the key goes on below it: its first line is read.
            EXPECT_THAT(right, testing::Contains(testing::AnyOf(keyed, testing::StartsWith(keyed + " "))));
            continue;
        }
        // A question's choices begin below its own line, which ends with the number again.
        const std::string choices = question.kind == Keyed::BySetChoice
                                        ? setRegionOf(form.test, question)
                                        : region.substr(std::min(region.find('\n'), region.size()));
        std::set<std::string> keyedChoices;
        for (const std::string& label : keyedLabels(keyed)) {
            std::string choice = entryAfter(choices, label);
            // Where the word processor breaks the pages of a copy, the letters of a set go on from the page before.
            if (choice.empty() && question.kind == Keyed::BySetChoice && !form.lettersBeginOnEachPage)
                choice = entryAfter(setRegionOf(form.test, question, false), label);
            // A picture in a text copy is named in brackets.
            keyedChoices.insert(question.byFirstWord ? choice.substr(0, choice.find_first_of(" [")) : choice);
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
    // A picture in the text lowers its first line below the label, and below the blank beside it.
    text = std::regex_replace(text, std::regex{R"((^|\n|\f)( *\w{1,3}[.)])(?: {2,}\w{1,3}[.)] _+)? *\n *)"}, "$1$2 ");
    const auto key = text.find("Answer Key");
    if (key == std::string::npos) return {'A', text, {}, {}, {}, {}, false};
    return {'A', text.substr(0, key), text.substr(key), {}, {}, {}, false};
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
    const int testColumns = exam.getDisplayOptions().twoColumnPages ? 2 : 1;
    const int keyColumns = readsKeyColumnsApart ? exam.getAnswerKeyOptions().keyColumns : 1;
    return formsOf(pagesInColumnOrder(printer.path, exam.getPageSettings(), testColumns, keyColumns), correlation);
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
