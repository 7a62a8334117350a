#include "calc/variant/Drawing.h"

#include "calc/expression/Postfix.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

namespace quillet {
namespace {

constexpr std::size_t kMostVariants = 100;
constexpr int kMostRepeats = 100;

/// Stored texts may carry units with a stray high byte; the scan below reads them as the runs do at their most lenient.
char16_t lowByte(char16_t unit) {
    return unit & 0xFF;
}

/// The postfix form of the bracket behind a variable's mark.
constexpr char16_t kPostfixBracket = u'\x0F';

/// A variable number longer than this is not read the way a short one is, so it is taken as naming any variable.
constexpr std::size_t kMostNumberDigits = 2;

/// How many units of the mark of a variable reference stand at `at`, or 0: the variable code or the mark of the
/// postfix, each optionally followed by a bracket, and by the mark of a string.
std::size_t referenceMarkAt(std::u16string_view text, std::size_t at) {
    std::size_t length = 0;
    if (lowByte(text[at]) == ExprVariableMark)
        length = 1;
    else if (lowByte(text[at]) == u'\\' && at + 1 < text.size() && lowByte(text[at + 1]) == kVariableCode[1])
        length = kVariableCode.size();
    if (length == 0) return 0;
    const std::u16string_view rest = text.substr(at + length);
    if (rest.starts_with(kOpenCode))
        length += kOpenCode.size();
    else if (rest.starts_with(kPostfixBracket))
        ++length;
    if (at + length < text.size() && text[at + length] == u'$') ++length;
    return length;
}

/// Whether running the first `length` units of `text` may read anything that differs from one draw to the next: a
/// variable of `drawn`, a run of variables (a statistic), or places read from anything but digits, which may be what
/// the generation read last. The units behind them are looked at only to finish a token that they begin, as the
/// digits behind a ':' where a failed statement stopped. Anything it cannot tell counts as a draw's: an answer of false
/// means the run cannot tell two draws apart. A reference whose number ends at one of `givenAt` is where a statement
/// names the variable it gives, which reads nothing.
bool mayReadADraw(std::u16string_view text, std::size_t length, const std::vector<int>& drawn,
                  const std::vector<std::size_t>& givenAt = {}) {
    for (std::size_t at = 0; at < std::min(length, text.size()); ++at) {
        const char16_t unit = lowByte(text[at]);
        if (unit == ExprStatistic) return true;
        if (unit == u':') {
            std::size_t next = at + 1;
            while (next < text.size() && text[next] == u' ') ++next;
            if (next == text.size() || !isAsciiDigit(text[next])) return true;
        }
        const std::size_t mark = referenceMarkAt(text, at);
        if (mark == 0) continue;
        const std::size_t first = at + mark;
        std::size_t end = first;
        int number = 0;
        // A number too long to be read as one names any variable: only the digits that can be are taken.
        for (; end < text.size() && isAsciiDigit(text[end]); ++end)
            if (end - first < kMostNumberDigits) number = number * 10 + (text[end] - u'0');
        const bool gives = std::ranges::find(givenAt, end) != givenAt.end();
        if (end == first || end - first > kMostNumberDigits ||
            (!gives && std::ranges::find(drawn, number) != drawn.end()))
            return true;
        at = end - 1;
    }
    return false;
}

/// What the clauses and the calculations made of one draw.
struct Judgement {
    bool rejected = false;
    std::uint16_t errorFlags = 0;
    bool spoke = false;
    std::u16string_view clauses;      ///< Those of the generation text.
    std::u16string_view ran;          ///< The part of the calculation text that ran: none behind its first error.
    std::vector<std::size_t> givenAt; ///< Where in it each statement that ran begins, behind its variable's number.
};

/// Hears where the statements of a calculation text begin.
class StatementStarts : public CalcListener {
public:
    explicit StatementStarts(std::u16string_view text, std::vector<std::size_t>& starts)
        : text_(text), starts_(starts) {}

    void calculated(int /*number*/, std::u16string_view statement, CalcEngine&) override {
        starts_.push_back(static_cast<std::size_t>(statement.data() - text_.data()));
    }

private:
    std::u16string_view text_;
    std::vector<std::size_t>& starts_;
};

void drawAfresh(const CalcTexts& texts, CalcEngine& engine, DrawOutcome& outcome) {
    CalcListener nobody;
    generateCalcValues(nobody, texts.generation, engine, CalcDraw::Afresh);
    outcome.values = valuesOf(engine);
    outcome.definitions = definitionsOf(engine);
    outcome.drawn = drawnNumbersOf(engine);
}

/// The clauses judge the draw as the variables keep it, from their entries and exact numbers, which is what the forms
/// printed from it show. The engine is reset first, so the judgement follows from the draw and the texts alone.
Judgement judge(const CalcTexts& texts, CalcEngine& engine, DrawOutcome& outcome) {
    CalcListener nobody;
    loadStoredValues(engine, outcome.values, outcome.definitions, outcome.drawn);
    const std::uint64_t messages = calcMessageCount();
    Judgement judgement;
    judgement.clauses = generateCalcValues(nobody, texts.generation, engine, CalcDraw::KeepValues);
    judgement.rejected = testCalcConditions(nobody, judgement.clauses, engine);
    if (!judgement.rejected) {
        StatementStarts starts{texts.calculation, judgement.givenAt};
        const std::u16string_view rest = calculateCalcValues(starts, texts.calculation, engine);
        judgement.ran =
            engine.errorFlags ? texts.calculation.substr(0, texts.calculation.size() - rest.size()) : texts.calculation;
        judgement.rejected = testCalcConditions(nobody, rest, engine);
    }
    outcome.spoke = judgement.spoke = calcMessageCount() != messages;
    judgement.errorFlags = engine.errorFlags;
    return judgement;
}

/// Every draw is made, so that the random sequence moves on as it always did and the last draw is the same; but a
/// draw whose judgement cannot differ from one made is not judged again. That is so when the draw is one of the last
/// `kRememberedDraws` judged, as the few draws of a short range keep coming back, or when what ran of the clauses and
/// calculations read nothing that a draw gives: a calculation stops at its first error, so what stands behind that is
/// never read. Only the last draw must then be judged again, so that the engine holds what running the texts from it
/// gives.
class Judge {
public:
    explicit Judge(const CalcTexts& texts) : texts_(texts) {}

    bool drawIsRejected(CalcEngine& engine, DrawOutcome& outcome) {
        drawAfresh(texts_, engine, outcome);
        if (const Judgement* known = drawsAreAlike_ ? &judged_.back().judgement : judgementOf(outcome)) {
            engine.errorFlags = known->errorFlags;
            outcome.spoke = known->spoke;
            owed_ = true;
            return known->rejected;
        }
        if (judged_.empty())
            for (const CalcValue& variable : engine.table) drawnNumbers_.push_back(variable.number);
        if (judged_.size() == kRememberedDraws) judged_.pop_front();
        Judgement judgement = judge(texts_, engine, outcome);
        const Judgement& made = judged_.emplace_back(Judged{outcome, std::move(judgement)}).judgement;
        owed_ = false;
        drawsAreAlike_ = !mayReadADraw(made.clauses, made.clauses.size(), drawnNumbers_) &&
                         !mayReadADraw(texts_.calculation, made.ran.size(), drawnNumbers_, made.givenAt);
        return made.rejected;
    }

    /// Leaves the engine as judging the last draw in full leaves it.
    void settle(CalcEngine& engine, DrawOutcome& outcome) {
        if (owed_) judge(texts_, engine, outcome);
        owed_ = false;
    }

private:
    /// Enough for the draws of most short ranges, few enough to look through at every draw.
    static constexpr std::size_t kRememberedDraws = 32;

    struct Judged {
        DrawOutcome draw;
        Judgement judgement;
    };

    const Judgement* judgementOf(const DrawOutcome& outcome) const {
        const auto same = std::ranges::find_if(judged_, [&](const Judged& judged) {
            return outcome.values == judged.draw.values && outcome.definitions == judged.draw.definitions &&
                   outcome.drawn == judged.draw.drawn;
        });
        return same == judged_.end() ? nullptr : &same->judgement;
    }

    const CalcTexts& texts_;
    std::vector<int> drawnNumbers_;
    std::deque<Judged> judged_;
    bool drawsAreAlike_ = false;
    bool owed_ = false;
};

} // namespace

DrawOutcome drawValues(const CalcTexts& texts, CalcEngine& engine, const StoredValues& earlier) {
    const CalcQuietScope quiet;
    DrawOutcome outcome;
    Judge judge{texts};
    for (int attempt = 0; attempt < kMostDraws; ++attempt) {
        outcome = {};
        while (outcome.rejectedCount < kMostDraws && judge.drawIsRejected(engine, outcome) && !engine.errorFlags)
            ++outcome.rejectedCount;
        if (outcome.rejectedCount == kMostDraws || engine.errorFlags == CalcBadText) break;
        outcome.succeeded = engine.errorFlags == 0;
        if (outcome.succeeded && (earlier.empty() || valuesOf(engine) != earlier)) break;
    }
    judge.settle(engine, outcome);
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
