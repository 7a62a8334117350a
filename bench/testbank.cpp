// Opening a testbank of 10,000 questions in place and drawing its window's first screen, beside one of 100. Both
// have 50 chapters.

#include "app/Features.h"
#include "commands/files/OpenCommands.h"
#include "model/prefs/Preferences.h"
#include "platform/kit/EventLoop.h"
#include "shell/VMainWin.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace quillet {
namespace {

// Times the command that opens a testbank, together with the events that follow from it.
// LargeTestbank writes and closes the file, then starts the toolkit and leaves the main window on
// its startup window; openAndDraw goes from there to the open document and, untimed, back again.
constexpr int kChapters = 50;

/// A saved testbank of questions of every type, and the main window to show it in.
struct LargeTestbank : test::ModelEnvironment {
    explicit LargeTestbank(int questions) {
        const auto types = test::everyQuestionType();
        test::TestBank bank{path};
        for (int chapter = 1; chapter <= kChapters; ++chapter) {
            bank.chapter("Chapter " + MString{chapter}).section("Exercises");
            // The division drops a remainder, so questions should be a multiple of 50: 10,000
            // gives 200 to a chapter, 100 gives 2.
            for (int number = 0; number < questions / kChapters; ++number) {
                test::QuestionSpec spec = types[static_cast<std::size_t>(number) % types.size()];
                spec.text = MString::concat("Question ", MString{number + 1}, " of chapter ", MString{chapter}, ": ",
                                            spec.text);
                bank.add(spec);
            }
            // so that the cache can let go of what is written
            if (!bank.document->saveChanges()) throw std::runtime_error("not saved");
        }
        bank.close();

        // The toolkit, the settings and the features come before the window, so that it is made
        // with them in place.
        kit::start();
        setPreference(Pref::TestbankEditingDisabled, 0);
        useTitleFile("Quillet\nbook auto-save = true\n");
        registerFeatures();
        main = &makeWindow<VMainWin>();
        main->show();
        main->showStartupWindow();
        kit::handlePendingEvents();
    }
    // Closes the window and handles the events this raises while path and the base's environment
    // still exist.
    ~LargeTestbank() {
        main->close();
        kit::handlePendingEvents();
    }

    const MString path = pathOf("Large.BOK");
    VMainWin* main = nullptr;
};

void openAndDraw(benchmark::State& state, int questions) {
    LargeTestbank testbank{questions};
    for (auto _ : state) {
        if (!runCommand<COpenTestbank>(testbank.path)) state.SkipWithError("not opened");
        // Handled inside the timed part, so that the drawing that waits in the event queue is
        // counted.
        kit::handlePendingEvents();
        if (testbank.main->paneWindow(VMainWin::Pane::Document)->getEditedDocument()->hasWorkingCopy())
            state.SkipWithError("opened through a working copy");

        // Goes back to the startup window, so that the next pass opens the testbank from the same
        // state as the first.
        state.PauseTiming();
        testbank.main->showStartupWindow();
        kit::handlePendingEvents();
        state.ResumeTiming();
    }
}

void open(benchmark::State& state) {
    openAndDraw(state, 10000);
}

void openBase(benchmark::State& state) {
    openAndDraw(state, 100);
}

BENCHMARK(open)->Name("testbank/open")->Unit(benchmark::kMillisecond);
BENCHMARK(openBase)->Name("testbank/open/base")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quillet
