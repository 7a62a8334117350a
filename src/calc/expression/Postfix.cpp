/*
 * Splits postfix text into tokens, one per call, advancing the caller's cursor and returning
 * digits as views into the text, which must outlive the token.
 */
#include "calc/expression/Postfix.h"

namespace quillet {
namespace {

constexpr std::u16string_view kBracketUnit = u"\x0F";

PostfixToken variableToken(TextCursor& text) {
    const bool bracketed = text.accept(kOpenCode) || text.accept(kBracketUnit);
    const PostfixToken token{ExprVariableMark, text.takeDigits()};
    if (bracketed) skipVariableBracket(text);
    return token;
}

} // namespace

PostfixToken nextExprToken(TextCursor& text) {
    text.skipSpaces();
    // Tested before a lone backslash is dropped, or "\v12" would come back as the code v and then
    // the number 12.
    if (text.accept(kVariableCode)) return variableToken(text);
    text.accept(u"\\");
    // "12e3" is three tokens: 12, the separator and 3.
    if (const auto number = text.takeWhileAnyOf(u"0123456789."); !number.empty()) return {ExprNumber, number};

    const char16_t code = text.take();
    if (code == ExprVariableMark) return variableToken(text);
    return {code == kMinusSign ? char16_t{ExprSubtract} : code};
}

void skipVariableBracket(TextCursor& text) {
    if (!text.accept(kOpenCode) && !text.accept(kVariableCode)) text.accept(kBracketUnit);
}

bool endsExpression(char16_t code) {
    return code == ExprEnd || std::u16string_view{u"):&<=>"}.find(code) != std::u16string_view::npos;
}

} // namespace quillet
