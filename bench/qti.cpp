// A test of 10,000 questions exported as a QTI package, beside the same export of 1,000: each question is an item with
// a question manifest of its own and three lines of the package manifest, so the work should grow with the test.

#include "export/exam/CExamExportCommand.h"
#include "export/exam/ExamVersions.h"
#include "export/learning/QtiPackageWriter.h"
#include "model/base/Progress.h"
#include "model/sets/MExam.h"
#include "render/pages/LayoutHost.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "translate/ExportContext.h"

#include <benchmark/benchmark.h>
namespace quillet {
namespace {

constexpr int kQuestions = 10000;
constexpr int kBaseQuestions = 1000;

struct QuestionsToExport : test::ModelEnvironment {
    explicit QuestionsToExport(int questions) {
        registerQtiPackageWriter();
        for (int number = 1; number <= questions; ++number) {
            const MString n{number};
            quiz.add({.text = MString::concat("Which of these is answer ", n, "?"),
                      .answers = {MString::concat("*", n, ".1"), MString::concat(n, ".2"), MString::concat(n, ".3"),
                                  MString::concat(n, ".4")}});
        }
        // As a teacher exports a saved test: its texts are read as the export needs them.
        quiz.reopen();
    }

    test::TestExam quiz{pathOf("Quiz.tst")};
};

void exportQti(benchmark::State& state, int questions) {
    QuestionsToExport test{questions};
    for (auto _ : state) {
        CExamExportCommand command{*test.quiz.exam, nullptr};
        ExportSettings& settings = command.getSettings();
        settings.textKind = ExportTextKind::Html;
        settings.format = ExportFormat::WebCTVista;
        settings.exportUnit = ExportUnit::Question;
        settings.variant = 3;
        settings.baseName = "quiz";
        QtiPackageWriter writer;
        LayoutHost host{*test.quiz.exam};
        const ExportScope scope;
        scope->exportCharMode = settings.charMode;
        if (!writeExamPackage(command, writer, host, test.pathOf("Quiz.zip"), noProgress()))
            state.SkipWithError("not exported");
    }
}

BENCHMARK_CAPTURE(exportQti, large, kQuestions)->Name("export/qti")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exportQti, base, kBaseQuestions)->Name("export/qti/base")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quillet
