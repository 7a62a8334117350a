#include "calc/variant/Drawing.h"

#include <algorithm>
#include <vector>

namespace quillet {
namespace {

constexpr std::size_t kMostVariants = 100;
constexpr int kMostRepeats = 100;

/// The clauses judge the draw as the variables keep it, from their entries and exact numbers, which is what the forms
/// printed from it show.
bool drawIsRejected(const CalcTexts& texts, CalcEngine& engine, DrawOutcome& outcome) {
    CalcListener nobody;
    generateCalcValues(nobody, texts.generation, engine, CalcDraw::Afresh);
    outcome.values = valuesOf(engine);
    outcome.definitions = definitionsOf(engine);
    outcome.drawn = drawnNumbersOf(engine);
    loadStoredValues(engine, outcome.values, outcome.definitions, outcome.drawn);
    const std::uint64_t messages = calcMessageCount();
    const auto clauses = generateCalcValues(nobody, texts.generation, engine, CalcDraw::KeepValues);
    const bool rejected = testCalcConditions(nobody, clauses, engine) ||
                          testCalcConditions(nobody, calculateCalcValues(nobody, texts.calculation, engine), engine);
    outcome.spoke = calcMessageCount() != messages;
    return rejected;
}

} // namespace

DrawOutcome drawValues(const CalcTexts& texts, CalcEngine& engine, const StoredValues& earlier) {
    const CalcQuietScope quiet;
    DrawOutcome outcome;
    for (int attempt = 0; attempt < kMostDraws; ++attempt) {
        outcome = {};
        while (outcome.rejectedCount < kMostDraws && drawIsRejected(texts, engine, outcome) && !engine.errorFlags)
            ++outcome.rejectedCount;
        if (outcome.rejectedCount == kMostDraws || engine.errorFlags == CalcBadText) break;
        outcome.succeeded = engine.errorFlags == 0;
        if (outcome.succeeded && (earlier.empty() || valuesOf(engine) != earlier)) break;
    }
    return outcome;
}

int countDraws(const CalcTexts& texts) {
    std::vector<StoredValues> seen;
    CalcEngine engine;
    for (int repeats = 0; repeats < kMostRepeats && seen.size() < kMostVariants;) {
        if (!drawValues(texts, engine).succeeded) break;
        StoredValues values = valuesOf(engine);
        repeats = std::ranges::find(seen, values) == seen.end() ? 0 : repeats + 1;
        if (repeats == 0) seen.push_back(std::move(values));
    }
    return std::max(1, static_cast<int>(seen.size()));
}

void runCalcTexts(CalcListener& listener, const CalcTexts& texts, CalcEngine& engine, CalcDraw draw) {
    // A fault in a clause must not keep the statements behind it from giving their values.
    const auto testClauses = [&](std::u16string_view clauses) {
        const std::uint16_t errors = engine.errorFlags;
        testCalcConditions(listener, clauses, engine, CalcClauses::All);
        engine.errorFlags = errors;
    };
    testClauses(generateCalcValues(listener, texts.generation, engine, draw));
    testClauses(calculateCalcValues(listener, texts.calculation, engine));
}

} // namespace quillet
