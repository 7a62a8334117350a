#include "export/items/TypedKey.h"

#include "calc/expression/ValueFormat.h"
#include "export/CExportCommand.h"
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

/// The key as the text export writes it, with the brackets and the sign that a student does not type.
std::u16string asTyped(MFormattedText& key) {
    std::u16string typed = withoutLoneBrackets(readableText(key).trimmed().view());
    std::ranges::replace(typed, kMinusSign, u'-');
    return typed;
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

bool isKeyboardCharacter(char16_t unit) {
    return unit >= u' ' && unit < 0x7F;
}

} // namespace

MString typedKeyText(MFormattedText& key) {
    return MString(withoutGrouping(asTyped(key), thousandsSeparator()));
}

std::vector<MString> typedKeyForms(MFormattedText& key) {
    const std::u16string printed = asTyped(key);
    std::vector<std::u16string> forms;
    const auto add = [&forms](std::u16string form) {
        if (!form.empty() && std::ranges::find(forms, form) == forms.end()) forms.push_back(std::move(form));
    };
    for (const std::u16string& base : {withoutGrouping(printed, thousandsSeparator()), printed})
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
    std::u16string hard;
    for (const char16_t unit : forms.front().view())
        if (!isKeyboardCharacter(unit) && hard.find(unit) == hard.npos) hard.push_back(unit);
    command.logIssue(MString::concat(kHardToType, "\"", MString(hard), "\"."));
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
