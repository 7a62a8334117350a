#include "export/scripts/TypedKey.h"

#include "export/CExportCommand.h"
#include "model/graphics/GraphicEmbeds.h"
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
/// The longest character reference that the answer checks look for, from its "&" to its ";".
constexpr std::size_t kLongestReference = 7;
/// What a drawn negative value prints with; no keyboard has it, and a student types the hyphen instead.
constexpr char16_t kMinusSign = u'\u2212';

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

} // namespace

MString typedKeyText(MFormattedText& key) {
    std::u16string typed = withoutLoneBrackets(readableText(key).trimmed().view());
    std::ranges::replace(typed, kMinusSign, u'-');
    return MString(typed);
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

MString matchingMemberReason(int firstNumber) {
    return MString::concat("the one matching item of question ", MString{firstNumber}, " holds this pair.");
}

} // namespace quillet
