#include "calc/formula/CalcEngine.h"

#include "calc/expression/ExprMath.h"
#include "calc/expression/Postfix.h"
#include "util/Errors.h"
#include "util/Utf16.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace quillet {
namespace {

bool isQuiet = false;
std::uint64_t messageCount = 0;

double readHexadecimal(TextCursor& text) {
    constexpr std::u16string_view kDigits = u"0123456789ABCDEF";
    double value = 0;
    for (std::size_t digit; (digit = kDigits.find(utf16ToUpper(text.peek()))) != kDigits.npos; text.skip())
        value = value * static_cast<double>(kDigits.size()) + static_cast<double>(digit);
    return value;
}

/// Digits with at most one point in them, as `strtod` reads them. Most numbers of a calculation have few digits: as a
/// whole number below 10^15 over a power of ten that a double holds exactly, they take a single rounding, which is the
/// correct one, without the string that `strtod` needs.
double decimalValue(std::u16string_view digits) {
    constexpr std::array<double, 16> kPowersOfTen{1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const std::size_t point = digits.find(u'.');
    const std::size_t places = point == digits.npos ? 0 : digits.size() - point - 1;
    if (digits.size() - (point == digits.npos ? 0 : 1) >= kPowersOfTen.size()) return utf16ToDouble(digits).value;

    std::uint64_t whole = 0;
    for (const char16_t unit : digits)
        if (unit != u'.') whole = whole * 10 + static_cast<std::uint64_t>(unit - u'0');
    return static_cast<double>(whole) / kPowersOfTen[places];
}

std::optional<double> readMagnitude(TextCursor& text) {
    const TextCursor start = text;
    text.takeDigits();
    if (isAsciiDigit(text.peek(1)) && text.accept(u".")) text.takeDigits();
    const std::u16string_view digits = text.since(start);
    if (digits.empty()) return std::nullopt;
    return decimalValue(digits);
}

void loadVariable(CalcEngine& engine, double number) {
    if (number > kLastVariable) reportCalcMessage("Variable subscript over 50.");
    const CalcValue* variable = calcFindValue(engine, truncateToShort(number));
    if (!variable) return;
    engine.valueSign = variable->current >= 0 ? u'+' : u'-';
    if (engine.writtenSign) engine.writtenSign = engine.valueSign;
    engine.numberRegister = std::abs(variable->current);
}

} // namespace

void calcReset(CalcEngine& engine) {
    engine = {.format = {.separators = engine.format.separators}};
}

const CalcValue* calcFindValue(const CalcEngine& engine, int number, CalcKind kind) {
    const auto found = std::ranges::find_if(
        engine.table, [=](const CalcValue& variable) { return variable.kind == kind && variable.number == number; });
    return found == engine.table.end() ? nullptr : &*found;
}

CalcValue* calcFindValue(CalcEngine& engine, int number, CalcKind kind) {
    return const_cast<CalcValue*>(calcFindValue(std::as_const(engine), number, kind));
}

bool parseCalcNumber(TextCursor& text, CalcEngine& engine, bool allowVariable) {
    engine.writtenSign = engine.valueSign = text.peek() == u'+' || isMinus(text.peek()) ? text.take() : u'\0';
    if (text.accept(u"x") || text.accept(u"X")) {
        engine.numberRegister = readHexadecimal(text);
        return false;
    }

    const bool isReference = allowVariable && text.accept(kVariableCode);
    const bool bracketed = isReference && text.accept(kOpenCode);
    const std::optional<double> number = readMagnitude(text);
    if (isReference)
        loadVariable(engine, number.value_or(0));
    else
        engine.numberRegister = number.value_or(0);
    if (bracketed) skipVariableBracket(text);
    return number.has_value();
}

double parseSignedNumber(TextCursor& text, CalcEngine& engine) {
    parseCalcNumber(text, engine);
    if (isMinus(engine.valueSign)) engine.numberRegister = -engine.numberRegister;
    return engine.numberRegister;
}

std::optional<double> readCalcNumber(TextCursor& text) {
    CalcEngine scratch;
    TextCursor ahead = text;
    if (!parseCalcNumber(ahead, scratch, false)) return std::nullopt;
    text = ahead;
    return isMinus(scratch.valueSign) ? -scratch.numberRegister : scratch.numberRegister;
}

bool looksLikeNumber(std::u16string_view text) {
    TextCursor cursor{text};
    cursor.skipSpaces();
    for (const char16_t* optional : {u"-", u"\u2212", u"."}) cursor.accept(optional);
    return isAsciiDigit(cursor.peek());
}

bool setCalcQuiet(bool quiet) {
    return std::exchange(isQuiet, quiet);
}

void reportCalcMessage(const MString& message) {
    ++messageCount;
    if (!isQuiet) report_error_alert(message);
}

std::uint64_t calcMessageCount() {
    return messageCount;
}

} // namespace quillet
