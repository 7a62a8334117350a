// Loading a user dictionary of about a megabyte of words, beside reading its bytes and counting its lines.

#include "platform/os/FileSystem.h"
#include "spelling/WordDictionaries.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace quillet {
namespace {

constexpr int kWords = 100000;
// Twice the number of words, so the file fits with room to spare.
constexpr std::uint32_t kCapacity = 200000;

struct LargeUserDictionary {
    LargeUserDictionary() {
        std::string text = std::string{spelling::UserDictionary::kHeader} + "\n";
        // Lines run from "word0" to "word99999": 500,000 bytes of "word" and line ends and 488,890
        // of digits, 988,890 in all beside the header.
        for (int i = 0; i < kWords; ++i) text += "word" + std::to_string(i) + "\n";
        os::writeFile(path, asBytes(text));
    }

    const test::TempFolder folder;
    const std::string path = folder / "userdict";
};

void load(benchmark::State& state) {
    const LargeUserDictionary dictionary;
    for (auto _ : state) {
        // Made inside the loop, so the time covers both loading the dictionary and destroying it.
        const spelling::UserDictionary loaded{kCapacity, dictionary.path};
        if (!loaded.isValid()) state.SkipWithError("not loaded");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(*os::fileSize(dictionary.path)));
}

void loadBase(benchmark::State& state) {
    const LargeUserDictionary dictionary;
    for (auto _ : state) {
        const Bytes bytes = os::readFile(dictionary.path);
        // Without this the compiler could drop the count, as nothing uses it.
        benchmark::DoNotOptimize(std::count(bytes.begin(), bytes.end(), '\n'));
    }
    // The file is measured while its temporary folder still exists; the folder goes with the local
    // dictionary when the function ends.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(*os::fileSize(dictionary.path)));
}

BENCHMARK(load)->Name("spelling/user dictionary")->Unit(benchmark::kMillisecond);
BENCHMARK(loadBase)->Name("spelling/user dictionary/base")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quillet
