/*
 * Follows an expression from typed text to its result: the compiler writes postfix text, the
 * parser turns that into a tree, and the tree is evaluated, approximated or printed. Variable
 * values and math errors do not travel through the tree's arguments. They come from
 * setExprVariableValue or from the hook in scope, and errors are read from exprMathStatus. A value
 * must therefore be set, and the status cleared, before an evaluation whose outcome is to be
 * checked.
 */
#include "calc/expression/ExprParser.h"
#include "calc/expression/ExpressionCompiler.h"
#include "calc/expression/ExpressionHook.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace quillet {
namespace {

using std::numbers::pi;

// A text that makes no tree yields NaN, which fails any comparison with an expected number. The
// status is cleared right before evaluating, so a caller that reads exprMathStatus() next learns
// about this evaluation alone.
double valueOf(const MString& postfix, double x = 0) {
    const ExprTree tree = parseExpression(postfix);
    if (!tree) return NAN;
    setExprVariableValue(x);
    clearExprMathStatus();
    return tree->evaluate().toDouble();
}

TEST(ExpressionCompilerTest, WritesTheStoredPostfixForm) {
    EXPECT_EQ(compileLinearExpression("2+3"), "(2e3+)");
    // An octal escape takes at most three digits, so this is character \026 followed by 51 and the
    // separator e. Letters are numbered from 51 in the order of the second argument, so y in the
    // xy case gets 52, while a variable written with \v keeps its own number, 7. The negation i
    // comes after the power: -x^2 is -(x^2).
    EXPECT_EQ(compileLinearExpression("-x^2", u"x"), "(\02651e2^i)");
    EXPECT_EQ(compileLinearExpression("|x-1|", u"x"), "(\02651e1-p)");
    EXPECT_EQ(compileLinearExpression("xy", u"xy"), "(\02651e\02652*)");
    EXPECT_EQ(compileLinearExpression("2\\v\\o7:N\\v"), "(2e\0267*)");
    EXPECT_EQ(compileLinearExpression(u" ±5"), MString{u"(5±)"});
    EXPECT_EQ(compileLinearExpression("5."), "(5)");
    EXPECT_EQ(compileLinearExpression(".50"), "(.50)");
    const MString longNumeral{std::u16string(4000, u'7')};
    EXPECT_EQ(compileLinearExpression(longNumeral), "(" + longNumeral + ")");
}

TEST(ExpressionCompilerTest, ReadsMathematicsAsPeopleTypeIt) {
    // Powers group from the left, so 2^3^2 is 8^2 = 64. A power after a function's bracket belongs
    // to the argument: sin(x)^2 is sin(9), whereas sin^2(x) squares the sine. A whole number, a
    // blank and a fraction make a mixed number, so 5-2 (3)/(4) is 5 - 2.75 = 2.25, but a sign
    // before the fraction keeps it a sum: 10 + 0.75.
    const std::pair<const char16_t*, double> casesAtThree[] = {
        {u"2x(x+1)", 24},
        {u"sin^2(x)+cos^2(x)", 1},
        {u"xSIN(pi/2)", 3},
        {u"2p", 2 * pi},
        {u"ln(ℯ^x)", 3},
        {u"log(1,000)", 3},
        {u"logÈ2^8+1", 4},
        {u"(logÈ(1+1)^8)x", 9},
        {u"2^3^2", 64},
        {u"2^-1", 0.5},
        {u"sin(x)^2", std::sin(9.0)},
        {u"3--2", 5},
        {u"3*--2", 6},
        {u"3+−2", 1},
        {u"[3.+.5}", 3.5},
        {u"|1-(|-x|)|", 2},
        {u"-2 3/4", -2.75},
        {u"5-2 (3)/(4)", 2.25},
        {u"5*2 +3/4", 10.75},
        {u"(-8)^(2/3)", 4},
    };
    // A refused text becomes an empty postfix, which makes no tree and so fails as NaN.
    for (const auto& [text, expected] : casesAtThree)
        EXPECT_NEAR(valueOf(compileLinearExpression(text, u"x").value_or(""), 3), expected, 1e-12) << MString{text};
}

TEST(ExpressionCompilerTest, RefusesWhatIsNoExpression) {
    // Functions need brackets around their argument, a comma must be followed by a group of three
    // digits, and an opened bracket or bar must be closed.
    for (const char* text : {"", ".", "-", "2*-", "(2", "2)", "()", "|2", "1,23", "1.2.3", "5e", "sin x", "log8",
                             "2**3", "2#3", "\\v\\o$1\\v", "2^(2^(2^(2^(2^(2^(2^(2^(2^(2^(2^2))))))))))"})
        EXPECT_EQ(compileLinearExpression(text, u"x"), std::nullopt) << text;
}

TEST(ExpressionCompilerTest, NamesTheFirstWordThatIsNeitherAFunctionNorItsVariables) {
    // The typed letter e is unknown although the sign U+212F is the constant. The unfinished x^2+
    // gives an empty name, so an empty result does not mean that the text compiles.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"exp(x)", u"exp"},
        {u"e^x", u"e"},
        {u"2 Exp(x)", u"Exp"},
        {u"x+y", u"y"},
        {u"\u212F^x", u""},
        {u"xsin(x)", u""},
        {u"pi*x+p", u""},
        {u"sqrt(x)/ln(x)", u""},
        {u"x^2+", u""},
        {u"log(foo)", u"foo"},
        {u"arcsin(x)+asin(x)", u"asin"},
    };
    for (const auto& [text, unknown] : cases) EXPECT_EQ(unknownNameIn(text, u"x"), unknown) << MString{text};
    EXPECT_EQ(unknownNameIn(u"sin(\u03B8)+t", u"\u03B8"), u"t");
}

TEST(ExprParserTest, SaysWhyATextMakesNoTree) {
    // In postfix text a minus is always the binary operator, so the -1 in the last case finds one
    // operand and underflows; a negative number is written 1i.
    const std::pair<const char*, const char*> cases[] = {
        {"", "Stack underflow."},      {"3 +", "Stack underflow."},    {"1 2 3 4 5 6 7 8 9 10 11", "Stack overflow."},
        {"\\v0", "Unknown variable."}, {"2 x *", "Unknown operator."}, {"(\\v1>0?1:-1)", "Stack underflow."},
    };
    for (const auto& [postfix, reason] : cases) {
        MString fault;
        EXPECT_FALSE(parseExpression(MString{postfix}, &fault));
        EXPECT_EQ(fault, reason) << postfix;
    }
    // Two values are left with no operator to join them, so there is no single root.
    EXPECT_FALSE(parseExpression(u"3 4"));
    // One hundred thousand nested negations have to be refused rather than built into a tree that
    // deep.
    EXPECT_FALSE(parseExpression(u"1" + std::u16string(100000, u'i')));
}

TEST(ExprParserTest, AComparisonNamesTheOutcomesOfItsUnitsAsCalculationsDo) {
    const std::pair<const char*, const char*> cases[] = {
        {"<", "<"},   {"<=", "<="}, {"=<", "<="}, {">=", ">="}, {"=>", ">="}, {"<>", "<>"},
        {"><", "<>"}, {"==", "="},  {"<<", "<"},  {">>", ">"},  {"=", "="},
    };
    // The two signs count in either order, so =< reads as <=, and a doubled sign reads as the
    // single one.
    for (const auto& [written, relation] : cases) {
        const ExprTree tree = parseExpression(MString::concat("(\\v1", written, "2?1:0)"));
        ASSERT_TRUE(tree) << written;
        EXPECT_EQ(tree->print(ExprNode::PrintMode::Calculation), MString::concat("ifthenelse((v1", relation, "2),1,0)"))
            << written;
    }
    EXPECT_FALSE(parseExpression(u"(=2?1:0)"));
}

TEST(ExprNodeTest, EvaluatesAndFlagsWhatIsUndefined) {
    // A closing bracket without an opening one ends the reading, so the 9 in the first case is
    // ignored. The f operator gives the root of the largest square factor: 72 = 36 × 2 gives 6.
    // Undefined operations return 0, so only the status tells them from a true zero.
    const struct {
        const char* postfix;
        double value;
        int status = 0;
    } cases[] = {
        {"1 2 3 - - ) 9", 2},
        {"1 S", pi / 2},
        {"1iC", pi},
        {"1 R", 0},
        {"2.345 2 d", 2.35},
        {"2.5i 0 d", -2},
        {"123456 2 Z", 120000},
        {"7i 3 m", -1},
        {"7.5 2 m", 1.5},
        {"12 18 g", 6},
        {"72 f", 6},
        {"999966000289 f", 999983},
        {"1000 n", 3},
        {"5 !", 120},
        {"(2>1&1>2|3=3?4:5)", 4},
        {"(1<>1?1e0/:5)", 5},
        {"8 0 /", 0, ExprDomainError},
        {"0 1i ^", 0, ExprDomainError},
        {"8i .5 ^", 0, ExprDomainError},
        {"2.5i !", 0, ExprDomainError},
        {"7 0 m", 0, ExprDomainError},
        {"10 30 ^ !", 0, ExprDomainError},
        {"10 30 ^ f", 0, ExprDomainError},
    };
    for (const auto& [postfix, value, status] : cases) {
        EXPECT_NEAR(valueOf(postfix), value, 1e-12) << postfix;
        EXPECT_EQ(exprMathStatus(), status) << postfix;
    }
}

// In binary doubles 0.57 × 100 falls just short of 57, and rounding down would give 56; 2.18 × 100
// lands just above 218, which would show after negation. The operator z rounds toward minus
// infinity, as 2.5i z = -3 shows.
TEST(ExprNodeTest, WholeNumberTestsAndCancellationsGiveWhatExactDecimalArithmeticGives) {
    const std::pair<const char*, double> cases[] = {
        {"0.57 100 * z", 57},       {"2.47i 100 * z", -247},
        {"2.18 100 * i z i", 218},  {"1.19 100 * 7 / z", 17},
        {"0.7 0.1 / !", 5040},      {"1.2 0.1 / f", 2},
        {"0.6 0.1 / 4 g", 2},       {"2i 0.3 0.1 / ^", -8},
        {"3 0.1 * 3 10 / -", 0},    {"0.3 7 * 7 10 / 3 * -", 0},
        {"1.005 2 d", 1.01},        {"2.5i z", -3},
        {"99999999.9 z", 99999999}, {"0.0000000005 0.0000000001 -", 4e-10},
    };
    for (const auto& [postfix, value] : cases) {
        EXPECT_DOUBLE_EQ(valueOf(postfix), value) << postfix;
        EXPECT_EQ(exprMathStatus(), 0) << postfix;
    }
}

TEST(ExprNodeTest, APlotApproximatesWhatTheExactValueIs) {
    for (const char* postfix : {"\\v1 s \\v1 c *", "\\v1 1 3 / ^", "\\v1 2 ^ 10 /", "\\v1 3 m", "\\v1 p !",
                                "(\\v1>0?\\v1:\\v1 i)", "2 \\v1 p L", "\\v1 y"}) {
        const ExprTree tree = parseExpression(MString{postfix});
        ASSERT_TRUE(tree) << postfix;
        for (const double x : {-8.0, -2.5, 3.0, 0.7}) {
            // Both calls below read this one value, so it is set once for the pair.
            setExprVariableValue(x);
            EXPECT_NEAR(tree->approximate(), tree->evaluate().toDouble(), 1e-12) << postfix << " at " << x;
        }
    }
    const ExprTree log = parseExpression(u"\\v1 l");
    setExprVariableValue(-1);
    // Outside the domain the approximation is NaN, unlike evaluate(), which returns 0 and sets the
    // status.
    EXPECT_TRUE(std::isnan(log->approximate()));
    // The value outlasts the test, so it is put back to zero.
    setExprVariableValue(0);
}

TEST(ExprNodeTest, VariablesGetTheirExactValuesFromTheHook) {
    // Variable n is worth n × 12345.5, so variables 1 and 2 add up to three times that. The second
    // one is written in the \o form.
    const ExpressionHookScope hook{
        {.variableValue = [](int number) -> std::optional<Number> { return number * Number::fraction(24691, 2); }}};
    EXPECT_EQ(valueOf("\\v1 \\v\\o2\\o +"), 3 * 12345.5);
}

TEST(ExprNodeTest, AStatisticOfAVariableRangeReadsAsTheFormulaEngineReadsIt) {
    const std::array values{13.0, 18.0, 3.0, 8.0, 25.0, 18.0};
    const ExpressionHookScope hook{{.variableValue = [&values](int number) -> std::optional<Number> {
        if (number < 1 || number > std::ssize(values)) return std::nullopt;
        return Number::ofDouble(values[static_cast<std::size_t>(number - 1)]);
    }}};
    // Numbers past six have no value. The median leaves them out, so variables 5 to 9 give (25 +
    // 18) / 2 = 21.5, but the mean still divides by the length of the range: 43 / 5 = 8.6.
    const std::pair<const char*, double> cases[] = {
        {"(@4(\\v1,\\v5))", 13},  {"(@1(\\v1,\\v5))", 13.4},        {"(@2(\\v1,\\v6))", 18},
        {"(@3(\\v1,\\v6))", 1},   {"(@0(\\v1,\\v5) 1 +)", 68},      {"(@4(\\v5,\\v9))", 21.5},
        {"(@5(\\v3,\\v4))", 2.5}, {"(\\v1>2?@4(\\v1,\\v3):0)", 13}, {"(@1(\\v5,\\v9))", 8.6},
    };
    for (const auto& [postfix, value] : cases) {
        EXPECT_NEAR(valueOf(postfix), value, 1e-12) << postfix;
        EXPECT_EQ(exprMathStatus(), 0) << postfix;
    }
    EXPECT_NEAR(valueOf("@4(\\v7,\\v9)"), 0, 1e-12) << "no values";
    EXPECT_EQ(exprMathStatus(), ExprDomainError);

    const ExprTree tree = parseExpression(u"(@4(\\v1,\\v3) 2 *)");
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->print(ExprNode::PrintMode::Calculation), "(median(v1,v2,v3) * 2)");
    // A range needs two variables as its ends; a number will not do.
    for (const char* postfix : {"@4(\\v1)", "@4(\\v1,5)", "@4", "@4(\\v1,\\v5) +"})
        EXPECT_FALSE(parseExpression(MString{postfix})) << postfix;
}

TEST(ExprNodeTest, TheStandardDeviationOfARangeIsThePopulationOneAsTheHelpSays) {
    // The mean is 10.8 and the squares average 132, so the variance is 132 - 116.64 = 15.36.
    const std::array values{12.0, 12.0, 10.0, 4.0, 16.0};
    const ExpressionHookScope hook{{.variableValue = [&values](int number) -> std::optional<Number> {
        if (number < 1 || number > std::ssize(values)) return std::nullopt;
        return Number::ofDouble(values[static_cast<std::size_t>(number - 1)]);
    }}};
    // Dividing by five gives 3.92; the sample deviation, dividing by four, would be 4.38.
    EXPECT_NEAR(valueOf("(@5(\\v1,\\v5))"), std::sqrt(15.36), 1e-12);
}

TEST(ExprNodeTest, PrintsCalculationTextAndDisplayMarkup) {
    const ExprTree tree = parseExpression(u"\\v1 12345 + 15000000000 D /");
    EXPECT_EQ(tree->print(ExprNode::PrintMode::Calculation), "((v1 + 12345) / sqrt(1.5e+10))");
    EXPECT_EQ(tree->printDisplay(), "\\f\\ov1 + 12,345\\x\\s\\o1.5e+10\\s\\x\\f");
    // The quotient does not count as continuous even though its divisor is a constant; its
    // numerator on its own does.
    EXPECT_FALSE(tree->isContinuous());
    EXPECT_TRUE(tree->firstOperand()->isContinuous());
}

} // namespace
} // namespace quillet
