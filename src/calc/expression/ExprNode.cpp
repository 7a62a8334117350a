/*
 * Evaluates, approximates and prints the nodes of an expression tree. A call at the root descends
 * through the operands: `evaluate` looks up exact formulas by code, `approximate` works in doubles
 * for plots and falls back to the exact value where it has no formula of its own, and `print`
 * builds text from the texts of the operands. The nodes share two file-wide variables, the status
 * bits and the value that stands in for variables. An error does not stop a calculation but sets a
 * bit and counts as 0, so a caller clears the status before evaluating and reads it afterwards.
 */
#include "calc/expression/ExprNode.h"

#include "calc/expression/CalcFunctions.h"
#include "calc/expression/ExpressionHook.h"
#include "calc/expression/PlotMath.h"
#include "calc/expression/ValueFormat.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace quillet {
namespace {

using PrintMode = ExprNode::PrintMode;

// Evaluating only adds bits, so a failure deep in a tree can still be seen once the whole has been
// computed.
std::uint16_t mathStatus = 0;
double exprVariableValue = 0;

Number fail(ExprStatus status) {
    mathStatus |= status;
    return Number{};
}

// Turns a formula's missing result into 0 with a domain error, so that the nodes above still have
// a number to work with.
Number orFail(const std::optional<Number>& result) {
    return result ? *result : fail(ExprDomainError);
}

// `Broken` rules out a connected curve whatever the operand is; `AsOperand` leaves the answer to
// the operand.
enum class Curve { Broken, AsOperand };

struct Function {
    ExprCode code;
    const char* name;
    Curve curve;
};

/// Where it has no value a function or operator counts as 0 with a domain error (see `findCalcFunction`).
constexpr Function kFunctions[] = {
    {ExprAbs, "abs", Curve::AsOperand},     {ExprFactor, "factor", Curve::AsOperand},
    {ExprFactorial, "!", Curve::Broken},    {ExprLn, "ln", Curve::Broken},
    {ExprNegate, "-", Curve::AsOperand},    {ExprReciprocal, "1/", Curve::Broken},
    {ExprSqrt, "sqrt", Curve::AsOperand},   {ExprTrunc, "trunc", Curve::AsOperand},
    {ExprZeros, "zeros", Curve::AsOperand}, {ExprSin, "sin", Curve::AsOperand},
    {ExprCos, "cos", Curve::AsOperand},     {ExprTan, "tan", Curve::Broken},
    {ExprCot, "cot", Curve::Broken},        {ExprSec, "sec", Curve::Broken},
    {ExprCsc, "csc", Curve::Broken},        {ExprAsin, "asin", Curve::Broken},
    {ExprAcos, "acos", Curve::Broken},      {ExprAtan, "atan", Curve::AsOperand},
    {ExprAcot, "acot", Curve::AsOperand},   {ExprAsec, "asec", Curve::AsOperand},
    {ExprAcsc, "acsc", Curve::Broken},      {ExprSinh, "sinh", Curve::AsOperand},
    {ExprCosh, "cosh", Curve::AsOperand},   {ExprTanh, "tanh", Curve::AsOperand},
    {ExprCoth, "coth", Curve::Broken},      {ExprSech, "sech", Curve::AsOperand},
    {ExprCsch, "csch", Curve::Broken},      {ExprAsinh, "asinh", Curve::AsOperand},
    {ExprAcosh, "acosh", Curve::AsOperand}, {ExprAtanh, "atanh", Curve::Broken},
    {ExprAcoth, "acoth", Curve::Broken},    {ExprAsech, "asech", Curve::Broken},
    {ExprAcsch, "acsch", Curve::Broken},
};

// The pointer leads into a static table, so a node can keep a reference to the entry for its whole
// life.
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

    // The formula is called untested, so each code in `kFunctions` needs a row in the table behind
    // `findCalcFunction`.
    Number evaluate() const override { return orFail(findCalcFunction(opcode())(firstOperand()->evaluate())); }

    double approximate() const override {
        const PlotFunction function = findPlotFunction(opcode());
        // Without a plot formula the whole subtree is evaluated again in exact numbers, not just
        // this node.
        return function ? function(firstOperand()->approximate()) : evaluate().toDouble();
    }

    MString print(PrintMode mode) const override {
        const MString x = firstOperand()->print(mode);
        const MString name = function_.name;
        if (opcode() == ExprFactorial) return x + name;
        if (opcode() == ExprNegate) return name + x;
        if (mode == PrintMode::Display && opcode() == ExprReciprocal) return fractionMarkup("1", x);
        if (mode == PrintMode::Display && opcode() == ExprSqrt)
            return MString::concat("\\s\\o", stripParentheses(x), "\\s");
        // Parentheses are added only when the operand does not bring its own: v1 gives "sin(v1)",
        // and "(v1 + 2)" gives "sin(v1 + 2)".
        return name + parenthesize(x);
    }

    bool isContinuous() const override { return function_.curve == Curve::AsOperand && firstOperand()->isContinuous(); }
    char16_t opcode() const override { return function_.code; }

private:
    const Function& function_;
};

// The constructor takes operands in stored order, which for a sum and a logarithm is the reverse
// of the written one. `makeExprOperator` swaps them and `left` and `right` undo it, so the methods
// reach their own operands through these two.
class ExprOperator final : public ExprNode {
public:
    static bool keepsRightFirst(char16_t code) { return code == ExprAdd || code == ExprLogBase; }

    ExprOperator(char16_t code, ExprTree first, ExprTree second)
        : ExprNode(std::move(first), std::move(second)), code_(code) {}

    Number evaluate() const override { return orFail(findCalcOperation(code_)(left().evaluate(), right().evaluate())); }

    double approximate() const override {
        // An exponent that is a quotient hands over its two parts, because a ratio such as 1/3 has
        // no exact double. A division is stored as written, so its first operand is the dividend.
        if (code_ == ExprPower && right().opcode() == ExprDivide)
            return plotPower(left().approximate(), right().firstOperand()->approximate(),
                             right().secondOperand()->approximate());
        switch (code_) {
        case ExprAdd: return left().approximate() + right().approximate();
        case ExprSubtract: return left().approximate() - right().approximate();
        case ExprMultiply: return left().approximate() * right().approximate();
        case ExprDivide: {
            const double divisor = right().approximate();
            // Dividing doubles by zero could give an infinity; NaN marks the point as having no
            // value.
            return divisor == 0 ? std::numeric_limits<double>::quiet_NaN() : left().approximate() / divisor;
        }
        case ExprPower: return plotPower(left().approximate(), right().approximate());
        case ExprLogBase: {
            const double base = left().approximate();
            const double x = right().approximate();
            return base > 0 && x > 0 ? std::log(x) / std::log(base) : std::numeric_limits<double>::quiet_NaN();
        }
        // The modulo, the common factor and both kinds of rounding end here, with their operands
        // evaluated exactly too.
        default: return evaluate().toDouble();
        }
    }

    MString print(PrintMode mode) const override {
        const MString l = left().print(mode);
        const MString r = right().print(mode);
        return mode == PrintMode::Display ? displayText(l, r) : calculationText(l, r);
    }

    // A common factor and the roundings follow the left operand alone. Quotients, powers,
    // logarithms and the modulo are never drawn as one connected curve.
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
        // The left operand is the base, so the logarithm of 8 to the base 2 reads "(log(8) /
        // log(2))".
        case ExprLogBase: return MString::concat("(log", parenthesize(r), " / log", parenthesize(l), ")");
        case ExprMod: return MString::concat("mod(", parenthesize(l), ",", parenthesize(r), ")");
        // Exported files carry this spelling.
        case ExprGcf: return MString::concat("gfc(", parenthesize(l), ",", parenthesize(r), ")");
        case ExprSigDig: return MString::concat("sigdig:", r, parenthesize(l));
        // The places are written with a minus sign: v1 to 2 places gives "round(v1, -2)", while 0
        // places give "round(v1)".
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
        // Sums, differences and products have the same form in both modes; their operands were
        // already printed for display.
        default: return calculationText(l, r);
        }
    }

    char16_t code_;
};

// Reads the operands in stored order, which for comparisons and connectives is the written one.
MString printTest(const ExprNode& test, const MString& symbol, PrintMode mode) {
    return MString::concat("(", test.firstOperand()->print(mode), symbol, test.secondOperand()->print(mode), ")");
}

} // namespace

std::uint16_t exprMathStatus() {
    return mathStatus;
}

void clearExprMathStatus() {
    mathStatus = 0;
    // Library functions set errno but do not reset it to 0, so an old error would be charged to
    // the next value that `exprCheckResult` sees.
    errno = 0;
}

// An infinity sets the bit of its sign and is returned unchanged, while a NaN becomes 0 with a
// domain error. As errno is read here, nothing that may set it should run between evaluating the
// tree and this call.
double exprCheckResult(double value) {
    if (errno == EDOM) mathStatus |= ExprDomainError;
    if (errno == ERANGE) mathStatus |= ExprRangeError;
    if (std::isinf(value)) mathStatus |= value > 0 ? ExprPlusInfinity : ExprMinusInfinity;
    if (!std::isnan(value)) return value;
    fail(ExprDomainError);
    return 0;
}

void setExprVariableValue(double value) {
    exprVariableValue = value;
}

MString ExprConstant::print(PrintMode mode) const {
    return formatCalcValue(value_, {.groupDigits = mode == PrintMode::Display});
}

Number ExprVariable::evaluate() const {
    if (exprVariableValue != 0) return Number::ofDouble(exprVariableValue);
    // A variable without a value counts as 0 and sets no status bit.
    return hookedVariableValue(number_).value_or(Number{});
}

MString ExprVariable::print(PrintMode) const {
    return "v" + MString{number_};
}

namespace {

/// Variables are numbered from 1 to this.
constexpr std::int32_t kLastVariableNumber = 50;

// The units must agree with those of `calcStatistic`. One that is not listed prints as "sum",
// which is also what is computed for it.
constexpr std::pair<char16_t, const char*> kStatisticNames[] = {
    {u'1', "mean"}, {u'2', "mode"}, {u'3', "modecount"}, {u'4', "median"}, {u'5', "stdev"},
};

} // namespace

double ExprVariable::approximate() const {
    if (exprVariableValue != 0) return exprVariableValue;
    const auto value = hookedVariableValue(number_);
    return value ? value->toDouble() : 0;
}

Number ExprRangeStatistic::evaluate() const {
    // The range is cut to the numbers that variables can have, so (0,3) covers 1 to 3.
    const std::int32_t first = std::max(first_, 1);
    const std::int32_t last = std::min(last_, kLastVariableNumber);
    std::vector<Number> values;
    for (std::int32_t number = first; number <= last; ++number) {
        if (exprVariableValue != 0)
            values.push_back(Number::ofDouble(exprVariableValue));
        else if (auto value = hookedVariableValue(number))
            values.push_back(std::move(*value));
    }
    // A reversed range such as (5,3) has no values, and its size of -1 is raised to 0 before the
    // cast, which would make it a huge unsigned number. Its sum is 0; its mean is a domain error.
    return orFail(
        calcStatistic(statistic_, std::move(values), static_cast<std::size_t>(std::max(last - first + 1, 0))));
}

MString ExprRangeStatistic::print(PrintMode mode) const {
    const auto named = std::ranges::find(kStatisticNames, statistic_, &std::pair<char16_t, const char*>::first);
    MString text = named == std::end(kStatisticNames) ? "sum" : named->second;
    const MString separator = mode == PrintMode::Display ? ", " : ",";
    text += "(";
    // Keeps to the same limits as `evaluate`, so a mean over (0,3) prints as "mean(v1,v2,v3)" in a
    // calculation.
    for (std::int32_t number = std::max(first_, 1); number <= std::min(last_, kLastVariableNumber); ++number)
        text += MString::concat(number > std::max(first_, 1) ? separator : MString(), "v", MString{number});
    return text + ")";
}

Number ExprConditional::evaluate() const {
    // The branch that is not taken can set no status bit: with v1 at 0, a conditional that selects
    // 0 over 1/v1 raises no domain error.
    return (condition_->evaluate().isZero() ? secondOperand() : firstOperand())->evaluate();
}

double ExprConditional::approximate() const {
    return (condition_->approximate() != 0 ? firstOperand() : secondOperand())->approximate();
}

MString ExprConditional::print(PrintMode mode) const {
    const MString condition = condition_->print(mode);
    const MString thenText = firstOperand()->print(mode);
    const MString elseText = secondOperand()->print(mode);
    if (mode == PrintMode::Display) return MString::concat("if ", condition, " then ", thenText, " else ", elseText);
    return MString::concat("ifthenelse(", condition, ",", thenText, ",", elseText, ")");
}

// The truth is given as the number 1 or 0, so a comparison can serve as a condition or as an
// operand.
Number ExprComparison::evaluate() const {
    return relationHolds(kind_, firstOperand()->evaluate(), secondOperand()->evaluate()) ? 1 : 0;
}

double ExprComparison::approximate() const {
    return relationHolds(kind_, firstOperand()->approximate(), secondOperand()->approximate()) ? 1 : 0;
}

MString ExprComparison::print(PrintMode mode) const {
    return printTest(*this, comparisonText(kind_), mode);
}

Number ExprConnective::evaluate() const {
    // Both operands are evaluated before the kind is looked at, so an error on the right sets its
    // bit even where the left one already settles an `And` or an `Or`.
    const Number left = firstOperand()->evaluate();
    const Number right = secondOperand()->evaluate();
    switch (kind_) {
    case Connective::And: return !left.isZero() && !right.isZero() ? 1 : 0;
    case Connective::Or: return !left.isZero() || !right.isZero() ? 1 : 0;
    case Connective::ExclusiveOr: return left != right ? 1 : 0;
    }
    return 0;
}

double ExprConnective::approximate() const {
    const double left = firstOperand()->approximate();
    const double right = secondOperand()->approximate();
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
    return findCalcOperation(code) ? 2 : 0;
}

// The table entry is used untested, so `operandCount` must give 1 for the code.
ExprTree makeExprFunction(char16_t code, ExprTree operand) {
    return std::make_unique<ExprFunction>(*findFunction(code), std::move(operand));
}

// Takes the operands as written. For 1 + 2 the swap stores the 2 first, and `left` finds the 1
// again. `operandCount` must give 2 for the code, as evaluating calls its formula untested.
ExprTree makeExprOperator(char16_t code, ExprTree left, ExprTree right) {
    if (ExprOperator::keepsRightFirst(code)) std::swap(left, right);
    return std::make_unique<ExprOperator>(code, std::move(left), std::move(right));
}

// The answer falls where the depth first returns to 0: "(a + b)" gets there at its last unit, "(a)
// + (b)" already at index 2. A parenthesis that never closes gives false.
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

// Takes off one pair only, so "((a))" becomes "(a)".
MString stripParentheses(const MString& text) {
    return isFullyParenthesized(text) ? text.substring(1, text.length() - 2) : text;
}

} // namespace quillet
