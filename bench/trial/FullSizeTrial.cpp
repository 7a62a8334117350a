// A teacher's work with a testbank of any size, one step to a run, so that the time and the peak memory of each can be
// taken from outside: what the program's menus do, without the dialogs that choose their options. Not a benchmark,
// and not run with them. The spelling check needs the lexicon target built beside it.
//
//   quillet-trial import MOODLE.xml BANK.BOK        a new testbank with the questions of a Moodle XML file
//   quillet-trial search BANK.BOK WORD              the first search of a word in its questions, which indexes them
//   quillet-trial check BANK.BOK                    every editorial check over every question
//   quillet-trial spell BANK.BOK                    a spelling check of every part, each rejected word skipped
//   quillet-trial add BANK.BOK TEST.tst COUNT       Add Items of COUNT questions of its largest chapter into a new test
//   quillet-trial print TEST.tst FORM.pdf           form A of the test with its answer key, to PDF
//   quillet-trial forms BANK.BOK FOLDER PRINTS      every question of the testbank in a new test, printed PRINTS
//                                                   times as 25 forms with their keys, to FOLDER/forms-N.pdf
//   quillet-trial qti TEST.tst PACKAGE.zip          the test as a QTI package
//   quillet-trial practice TEST.tst FOLDER          the test as a practice test in FOLDER

#include "../EveryCheckPlan.h"
#include "app/Features.h"
#include "commands/files/CNewExamCommand.h"
#include "commands/printing/ExamForms.h"
#include "commands/structure/CTransferCommand.h"
#include "export/exam/CExamExportCommand.h"
#include "export/exam/ExamVersions.h"
#include "export/html/HtmlTestFolder.h"
#include "export/learning/QtiPackageWriter.h"
#include "import/MoodleReader.h"
#include "library/search/TestbankSearch.h"
#include "model/base/ChangeBatch.h"
#include "model/base/Progress.h"
#include "model/documents/MBookDocument.h"
#include "model/documents/MExamDocument.h"
#include "model/documents/MSearchDocument.h"
#include "model/search/MPickingList.h"
#include "model/search/MSearchOptions.h"
#include "model/sets/MBook.h"
#include "model/sets/MExam.h"
#include "model/words/QuestionWords.h"
#include "platform/kit/EventLoop.h"
#include "platform/kit/Offscreen.h"
#include "platform/os/Folders.h"
#include "render/pages/LayoutHost.h"
#include "render/pages/PrintLoop.h"
#include "shell/VMainWin.h"
#include "spelling/SpellCheckSession.h"
#include "spelling/SpellDictionarySet.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/ScriptedUser.h"
#include "tools/checks/ContentChecks.h"
#include "tools/find/FindSearch.h"
#include "translate/ExportContext.h"
#include "util/Errors.h"
#include "windows/test/VExamWin.h"

#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillet {
namespace {

using Arguments = std::vector<std::string>;

// Indexes count from the word after the step's name: in "search BANK.BOK WORD", 0 is the testbank
// and 1 is the word. A missing argument gives this message; where a step calls at() instead, the
// standard out_of_range exception ends it the same way, in main's handler.
MString argument(const Arguments& arguments, std::size_t index) {
    if (index >= arguments.size()) throw std::runtime_error("too few arguments");
    return MString::fromUtf8(arguments[index]);
}

// Turns a false result into an exception, whose text main prints after "failed: " before it exits
// with 1. The condition is worked out before the call, so the steps put the operation itself
// inside the parentheses.
void require(bool done, const char* what) {
    if (!done) throw std::runtime_error(what);
}

// Binary mode hands the bytes on without any line-end translation. The whole file is held in
// memory, so its size is part of the peak that is measured for the import.
std::string contentsOf(const std::string& path) {
    std::ifstream file{path, std::ios::binary};
    require(file.good(), "the file cannot be read");
    return {std::istreambuf_iterator<char>{file}, {}};
}

// Callers dereference the result without a check of their own, so a null document has to stop the
// step here.
MRefPtr<MBookDocument> openTestbank(const MString& path, bool writable) {
    const auto document = openTestbankForReading(path, writable);
    require(document != nullptr, "the testbank does not open");
    return document;
}

// Lists the direct children of the testbank's top node and goes no deeper; finding the questions
// below them is left to the caller.
NodeList chaptersOf(MBookDocument& testbank) {
    NodeList chapters;
    for (const auto& chapter : testbank.findBook()->getTopNode()->getChildren()) chapters.add(chapter);
    return chapters;
}

// Keeps a test open for as long as the step's local variable lives, so that the step may return or
// throw without closing it by hand.
struct OpenTest {
    explicit OpenTest(const MString& path) : document(makeRef<MExamDocument>(path)) {
        // The working copy comes first: if it cannot be opened, && stops there and the store is
        // not tried.
        require(document->openWorkingCopy() && document->openStore(true), "the test does not open");
        exam = document->findExam();
        require(exam != nullptr, "the file holds no test");
    }
    ~OpenTest() {
        // Lets go of the test before its document closes. Left to the member's own destruction,
        // the reference would be released after this body, when the document is already closed.
        exam = nullptr;
        document->close();
    }

    MRefPtr<MExamDocument> document;
    MRefPtr<MExam> exam;
};

void importQuestions(const Arguments& arguments) {
    const std::string xml = contentsOf(arguments.at(0));
    test::TestBank bank{argument(arguments, 1)};
    const ImportResult result = importMoodleXml(asBytes(xml), {.book = bank.book});
    // The bank is closed before the count is printed, so an exception from closing leads to the
    // failure message and not to a report of success.
    bank.close();
    std::cout << result.questions << " questions imported\n";
}

void searchWord(const Arguments& arguments) {
    const MString testbank = argument(arguments, 0);
    // The search file lies beside the testbank with its suffix added to the full name: BANK.BOK
    // gives BANK.BOK.src.
    const auto search = makeRef<MSearchDocument>(MString::concat(testbank, ".src"));
    require(search->createFile() && search->openStore(true), "no search file");
    const auto list = search->createPickingList();
    const auto criteria = search->getSearchOptions();
    criteria->setFileList({testbank});
    // A copy of the criteria: the word put into it has no effect on the search until setCriteria
    // hands the copy back.
    SearchCriteria values = criteria->getCriteria();
    values.keywordsIn(KeywordKind::Question) = argument(arguments, 1);
    criteria->setCriteria(values);
    test::ScriptedUser teacher;
    // The answer has to be ready before the search starts, because the question about indexing
    // comes up while it runs and nobody is there to click.
    teacher.expectAlert("requires indexing", "OK");
    const auto results = runTestbankSearch(*criteria, *list, true);
    // No value means that the search did not run. A search that finds nothing still has a value
    // and prints 0.
    require(results.has_value(), "the search did not run");
    std::cout << results->size() << " questions found\n";
}

TestPlan everyCheck() {
    return asShown(bench::everyCheckSwitchedOn());
}

void checkQuestions(const Arguments& arguments) {
    const auto testbank = openTestbank(argument(arguments, 0), false);
    std::vector<MRefPtr<MNode>> questions;
    // The checks take a vector of node references, so the collected list is copied over; the
    // vector's size is also the number reported.
    for (const auto& node : FindSearch::collectQuestions(chaptersOf(*testbank))) questions.push_back(node);
    const auto findings = runEditorialChecks(everyCheck(), questions);
    require(findings.has_value(), "the checks did not run");
    std::cout << questions.size() << " questions checked, " << findings->size() << " findings\n";
}

void checkSpelling(const Arguments& arguments) {
    // Opened as writable, unlike in the editorial checks, because the session below is given a
    // callback that saves the testbank.
    const auto testbank = openTestbank(argument(arguments, 0), true);
    spelling::SpellDictionarySet dictionaries;
    require(dictionaries.open() == spelling::SpellDictionarySet::Failure::None, "no dictionary");
    const NodeList chapters = chaptersOf(*testbank);
    const NodeList questions = FindSearch::collectQuestions(chapters);
    spelling::SpellCheckSession::Sources sources;
    // The first six sources read the questions' own texts; the last one takes the chapters,
    // because it deals with the names of nodes.
    sources.push_back(std::make_unique<InstructionTextWords>(questions));
    sources.push_back(std::make_unique<QuestionTextWords>(questions));
    sources.push_back(std::make_unique<AnswerTextWords>(questions));
    sources.push_back(std::make_unique<QuestionFieldWords>(questions));
    sources.push_back(std::make_unique<ExplanationTextWords>(questions));
    sources.push_back(std::make_unique<CommentTextWords>(questions));
    sources.push_back(std::make_unique<NodeNameWords>(chapters));
    ChangeBatch changes;
    // The callback holds the local testbank variable by reference, so that variable must outlive
    // the session. It is declared earlier and therefore destroyed later.
    spelling::SpellCheckSession session{dictionaries, std::move(sources), changes, [&] { testbank->saveChanges(); }};
    int rejected = 0;
    // The count goes up after each skip, so it is the number of words skipped, and 0 if none was
    // rejected. The loop also ends if a dictionary fails on the way, which is why the failure is
    // asked for before the number is printed.
    for (; session.findNextRejected(); ++rejected) session.skip();
    require(session.failure() == spelling::SpellDictionarySet::Failure::None, "a dictionary could not be read");
    std::cout << rejected << " words rejected\n";
}

// Picks the chapter with the most questions, then runs the command on a real test window with the
// main window open, and saves the test that results.
void addItems(const Arguments& arguments) {
    const auto testbank = makeRef<MBookDocument>(argument(arguments, 0));
    require(testbank->openStore(false), "the testbank does not open");
    MRefPtr<MNode> largest;
    int most = 0;
    for (const auto& chapter : testbank->getProblemSet()->getTopNode()->getChildren()) {
        NodeList questions;
        chapter->collectContentNodes(questions);
        // Strictly greater, so the first of equal chapters wins: with 12, 40 and 40 questions the
        // second chapter is taken. A chapter without questions never beats the initial 0, so a
        // testbank of empty chapters leaves the pointer null.
        if (questions.count() > most) {
            largest = chapter;
            most = questions.count();
        }
    }
    require(largest != nullptr, "the testbank is empty");
    // Read before any window is made, so a count that is not a number ends the step early with an
    // exception from stoi.
    const int count = std::stoi(arguments.at(2));

    kit::start();
    registerFeatures();
    auto& main = makeWindow<VMainWin>();
    main.show();
    // Handles what showing the main window has queued before the test window is made.
    kit::handlePendingEvents();
    auto& test = makeWindow<VExamWin>();
    test.setDocument(createExamDocument(TestKind{TestType::Paper}));
    require(runCommand<CTransferCommand>(test, NodeList{largest}, count), "Add Items failed");
    // The command worked on the window's document, so that document is saved, while the window is
    // still open.
    require(test.getDocument()->saveAs(argument(arguments, 1), true), "the test was not saved");
    std::cout << test.getQuestionCount() << " questions in the test\n";
    // The last command is dropped while the test's window and document are still there. The test
    // window then closes before the main one, and the events that closing leaves behind are
    // handled before the step returns.
    test.clearLastCommand();
    test.close();
    main.close();
    kit::handlePendingEvents();
}

void printFormA(const Arguments& arguments) {
    const OpenTest test{argument(arguments, 0)};
    test.exam->setAnswerKeyOptions({.answerKeyOn = true});
    PrintRun run{PrintRequest::toPdf(arguments.at(1))};
    // finish() is called only if the forms were printed, and both must succeed for the step to
    // count as done.
    require(printForms(*test.exam, {.count = 1}, run).printed && run.finish(), "not printed");
}

void printEveryQuestionsForms(const Arguments& arguments) {
    const auto testbank = openTestbank(argument(arguments, 0), false);
    const std::string folder = arguments.at(1);
    // The folder must exist first, because the new test and the PDF files are all created in it.
    os::createFolders(folder);
    test::TestExam test{MString::fromUtf8(folder + "/Every question.tst")};
    test.addAll(*testbank->findBook()->getTopNode());
    test.exam->setAnswerKeyOptions({.answerKeyOn = true});
    constexpr int kForms = 25;
    // The test is built once and printed again and again, each time with a run and a file of its
    // own: PRINTS of 3 gives forms-1.pdf to forms-3.pdf, 75 forms in all. With 0, the test is made
    // and nothing is printed.
    for (int print = 1; print <= std::stoi(arguments.at(2)); ++print) {
        PrintRun run{PrintRequest::toPdf(folder + "/forms-" + std::to_string(print) + ".pdf")};
        require(printForms(*test.exam, {.count = kForms}, run).printed && run.finish(), "not printed");
    }
    test.close();
}

void exportQti(const Arguments& arguments) {
    const OpenTest test{argument(arguments, 0)};
    registerQtiPackageWriter();
    CExamExportCommand command{*test.exam, nullptr};
    // A reference to the command's own settings: the lines below change what the command passed to
    // writeExamPackage will export.
    ExportSettings& settings = command.getSettings();
    settings.textKind = ExportTextKind::Html;
    settings.format = ExportFormat::WebCTVista;
    settings.exportUnit = ExportUnit::Question;
    settings.baseName = "trial";
    QtiPackageWriter writer;
    LayoutHost host{*test.exam};
    const ExportScope scope;
    // Copied once the settings are filled in. The scope is a local variable, so it lives until the
    // package has been written.
    scope->exportCharMode = settings.charMode;
    require(writeExamPackage(command, writer, host, argument(arguments, 1), noProgress()), "not exported");
}

void exportPractice(const Arguments& arguments) {
    const OpenTest test{argument(arguments, 0)};
    const MString folder = argument(arguments, 1);
    os::createFolders(folder.toUtf8());
    require(writeHtmlPracticeTest(*test.exam, folder, "Trial", "trial", noProgress()), "not exported");
}

// A new step needs an entry here and its name in the usage text in main, which is written out
// separately.
const std::map<std::string, std::function<void(const Arguments&)>> kSteps = {
    {"import", importQuestions},
    {"search", searchWord},
    {"check", checkQuestions},
    {"spell", checkSpelling},
    {"add", addItems},
    {"print", printFormA},
    {"forms", printEveryQuestionsForms},
    {"qti", exportQti},
    {"practice", exportPractice},
};

} // namespace
} // namespace quillet

int main(int argc, char** argv) {
    using namespace quillet;
    // The smaller of argc and 2 keeps the range valid when no step is named: with argc 1 it is
    // empty. For "print A.tst A.pdf", argc is 4 and two arguments remain.
    const Arguments arguments(argv + std::min(argc, 2), argv + argc);
    const auto step = argc > 1 ? kSteps.find(argv[1]) : kSteps.end();
    if (step == kSteps.end()) {
        std::cerr << "usage: quillet-trial import|search|check|spell|add|print|forms|qti|practice FILE...\n";
        // 2 stands for a wrong call, 1 for a step that failed and 0 for one that finished.
        return 2;
    }
    try {
        // Made after the step's name is known, so a wrong call sets nothing up, and inside the
        // try, so that a failure in setting up is reported too.
        const test::ModelEnvironment environment;
        // Chosen before the step runs, since adding items opens windows.
        kit::useOffscreenDisplay(os::temporaryFolder());
        // Each step reports what it did; the closing summaries would be alerts.
        const ErrorLogScope quiet{kNoLog};
        step->second(arguments);
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "failed: " << failure.what() << '\n';
        return 1;
    }
}
