#include "export/items/TypedKey.h"

#include "calc/expression/ValueFormat.h"
#include "export/CExportCommand.h"
#include "export/items/NamedCharacters.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/sets/MProblemSet.h"
#include "model/text/MFormattedText.h"
#include "model/text/ReadableText.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace quillet {
namespace {

constexpr const char* kCannotBeTyped =
    "\tError\tAnswer contains information that cannot be entered or evaluated in target delivery mode.";
constexpr const char* kPlaceholderWritten =
    "\tWarning\tWritten as a placeholder item that says DO NOT USE, which keeps the numbers of the printed test: ";
constexpr const char* kMatchingMemberLeftOut =
    "\tWarning\tLeft out as an item of its own: the one matching item of question ";
/// The longest character reference that the answer checks look for, from its "&" to its ";".
constexpr std::size_t kLongestReference = 7;
constexpr const char* kHardToType =
    "\tAlert\tA student may not find every character of its key on a keyboard, and a typed answer without them is "
    "marked wrong: ";
/// What a drawn negative value prints with; no keyboard has it, and a student types the hyphen instead.
constexpr char16_t kMinusSign = u'\u2212';
/// What a product prints with, and what a student types for it.
constexpr char16_t kTimesSign = u'\u00d7';
constexpr char16_t kTypedTimes = u'x';
constexpr char16_t kWildcard = u'*';
/// The operators beside which a student may leave out the blanks: "2^2×3×7" for "2^2 × 3 × 7".
constexpr std::u16string_view kOperators = u"\u00d7\u00b7\u00f7+=*/";
/// The digits between two separators of a grouped number.
constexpr std::size_t kGroupDigits = 3;
/// The most digits of a number that a student is asked to type; a number that takes more keeps its exponent form.
constexpr std::size_t kLongestTypedDigits = 20;
constexpr const char* kExponentKey =
    "\tAlert\tIts key is a number that only an exponent form shows, which a student must type as it stands: ";

bool isDigit(char16_t unit) {
    return (unit >= u'0' && unit <= u'9') || unit == u'.';
}

bool isLetter(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

bool isAtomUnit(char16_t unit) {
    return isDigit(unit) || isLetter(unit);
}

/// The length of the lone number or name in brackets at `at`, brackets included; 0 when there is none. "(2a)" is
/// neither: without its brackets, "x/2a" could be read as half of x times a.
std::size_t bracketedAtomAt(std::u16string_view text, std::size_t at) {
    if (at >= text.size() || text[at] != u'(') return 0;
    std::size_t end = at + 1;
    const bool number = end < text.size() && isDigit(text[end]);
    while (end < text.size() && (number ? isDigit(text[end]) : isLetter(text[end]))) ++end;
    if (end == at + 1 || end >= text.size() || text[end] != u')') return 0;
    return end - at + 1;
}

/// "2^(2)" becomes "2^2" and "(1)/(6)" becomes "1/6"; "f(x)" and "(a + b)/(2)" stay as they are.
std::u16string withoutLoneBrackets(std::u16string_view text) {
    std::u16string out;
    for (std::size_t at = 0; at < text.size();) {
        const bool afterPower = at > 0 && text[at - 1] == u'^';
        const bool startsTerm = at == 0 || !isAtomUnit(text[at - 1]);
        if (const std::size_t power = afterPower ? bracketedAtomAt(text, at) : 0) {
            out.append(text.substr(at + 1, power - 2));
            at += power;
            continue;
        }
        const std::size_t over = startsTerm ? bracketedAtomAt(text, at) : 0;
        const std::size_t under =
            over && at + over < text.size() && text[at + over] == u'/' ? bracketedAtomAt(text, at + over + 1) : 0;
        const std::size_t end = at + over + 1 + under;
        if (under && (end == text.size() || !isAtomUnit(text[end]))) {
            out.append(text.substr(at + 1, over - 2)).append(u"/").append(text.substr(at + over + 2, under - 2));
            at = end;
            continue;
        }
        out.push_back(text[at++]);
    }
    return out;
}

bool isPlainDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

/// The length of the run of digits at `at`.
std::size_t digitsAt(std::u16string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && isPlainDigit(text[end])) ++end;
    return end - at;
}

/// Every number whose whole digits stand in groups of three ("363,168", "1,000,000") without its separators; a list
/// such as "1,2,3" and a number's decimals stay as they are.
std::u16string withoutGrouping(std::u16string_view text, char16_t separator) {
    std::u16string out;
    for (std::size_t at = 0; at < text.size();) {
        const bool startsNumber = isPlainDigit(text[at]) && (at == 0 || !isDigit(text[at - 1]));
        const std::size_t lead = startsNumber ? digitsAt(text, at) : 0;
        std::size_t end = at + lead, groups = 0;
        if (lead > 0 && lead <= kGroupDigits) {
            while (end + 1 + kGroupDigits <= text.size() && text[end] == separator &&
                   digitsAt(text, end + 1) == kGroupDigits) {
                end += 1 + kGroupDigits;
                ++groups;
            }
        }
        const bool more = end + 1 < text.size() && text[end] == separator && isPlainDigit(text[end + 1]);
        if (groups == 0 || more) {
            out.append(text.substr(at, std::max<std::size_t>(lead, 1)));
            at += std::max<std::size_t>(lead, 1);
            continue;
        }
        for (; at < end; ++at)
            if (text[at] != separator) out.push_back(text[at]);
    }
    return out;
}

/// A number in exponent form at `at`, as a value too large or too small for its digits prints ("6.5853984176e+10",
/// "1.25e-3"): where its digits and the point stand, and its exponent.
struct ExponentNumber {
    std::size_t length = 0; ///< 0 where there is none.
    std::u16string digits;  ///< Of the mantissa, without its point.
    long point = 0;         ///< How many of them stand before the point, once the exponent is applied.
};

ExponentNumber exponentNumberAt(std::u16string_view text, std::size_t at) {
    constexpr long kLargestExponent = 9999;
    if (at >= text.size() || !isPlainDigit(text[at]) || (at > 0 && isAtomUnit(text[at - 1]))) return {};
    ExponentNumber number;
    std::size_t end = at + digitsAt(text, at);
    number.digits.assign(text.substr(at, end - at));
    number.point = static_cast<long>(end - at);
    if (end + 1 < text.size() && text[end] == u'.' && isPlainDigit(text[end + 1])) {
        const std::size_t decimals = digitsAt(text, end + 1);
        number.digits.append(text.substr(end + 1, decimals));
        end += 1 + decimals;
    }
    if (end >= text.size() || (text[end] != u'e' && text[end] != u'E')) return {};
    std::size_t exponentAt = end + 1;
    const bool negative = exponentAt < text.size() && text[exponentAt] == u'-';
    if (exponentAt < text.size() && (text[exponentAt] == u'+' || negative)) ++exponentAt;
    const std::size_t exponentDigits = digitsAt(text, exponentAt);
    const std::size_t after = exponentAt + exponentDigits;
    if (exponentDigits == 0 || exponentDigits > 4 || (after < text.size() && isAtomUnit(text[after]))) return {};
    long exponent = 0;
    for (std::size_t digit = exponentAt; digit < after; ++digit) exponent = exponent * 10 + (text[digit] - u'0');
    number.point += std::min(exponent, kLargestExponent) * (negative ? -1 : 1);
    number.length = after - at;
    return number;
}

/// The number in plain digits, as a student types it ("65853984176", "0.00125"); empty when that would take more
/// digits than a student types, and only the exponent form shows it.
std::u16string plainDigitsOf(const ExponentNumber& number) {
    std::u16string digits = number.digits;
    long point = number.point;
    if (point > static_cast<long>(digits.size())) digits.append(static_cast<std::size_t>(point) - digits.size(), u'0');
    if (point <= 0) {
        digits.insert(0, static_cast<std::size_t>(1 - point), u'0');
        point = 1;
    }
    std::u16string whole = digits.substr(0, static_cast<std::size_t>(point));
    std::u16string fraction = digits.substr(static_cast<std::size_t>(point));
    while (whole.size() > 1 && whole.front() == u'0') whole.erase(0, 1);
    while (!fraction.empty() && fraction.back() == u'0') fraction.pop_back();
    if (whole.size() + fraction.size() > kLongestTypedDigits) return {};
    return fraction.empty() ? whole : whole + u"." + fraction;
}

/// Every number in exponent form written in plain digits, where a student would type it so.
std::u16string withoutExponents(std::u16string_view text) {
    std::u16string out;
    for (std::size_t at = 0; at < text.size();) {
        const ExponentNumber number = exponentNumberAt(text, at);
        const std::u16string plain = number.length > 0 ? plainDigitsOf(number) : std::u16string{};
        if (plain.empty()) {
            out.push_back(text[at++]);
            continue;
        }
        out += plain;
        at += number.length;
    }
    return out;
}

/// Whether the text holds a number that only its exponent form shows.
bool holdsExponentNumber(std::u16string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at)
        if (exponentNumberAt(text, at).length > 0) return true;
    return false;
}

/// Every run of more than three whole digits grouped in threes, as a number prints grouped ("65,853,984,176").
std::u16string withGrouping(std::u16string_view text, char16_t separator) {
    std::u16string out;
    for (std::size_t at = 0; at < text.size();) {
        const bool startsNumber = isPlainDigit(text[at]) && (at == 0 || !isDigit(text[at - 1]));
        const std::size_t length = startsNumber ? digitsAt(text, at) : 0;
        if (length <= kGroupDigits) {
            out.append(text.substr(at, std::max<std::size_t>(length, 1)));
            at += std::max<std::size_t>(length, 1);
            continue;
        }
        for (std::size_t digit = 0; digit < length; ++digit) {
            if (digit > 0 && (length - digit) % kGroupDigits == 0) out.push_back(separator);
            out.push_back(text[at + digit]);
        }
        at += length;
    }
    return out;
}

/// The key as the text export writes it, with the brackets and the sign that a student does not type.
std::u16string asShown(MFormattedText& key) {
    std::u16string typed = withoutLoneBrackets(readableText(key).trimmed().view());
    std::ranges::replace(typed, kMinusSign, u'-');
    return typed;
}

/// The key as a student types it, its numbers in plain digits.
std::u16string asTyped(MFormattedText& key) {
    return withoutExponents(asShown(key));
}

char16_t thousandsSeparator() {
    return NumberSeparators::fromFormat(MProblemSet::getFormatPreferenceCode().view()).thousands;
}

/// The text without the blanks that stand beside an operator.
std::u16string closedUp(std::u16string_view text) {
    std::u16string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool besideOperator = (at > 0 && kOperators.find(text[at - 1]) != kOperators.npos) ||
                                    (at + 1 < text.size() && kOperators.find(text[at + 1]) != kOperators.npos);
        if (text[at] != u' ' || !besideOperator) out.push_back(text[at]);
    }
    // A run of blanks before an operator closes up from its last blank back.
    return out == text ? out : closedUp(out);
}

bool isKeyboardCharacter(char32_t point) {
    return point >= U' ' && point < 0x7F;
}

} // namespace

MString typedKeyText(MFormattedText& key) {
    return MString(withoutGrouping(asTyped(key), thousandsSeparator()));
}

std::vector<MString> typedKeyForms(MFormattedText& key) {
    const std::u16string shown = asShown(key);
    const std::u16string printed = withoutExponents(shown);
    std::vector<std::u16string> forms;
    const auto add = [&forms](std::u16string form) {
        if (!form.empty() && std::ranges::find(forms, form) == forms.end()) forms.push_back(std::move(form));
    };
    // A number written out from its exponent form may also be typed grouped, as it would print at a smaller size.
    const std::u16string grouped = printed == shown ? printed : withGrouping(printed, thousandsSeparator());
    for (const std::u16string& base : {withoutGrouping(printed, thousandsSeparator()), printed, grouped})
        for (const std::u16string& spaced : {base, closedUp(base)}) {
            std::u16string times = spaced;
            std::ranges::replace(times, kTimesSign, kTypedTimes);
            add(spaced);
            add(times);
        }
    return {forms.begin(), forms.end()};
}

MString withoutWildcards(const MString& key) {
    std::u16string escaped;
    for (const char16_t unit : key.view()) {
        if (unit == kWildcard) escaped.push_back(u'\\');
        escaped.push_back(unit);
    }
    return MString(escaped);
}

bool takesWildcards(ExportFormat format) {
    constexpr ExportFormat kWildcardTargets[] = {ExportFormat::Blackboard, ExportFormat::WebCT};
    return std::ranges::find(kWildcardTargets, format) != std::end(kWildcardTargets);
}

void logUntypableCharacters(CExportCommand& command, const std::vector<MString>& forms) {
    if (forms.empty() || std::ranges::any_of(forms, [](const MString& form) {
            return std::ranges::all_of(form.view(), isKeyboardCharacter);
        }))
        return;
    const MString hard = charactersLacking(forms.front(), [](char32_t point) { return !isKeyboardCharacter(point); });
    command.logIssue(MString::concat(kHardToType, "\"", hard, "\"."));
}

void logExponentKey(CExportCommand& command, const std::vector<MString>& forms) {
    if (!forms.empty() && holdsExponentNumber(forms.front().view()))
        command.logIssue(MString::concat(kExponentKey, "\"", forms.front(), "\"."));
}

MString whyKeyCannotBeTyped(const MString& written, MFormattedText* source) {
    if ((source && !collectGraphicEmbeds(*source).empty()) || written.contains("src="))
        return "Its key holds a picture, which no typed answer can match.";
    const std::u16string_view text = written.view();
    for (std::size_t amp = text.find(u'&'); amp != text.npos; amp = text.find(u'&', amp + 1)) {
        const std::size_t semicolon = text.find(u';', amp);
        if (semicolon != text.npos && semicolon - amp < kLongestReference)
            return MString::concat("Its key holds \"", MString(text.substr(amp, semicolon - amp + 1)),
                                   "\", which a learning system reads as a character reference.");
    }
    return {};
}

void logUntypableKey(CExportCommand& command, const MString& why) {
    command.logIssue(MString::concat(kCannotBeTyped, " ", why));
}

void logPlaceholder(CExportCommand& command, const MString& why) {
    command.logIssue(MString::concat(kPlaceholderWritten, why));
}

void logMatchingMemberLeftOut(CExportCommand& command, int firstNumber) {
    command.logIssue(MString::concat(kMatchingMemberLeftOut, MString{firstNumber}, " holds this pair."));
}

} // namespace quillet
