#include "calc/expression/ExprParser.h"
#include "calc/formula/Formula.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace quillet {
namespace {

using Value = std::optional<Number>;

/// A key: the formula engine computes a calculation statement; a value it cannot have rejects the draw.
Value keyOf(const MString& postfix) {
    const CalcQuietScope quiet;
    CalcEngine engine;
    CalcListener nobody;
    calculateCalcValues(nobody, MString::concat("\\v9(", postfix, ")"), engine);
    if (engine.errorFlags != 0) return std::nullopt;
    return calcFindValue(engine, 9)->current;
}

/// An answer check: the tree's exact value, undefined once anything is flagged.
Value checkedValueOf(const ExprNode& tree) {
    clearExprMathStatus();
    Number value = tree.evaluate();
    return exprMathStatus() == 0 ? Value{std::move(value)} : std::nullopt;
}

/// A point of a plot: the tree in doubles, undefined where it is not finite or anything is flagged.
std::optional<double> plottedValueOf(const ExprNode& tree) {
    clearExprMathStatus();
    const double value = tree.approximate();
    return exprMathStatus() == 0 && std::isfinite(value) ? std::optional{value} : std::nullopt;
}

std::string text(const Value& value) {
    return value ? std::to_string(value->toDouble()) : "none";
}

/// Whether keys, answer checks and plots give one value for the calculation, the plot within what doubles hold.
void expectOneValue(const MString& postfix) {
    SCOPED_TRACE(postfix.toUtf8());
    const ExprTree tree = parseExpression(postfix);
    ASSERT_TRUE(tree);
    const Value key = keyOf(postfix);
    const Value checked = checkedValueOf(*tree);
    EXPECT_EQ(key, checked) << "key " << text(key) << ", answer check " << text(checked);
    const auto plotted = plottedValueOf(*tree);
    // A key beyond the doubles, as 171!, is no point of a plot.
    const bool plottable = key && std::isfinite(key->toDouble());
    ASSERT_EQ(plottable, plotted.has_value()) << "key " << text(key);
    if (plottable) {
        EXPECT_NEAR(*plotted, key->toDouble(), 1e-9 * std::max(1.0, std::abs(key->toDouble())));
    }
}

constexpr const char16_t* kOperands[] = {u"0",   u"1",    u"1i",        u"0.5", u"0.5i",       u"2",
                                         u"3.7", u"2.5i", u"0.7 0.1 /", u"2 D", u"\u03C0 6 /", u"\u212F"};

constexpr ExprCode kFunctions[] = {
    ExprAbs,   ExprFactor, ExprFactorial, ExprLn,    ExprNegate, ExprReciprocal, ExprSqrt, ExprTrunc, ExprZeros,
    ExprSin,   ExprCos,    ExprTan,       ExprCot,   ExprSec,    ExprCsc,        ExprAsin, ExprAcos,  ExprAtan,
    ExprAcot,  ExprAsec,   ExprAcsc,      ExprSinh,  ExprCosh,   ExprTanh,       ExprCoth, ExprSech,  ExprCsch,
    ExprAsinh, ExprAcosh,  ExprAtanh,     ExprAcoth, ExprAsech,  ExprAcsch,
};

constexpr ExprCode kOperators[] = {ExprAdd,     ExprSubtract, ExprMultiply, ExprDivide, ExprPower,
                                   ExprLogBase, ExprMod,      ExprGcf,      ExprSigDig, ExprRound};

constexpr std::pair<const char*, const char*> kOperandPairs[] = {
    {"7.5", "2"},  {"2.5", "5"},    {"8.4", "4"},     {"8", "0"},        {"0", "6"},       {"2i", "0.5"},
    {"2", "0.5i"}, {"8i", "1 3 /"}, {"2.345", "1.5"}, {"9.99996i", "4"}, {"1.005", "400"}, {"2 D", "2 D"},
};

TEST(OneArithmeticTest, KeysAnswerChecksAndPlotsComputeEveryOperationAlike) {
    for (const ExprCode code : kFunctions)
        for (const char16_t* operand : kOperands) expectOneValue(MString::concat(MString{operand}, " ", code));
    for (const ExprCode code : kOperators)
        for (const auto& [left, right] : kOperandPairs) expectOneValue(MString::concat(left, " ", right, " ", code));
}

// Where the key and the check once differed, the key's rule holds for both: the ceiling of the places, the common
// factor of numbers that are not whole, and the factorial of the number truncated.
TEST(OneArithmeticTest, TheOperationsOnceComputedTwiceFollowTheKeys) {
    const std::pair<const char*, Value> cases[] = {
        {"2.345 1.5 d", Number::fraction(235, 100)},
        {"2.345 0.5i d", 2},
        {"1.005 308 d", Number::fraction(201, 200)},
        {"1.005 308.5 d", std::nullopt},
        {"2.5 5 g", Number::fraction(5, 2)},
        {"8.4 4 g", Number::fraction(2, 5)},
        {"0 6 g", 1},
        {"2.5 !", 2},
        {"0.5i !", 1},
        {"1i !", std::nullopt},
        {"170.9 !", *Number{170}.factorial()},
        {"171 !", *Number{171}.factorial()},
        {"5911 !", std::nullopt},
        // Approximations a hair either side of the first number without a factorial, and one far beyond it.
        {"5911 2 D 1 - 100 ^ - !", *Number{5910}.factorial()},
        {"5911 2 D 1 - 100 ^ + !", std::nullopt},
        {"2 y y y y !", std::nullopt},
    };
    for (const auto& [postfix, value] : cases) {
        EXPECT_EQ(keyOf(postfix), value) << postfix;
        expectOneValue(postfix);
    }
}

} // namespace
} // namespace quillet
