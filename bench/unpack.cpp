// Unpacking a package of many small entries into the private temporary folder, beside making as many empty files
// there.

#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "support/TempFolder.h"
#include "util/packing/ZipArchive.h"

#include <benchmark/benchmark.h>

#include <string>

namespace quillet {
namespace {

// Both benchmarks use this number, so their times can be set against each other directly.
constexpr int kEntries = 5000;

// Builds the archive once per benchmark call, before the timed loop. Its entries are empty, so the
// time goes into creating files rather than copying data.
struct ManyEntries {
    ManyEntries() {
        ZipArchive zip{MString::fromUtf8(archive)};
        for (int i = 0; i < kEntries; ++i) (void)zip.addData({}, MString::fromUtf8("items/i" + std::to_string(i)));
        (void)zip.close();
    }

    // Must stay above the archive's path, which is initialized from it.
    const test::TempFolder folder;
    const std::string archive = folder / "many.zip";
};

void unpack(benchmark::State& state) {
    const ManyEntries package;
    for (auto _ : state) {
        // A new folder for each round, so that no extraction meets the files of the one before;
        // removing it is kept out of the time.
        const std::string into = os::createPrivateFolder(os::temporaryFolder(), "unpacked-");
        ZipArchive zip{MString::fromUtf8(package.archive)};
        if (!zip.extractAll(MString::fromUtf8(into), false)) state.SkipWithError("not unpacked");
        state.PauseTiming();
        os::removeTree(into);
        state.ResumeTiming();
    }
    state.counters["entries"] = kEntries;
}

void unpackBase(benchmark::State& state) {
    for (auto _ : state) {
        const std::string into = os::createPrivateFolder(os::temporaryFolder(), "unpacked-");
        // The files below are created inside this folder, so it has to come first.
        os::createFolders(into + "/items");
        for (int i = 0; i < kEntries; ++i)
            os::fileSystem().open(into + "/items/i" + std::to_string(i), os::OpenMode::Create);
        state.PauseTiming();
        os::removeTree(into);
        state.ResumeTiming();
    }
    state.counters["entries"] = kEntries;
}

BENCHMARK(unpack)->Name("packing/unpack many entries")->Unit(benchmark::kMillisecond);
BENCHMARK(unpackBase)->Name("packing/unpack many entries/base")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quillet
