/*
 * Parses variable references out of markup and turns their option text into a number format.
 * Reading moves the caller's cursor forward and only records what is written: sign, kind,
 * innermost number, nesting depth and raw options. Values come in later, when `resolve` follows
 * the nesting through an engine, and the options take effect only when `readFormatOptions` parses
 * them.
 */
#include "calc/markup/VariableReference.h"

#include "calc/expression/ExprMath.h"
#include "calc/expression/Postfix.h"
#include "util/Utf16.h"

#include <cmath>

namespace quillet {
namespace {

constexpr std::u16string_view kNumberOptions = u"$+^0123456789cefnps";

std::int16_t takeShort(TextCursor& text) {
    return truncateToShort(utf16ToLong(text.takeDigits()).value);
}

std::u16string_view takeSign(TextCursor& text) {
    const TextCursor start = text;
    if (text.peek() == u'+' || isMinus(text.peek())) {
        text.skip();
        text.accept(u" ");
    }
    return text.since(start);
}

/// Behind a plain reference a colon may be ordinary text, as in a ratio.
std::u16string_view takeOptions(TextCursor& text, CalcKind kind, bool grouped) {
    const TextCursor start = text;
    const auto isOption = [&](char16_t unit) {
        // In a group, the backslash of the closing code ends the options, and so does a 0 unit.
        if (grouped) return unit != u'\\' && unit != 0;
        if (kind == CalcKind::Number) return kNumberOptions.find(unit) != kNumberOptions.npos;
        // The first option of a plain string reference must start with a digit, later ones with a
        // letter.
        return text.since(start).empty() ? isAsciiDigit(unit) : unit >= u'a' && unit <= u'z';
    };
    while (text.peek() == u':' && isOption(utf16ToLower(text.peek(1)))) {
        text.skip();
        // A run of digits is one option, so ":12" is taken whole; otherwise one unit is.
        if (text.takeDigits().empty()) text.skip();
    }
    return text.since(start);
}

bool readFormatOption(TextCursor& text, CalcFormat& format) {
    if (isAsciiDigit(text.peek())) {
        // Returns early because the digits are already consumed; the `skip` below would lose a
        // unit.
        format.width = takeShort(text);
        return true;
    }
    switch (const char16_t option = utf16ToLower(text.peek())) {
    case u'$': format.currency = true; break;
    case u'+': format.plusSign = true; break;
    case u'^': format.raisedSign = true; break;
    case u'c': format.centre = true; break;
    case u'n': format.groupDigits = false; break;
    case u'p': format.parentheses = true; break;
    case u'e':
    case u'f':
    case u's': format.notation = CalcFormat::Notation{option}; break;
    default: return false;
    }
    text.skip();
    return true;
}

} // namespace

int VariableReference::resolve(const CalcEngine& engine) const {
    int resolved = number;
    for (int step = 0; step < indirections; ++step) {
        // With `\v\v3` and variable 3 holding -7, the result is 7; a variable not found gives 0.
        const CalcValue* index = calcFindValue(engine, resolved);
        resolved = index ? truncateToShort(index->current.abs()) : 0;
    }
    return resolved;
}

VariableReference readVariableReference(TextCursor& text) {
    VariableReference reference;
    text.accept(kVariableCode);
    const bool grouped = text.accept(kOpenCode);
    if (grouped) reference.sign = takeSign(text);
    if (text.accept(u"$")) reference.kind = CalcKind::String;

    int innerGroups = 0;
    for (; text.accept(kVariableCode); ++reference.indirections) innerGroups += text.accept(kOpenCode);
    reference.number = takeShort(text);
    // Inner groups close right behind the number, so the options that follow belong to the
    // outermost reference.
    for (; innerGroups > 0; --innerGroups) skipVariableBracket(text);

    reference.options = takeOptions(text, reference.kind, grouped);
    if (grouped) skipVariableBracket(text);
    return reference;
}

void readFormatOptions(TextCursor& text, CalcFormat& format) {
    format.reset();
    while (text.accept(u":"))
        if (!readFormatOption(text, format)) break;
}

} // namespace quillet
