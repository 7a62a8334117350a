// Add Items: every question of a testbank of 10,000 copied into a new test in one command, beside one of 1,000. The
// questions are as an import makes them, and the testbank is read-only, as the library holds it.

#include "app/Features.h"
#include "commands/files/CNewExamCommand.h"
#include "commands/structure/CTransferCommand.h"
#include "model/documents/MBookDocument.h"
#include "model/sets/MBook.h"
#include "platform/kit/EventLoop.h"
#include "shell/VMainWin.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "windows/test/VExamWin.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace quillet {
namespace {

// Times one command that copies a whole chapter into a new test. Testbank writes the questions
// into a single chapter and shows the main window; addItems reopens the testbank and makes a new
// test window before each pass, then runs the command and compares the number of questions.
// Reopening, and closing the test afterwards, stay outside the timing.
constexpr int kQuestionsPerSave = 500;

struct Testbank : test::ModelEnvironment {
    explicit Testbank(int questions) {
        {
            test::TestBank bank{path};
            bank.chapter("Imported Questions");
            for (int number = 1; number <= questions; ++number) {
                const MString n{number};
                bank.add({.text = MString::concat("Question ", n, "?"),
                          .answers = {MString::concat("*", n, ".1"), MString::concat(n, ".2"), MString::concat(n, ".3"),
                                      MString::concat(n, ".4")},
                          .feedback = {"Because 1.", "Because 2.", "Because 3.", "Because 4."}});
                // Saves at 500, 1,000 and so on, so questions has to be a multiple of 500 for the
                // last ones to be saved here; 10,000 makes 20 saves.
                if (number % kQuestionsPerSave == 0 && !bank.document->saveChanges())
                    throw std::runtime_error("not saved");
            }
            bank.close();
        }
        reopen();
        kit::start();
        registerFeatures();
        main = &makeWindow<VMainWin>();
        main->show();
        kit::handlePendingEvents();
    }
    // Closes the window while document and chapter still hold the testbank, as members go only
    // after this body.
    ~Testbank() {
        main->close();
        kit::handlePendingEvents();
    }

    /// As a teacher's testbank is when it is opened: none of its texts read yet.
    void reopen() {
        // chapter comes from the old document and is let go before that is closed, and the old
        // document is closed before the same file is opened again. On the constructor's call there
        // is no document yet.
        chapter = nullptr;
        if (document) document->close();
        document = makeRef<MBookDocument>(path);
        if (!document->openStore(false)) throw std::runtime_error("not opened");
        chapter = document->getProblemSet()->getTopNode()->getChild(1);
    }

    const MString path = pathOf("Imported.BOK");
    MRefPtr<MBookDocument> document;
    MRefPtr<MNode> chapter;
    VMainWin* main = nullptr;
};

void addItems(benchmark::State& state, int questions) {
    Testbank testbank{questions};
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, a later pass would find texts that an earlier one had already read.
        testbank.reopen();
        auto& test = makeWindow<VExamWin>();
        test.setDocument(createExamDocument(TestKind{TestType::Paper}));
        state.ResumeTiming();

        // chapter is taken after reopen, which replaces it. That one node stands for all its
        // questions, so the test has to end up with exactly that many.
        if (!runCommand<CTransferCommand>(test, NodeList{testbank.chapter}, questions) ||
            test.getQuestionCount() != questions)
            state.SkipWithError("not added");

        state.PauseTiming();
        // The command is dropped and the window closed, with its events handled, before the next
        // reopen closes the testbank that the questions came from.
        test.clearLastCommand();
        test.close();
        kit::handlePendingEvents();
        state.ResumeTiming();
    }
}

void add(benchmark::State& state) {
    addItems(state, 10000);
}

void addBase(benchmark::State& state) {
    addItems(state, 1000);
}

BENCHMARK(add)->Name("test/add")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(addBase)->Name("test/add/base")->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace quillet
