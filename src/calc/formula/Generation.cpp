#include "calc/expression/ExprMath.h"
#include "calc/expression/Postfix.h"
#include "calc/formula/CalcReading.h"
#include "calc/formula/Formula.h"
#include "util/Random.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

namespace quillet {
namespace {

using View = std::u16string_view;
using Group = std::span<CalcValue>;

constexpr View kEndOfString = u"\\x";

constexpr int kPrimes[] = {2,   3,   5,   7,   11,  13,  17,  19,  23,  29,  31,  37,  41,  43,  47,  53,  59,  61,
                           67,  71,  73,  79,  83,  89,  97,  101, 103, 107, 109, 113, 127, 131, 137, 139, 149, 151,
                           157, 163, 167, 173, 179, 181, 191, 193, 197, 199, 211, 223, 227, 229, 233, 239, 241, 251};

/// A range never gives 0, unless it can give nothing else.
template <typename Draw>
auto drawNonZero(Draw draw) {
    constexpr int kAttempts = 1000;
    for (int attempt = 0; attempt < kAttempts; ++attempt)
        if (auto value = draw(); value != 0) return value;
    return decltype(draw()){};
}

struct Range {
    Number lower;
    Number upper;
    char16_t option = 0;

    std::optional<std::int16_t> decimals() const {
        if (!isAsciiDigit(option)) return std::nullopt;
        return option - u'0';
    }

    /// The lowest and highest numbers of a range that a file's singles give back as themselves.
    struct KeptEnds {
        Number lowest;
        Number highest;
    };

    /// Found in a few steps from each end, once for the range and only when a draw needs them: none where the singles
    /// give back none of its numbers. Every draw of primes or of a range of one number comes back.
    const std::optional<KeptEnds>& keptEnds() const {
        if (!endsFound_) {
            endsFound_ = true;
            const int places = decimals().value_or(0);
            const auto lowest = keptFrom(-(-std::min(lower, upper)).floorToPlaces(places), 1);
            const auto highest = keptFrom(std::max(lower, upper).floorToPlaces(places), -1);
            if (lowest && highest) ends_ = KeptEnds{*lowest, *highest};
        }
        return ends_;
    }

    /// A number that a file's single gives back as itself, so that a reopened question shows what its forms showed:
    /// above 2^24 not every whole number has a single of its own. One that would come back as another gives way to
    /// that other where the range holds it, and to the nearer end of the range that comes back where not. A range
    /// that holds no such number gives what it drew. Either way it costs one draw.
    Number draw() const {
        Number drawn = drawOnce();
        if (comesBack(drawn)) return drawn;
        const auto& ends = keptEnds();
        if (!ends) return drawn;
        const Number kept = recover(asStored(drawn));
        if (holds(kept) && comesBack(kept)) return kept;
        if (kept <= ends->lowest) return ends->lowest;
        if (kept >= ends->highest) return ends->highest;
        return drawn;
    }

    bool holds(const Number& value) const {
        return !value.isZero() && std::min(lower, upper) <= value && value <= std::max(lower, upper);
    }

    bool comesBack(const Number& value) const { return recover(asStored(value)) == value; }

    static Number asStored(const Number& value) {
        const auto single = static_cast<float>(value.toDouble());
        return std::isfinite(single) ? Number::ofDouble(single) : value;
    }

    /// The first number from `candidate` on, toward `direction`, that the range holds and a single gives back.
    std::optional<Number> keptFrom(Number candidate, int direction) const {
        // Where singles are sparser than the range's numbers, each step reaches the number of the next single, and
        // the first or second single that the range holds gives back its own number.
        constexpr int kMostSteps = 8;
        const Number step = direction * placeValue();
        for (int steps = 0; steps < kMostSteps; ++steps) {
            if (candidate.isZero()) {
                candidate += step;
                continue;
            }
            if (!holds(candidate)) return std::nullopt;
            const Number kept = recover(asStored(candidate));
            if (kept == candidate) return candidate;
            if ((kept - candidate).sign() == direction) {
                candidate = kept;
                continue;
            }
            const float single = static_cast<float>(candidate.toDouble());
            const Number beyond = recover(Number::ofDouble(std::nextafter(single, direction * HUGE_VALF)));
            candidate = direction > 0 ? std::max(beyond, candidate + step) : std::min(beyond, candidate + step);
        }
        return std::nullopt;
    }

    /// What one unit of the last place that the range draws is worth.
    Number placeValue() const {
        Number value{1};
        for (int place = 0; place < decimals().value_or(0); ++place) value = value / 10;
        return value;
    }

    /// The draw itself is made in doubles, so that a seed draws what it always drew; what it gives is the exact
    /// decimal of the range's places.
    Number drawOnce() const {
        const double low = lower.toDouble();
        const double high = upper.toDouble();
        if (!drawsInDoubles(low, high)) return drawExactly();
        if (const auto places = decimals()) {
            const double drawn = drawNonZero([&] { return low + (high - low) * randomUnit(); });
            return Number::ofDouble(truncateToPlaces(drawn, *places)).roundToPlaces(*places);
        }
        if (option == u'p' || option == u'P') return Number{drawPrime(low, high)};
        if (lower == upper) return upper;
        return Number::ofDouble(drawNonZero([&] { return std::floor(low + (high - low + 1) * randomUnit()); }));
    }

    /// Whether the width of the range, and its draws moved to the last of its places, stay within the doubles: ten
    /// times the larger bound at those places does.
    bool drawsInDoubles(double low, double high) const {
        const double reach = std::max(std::abs(low), std::abs(high)) * std::pow(10.0, decimals().value_or(0) + 1);
        return std::isfinite(reach);
    }

    /// A bound beyond the range of doubles is drawn from as it is, with the same uniform draws.
    Number drawExactly() const {
        const auto unit = [] { return Number::ofDouble(randomUnit()); };
        if (const auto places = decimals())
            return drawNonZero([&] { return lower + (upper - lower) * unit(); }).floorToPlaces(*places);
        if (option == u'p' || option == u'P') return Number{drawPrime(lower.toDouble(), upper.toDouble())};
        if (lower == upper) return upper;
        return drawNonZero([&] { return (lower + (upper - lower + 1) * unit()).floor(); });
    }

    /// The number that was drawn, as far as it can be told from the single-precision one in a file.
    Number recover(const Number& stored) const {
        if (const auto places = decimals()) return stored.roundToPlaces(*places);
        if (lower == upper && static_cast<float>(stored.toDouble()) == static_cast<float>(upper.toDouble()))
            return upper;
        return stored.roundToPlaces(kStoredDecimals);
    }

    /// Without a prime in the range, the next one above it.
    static int drawPrime(double low, double high) {
        const auto first = std::ranges::lower_bound(kPrimes, std::abs(low)) - kPrimes;
        const auto end = std::ranges::upper_bound(kPrimes, std::abs(high)) - kPrimes;
        const auto index =
            first + static_cast<std::ptrdiff_t>(std::floor(static_cast<double>(end - first) * randomUnit()));
        return kPrimes[std::min(index, std::ssize(kPrimes) - 1)];
    }

    mutable bool endsFound_ = false;
    mutable std::optional<KeptEnds> ends_;
};

/// Passes over a markup construct, such as a fraction, whose slots end with the same code as a string does.
void skipConstruct(TextCursor& text) {
    const View code = text.rest().substr(0, 2);
    int depth = 0;
    do {
        if (text.accept(code))
            depth += text.accept(kOpenCode) ? 1 : -1;
        else
            text.skip(text.peek() == u'\\' ? 2 : 1);
    } while (depth > 0 && !text.atEnd());
}

/// The text of a string; the cursor is left behind its closing code and any spaces.
View takeString(TextCursor& text) {
    const TextCursor start = text;
    while (!text.atEnd() && !text.isAt(kEndOfString)) {
        if (text.peek() != u'\\')
            text.skip();
        else if (!text.isAt(kVariableCode) && !text.isAt(kOpenCode) && text.rest().substr(1).find(kOpenCode) == 1)
            skipConstruct(text);
        else
            text.skip(2);
    }
    const View value = text.since(start);
    if (!text.accept(kEndOfString)) reportCalcMessage("Array overflow.");
    text.skipSpaces();
    return value;
}

class Generator {
public:
    Generator(CalcListener& listener, View text, CalcEngine& engine, CalcDraw draw)
        : listener_(listener), whole_(text), reading_(calcTextReading(text)), text_(text), engine_(engine),
          afresh_(draw == CalcDraw::Afresh) {}

    View run() {
        listener_.generating = true;
        if (afresh_) engine_.table.clear();
        for (text_.skipSpaces(); text_.isAt(kVariableCode); text_.skipSpaces()) runStatement();
        if (afresh_) engine_.variableCount = static_cast<int>(defined_);
        return text_.rest();
    }

private:
    void runStatement() {
        const Group group = readGroup();
        text_.skipSpaces();
        const TextCursor rule = text_;
        text_.skip();

        int listGroup = 0;
        if (group.size() == 1 && group.front().kind == CalcKind::String && text_.peek() != u'{') {
            assignString(group.front());
        } else if (text_.skipSpaces(); text_.peek() == u'{') {
            assignFromList(group);
            if (group.size() > 1) listGroup = ++listGroups_;
        } else {
            assignFromRange(group);
        }
        for (const CalcValue& variable : group) listener_.generated(variable, listGroup, text_.since(rule), engine_);
    }

    Group readGroup() {
        const std::size_t first = defined_;
        while (text_.accept(kVariableCode)) {
            const bool bracketed = text_.accept(kOpenCode);
            const CalcKind kind = text_.accept(u"$") ? CalcKind::String : CalcKind::Number;
            parseNumber(text_);
            if (bracketed) skipVariableBracket(text_);
            text_.accept(u",");

            if (engine_.table.size() == defined_) engine_.table.emplace_back();
            CalcValue& variable = engine_.table[defined_++];
            variable.kind = kind;
            variable.number = truncateToShort(engine_.numberRegister);
        }
        return Group{engine_.table}.subspan(first, defined_ - first);
    }

    void assignString(CalcValue& variable) {
        const View value = takeString(text_);
        text_.skip();
        if (variable.number >= 1 && variable.number <= kLastVariable) {
            variable.text = value;
        } else {
            reportCalcMessage("String variable out of range.");
            engine_.errorFlags |= CalcBadText;
        }
    }

    /// For each alternative, the texts of its elements.
    std::vector<std::vector<View>> readAlternatives(Group group) {
        std::vector<std::vector<View>> alternatives;
        for (; text_.take() == u'{'; text_.takeUntilAnyOf(u"{)")) {
            std::vector<View>& elements = alternatives.emplace_back();
            for (const CalcValue& variable : group) {
                elements.push_back(variable.kind == CalcKind::String ? takeString(text_)
                                                                     : text_.takeUntilAnyOf(u",{})"));
                text_.accept(u",");
            }
        }
        return alternatives;
    }

    void assignFromList(Group group) {
        const auto alternatives = readAlternatives(group);
        const std::size_t choice =
            afresh_ ? randomInt(static_cast<std::int32_t>(alternatives.size())) : storedChoice(group);
        if (choice == 0 || choice > alternatives.size()) return;

        auto element = alternatives[choice - 1].begin();
        for (CalcValue& variable : group) {
            const View written = *element++;
            variable.text = written;
            variable.choice = static_cast<std::uint16_t>(choice);
            if (variable.kind != CalcKind::Number) continue;
            variable.value = variable.current = parseSignedNumber(written);
            variable.decimals = CalcFormat::kAutomaticDecimals;
        }
    }

    static std::size_t storedChoice(Group group) {
        const auto chosen = std::ranges::find_if(group, [](const CalcValue& variable) { return variable.choice != 0; });
        return chosen == group.end() ? 0 : chosen->choice;
    }

    bool parseNumber(TextCursor& text) { return parseReadNumber(*reading_, whole_, text, engine_); }

    /// `parseSignedNumber` of an element of a list, which is a part of the text.
    Number parseSignedNumber(View element) {
        TextCursor number{whole_.substr(static_cast<std::size_t>(element.data() - whole_.data()))};
        number.skipSpaces();
        parseNumber(number);
        if (isMinus(engine_.valueSign)) engine_.numberRegister = -engine_.numberRegister;
        return engine_.numberRegister;
    }

    /// Only a written sign counts, so a plain variable reference gives its magnitude.
    Number readBound() {
        parseNumber(text_);
        text_.skip();
        return isMinus(engine_.writtenSign) ? -engine_.numberRegister : engine_.numberRegister;
    }

    void assignFromRange(Group group) {
        const Range range{readBound(), readBound(), text_.accept(u":") ? text_.take() : u'\0'};
        for (CalcValue& variable : group) {
            variable.current = variable.value = afresh_ ? range.draw() : range.recover(variable.value);
            variable.decimals = range.decimals().value_or(variable.decimals);
        }
    }

    CalcListener& listener_;
    View whole_;
    std::shared_ptr<const CalcTextReading> reading_;
    TextCursor text_;
    CalcEngine& engine_;
    bool afresh_;
    std::size_t defined_ = 0;
    int listGroups_ = 0;
};

} // namespace

std::u16string_view generateCalcValues(CalcListener& listener, std::u16string_view text, CalcEngine& engine,
                                       CalcDraw draw) {
    return Generator{listener, text, engine, draw}.run();
}

} // namespace quillet
