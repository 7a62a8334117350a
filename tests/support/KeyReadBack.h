#pragma once

#include "model/sets/MExam.h"
#include "support/AppFixture.h"
#include "support/Builders.h"
#include "support/PdfPrinter.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

/// Keys read back off the paper, as a student and a marker read them: each question is named at the start of its
/// text, so that the reader finds it on every form, and each key is checked against the choices and values that its
/// own form prints. The text is what pdftotext makes of the pages.
namespace quillet::test {

/// How a printed key is checked against its form.
enum class Keyed {
    ByChoice,    ///< By the letters of the right choices, which the question's own choices must print.
    BySetChoice, ///< By the letter of a choice of the matching set that the question belongs to.
    AsWritten,   ///< By what the key itself prints.
    Nothing,     ///< The question has no key: the key prints its number with nothing after it.
};

/// One question of a test.
struct KeyedQuestion {
    std::string name;
    Keyed kind;
    QuestionSpec spec;
    /// What the key must lead to: a choice's text, or the key's own; '|' between the choices of several right ones.
    std::string right = {};
    /// An algorithmic question's, whose right answer follows from the first value it shows.
    std::string generation = {}, calculation = {};
    std::function<std::string(const std::string& shown)> fromShown = {};
    /// A bimodal question shown in the other form than the test shows the others in.
    bool alternateForm = false;
    /// Choices whose texts wrap are told apart by their first word, which is all that `right` names then.
    bool byFirstWord = false;
};

/// Between the pages of a form as the reader keeps them.
constexpr char kPageEnd = '\f';

/// What follows `label` and its punctuation, up to a wide gap or the end of the line; empty when it is not there.
std::string entryAfter(const std::string& text, const std::string& label);
/// The number that the form prints for the question; 0 when the question is not on it.
int numberOf(const std::string& test, const std::string& name);

/// A form's pages for the students and the pages of its key.
struct Form {
    char letter = 0;
    std::string test, key;
    /// As the pages print them, from the form's first page on; the answer sheet's come after the key's.
    std::vector<int> testPages = {}, keyPages = {}, sheetPages = {};
    /// As the printed page letters the part of a matching set that it holds, from A; where a word processor breaks the
    /// pages of a copy, the letters go on.
    bool lettersBeginOnEachPage = true;
};

/// Each page's text, a column after the other where the page has several, each column ending with a page end: the
/// space between the margins is divided evenly, and the page number, which stands in the middle, is taken from the
/// whole page. The test's pages and the key's have columns of their own; the correlation report has none.
std::vector<std::string> pagesInColumnOrder(const std::string& path, const PageSettings& paper, int testColumns = 1,
                                            int keyColumns = 1);
/// By the form letter that each page number carries; the correlation report apart.
std::vector<Form> formsOf(const std::vector<std::string>& pages, std::string* correlation = nullptr);

/// As the test's options show the question: a true/false question may be shown with choices, a bimodal one as a
/// short answer, and a vocabulary question by its definition.
KeyedQuestion asShownBy(const MExam& exam, KeyedQuestion question);

/// The report gives each question's number on each form as that form prints it.
void expectTheReportGivesThePrintedNumbers(const std::string& report, const std::vector<Form>& forms,
                                           const std::vector<KeyedQuestion>& questions);
/// What the key says of every question, as that form prints the question; read as `exam` shows them, when given.
void expectEveryKeyIsRight(const Form& form, const MExam* exam, const std::vector<KeyedQuestion>& questions);

/// By number, every answer of a key.
std::map<int, std::string> answersByNumber(const std::string& key);

/// The test and its key, as an export writes them one after the other. Tabs become wide gaps, and a label that a
/// word processor puts on a line of its own, alone or with the blank beside it, goes back before its text. The
/// letters of a matching set may go on over the pages that the word processor breaks.
Form exportedForm(std::string text);
std::string contentsOf(const std::string& path);

/// How an export is read back: as a word processor lays it out on its pages, as it stands, or as a PDF reader shows it.
enum class Reader { WordProcessor, Text, Pdf };

struct Export {
    const char* button;
    const char* file;
    Reader reader;
};

inline constexpr Export kExports[] = {
    {"CRButFormated2", "Keys.rtf", Reader::WordProcessor},
    {"CRButFormated", "Keys in layout.rtf", Reader::WordProcessor},
    {"CRButPlainText", "Keys.txt", Reader::Text},
    {"CRButPDF", "Keys.pdf", Reader::Pdf},
};

void changeDisplay(MExam& exam, const std::function<void(DisplayOptions&)>& change);
void changeKey(MExam& exam, const std::function<void(AnswerKeyOptions&)>& change);

/// The whole program, printing and exporting the test in its document window.
class KeyReadBackFixture : public AppFixture {
protected:
    /// Puts the question into the test under its name, with its key's label "KEY" and the name.
    static MRefPtr<MNode> add(MExam& exam, KeyedQuestion question);

    /// Through the print dialog, with the correlation report when there are several.
    std::vector<Form> printForms(int count, std::string* correlation = nullptr);
    /// Through the export dialog, read back as the format is read.
    Form exported(const Export& format);
    /// As the word processor lays it out on its pages.
    std::string asTextByWordProcessor(const std::string& path) const;

    PdfPrinter printer{folder / "Keys.pdf"};
    /// Whether the columns of the key are read one after the other, as a marker reads them, or line by line.
    bool readsKeyColumnsApart = false;
};

} // namespace quillet::test
