// A word query over ten copies of a testbank of 1,000 questions whose indexes are built, beside opening the same ten
// files and walking their outlines. And the first word query of a testbank of 10,000 questions, which builds its index,
// beside that of one of 1,000.

#include "library/search/TestbankSearch.h"
#include "model/documents/MBookDocument.h"
#include "model/documents/MSearchDocument.h"
#include "model/search/MKeywordIndex.h"
#include "model/search/MPickingList.h"
#include "model/search/MSearchOptions.h"
#include "platform/os/FileSystem.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "util/files/FileChecks.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace quillet {
namespace {

// Measures keyword search in two situations. TenTestbanks writes one testbank, copies it, builds
// the index of each copy and prepares the criteria, so that searchTestbanks times queries over
// ready indexes and walkTestbanks the reading of the same files. UnindexedTestbank keeps an
// original that is not indexed; firstSearch copies it before each pass and times opening, indexing
// and one lookup together. The benchmarks know how many questions they have to find and report an
// error on another count.
constexpr int kCopies = 10;
constexpr int kQuestions = 1000;
constexpr int kChapters = 20;

struct TenTestbanks : test::ModelEnvironment {
    TenTestbanks() {
        const auto types = test::everyQuestionType();
        {
            test::TestBank bank{pathOf("Bank1.BOK")};
            for (int chapter = 1; chapter <= kChapters; ++chapter) {
                bank.chapter("Chapter " + MString{chapter}).section("Exercises");
                for (int number = 1; number <= kQuestions / kChapters; ++number) {
                    test::QuestionSpec spec = types[static_cast<std::size_t>(number) % types.size()];
                    // One question in ten gets the searched word: numbers 10, 20, 30, 40 and 50 of
                    // a chapter's 50, so 5 in a chapter and 100 in a testbank.
                    spec.text =
                        MString::concat(number % 10 ? u"Name the parts of a leaf, " : u"Explain photosynthesis, ",
                                        MString{number}, u": ", spec.text);
                    bank.add(spec);
                }
                if (!bank.document->saveChanges()) throw std::runtime_error("not saved");
            }
            bank.close();
        }
        for (int copy = 1; copy <= kCopies; ++copy) {
            const MString path = pathOf("Bank" + std::to_string(copy) + ".BOK");
            // Copy 1 is the written file itself. The others are taken from it after the first pass
            // has let go of its testbank at the end of its scope.
            if (copy > 1) os::copyFile(toSystemPath(pathOf("Bank1.BOK")), toSystemPath(path));
            const auto testbank = openTestbankForReading(path, true);
            if (!testbank || !testbank->buildKeywordIndex()) throw std::runtime_error("not indexed");
            paths.push_back(path);
        }
        if (!search->createFile() || !search->openStore(true)) throw std::runtime_error("no search file");
        list = search->createPickingList();
        criteria = search->getSearchOptions();
        criteria->setFileList(paths);
        // These values are a copy, so the keyword has no effect until setCriteria puts them back.
        // They are read after the file list is set, so that what goes back is not older than the
        // list.
        SearchCriteria values = criteria->getCriteria();
        values.keywordsIn(KeywordKind::Question) = "photosynthesis";
        criteria->setCriteria(values);
    }

    std::vector<MString> paths;
    MRefPtr<MSearchDocument> search = makeRef<MSearchDocument>(pathOf("Bench.src"));
    MRefPtr<MPickingList> list;
    MRefPtr<MSearchOptions> criteria;
};

void searchTestbanks(benchmark::State& state) {
    TenTestbanks testbanks;
    for (auto _ : state) {
        const auto results = runTestbankSearch(*testbanks.criteria, *testbanks.list, true);
        // Expects 10 * 1000 / 10 = 1,000 hits, 100 from each copy. A question type whose own text
        // contained the word would upset this count.
        if (!results || results->size() != kCopies * kQuestions / 10) state.SkipWithError("wrong results");
        // The search document lives through all passes, so the results are deleted from it,
        // untimed, and do not pile up.
        state.PauseTiming();
        for (const auto& node : *results) testbanks.search->deleteNodeTree(*node);
        state.ResumeTiming();
    }
}

void walkTestbanks(benchmark::State& state) {
    TenTestbanks testbanks;
    for (auto _ : state) {
        std::size_t questions = 0;
        for (const MString& path : testbanks.paths) {
            const auto testbank = openTestbankForReading(path);
            NodeList nodes;
            testbank->findBook()->getTopNode()->collectContentNodes(nodes);
            questions += static_cast<std::size_t>(nodes.count());
        }
        if (questions != kCopies * kQuestions) state.SkipWithError("wrong count");
    }
}

constexpr int kQuestionsPerChapter = 500;

/// Questions as an import makes them, a word of which is in every one; saved and not yet indexed.
struct UnindexedTestbank : test::ModelEnvironment {
    // questions has to be a multiple of 500, since changes are saved only at those numbers. 1,000
    // questions start chapters at 1 and 501 and are saved at 500 and 1,000.
    explicit UnindexedTestbank(int questions) {
        test::TestBank bank{original};
        for (int number = 1; number <= questions; ++number) {
            if (number % kQuestionsPerChapter == 1) bank.chapter("Imported Questions");
            const MString n{number};
            bank.add({.text = MString::concat("Which of these is answer ", n, " of the cell?"),
                      .answers = {MString::concat("*", n, ".1"), MString::concat(n, ".2"), MString::concat(n, ".3")},
                      .feedback = {"Because it is the first.", "Because not.", "Because not."}});
            if (number % kQuestionsPerChapter == 0 && !bank.document->saveChanges())
                throw std::runtime_error("not saved");
        }
        bank.close();
    }

    const MString original = pathOf("Imported.BOK");
    const MString copy = pathOf("Copy.BOK");
};

void firstSearch(benchmark::State& state, int questions) {
    UnindexedTestbank testbank{questions};
    for (auto _ : state) {
        state.PauseTiming();
        // A pass must not find the index that the last one built, so it starts from a new copy
        // under the same name. The last pass's document has gone out of scope by then.
        os::copyFile(toSystemPath(testbank.original), toSystemPath(testbank.copy));
        state.ResumeTiming();

        const auto document = openTestbankForReading(testbank.copy, true);
        // A document that did not open gives a null index, which the check below catches before
        // the lookup.
        const auto index = document ? document->buildKeywordIndex() : nullptr;
        if (!index ||
            index->lookup("cell", maskOf(KeywordKind::Question)).size() != static_cast<std::size_t>(questions))
            state.SkipWithError("not found");
    }
}

void firstSearchLarge(benchmark::State& state) {
    firstSearch(state, 10000);
}

void firstSearchBase(benchmark::State& state) {
    firstSearch(state, 1000);
}

// The number of passes is fixed, so the library does not repeat these until its minimum time is
// reached.
BENCHMARK(firstSearchLarge)->Name("search/index")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(firstSearchBase)->Name("search/index/base")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(searchTestbanks)->Name("search/testbanks")->Unit(benchmark::kMillisecond);
BENCHMARK(walkTestbanks)->Name("search/testbanks/base")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quillet
