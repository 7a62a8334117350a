// Exporting the sample testbank to one RTF file with its pictures, beside printing the same questions to PDF.

#include "app/sample/SampleTestbank.h"
#include "commands/printing/CPrintTestbank.h"
#include "export/testbank/CTestbankExport.h"
#include "export/testbank/RenderedQuestionWriter.h"
#include "model/base/Progress.h"
#include "model/documents/MBookDocument.h"
#include "model/sets/MBook.h"
#include "render/pages/PrintLoop.h"
#include "support/ModelFixture.h"
#include "util/Errors.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace quillet {
namespace {

struct SampleTestbank : test::ModelEnvironment {
    SampleTestbank() {
        buildSampleTestbank(path);
        document = makeRef<MBookDocument>(path);
        if (!document->openWorkingCopy() || !document->openStore(true)) throw std::runtime_error("not opened");
        book = document->findBook();
        registerRenderedQuestionWriter();
    }
    ~SampleTestbank() {
        book = nullptr;
        document->close();
    }

    const MString path = pathOf("Sample.BOK");
    MRefPtr<MBookDocument> document;
    MRefPtr<MBook> book;
    // The closing summary would be an alert.
    const ErrorLogScope quiet{kNoLog};
};

void testbank(benchmark::State& state) {
    SampleTestbank sample;
    for (auto _ : state) {
        CTestbankExport command{*sample.book, nullptr, NodeList{sample.book->getTopNode()}};
        command.getSettings().format = ExportFormat::Untagged;
        command.getSettings().textKind = ExportTextKind::Rtf;
        command.setOutputPath(sample.pathOf("Sample.rtf"));
        if (!command.exportTo(noProgress()) || command.exportedQuestions() == 0) state.SkipWithError("not exported");
    }
}

void testbankBase(benchmark::State& state) {
    SampleTestbank sample;
    const int chapters = sample.book->getTopNode()->getChildCount();
    for (auto _ : state) {
        PrintRun run{PrintRequest::toPdf(sample.folder / "Sample.pdf")};
        if (!printTestbank(*sample.book, {.firstChapter = 1, .lastChapter = chapters}, run) || !run.finish())
            state.SkipWithError("not printed");
    }
}

BENCHMARK(testbank)->Name("export/testbank")->Unit(benchmark::kMillisecond);
BENCHMARK(testbankBase)->Name("export/testbank/base")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quillet
