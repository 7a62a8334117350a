// Checking the spelling of every word of the sample testbank, in the parts that a check walks by default, beside
// walking the same words without looking them up; and checking only the words that the lexicon knows, beside asking
// the same words of the other dictionaries alone.

#include "app/sample/SampleTestbank.h"
#include "model/documents/MBookDocument.h"
#include "model/sets/MBook.h"
#include "model/words/QuestionWords.h"
#include "platform/kit/Offscreen.h"
#include "platform/os/Folders.h"
#include "spelling/SpellDictionarySet.h"
#include "support/ModelFixture.h"
#include "tools/find/FindSearch.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace quillet {
namespace {

// Compares spell checking with the plain iteration beneath it, and the lexicon with a set of
// dictionaries that lacks it. SampleWords builds the sample testbank, opens it and hands out word
// sources over its chapters; walk runs through them with or without a lookup. knownWords picks
// out, before the timing, the words that the full set accepts and the reduced one rejects, and
// checkKnown then looks up that list in either set.
struct SampleWords : test::ModelEnvironment {
    SampleWords() {
        kit::useOffscreenDisplay(os::temporaryFolder());
        buildSampleTestbank(path);
        document = makeRef<MBookDocument>(path);
        if (!document->openStore(true)) throw std::runtime_error("not opened");
        for (const auto& chapter : document->findBook()->getTopNode()->getChildren()) chapters.add(chapter);
        if (dictionaries.open() != spelling::SpellDictionarySet::Failure::None) throw std::runtime_error("no lexicon");
    }

    // Makes new sources at each call, because nextWord uses a source up and walk needs the words
    // again in each pass. Their order here is the order of the words that knownWords keeps.
    std::vector<std::unique_ptr<WordSource>> sources() const {
        const NodeList questions = FindSearch::collectQuestions(chapters);
        std::vector<std::unique_ptr<WordSource>> all;
        all.push_back(std::make_unique<InstructionTextWords>(questions));
        all.push_back(std::make_unique<QuestionTextWords>(questions));
        all.push_back(std::make_unique<AnswerTextWords>(questions));
        all.push_back(std::make_unique<QuestionFieldWords>(questions));
        all.push_back(std::make_unique<ExplanationTextWords>(questions));
        all.push_back(std::make_unique<CommentTextWords>(questions));
        all.push_back(std::make_unique<NodeNameWords>(chapters));
        return all;
    }

    const MString path = pathOf("Sample.BOK");
    MRefPtr<MBookDocument> document;
    NodeList chapters;
    spelling::SpellDictionarySet dictionaries;
};

void walk(benchmark::State& state, bool lookUp) {
    SampleWords sample;
    int words = 0;
    int rejected = 0;
    for (auto _ : state) {
        // Both start from zero in each pass, so the counters show the words of one pass and not a
        // sum that grows with the number of passes.
        words = rejected = 0;
        for (const auto& source : sample.sources()) {
            for (MString word; source->nextWord(word);) {
                ++words;
                // Any verdict but Accepted counts as rejected. Without lookUp the condition ends
                // before checkWord, which leaves the bare walk.
                if (lookUp && sample.dictionaries.checkWord(word) != spelling::SpellDictionarySet::Verdict::Accepted)
                    ++rejected;
                benchmark::DoNotOptimize(word);
            }
        }
    }
    state.counters["words"] = words;
    if (lookUp) state.counters["rejected"] = rejected;
}

void check(benchmark::State& state) {
    walk(state, true);
}

void checkBase(benchmark::State& state) {
    walk(state, false);
}

/// The program's dictionaries, or all of them but the lexicon.
spelling::SpellDictionarySet dictionariesFor(bool withLexicon) {
    // Without the lexicon, the path names a file that is not expected to exist. The user
    // dictionary is the same in both cases.
    const std::string lexicon = withLexicon ? spelling::SpellDictionarySet::shippedLexiconPath()
                                            : os::joinPath(os::temporaryFolder(), "no-lexicon");
    return spelling::SpellDictionarySet{lexicon, spelling::SpellDictionarySet::defaultUserDictionaryPath()};
}

/// The sample's words, in their order, that only the lexicon accepts.
std::vector<MString> knownWords(SampleWords& sample) {
    auto others = dictionariesFor(false);
    // The outcome is not looked at, unlike in SampleWords, as a set without its lexicon may report
    // a failure and still be the one wanted.
    others.open();
    std::vector<MString> known;
    for (const auto& source : sample.sources()) {
        for (MString word; source->nextWord(word);) {
            // The others must answer with a plain Rejected; a word to which they give another
            // verdict is left out. A word that occurs several times in the sample is kept as
            // often.
            if (sample.dictionaries.checkWord(word) == spelling::SpellDictionarySet::Verdict::Accepted &&
                others.checkWord(word) == spelling::SpellDictionarySet::Verdict::Rejected)
                known.push_back(word);
        }
    }
    return known;
}

void checkKnown(benchmark::State& state, bool withLexicon) {
    SampleWords sample;
    const std::vector<MString> words = knownWords(sample);
    // A set of its own, on which knownWords has made no lookups. The list was chosen with the full
    // set in both benchmarks, so both look up the same words.
    auto dictionaries = dictionariesFor(withLexicon);
    dictionaries.open();
    for (auto _ : state)
        for (const MString& word : words) benchmark::DoNotOptimize(dictionaries.checkWord(word));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(words.size()));
    state.counters["words"] = static_cast<double>(words.size());
}

void known(benchmark::State& state) {
    checkKnown(state, true);
}

void knownBase(benchmark::State& state) {
    checkKnown(state, false);
}

BENCHMARK(check)->Name("spelling/check")->Unit(benchmark::kMillisecond);
BENCHMARK(checkBase)->Name("spelling/check/base")->Unit(benchmark::kMillisecond);
BENCHMARK(known)->Name("spelling/check/known")->Unit(benchmark::kMillisecond);
BENCHMARK(knownBase)->Name("spelling/check/known/base")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quillet
