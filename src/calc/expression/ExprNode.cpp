#include "calc/expression/ExprNode.h"

#include "calc/expression/DecimalTolerance.h"
#include "calc/expression/ExprMath.h"
#include "calc/expression/ExpressionHook.h"
#include "calc/expression/ValueFormat.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <utility>
#include <vector>

namespace quillet {
namespace {

using PrintMode = ExprNode::PrintMode;

std::uint16_t mathStatus = 0;
double exprVariableValue = 0;

double fail(ExprStatus status) {
    mathStatus |= status;
    return 0;
}

double orRangeError(std::optional<double> result) {
    return result ? exprCheckResult(*result) : fail(ExprRangeError);
}

enum class Curve { Broken, AsOperand };

struct Function {
    ExprCode code;
    const char* name;
    Curve curve;
    bool (*isDefinedAt)(double) = [](double) { return true; };
};

constexpr Function kFunctions[] = {
    {ExprAbs, "abs", Curve::AsOperand},
    {ExprFactor, "factor", Curve::AsOperand},
    {ExprFactorial, "!", Curve::Broken, [](double x) { return x >= 0 && isDecimalWhole(x); }},
    {ExprLn, "ln", Curve::Broken, [](double x) { return x > 0; }},
    {ExprNegate, "-", Curve::AsOperand},
    {ExprReciprocal, "1/", Curve::Broken},
    {ExprSqrt, "sqrt", Curve::AsOperand, [](double x) { return x >= 0; }},
    {ExprTrunc, "trunc", Curve::AsOperand},
    {ExprZeros, "zeros", Curve::AsOperand},
    {ExprSin, "sin", Curve::AsOperand},
    {ExprCos, "cos", Curve::AsOperand},
    {ExprTan, "tan", Curve::Broken},
    {ExprCot, "cot", Curve::Broken, [](double x) { return std::tan(x) != 0; }},
    {ExprSec, "sec", Curve::Broken},
    {ExprCsc, "csc", Curve::Broken, [](double x) { return std::sin(x) != 0; }},
    {ExprAsin, "asin", Curve::Broken, [](double x) { return std::abs(x) <= 1; }},
    {ExprAcos, "acos", Curve::Broken, [](double x) { return std::abs(x) <= 1; }},
    {ExprAtan, "atan", Curve::AsOperand},
    {ExprAcot, "acot", Curve::AsOperand},
    {ExprAsec, "asec", Curve::AsOperand, [](double x) { return std::abs(x) >= 1; }},
    {ExprAcsc, "acsc", Curve::Broken, [](double x) { return std::abs(x) >= 1; }},
    {ExprSinh, "sinh", Curve::AsOperand},
    {ExprCosh, "cosh", Curve::AsOperand},
    {ExprTanh, "tanh", Curve::AsOperand},
    {ExprCoth, "coth", Curve::Broken},
    {ExprSech, "sech", Curve::AsOperand},
    {ExprCsch, "csch", Curve::Broken, [](double x) { return x != 0; }},
    {ExprAsinh, "asinh", Curve::AsOperand},
    {ExprAcosh, "acosh", Curve::AsOperand, [](double x) { return x >= 1; }},
    {ExprAtanh, "atanh", Curve::Broken, [](double x) { return std::abs(x) <= 1; }},
    {ExprAcoth, "acoth", Curve::Broken, [](double x) { return std::abs(x) > 1; }},
    {ExprAsech, "asech", Curve::Broken, [](double x) { return x >= 0 && x <= 1; }},
    {ExprAcsch, "acsch", Curve::Broken, [](double x) { return x != 0; }},
};

constexpr ExprCode kOperators[] = {ExprAdd,     ExprSubtract, ExprMultiply, ExprDivide, ExprPower,
                                   ExprLogBase, ExprMod,      ExprGcf,      ExprSigDig, ExprRound};

const Function* findFunction(char16_t code) {
    const auto function = std::ranges::find(kFunctions, code, &Function::code);
    return function == std::end(kFunctions) ? nullptr : function;
}

MString fractionMarkup(const MString& numerator, const MString& denominator) {
    return MString::concat("\\f\\o", numerator, "\\x", denominator, "\\x\\f");
}

class ExprFunction final : public ExprNode {
public:
    ExprFunction(const Function& function, ExprTree operand) : ExprNode(std::move(operand)), function_(function) {}

    double evaluate() const override {
        const double x = firstOperand()->evaluate();
        if (!function_.isDefinedAt(x)) return fail(ExprDomainError);
        if (opcode() == ExprFactorial) return orRangeError(exprFactorial(x));
        if (opcode() == ExprFactor) return orRangeError(largestSquareFactor(x));
        return exprCheckResult(findMathFunction(opcode())(x));
    }

    MString print(PrintMode mode) const override {
        const MString x = firstOperand()->print(mode);
        const MString name = function_.name;
        if (opcode() == ExprFactorial) return x + name;
        if (opcode() == ExprNegate) return name + x;
        if (mode == PrintMode::Display && opcode() == ExprReciprocal) return fractionMarkup("1", x);
        if (mode == PrintMode::Display && opcode() == ExprSqrt)
            return MString::concat("\\s\\o", stripParentheses(x), "\\s");
        return name + parenthesize(x);
    }

    bool isContinuous() const override { return function_.curve == Curve::AsOperand && firstOperand()->isContinuous(); }
    char16_t opcode() const override { return function_.code; }

private:
    const Function& function_;
};

double divide(double dividend, double divisor) {
    return divisor == 0 ? fail(ExprDomainError) : exprCheckResult(dividend / divisor);
}

double power(double base, double exponent) {
    if (base < 0) exponent = snapToWhole(exponent);
    if ((base == 0 && exponent < 0) || (base < 0 && !isWholeNumber(exponent))) return fail(ExprDomainError);
    return exprCheckResult(std::pow(base, exponent));
}

/// With an odd denominator in lowest terms, a negative base has a real root.
double fractionalPower(double base, double numerator, double denominator) {
    if (numerator == truncateToLong(numerator) && denominator == truncateToLong(denominator)) {
        const double factor = greatestCommonFactor(numerator, denominator);
        if (std::fmod(denominator / factor, 2) != 0) {
            const double root = power(std::abs(base), factor / denominator);
            return power(base < 0 ? -root : root, numerator / factor);
        }
    }
    return power(base, divide(numerator, denominator));
}

double significantDigits(double x, double digits) {
    return x == 0 ? 0 : roundDecimalToPowerOfTen(x, decimalExponent(x) - truncateToShort(digits) + 1);
}

class ExprOperator final : public ExprNode {
public:
    static bool keepsRightFirst(char16_t code) { return code == ExprAdd || code == ExprLogBase; }

    ExprOperator(char16_t code, ExprTree first, ExprTree second)
        : ExprNode(std::move(first), std::move(second)), code_(code) {}

    double evaluate() const override {
        const double l = left().evaluate();
        if (code_ == ExprPower && right().opcode() == ExprDivide)
            return fractionalPower(l, right().firstOperand()->evaluate(), right().secondOperand()->evaluate());

        const double r = right().evaluate();
        switch (code_) {
        case ExprAdd: return exprCheckResult(cancelResidue(l + r, l, r));
        case ExprSubtract: return exprCheckResult(cancelResidue(l - r, l, r));
        case ExprMultiply: return exprCheckResult(l * r);
        case ExprDivide: return divide(l, r);
        case ExprPower: return power(l, r);
        case ExprLogBase: return l > 0 && r > 0 ? exprCheckResult(std::log(r) / std::log(l)) : fail(ExprDomainError);
        case ExprMod: return exprCheckResult(remainderOf(l, r));
        case ExprGcf: return greatestCommonFactor(l, r);
        case ExprSigDig: return exprCheckResult(significantDigits(l, r));
        default: return orRangeError(roundToPlaces(l, r));
        }
    }

    MString print(PrintMode mode) const override {
        const MString l = left().print(mode);
        const MString r = right().print(mode);
        return mode == PrintMode::Display ? displayText(l, r) : calculationText(l, r);
    }

    bool isContinuous() const override {
        switch (code_) {
        case ExprAdd:
        case ExprSubtract:
        case ExprMultiply: return left().isContinuous() && right().isContinuous();
        case ExprGcf:
        case ExprSigDig:
        case ExprRound: return left().isContinuous();
        default: return false;
        }
    }

    char16_t opcode() const override { return code_; }

private:
    const ExprNode& left() const { return *(keepsRightFirst(code_) ? secondOperand() : firstOperand()); }
    const ExprNode& right() const { return *(keepsRightFirst(code_) ? firstOperand() : secondOperand()); }

    MString calculationText(const MString& l, const MString& r) const {
        switch (code_) {
        case ExprLogBase: return MString::concat("(log", parenthesize(r), " / log", parenthesize(l), ")");
        case ExprMod: return MString::concat("mod(", parenthesize(l), ",", parenthesize(r), ")");
        // Exported files carry this spelling.
        case ExprGcf: return MString::concat("gfc(", parenthesize(l), ",", parenthesize(r), ")");
        case ExprSigDig: return MString::concat("sigdig:", r, parenthesize(l));
        case ExprRound: return r == u"0" ? "round" + parenthesize(l) : MString::concat("round(", l, ", -", r, ")");
        default: return MString::concat("(", l, " ", code_, " ", r, ")");
        }
    }

    MString displayText(const MString& l, const MString& r) const {
        switch (code_) {
        case ExprDivide: return fractionMarkup(stripParentheses(l), stripParentheses(r));
        case ExprPower: return MString::concat("(\\~\\o^\\o", l, "\\x", r, "\\x\\~)");
        case ExprLogBase: return MString::concat("(\\~\\ov\\o log\\x", l, "\\x\\~ ", parenthesize(r), ")");
        case ExprMod: return MString::concat("(", l, " mod ", r, ")");
        case ExprGcf: return MString::concat("gcf(", l, ";", r, ")");
        case ExprSigDig: return MString::concat("sigdig(", l, ";", r, ")");
        case ExprRound: return MString::concat("round(", l, "; ", r, ")");
        default: return calculationText(l, r);
        }
    }

    char16_t code_;
};

MString printTest(const ExprNode& test, const MString& symbol, PrintMode mode) {
    return MString::concat("(", test.firstOperand()->print(mode), symbol, test.secondOperand()->print(mode), ")");
}

} // namespace

std::uint16_t exprMathStatus() {
    return mathStatus;
}

void clearExprMathStatus() {
    mathStatus = 0;
    errno = 0;
}

double exprCheckResult(double value) {
    if (errno == EDOM) mathStatus |= ExprDomainError;
    if (errno == ERANGE) mathStatus |= ExprRangeError;
    if (std::isinf(value)) mathStatus |= value > 0 ? ExprPlusInfinity : ExprMinusInfinity;
    return std::isnan(value) ? fail(ExprDomainError) : value;
}

void setExprVariableValue(double value) {
    exprVariableValue = value;
}

MString ExprConstant::print(PrintMode mode) const {
    return formatCalcValue(value_, {.groupDigits = mode == PrintMode::Display});
}

double ExprVariable::evaluate() const {
    return exprVariableValue != 0 ? exprVariableValue : hookedVariableValue(number_).value_or(0);
}

MString ExprVariable::print(PrintMode) const {
    return "v" + MString{number_};
}

namespace {

/// Variables are numbered from 1 to this.
constexpr std::int32_t kLastVariableNumber = 50;

constexpr std::pair<char16_t, const char*> kStatisticNames[] = {
    {u'1', "mean"}, {u'2', "mode"}, {u'3', "modecount"}, {u'4', "median"}, {u'5', "stdev"},
};

} // namespace

double ExprRangeStatistic::evaluate() const {
    const std::int32_t first = std::max(first_, 1);
    const std::int32_t last = std::min(last_, kLastVariableNumber);
    std::vector<double> values;
    for (std::int32_t number = first; number <= last; ++number) {
        if (exprVariableValue != 0)
            values.push_back(exprVariableValue);
        else if (const auto value = hookedVariableValue(number))
            values.push_back(*value);
    }
    const auto result =
        exprStatistic(statistic_, std::move(values), static_cast<std::size_t>(std::max(last - first + 1, 0)));
    return result ? exprCheckResult(*result) : fail(ExprDomainError);
}

MString ExprRangeStatistic::print(PrintMode mode) const {
    const auto named = std::ranges::find(kStatisticNames, statistic_, &std::pair<char16_t, const char*>::first);
    MString text = named == std::end(kStatisticNames) ? "sum" : named->second;
    const MString separator = mode == PrintMode::Display ? ", " : ",";
    text += "(";
    for (std::int32_t number = std::max(first_, 1); number <= std::min(last_, kLastVariableNumber); ++number)
        text += MString::concat(number > std::max(first_, 1) ? separator : MString(), "v", MString{number});
    return text + ")";
}

double ExprConditional::evaluate() const {
    return (condition_->evaluate() != 0 ? firstOperand() : secondOperand())->evaluate();
}

MString ExprConditional::print(PrintMode mode) const {
    const MString condition = condition_->print(mode);
    const MString thenText = firstOperand()->print(mode);
    const MString elseText = secondOperand()->print(mode);
    if (mode == PrintMode::Display) return MString::concat("if ", condition, " then ", thenText, " else ", elseText);
    return MString::concat("ifthenelse(", condition, ",", thenText, ",", elseText, ")");
}

double ExprComparison::evaluate() const {
    return relationHolds(kind_, firstOperand()->evaluate(), secondOperand()->evaluate());
}

MString ExprComparison::print(PrintMode mode) const {
    return printTest(*this, comparisonText(kind_), mode);
}

double ExprConnective::evaluate() const {
    const double left = firstOperand()->evaluate();
    const double right = secondOperand()->evaluate();
    switch (kind_) {
    case Connective::And: return left != 0 && right != 0;
    case Connective::Or: return left != 0 || right != 0;
    case Connective::ExclusiveOr: return left != right;
    }
    return 0;
}

MString ExprConnective::print(PrintMode mode) const {
    return printTest(*this, MString{opcode()}, mode);
}

int operandCount(char16_t code) {
    if (findFunction(code)) return 1;
    return std::ranges::count(kOperators, code) > 0 ? 2 : 0;
}

ExprTree makeExprFunction(char16_t code, ExprTree operand) {
    return std::make_unique<ExprFunction>(*findFunction(code), std::move(operand));
}

ExprTree makeExprOperator(char16_t code, ExprTree left, ExprTree right) {
    if (ExprOperator::keepsRightFirst(code)) std::swap(left, right);
    return std::make_unique<ExprOperator>(code, std::move(left), std::move(right));
}

bool isFullyParenthesized(const MString& text) {
    if (text[0] != u'(') return false;
    int depth = 0;
    for (int i = 0; i < text.length(); ++i) {
        depth += (text[i] == u'(') - (text[i] == u')');
        if (depth == 0) return i == text.length() - 1;
    }
    return false;
}

MString parenthesize(const MString& text) {
    return isFullyParenthesized(text) ? text : MString::concat("(", text, ")");
}

MString stripParentheses(const MString& text) {
    return isFullyParenthesized(text) ? text.substring(1, text.length() - 2) : text;
}

} // namespace quillet
