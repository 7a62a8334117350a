#pragma once

#include "calc/expression/TextCursor.h"
#include "calc/expression/ValueFormat.h"
#include "calc/number/Number.h"
#include "util/MString.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quillet {

/// A question's variables are numbered from 1 to this.
inline constexpr int kLastVariable = 50;

/// A stored value is rounded to this many decimals, unless its rule says how many it has.
inline constexpr int kStoredDecimals = 5;

/// Numeric and string variables are numbered apart.
enum class CalcKind : char { None = 0, Number = '#', String = '$' };

/// One variable.
struct CalcValue {
    CalcKind kind = CalcKind::None;
    std::int16_t number = 0;
    Number value;   ///< What generation drew.
    Number current; ///< What calculations, conditions and displays read; a calculation may overwrite it.
    std::int16_t decimals = CalcFormat::kAutomaticDecimals;
    std::uint16_t significantDigits = 0;
    std::uint16_t choice = 0; ///< The alternative of its list, from 1; 0 for a variable without one.
    MString text;             ///< The markup of a string or of a list element, without its closing code.
};

/// The generated variables in the order of their definitions, then the calculated ones.
using CalcValueArray = std::vector<CalcValue>;

enum CalcError : std::uint16_t {
    CalcDrawAgain = 1, ///< These values do not work; others may.
    CalcBadText = 2,   ///< The texts are wrong; no draw will help.
};

/// The state of one run of generation and calculation.
struct CalcEngine {
    CalcValueArray table;
    CalcFormat format;
    int variableCount = 0;        ///< How many of `table` the last generation defined.
    std::uint16_t errorFlags = 0; ///< `CalcError` bits; they accumulate until cleared.

    // What `parseCalcNumber` read last
    char16_t writtenSign = 0;
    char16_t valueSign = 0;
    Number numberRegister; ///< Its magnitude.
};

/// Back to a new engine, keeping the format's separators.
void calcReset(CalcEngine& engine);

const CalcValue* calcFindValue(const CalcEngine& engine, int number, CalcKind kind = CalcKind::Number);
CalcValue* calcFindValue(CalcEngine& engine, int number, CalcKind kind = CalcKind::Number);

/// What `parseCalcNumber` reads of a text, before it looks up a variable: the same text always reads the same.
struct CalcNumberText {
    char16_t sign = 0;               ///< As written, or 0.
    bool isHexadecimal = false;      ///< Then `magnitude` holds its value.
    bool isReference = false;        ///< To the variable whose number `magnitude` holds.
    std::optional<Number> magnitude; ///< Nothing without decimal digits.
    std::size_t length = 0;          ///< How many units were read.
};

/// Reads what `parseCalcNumber` reads, and steps over it.
CalcNumberText readCalcNumberText(TextCursor& text, bool allowVariable = true);

/// Puts a number that was read into the engine's signs and number register, as `parseCalcNumber` does.
bool loadCalcNumber(const CalcNumberText& number, CalcEngine& engine);

/// Reads an optional sign and a decimal number, an 'x' with hexadecimal digits or, where allowed, a variable
/// reference, into the engine's signs and number register. Answers whether there were decimal digits.
///
/// A reference gives its variable's magnitude, and its sign as the value sign; a sign written in front of it is
/// replaced by that sign. A missing variable leaves the register as it was.
bool parseCalcNumber(TextCursor& text, CalcEngine& engine, bool allowVariable = true);

/// `parseCalcNumber` with the value sign applied to the register, which it answers.
Number parseSignedNumber(TextCursor& text, CalcEngine& engine);

/// A signed decimal number, exactly as written; without one the cursor stays where it is.
std::optional<Number> readCalcNumber(TextCursor& text);

bool looksLikeNumber(std::u16string_view text);

/// Toward zero, stopping at the limits of the type: the number of a variable, or of decimals or digits to show.
std::int16_t truncateToShort(const Number& x);

/// While quiet, errors take effect without a message. Answers the previous state.
bool setCalcQuiet(bool quiet);

class CalcQuietScope {
public:
    explicit CalcQuietScope(bool quiet = true) : previous_(setCalcQuiet(quiet)) {}
    ~CalcQuietScope() { setCalcQuiet(previous_); }
    CalcQuietScope(const CalcQuietScope&) = delete;
    CalcQuietScope& operator=(const CalcQuietScope&) = delete;

private:
    bool previous_;
};

/// Shows the message in the error alert, unless quiet.
void reportCalcMessage(const MString& message);

/// How many messages the texts have given so far, shown or not. A run that gives none says nothing when run aloud.
std::uint64_t calcMessageCount();

} // namespace quillet
