/*
 * Turns number text into signs and a magnitude in the engine's registers, and finds variables in
 * its table. Reading has two stages: `readCalcNumberText` depends on the text alone, so its result
 * can be kept and reused, and `loadCalcNumber` then applies it to an engine, looking up a
 * variable's current value. The register holds a magnitude, so callers must take the sign from
 * `valueSign`. The quiet flag and message count belong to the program, not to an engine.
 */
#include "calc/formula/CalcEngine.h"

#include "calc/expression/Postfix.h"
#include "util/Errors.h"
#include "util/Utf16.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace quillet {
namespace {

bool isQuiet = false;
std::uint64_t messageCount = 0;

// Builds the value digit by digit: "1F" gives 1 * 16 + 15 = 31. Without digits it stays a default
// `Number`.
Number readHexadecimal(TextCursor& text) {
    constexpr std::u16string_view kDigits = u"0123456789ABCDEF";
    Number value;
    for (std::size_t digit; (digit = kDigits.find(utf16ToUpper(text.peek()))) != kDigits.npos; text.skip())
        value = value * static_cast<std::int64_t>(kDigits.size()) + static_cast<std::int64_t>(digit);
    return value;
}

/// Digits with at most one point in them.
std::optional<Number> readMagnitude(TextCursor& text) {
    const TextCursor start = text;
    text.takeDigits();
    // The point is taken only with a digit behind it, so "3." reads as 3 and leaves the point
    // unread, while ".5" is read whole.
    if (isAsciiDigit(text.peek(1)) && text.accept(u".")) text.takeDigits();
    const std::u16string_view digits = text.since(start);
    if (digits.empty()) return std::nullopt;
    return Number::ofDecimal(digits);
}

void loadVariable(CalcEngine& engine, const Number& number) {
    // The message does not end the lookup.
    if (number > kLastVariable) reportCalcMessage("Variable subscript over 50.");
    const CalcValue* variable = calcFindValue(engine, truncateToShort(number));
    if (!variable) return;
    engine.valueSign = variable->current.sign() >= 0 ? u'+' : u'-';
    if (engine.writtenSign) engine.writtenSign = engine.valueSign;
    engine.numberRegister = variable->current.abs();
}

} // namespace

void calcReset(CalcEngine& engine) {
    // The right side is built before the assignment, so the old separators are still there to
    // copy.
    engine = {.format = {.separators = engine.format.separators}};
}

const CalcValue* calcFindValue(const CalcEngine& engine, int number, CalcKind kind) {
    const auto found = std::ranges::find_if(
        engine.table, [=](const CalcValue& variable) { return variable.kind == kind && variable.number == number; });
    // Points into the table's vector, so adding a variable may invalidate it.
    return found == engine.table.end() ? nullptr : &*found;
}

CalcValue* calcFindValue(CalcEngine& engine, int number, CalcKind kind) {
    // `std::as_const` selects the const overload; without it this would call itself.
    return const_cast<CalcValue*>(calcFindValue(std::as_const(engine), number, kind));
}

CalcNumberText readCalcNumberText(TextCursor& text, bool allowVariable) {
    const TextCursor start = text;
    CalcNumberText number;
    number.sign = text.peek() == u'+' || isMinus(text.peek()) ? text.take() : u'\0';
    if (text.accept(u"x") || text.accept(u"X")) {
        number.isHexadecimal = true;
        number.magnitude = readHexadecimal(text);
    } else {
        // `allowVariable` is tested first, so a forbidden variable mark stays unread.
        number.isReference = allowVariable && text.accept(kVariableCode);
        const bool bracketed = number.isReference && text.accept(kOpenCode);
        number.magnitude = readMagnitude(text);
        if (bracketed) skipVariableBracket(text);
    }
    number.length = text.since(start).size();
    return number;
}

bool loadCalcNumber(const CalcNumberText& number, CalcEngine& engine) {
    // Set before the lookup, which may replace both signs.
    engine.writtenSign = engine.valueSign = number.sign;
    if (number.isHexadecimal) {
        engine.numberRegister = *number.magnitude;
        // The value is loaded, yet the answer is false: `readCalcNumber` therefore rejects
        // hexadecimal text.
        return false;
    }
    if (number.isReference)
        loadVariable(engine, number.magnitude.value_or(Number{}));
    else
        engine.numberRegister = number.magnitude.value_or(Number{});
    return number.magnitude.has_value();
}

bool parseCalcNumber(TextCursor& text, CalcEngine& engine, bool allowVariable) {
    return loadCalcNumber(readCalcNumberText(text, allowVariable), engine);
}

Number parseSignedNumber(TextCursor& text, CalcEngine& engine) {
    parseCalcNumber(text, engine);
    // `valueSign` stays minus, so it must not be applied to the register again.
    if (isMinus(engine.valueSign)) engine.numberRegister = -engine.numberRegister;
    return engine.numberRegister;
}

std::optional<Number> readCalcNumber(TextCursor& text) {
    // A scratch engine keeps the caller's registers out of it, and `text` moves only on success.
    CalcEngine scratch;
    TextCursor ahead = text;
    if (!parseCalcNumber(ahead, scratch, false)) return std::nullopt;
    text = ahead;
    return isMinus(scratch.valueSign) ? -scratch.numberRegister : scratch.numberRegister;
}

bool looksLikeNumber(std::u16string_view text) {
    TextCursor cursor{text};
    cursor.skipSpaces();
    // Each is taken at most once and in this order: "-.5" passes, ".-5" does not.
    for (const char16_t* optional : {u"-", u"\u2212", u"."}) cursor.accept(optional);
    return isAsciiDigit(cursor.peek());
}

std::int16_t truncateToShort(const Number& x) {
    using Limits = std::numeric_limits<std::int16_t>;
    // Clamped before narrowing, so 40000 gives 32767 instead of wrapping.
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(x.toInteger(), Limits::min(), Limits::max()));
}

bool setCalcQuiet(bool quiet) {
    return std::exchange(isQuiet, quiet);
}

void reportCalcMessage(const MString& message) {
    // Counted even while quiet, so comparing counts around a silent run shows whether it had
    // messages.
    ++messageCount;
    if (!isQuiet) report_error_alert(message);
}

std::uint64_t calcMessageCount() {
    return messageCount;
}

} // namespace quillet
