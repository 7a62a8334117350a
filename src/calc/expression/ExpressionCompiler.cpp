/*
 * Compiles typed linear mathematics into postfix text by a chain of rewrites: references, brackets
 * and mixed numbers first, then names as single-unit codes, then exponents, signs and implied
 * products, and last the change of order. Each step counts on the form that the earlier ones left,
 * so their order in compile matters. A step that meets bad input throws Invalid, which
 * compileLinearExpression turns into an empty answer. unknownNameIn reads the names on its own, to
 * tell which of them is not known.
 */
#include "calc/expression/ExpressionCompiler.h"

#include "calc/expression/ExpressionHook.h"
#include "calc/expression/Postfix.h"
#include "calc/markup/LinearText.h"
#include "util/Utf16.h"

#include <algorithm>
#include <optional>
#include <string>

// Each step rewrites the whole text into a plainer one, until only the order of operators is left to change.
namespace quillet {
namespace {

using Text = std::u16string;
using View = std::u16string_view;

struct Invalid {};

void require(bool condition) {
    if (!condition) throw Invalid{};
}

// Bounds the typed brackets, the recursion into logarithms and the operators waiting in toPostfix.
constexpr int kDeepestBracket = 200;
constexpr int kDeepestExponent = 10;

constexpr View kSigns = u"+-\u2212";
constexpr View kNumberUnits = u"0123456789.,";
constexpr View kConstants = u"\u03C0\u212F";
constexpr View kBinaryOperators = u"+-\u2212/*^mL";
// Ends an exponent typed without brackets, tells a sign that follows an operator from a binary one
// and, together with the operand units, is all that checkSyntax lets through.
constexpr View kOperatorSet = u"()+-\u2212*/\x12sctliCBRHUVNJKSYaQbThu\fLmjkyDqp^";
constexpr View kFunctionLetters = u"sctlCBRHUVJKSNYaQbThuvjkyDqp";
constexpr View kPowerableLetters = u"sctlCBRHUVNJKSYaQbThuvjkyq";
constexpr View kNameLetters = u"abcdefghijklmnopqrstuvwxyz\u03B8";

struct FunctionName {
    View name;
    ExprCode code;
};

// Names are in small letters because the text is lowered before they are looked up. Whole words
// are compared, so "sinh" is not read as "sin" and an "h", and the order of the entries does not
// matter.
constexpr FunctionName kFunctionNames[] = {
    {u"abs", ExprAbs},        {u"arccos", ExprAcos},     {u"arccosecant", ExprAcsc},  {u"arccosh", ExprAcosh},
    {u"arccosine", ExprAcos}, {u"arccot", ExprAcot},     {u"arccotangent", ExprAcot}, {u"arccoth", ExprAcoth},
    {u"arccsc", ExprAcsc},    {u"arccsch", ExprAcsch},   {u"arcsec", ExprAsec},       {u"arcsecant", ExprAsec},
    {u"arcsech", ExprAsech},  {u"arcsin", ExprAsin},     {u"arcsine", ExprAsin},      {u"arcsinh", ExprAsinh},
    {u"arctan", ExprAtan},    {u"arctangent", ExprAtan}, {u"arctanh", ExprAtanh},     {u"cos", ExprCos},
    {u"cosecant", ExprCsc},   {u"cosh", ExprCosh},       {u"cosine", ExprCos},        {u"cot", ExprCot},
    {u"cotangent", ExprCot},  {u"coth", ExprCoth},       {u"csc", ExprCsc},           {u"csch", ExprCsch},
    {u"ln", ExprLn},          {u"log", ExprLogBase},     {u"sec", ExprSec},           {u"secant", ExprSec},
    {u"sech", ExprSech},      {u"sin", ExprSin},         {u"sine", ExprSin},          {u"sinh", ExprSinh},
    {u"sqrt", ExprSqrt},      {u"squareroot", ExprSqrt}, {u"tan", ExprTan},           {u"tangent", ExprTan},
    {u"tanh", ExprTanh},
};

bool isIn(View set, char16_t unit) {
    return set.find(unit) != View::npos;
}

// The null unit for an empty text is in none of the sets above, so callers need no test for
// emptiness.
char16_t lastOf(View text) {
    return text.empty() ? u'\0' : text.back();
}

Text bracketed(View text) {
    return u"(" + Text{text} + u")";
}

/// The group at the cursor, with its brackets.
View takeGroup(TextCursor& text) {
    // Counting round brackets is enough, since unifyPiAndBrackets has already turned the other
    // kinds into them. A text that ends inside the group is invalid.
    require(text.peek() == u'(');
    const TextCursor start = text;
    int depth = 0;
    do {
        require(!text.atEnd());
        const char16_t unit = text.take();
        depth += (unit == u'(') - (unit == u')');
    } while (depth > 0);
    return text.since(start);
}

/// Up to one of `stops` outside any inner group, or to the end of the enclosing group.
View takeLevelUntil(TextCursor& text, View stops) {
    const TextCursor start = text;
    while (!text.atEnd() && text.peek() != u')' && !text.isAtAnyOf(stops)) {
        // An inner group is passed over whole, so stops within it do not count: "2(x+1)+3" read up
        // to a '+' gives "2(x+1)".
        if (text.peek() == u'(')
            takeGroup(text);
        else
            text.skip();
    }
    return text.since(start);
}

Text variableCode(View digits) {
    // The brackets keep the digits from running into a number beside them, and let insertProducts
    // see an operand on either side.
    return bracketed(char16_t{ExprVariableMark} + Text{digits});
}

/// Only plainly numbered variables can be computed with.
Text encodeVariableMarkup(View source) {
    Text result;
    for (TextCursor text{source}; !text.atEnd();) {
        if (!text.accept(kVariableCode)) {
            result += text.take();
            continue;
        }
        const bool grouped = text.accept(kOpenCode);
        const View digits = text.takeDigits();
        require(!digits.empty());
        result += variableCode(digits);
        // In the grouped form, whatever stands between the digits and the next backslash is
        // dropped, and then a closing code as long as kVariableCode.
        if (grouped) {
            text.takeUntilAnyOf(u"\\");
            text.skip(kVariableCode.size());
        }
    }
    return result;
}

Text unifyPiAndBrackets(View source) {
    Text result;
    int depth = 0;
    for (TextCursor text{source}; !text.atEnd();) {
        // "pi" is tried first, or its "i" would be left over. No function name contains a "p", so
        // none is broken by this.
        if (text.accept(u"pi") || text.accept(u"p")) {
            result += ExprPi;
        } else if (const char16_t unit = text.take(); isIn(u"([{", unit)) {
            // Kinds of brackets are not matched with each other: "[2)" becomes "(2)". The depth
            // may neither fall below zero nor end above it, so later steps can rely on balanced
            // groups.
            require(++depth <= kDeepestBracket);
            result += u'(';
        } else if (isIn(u")]}", unit)) {
            require(--depth >= 0);
            result += u')';
        } else {
            result += unit;
        }
    }
    require(depth == 0);
    return result;
}

/// The fraction at the cursor, when there is one whose numerator is a single operand.
std::optional<View> takeFraction(TextCursor& source) {
    // Works on a copy, so that the caller's cursor stays put when there is no fraction.
    TextCursor text = source;
    const View numerator = takeLevelUntil(text, u" +-\u2212*/^|");
    text.skipSpaces();
    if (numerator.empty() || !text.accept(u"/")) return std::nullopt;

    text.skipSpaces();
    // A denominator is a group, a bare number or whatever reaches to the next operator. A number
    // ends at its last digit, so "2 3/4x" keeps the x outside the mixed number.
    if (text.peek() == u'(')
        takeGroup(text);
    else if (text.takeWhileAnyOf(kNumberUnits).empty())
        takeLevelUntil(text, u" +-\u2212*/^|");
    // The exchange moves the caller's cursor past the fraction and returns where it stood, so the
    // view covers the fraction from its numerator on.
    return text.since(std::exchange(source, text));
}

Text joinMixedNumbers(View source) {
    Text result;
    for (TextCursor text{source}; !text.atEnd();) {
        // "2 3/4" becomes "(2+3/4)". The blank may be used up even when no fraction follows, which
        // changes nothing, as lowerWithoutBlanks drops blanks anyway. The fraction goes through
        // the same step because its groups may hold mixed numbers too.
        const View whole = text.takeWhileAnyOf(kNumberUnits);
        if (whole.empty()) {
            result += text.take();
        } else if (const auto fraction =
                       isAsciiDigit(whole.back()) && text.accept(u" ") ? takeFraction(text) : std::nullopt) {
            result += bracketed(Text{whole} + u"+" + joinMixedNumbers(*fraction));
        } else {
            result += whole;
        }
    }
    return result;
}

Text nameAbsoluteValues(Text text) {
    for (std::size_t open; (open = text.find(u'|')) != Text::npos;) {
        // A bar is closed by the next one on its own level, so inner bars need brackets around
        // them: "|(|x|-1)|" becomes "abs((|x|-1))" in the first round and "abs((abs(x)-1))" in the
        // second.
        TextCursor inside{View{text}.substr(open + 1)};
        const std::size_t length = takeLevelUntil(inside, u"|").size();
        require(inside.peek() == u'|');
        // The closing bar goes first, while its index still holds; the longer "abs(" shifts
        // everything behind it.
        text[open + 1 + length] = u')';
        text.replace(open, 1, u"abs(");
    }
    return text;
}

Text lowerWithoutBlanks(Text text) {
    std::erase(text, u' ');
    // Units are lowered one for one, so positions do not shift. unknownNameIn depends on that to
    // find the typed spelling.
    std::ranges::transform(text, text.begin(), utf16ToLower);
    return text;
}

/// A logarithm becomes an operator: "(base)log(argument)".
Text placeLogarithmBases(View source, int depth = 0) {
    require(depth <= kDeepestBracket);
    Text result;
    for (TextCursor text{source}; !text.atEnd();) {
        if (!text.accept(u"log")) {
            result += text.take();
        } else if (text.peek() != kLogBaseMark) {
            // Without a base the argument must stand in brackets: "log(5)" becomes "(10)log(5)".
            require(text.peek() == u'(');
            result += u"(10)log";
        } else {
            text.skip();
            const View base = text.peek() == u'(' ? takeGroup(text) : takeLevelUntil(text, u"^");
            // This '^' only parts the base from the argument and is not copied as a power.
            require(text.accept(u"^"));
            result += bracketed(placeLogarithmBases(base, depth + 1)) + u"log";
            // A bare argument runs to the next sign on its level, so base 2 with "8+1" behind the
            // '^' gives "(2)log(8)+1". A bracketed one is left to the loop, which also rewrites
            // logarithms inside it.
            if (text.peek() != u'(') result += bracketed(placeLogarithmBases(takeLevelUntil(text, kSigns), depth + 1));
        }
    }
    return result;
}

/// The longest function name and one letter more, which no name is: a longer word is read no further.
constexpr std::size_t kLongestWordRead =
    std::ranges::max(kFunctionNames, {}, [](const FunctionName& function) { return function.name.size(); })
        .name.size() +
    1;

Text encodeNames(View source, View variables) {
    Text result;
    for (TextCursor text{source}; !text.atEnd();) {
        // The longest name has 12 letters, so 13 are read: a longer word then fails to match
        // instead of passing for the name it begins with.
        const View word = TextCursor{text.rest().substr(0, kLongestWordRead)}.takeWhileAnyOf(kNameLetters);
        const auto function = std::ranges::find(kFunctionNames, word, &FunctionName::name);
        if (function != std::end(kFunctionNames)) {
            result += function->code;
            text.skip(word.size());
        } else if (!word.empty()) {
            // A word that is no function is a product, of which one letter is taken per turn. With
            // the variable "x", "xsin(x)" gives x and then finds "sin". The position among the
            // variables sets the number: in "xy", the "y" is 52.
            const std::size_t index = variables.find(text.take());
            require(index != View::npos);
            result += variableCode(MString{kFirstFreeVariable + index});
        } else if (const char16_t unit = text.take(); unit == ExprVariableMark) {
            // A mark without digits is invalid; one that encodeVariableMarkup already bracketed
            // just gets a second pair.
            require(isAsciiDigit(text.peek()));
            result += variableCode(text.takeDigits());
        } else {
            result += unit;
        }
    }
    return result;
}

Text bracketExponents(View source, int depth = 0) {
    Text result;
    for (TextCursor text{source}; !text.atEnd();) {
        const char16_t unit = text.take();
        if (unit != kLogBaseMark) result += unit;
        if (unit != ExprPower) continue;

        // Only exponents inside exponents add depth, not those side by side: "2^3^2" becomes
        // "2^(3)^(2)" on one level.
        require(depth < kDeepestExponent);
        const TextCursor start = text;
        // An exponent may begin with one sign and one function, which is a single unit by now.
        // "2^-3+1" becomes "2^(-3)+1", and the exponent of "2^sin(x)" takes in the function's
        // whole group.
        if (text.isAtAnyOf(kSigns)) text.skip();
        if (text.isAtAnyOf(kFunctionLetters)) text.skip();
        if (text.peek() == u'(')
            takeGroup(text);
        else
            text.takeUntilAnyOf(kOperatorSet);
        result += bracketed(bracketExponents(text.since(start), depth + 1));
    }
    return result;
}

/// Drops grouping commas and a point that ends a number.
Text cleanNumbers(View source) {
    constexpr std::size_t kGroupLength = 3;
    Text result;
    // Stays set until a unit that belongs to no number, so "1.2.3" is refused while "1.2+3.4"
    // passes.
    bool pointSeen = false;
    for (TextCursor text{source}; !text.atEnd();) {
        const char16_t unit = text.take();
        // Only as many as are asked about, so that a long number is read once.
        const auto digitsAfter = [&](std::size_t most) {
            return TextCursor{text.rest().substr(0, most)}.takeDigits().size();
        };
        if (unit == u',') {
            // A comma needs a digit before it and three behind: "1,234" becomes "1234", and "1,23"
            // is invalid.
            require(isAsciiDigit(lastOf(result)) && digitsAfter(kGroupLength) == kGroupLength);
        } else if (unit == u'.') {
            // ".5" keeps its point, "5." loses it, and a point with no digit on either side is
            // invalid.
            const bool digitFollows = digitsAfter(1) > 0;
            require(!std::exchange(pointSeen, true) && (digitFollows || isAsciiDigit(lastOf(result))));
            if (digitFollows) result += unit;
        } else {
            pointSeen = pointSeen && isAsciiDigit(unit);
            result += unit;
        }
    }
    return result;
}

/// Each run of signs becomes one binary sign, a negation or nothing.
Text reduceSigns(View source) {
    Text result;
    for (TextCursor text{source}; !text.atEnd();) {
        result += text.takeUntilAnyOf(kSigns);
        const View signs = text.takeWhileAnyOf(kSigns);
        if (signs.empty()) break;

        const bool negative = std::ranges::count_if(signs, isMinus) % 2 != 0;
        // A sign is binary when an operand stands before it. The ')' needs its own test, as it
        // ends an operand although it is in kOperatorSet. So "2--3" becomes "2+3", a leading '+'
        // vanishes, and the minus in "2*-3" becomes a negation.
        const bool binary = !result.empty() && (result.back() == u')' || !isIn(kOperatorSet, result.back()));
        // Keeps the last minus as it was typed, be it a hyphen or U+2212.
        if (binary)
            result += negative ? signs[signs.find_last_not_of(u'+')] : u'+';
        else if (negative)
            result += ExprNegate;
    }
    return result;
}

/// "s^(2)(x)" becomes "(s(x))^(2)".
Text moveFunctionPowers(View source) {
    Text result;
    for (TextCursor text{source}; !text.atEnd();) {
        const char16_t unit = text.take();
        if (isIn(kPowerableLetters, unit) && text.accept(u"^")) {
            // bracketExponents has bracketed the exponent; the argument must bring brackets of its
            // own, as an encoded variable does. The exponent comes first in the text, so it is
            // taken first.
            const Text exponent = moveFunctionPowers(takeGroup(text));
            result += bracketed(unit + moveFunctionPowers(takeGroup(text))) + u"^" + exponent;
        } else {
            result += unit;
        }
    }
    return result;
}

bool endsOperand(char16_t unit) {
    return isAsciiDigit(unit) || unit == u')' || isIn(kConstants, unit);
}

bool startsOperand(char16_t unit) {
    return isIn(kNumberUnits, unit) || unit == u'(' || isIn(kConstants, unit) || isIn(kFunctionLetters, unit);
}

Text insertProducts(View source) {
    Text result;
    for (const char16_t unit : source) {
        // Keeps "12" from becoming "1*2". An inserted product ranks like a typed one, so "1/2x" is
        // (1/2)*x.
        const bool sameNumber = isAsciiDigit(lastOf(result)) && isIn(kNumberUnits, unit);
        if (endsOperand(lastOf(result)) && startsOperand(unit) && !sameNumber) result += ExprMultiply;
        result += unit;
    }
    return result;
}

bool isOperandUnit(char16_t unit) {
    return isAsciiDigit(unit) || unit == u'.' || unit == ExprVariableMark || isIn(kConstants, unit);
}

void checkSyntax(View infix) {
    require(!infix.empty());
    char16_t previous = 0;
    for (TextCursor text{infix}; !text.atEnd();) {
        const char16_t unit = text.take();
        const char16_t next = text.peek();
        require(isOperandUnit(unit) || isIn(kOperatorSet, unit));
        if (isIn(kBinaryOperators, unit)) require(endsOperand(previous) && (startsOperand(next) || next == ExprNegate));
        if (isIn(kFunctionLetters, unit)) require(next == u'(');
        if (unit == ExprNegate) require(startsOperand(next));
        if (unit == u'(') require(next != u')');
        previous = unit;
    }
}

int precedenceOf(char16_t code) {
    // The index is the rank, so functions get 5 and a power 6. As '(' ranks lowest, no operator
    // pops it. A power outranks the function waiting before it, which makes sin(x)^2 the sine of
    // x^2.
    constexpr View kLevels[] = {u"(", u"+-\u2212", u"*/m", u"i", u"L"};
    constexpr int kFunctionLevel = std::size(kLevels);
    for (int level = 0; level < kFunctionLevel; ++level)
        if (isIn(kLevels[level], code)) return level;
    return code == ExprPower ? kFunctionLevel + 1 : kFunctionLevel;
}

Text toPostfix(View infix) {
    Text result;
    Text operators;
    const auto popOperator = [&] {
        result += operators.back();
        operators.pop_back();
    };

    for (const char16_t unit : infix) {
        if (isOperandUnit(unit)) {
            result += unit;
        } else if (unit == u')') {
            while (!operators.empty() && operators.back() != u'(') popOperator();
            require(!operators.empty());
            operators.pop_back();
        } else {
            // Operators of equal rank are popped too, which groups from the left: "8-3-2"
            // subtracts 3 before the second minus is stacked. The separator is needed only behind
            // an operand, whose digits would otherwise join those of the next.
            if (unit != u'(') {
                while (!operators.empty() && precedenceOf(unit) <= precedenceOf(operators.back())) popOperator();
                if (isOperandUnit(lastOf(result))) result += ExprSeparator;
            }
            operators += unit;
            require(operators.size() <= kDeepestBracket);
        }
    }
    while (!operators.empty()) popOperator();
    return result;
}

/// A numeral of digits with at most one point, as most responses are, which the steps above give back as it is, less
/// a point that ends it: read once, so that a long one is not read over and over.
std::optional<Text> plainNumeralPostfix(View linear) {
    const std::size_t point = linear.find(u'.');
    const View whole = linear.substr(0, point);
    const View decimals = point == View::npos ? View{} : linear.substr(point + 1);
    const auto allDigits = [](View part) { return std::ranges::all_of(part, isAsciiDigit); };
    // An empty text and a lone point go on to the full steps, which refuse them.
    if (!allDigits(whole) || !allDigits(decimals) || (whole.empty() && decimals.empty())) return std::nullopt;
    return bracketed(decimals.empty() ? whole : linear);
}

Text compile(View linear, View variables) {
    if (std::optional<Text> numeral = plainNumeralPostfix(linear)) return *std::move(numeral);
    const Text encoded = encodeVariableMarkup(linear);
    TextCursor start{encoded};
    start.skipSpaces();
    // Only a leading sign of this kind is accepted. It is held back until the postfix text is
    // done, because checkSyntax would refuse it.
    const View plusMinus = start.accept(u"\u00B1") ? u"\u00B1" : u"";

    Text text = unifyPiAndBrackets(start.rest());
    // Mixed numbers are joined while blanks still exist, or "2 3/4" would read as 23/4. Logarithms
    // are placed next, while "log" is still a word.
    text = lowerWithoutBlanks(nameAbsoluteValues(joinMixedNumbers(text)));
    text = encodeNames(placeLogarithmBases(text), variables);
    text = cleanNumbers(bracketExponents(text));
    text = insertProducts(moveFunctionPowers(reduceSigns(text)));
    checkSyntax(text);
    return bracketed(toPostfix(text).append(plusMinus));
}

} // namespace

std::optional<MString> compileLinearExpression(MString text, std::u16string_view variables) {
    // Runs before anything is read, so the values it puts in are compiled like typed text. What it
    // throws is not caught here.
    applyExpressionTextHook(text);
    try {
        return compile(text, variables);
    } catch (const Invalid&) {
        return std::nullopt;
    }
}

MString unknownNameIn(const MString& text, std::u16string_view variables) {
    MString typed = convertMarkupToLinear(text);
    applyExpressionTextHook(typed);
    Text original{typed.view()};
    std::erase(original, u' ');
    const Text lower = lowerWithoutBlanks(original);
    // As the names are read when compiling: a whole word that is a function, else a variable letter or the "p" of pi
    // at a time.
    for (std::size_t at = 0; at < lower.size();) {
        const View word = TextCursor{View{lower}.substr(at)}.takeWhileAnyOf(kNameLetters);
        if (word.empty()) {
            ++at;
        } else if (std::ranges::find(kFunctionNames, word, &FunctionName::name) != std::end(kFunctionNames)) {
            at += word.size();
        } else if (isIn(variables, word.front())) {
            ++at;
        } else if (word.front() == u'p') {
            at += word.starts_with(u"pi") ? 2 : 1;
        } else {
            // The name starts at the first letter that is not known: "2xFoo" with the variable "x"
            // gives "Foo".
            return MString{View{original}.substr(at, word.size())};
        }
    }
    return {};
}

std::optional<MString> expressionToEquation(const MString& text, std::u16string_view variables) {
    return compileLinearExpression(convertMarkupToLinear(text), variables);
}

} // namespace quillet
