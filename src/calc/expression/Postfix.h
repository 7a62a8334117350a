#pragma once

#include "calc/expression/TextCursor.h"

#include <cstddef>
#include <string_view>

/// The postfix text in which calculations are stored: operands first, then the one-unit code that consumes them.
namespace quillet {

enum ExprCode : char16_t {
    ExprEnd = 0,
    ExprNumber = u'0',
    ExprVariableMark = 0x16, ///< Followed by the variable's number.
    ExprSeparator = u'e',    ///< Keeps two numbers apart.
    ExprPi = u'\u03C0',
    ExprEuler = u'\u212F',
    ExprPlusMinus = u'\u00B1',
    ExprIf = u'?',

    // Two operands
    ExprAdd = u'+',
    ExprSubtract = u'-',
    ExprMultiply = u'*',
    ExprDivide = u'/',
    ExprPower = u'^',
    ExprLogBase = u'L',
    ExprMod = u'm',
    ExprGcf = u'g',
    ExprSigDig = u'Z',
    ExprRound = u'd',

    // One operand
    ExprAbs = u'p',
    ExprFactor = u'f',
    ExprFactorial = u'!',
    ExprLn = u'l',
    ExprNegate = u'i',
    ExprReciprocal = u'r',
    ExprSqrt = u'D',
    ExprTrunc = u'z',
    ExprZeros = u'n',
    ExprSin = u's',
    ExprCos = u'c',
    ExprTan = u't',
    ExprCot = u'h',
    ExprSec = u'j',
    ExprCsc = u'b',
    ExprAsin = u'S',
    ExprAcos = u'C',
    ExprAtan = u'a',
    ExprAcot = u'H',
    ExprAsec = u'J',
    ExprAcsc = u'B',
    ExprSinh = u'y',
    ExprCosh = u'T',
    ExprTanh = u'q',
    ExprCoth = u'u',
    ExprSech = u'k',
    ExprCsch = u'N',
    ExprAsinh = u'Y',
    ExprAcosh = u'R',
    ExprAtanh = u'Q',
    ExprAcoth = u'U',
    ExprAsech = u'K',
    ExprAcsch = u'V',

    // Known to the formula engine only
    ExprExchange = u'x',
    ExprStatistic = u'@',
    ExprCapitalPi = u'\u03A0',
};

/// How many operands may wait for their operator.
inline constexpr std::size_t kOperandStackSize = 10;

/// The markup code of a variable, and the code that opens a bracketed number behind it.
inline constexpr std::u16string_view kVariableCode = u"\\v";
inline constexpr std::u16string_view kOpenCode = u"\\o";

struct PostfixToken {
    char16_t code = ExprEnd;
    std::u16string_view digits; ///< Of a number or a variable.
};

/// Reads the next token. Both spellings of a variable come back as `ExprVariableMark`, both minus signs as
/// `ExprSubtract`.
PostfixToken nextExprToken(TextCursor& text);

/// Steps over what closes a bracketed variable number; stored texts have three spellings of it.
void skipVariableBracket(TextCursor& text);

/// Whether the code ends an expression: the end of the text, or what follows an expression inside a statement.
bool endsExpression(char16_t code);

} // namespace quillet
