/*
 * Checks printed answer keys from end to end: questions built from tables of formulas are printed
 * to PDF together with their key, and a separate Python program then judges the result. Each
 * question leaves two traces, one in the quiz that gets printed and one as a tab-separated row in
 * a listing that states the same formula in ordinary infix mathematics. A test first adds its
 * tables, which fills both, and then calls checkForms, which prints the quiz several times and
 * starts the program with the listing and the PDFs. The program's exit code decides the test, and
 * what it wrote becomes the failure message. Questions and rows must be added in step and before
 * printing, since checkForms takes both as it finds them.
 */
#include "commands/printing/ExamForms.h"

#include "render/pages/PrintLoop.h"
#include "support/Algorithmic.h"
#include "support/ModelFixture.h"
#include "support/PdfPrinter.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <fstream>
#include <span>
#include <string>
#include <vector>

// Keys of the formulas that teachers write, printed on many scrambled forms with fresh draws, read back from the PDF
// and worked out again by a checker of their own in exact arithmetic, from the values that each stem prints.
namespace quillet::test {
namespace {

/// One question: its variables 1 to 9 are drawn and shown in the stem in order, and it is keyed with variable 9.
struct CheckedFormula {
    // Goes to two places, the start of the printed stem, before a colon, and the first column of
    // the listing, so that a question on paper and its row can be matched. It must hold no tab or
    // line break, because those separate the listing's columns and rows.
    const char* name;
    // It has no effect on how the question is built or printed and goes straight to the second
    // column of the listing. Multiple-choice questions write the word choices there, which no row
    // of these tables uses.
    const char* kind; ///< The class of formula that the checker counts it under.
    // Says how the variables are drawn, one statement for each variable or group. A pair in
    // parentheses is a range and a suffix such as :2 gives decimal places, so (1,99):2 can draw
    // 45.67. Braces list the values to pick from, and \v1,\v2({3,4},{5,12}) picks a whole pair, so
    // that 3 comes with 4 and not with 12. A bound may itself be a variable drawn earlier, as in
    // \v2(\v1,20).
    const char* generation;
    // Written in postfix, operands before operators, and it must assign variable 9, which is the
    // key. For \v1 \v2 - \v2 / 100 * with 88 and 80 the steps are 8, then 0.1, then 10. A ceiling
    // is spelled i z i, negate, floor, negate: 2.3 becomes -2.3, -3 and 3. A condition in
    // parentheses after the statements rejects the draws for which it holds, so (\v9<0) after
    // \v9(\v1 \v2 -) throws away 3 and 5 and keeps 5 and 3.
    const char* calculation;
    /// The key's mathematics in the checker's own notation, over the stem's values a, b, c ...
    const char* mathematics;
    /// "auto" for the value's own decimals, "places=N" where the calculation asks for N.
    const char* shown = "auto";
    // How many variables the stem shows, counted from variable 1, which must cover each letter
    // that the mathematics uses: 2 for a and b, 3 for a, b and c. A value left out of the stem
    // could not be read back from the PDF. It may be 8 at most, as variable 9 is the key and would
    // otherwise be printed in its own question. Rows are filled by position, so a row that sets
    // this must also spell out the field before it, even when that is auto.
    int drawn = 1;
    /// What the values that the stem shows satisfy, where single precision cannot hold every draw.
    const char* drawnFrom = nullptr;
};

// Angles of whole multiples of 30 and 45 degrees, and two of neither; no odd multiple of 90 for the tangent.
#define QUILLET_ANGLES "{0},{30},{45},{60},{90},{120},{135},{150},{180},{210},{225},{270},{300},{315},{330},{360},{17}"
// The values 90 and 270 are left out because the tangent has no value there. Both lists are macros
// because only string literals can be joined by standing side by side: the opening raw literal,
// this list and the closing parenthesis become one statement such as \v1({0},{30},{45}). A
// constexpr pointer could not be spliced in that way. They are undefined again after the last
// table.
#define QUILLET_TANGENT_ANGLES "{0},{30},{45},{60},{120},{135},{150},{180},{210},{225},{300},{315},{330},{360},{100}"

// Many rows sit where binary floating point or a limited count of digits would tip the result. In
// RoundWhole a draw of 4999 gives 123456789.4999, which must round down to 123456789, and 5001
// gives 123456789.5001, which must round up to 123456790. In AboveSingle a draw of 16777221 is
// above 16777220, but single precision holds just even numbers at that size and would turn it into
// 16777220, making the condition false. A new row needs its calculation and its mathematics to say
// the same thing in the two notations.
constexpr CheckedFormula kFormulas[] = {
    {"SinDeg", "trig", R"(\v1()" QUILLET_ANGLES ")", R"(\v9(\v1 π * 180 / s))", "sin_deg(a)"},
    {"CosDeg", "trig", R"(\v1()" QUILLET_ANGLES ")", R"(\v9(\v1 π * 180 / c))", "cos_deg(a)"},
    {"SinAny", "trig", R"(\v1(1,360))", R"(\v9(\v1 π * 180 / s))", "sin_deg(a)"},
    {"CeilSin", "trig", R"(\v1()" QUILLET_ANGLES ")", R"(\v9(\v1 π * 180 / s 2 * i z i))", "ceil(2 * sin_deg(a))"},
    {"FloorTan", "trig", R"(\v1()" QUILLET_TANGENT_ANGLES ")", R"(\v9(\v1 π * 180 / t 100 * z))",
     "floor(100 * tan_deg(a))"},

    {"RoundSeventh", "rounding", R"(\v1(90,110))", R"(\v9(\v1 7 / 10 d))", "round_places(a / 7, 10)"},
    {"RoundWhole", "rounding", R"(\v1(4990,5010))", R"(\v9(123456789 \v1 10000 / + 0 d))",
     "round_places(123456789 + a / 10000, 0)"},
    {"TenPlaces", "rounding", R"(\v1(60,80))", R"(\v9(\v1 11 /):10)", "a / 11", "places=10"},
    {"ThreePlaces", "rounding", R"(\v1(1,999) \v2(1,99))", R"(\v9(\v1 \v2 /):3)", "a / b", "places=3", 2},

    {"LongSum", "sums", R"(\v1(1234560,1234569):2 \v2(0,1):3)", R"(\v9(\v1 \v2 +))", "a + b", "auto", 2,
     "1234560 <= a <= 1234569 and a * 100 == floor(a * 100)"},
    {"LongDifference", "sums", R"(\v1(9876540,9876549):2 \v2(0,1):3)", R"(\v9(\v1 \v2 -))", "a - b", "auto", 2,
     "9876540 <= a <= 9876549 and a * 100 == floor(a * 100)"},
    {"SevenPlacesSum", "sums", R"(\v1(1234560,1234569):2 \v2(0,1):7)", R"(\v9(\v1 \v2 +))", "a + b", "auto", 2},
    {"Billionths", "sums", R"(\v1(1,9))", R"(\v9(\v1 10 9 i ^ *))", "a * 10 ** -9"},
    {"NegativeBillionths", "sums", R"(\v1(1,9))", R"(\v9(\v1 i 1000000000 /))", "-a / 1000000000"},

    {"PercentChange", "endless", R"(\v1(80,90):1 \v2(80,90):1)", R"(\v9(\v1 \v2 - \v2 / 100 *))", "(a - b) / b * 100",
     "auto", 2},
    {"Thirds", "endless", R"(\v1(1,200))", R"(\v9(\v1 3 /))", "a / 3"},
    {"Sevenths", "endless", R"(\v1(1000000,9999999))", R"(\v9(\v1 7 /))", "a / 7"},

    {"ModOne", "mod", R"(\v1(0,1):7)", R"(\v9(\v1 1 m))", "mod(a, 1)"},
    {"ModHalf", "mod", R"(\v1(0,1):7)", R"(\v9(\v1 0.5 m))", "mod(a, 0.5)"},
    {"ModDecimal", "mod", R"(\v1(0,100):3 \v2(1,9):1)", R"(\v9(\v1 \v2 m))", "mod(a, b)", "auto", 2},

    {"NearHalf", "whole", R"(\v1(1,9))", R"(\v9(\v1 0.4999999999 + 0 d))", "round_places(a + 0.4999999999, 0)"},
    {"TinyResidue", "whole", R"(\v1(1,9))", R"(\v9(1 \v1 10 13 ^ / + 1 -))", "1 + a / 10 ** 13 - 1"},
    {"CeilMillion", "whole", R"(\v1(1,9))", R"(\v9(1000000 \v1 10000000 / + i z i))", "ceil(1000000 + a / 10 ** 7)"},
    {"TruncLarge", "whole", R"(\v1(80,90))", R"(\v9(200000000000 \v1 100 / + z 200000000000 -))",
     "trunc(200000000000 + a / 100) - 200000000000"},
    {"FloorLarge", "whole", R"(\v1(20,40))", R"(\v9(70000000000 \v1 100 / + 100 * z 7000000000000 -))",
     "floor(100 * (70000000000 + a / 100)) - 7000000000000"},

    {"AboveSingle", "conditions", R"(\v1(16777219,16777223))", R"(\v9((\v1>16777220)?1:0))", "1 if a > 16777220 else 0",
     "auto", 1, "16777219 <= a <= 16777223"},
    {"AboveHalf", "conditions", R"(\v1(1234567.45,1234567.6):2)", R"(\v9((\v1>1234567.5)?1:0))",
     "1 if a > 1234567.5 else 0", "auto", 1, "1234567.45 <= a <= 1234567.6"},

    {"AboveSingleSum", "conditions", R"(\v1(-3,3))", R"(\v9((16777220 \v1 +>16777220)?1:0))",
     "1 if 16777220 + a > 16777220 else 0"},
    {"AboveHalfSum", "conditions", R"(\v1(45,60))", R"(\v9((1234567 \v1 100 / +>1234567.5)?1:0))",
     "1 if 1234567 + a / 100 > 1234567.5 else 0"},

    {"DailyInterest", "interest", R"(\v1(0.01,0.09):4 \v2(5,40))", R"(\v9(1 \v1 365 / + 365 \v2 * ^))",
     "(1 + a / 365) ** (365 * b)", "auto", 2},
    {"MonthlyInterest", "interest", R"(\v1(0.01,0.09):4 \v2(1,40))", R"(\v9(1 \v1 12 / + 12 \v2 * ^))",
     "(1 + a / 12) ** (12 * b)", "auto", 2},
    {"YearlyInterest", "interest", R"(\v1(0.01,0.09):4 \v2(1,40))", R"(\v9(1 \v1 + \v2 ^))", "(1 + a) ** b", "auto", 2},

    {"RootNearOne", "wide", R"(\v1(370,400))", R"(\v9(2 10 \v1 ^ * 1 10 \v1 i ^ + D 1 - * z))",
     "floor(2 * 10 ** a * (sqrt(1 + 10 ** -a) - 1))"},
    {"AboveOneByARoot", "wide", R"(\v1(370,400))", R"(\v9((1 10 \v1 i ^ + D>1)?1:0))",
     "1 if sqrt(1 + 10 ** -a) > 1 else 0"},
    {"RootBesideAHugeOne", "wide", R"(\v1(2,99))", R"(\v9(\v1 D 10 300 ^ + 10 300 ^ -))",
     "sqrt(a) + 10 ** 300 - 10 ** 300"},
    {"HalfBesideSinh", "wide", R"(\v1(900,1000))", R"(\v9(\v1 y 0.5 + \v1 y - 2 *))", "(sinh(a) + 0.5 - sinh(a)) * 2"},

    {"SquaredRootTimesDecimals", "settled", R"(\v1(2,99) \v2(10,99):4 \v3(10,99):4)",
     R"(\v9(\v1 D \v1 D * \v2 * \v3 *))", "sqrt(a) * sqrt(a) * b * c", "auto", 3},
    {"TinyRootResidue", "settled", R"(\v1(1,9):3 \v2(2,99))", R"(\v9(\v1 \v2 D \v2 D * 10 10 ^ / +))",
     "a + sqrt(b) * sqrt(b) / 10 ** 10", "auto", 2},

    {"Factorial", "digits", R"(\v1(13,25))", R"(\v9(\v1 !))", "factorial(a)"},
    {"ThousandsOfWhole", "digits", R"(\v1(100000,999999) \v2(1,9))", R"(\v9(\v1 10 \v2 10 + ^ *))",
     "a * 10 ** (b + 10)", "auto", 2},

    {"DeviationListed", "statistics", R"(\v1,\v2,\v3({0.7,0.7,0.7},{5.0,6.2,5.2},{1.1,2.2,3.3}))",
     R"(\v9(@5(\v1,\v3)))", "stdev(a, b, c)", "auto", 3},
    {"DeviationDrawn", "statistics", R"(\v1(0,10):1 \v2(0,10):1 \v3(0,10):1)", R"(\v9(@5(\v1,\v3)))", "stdev(a, b, c)",
     "auto", 3},
    {"MeanDrawn", "statistics", R"(\v1(0,10):1 \v2(0,10):1 \v3(0,10):1)", R"(\v9(@1(\v1,\v3)))", "mean(a, b, c)",
     "auto", 3},

    {"CubeRootOfCube", "roots", R"(\v1(2,40))", R"(\v9(27 \v1 3 ^ * 1 3 / ^))", "3 * a"},
    {"RootsSquaredLessTheirProduct", "roots", R"(\v1(2,50) \v2(2,50))", R"(\v9(\v1 D \v2 D + 2 ^ 2 \v1 \v2 * D * -))",
     "a + b", "auto", 2},
    {"RootOfFourthPower", "roots", R"(\v1(2,30):1)", R"(\v9(\v1 4 ^ D D))", "a"},
    {"FloorOfRootsSquared", "roots", R"(\v1(2,50) \v2(2,50))", R"(\v9(\v1 D \v2 D + 2 ^ 2 \v1 \v2 * D * - z))", "a + b",
     "auto", 2},

    {"LogTwoOfPower", "logarithms", R"(\v1(1,60))", R"(\v9(2 2 \v1 ^ L))", "a"},
    {"LogTenOfTinyPower", "logarithms", R"(\v1(1,40))", R"(\v9(10 10 \v1 i ^ L z))", "-a"},
    {"LnOfExp", "logarithms", R"(\v1(1,40))", R"(\v9(ℯ \v1 ^ l))", "a"},
    {"FloorLogThreeOfPower", "logarithms", R"(\v1(1,30))", R"(\v9(3 3 \v1 ^ L z))", "a"},
    {"CeilLogTwoOfPower", "logarithms", R"(\v1(1,30))", R"(\v9(2 2 \v1 ^ L i z i))", "a"},

    {"SinPastTurnsDeg", "turns", R"(\v1(-5,5))", R"(\v9(\v1 360 * 30 + π * 180 / s))", "sin_deg(360 * a + 30)"},
    {"CosPastTurnsRad", "turns", R"(\v1(-5,5))", R"(\v9(π 3 / 2 π * \v1 * + c))", "cos_deg(360 * a + 60)"},
    {"TanPastTurnsRad", "turns", R"(\v1(-5,5))", R"(\v9(3 π * 4 / π \v1 * + t))", "tan_deg(180 * a + 135)"},
    {"FloorTwiceSinTurns", "turns", R"(\v1(-5,5))", R"(\v9(π 6 / 2 π * \v1 * + s 2 * z))",
     "floor(2 * sin_deg(360 * a + 30))"},
    {"CeilCosHalfTurns", "turns", R"(\v1(-5,5))", R"(\v9(π \v1 * 2 π * 3 / + c 2 * i z i))",
     "ceil(2 * cos_deg(180 * a + 120))"},

    {"HalvesRounded", "halves", R"(\v1(-9,9))", R"(\v9(\v1 0.5 + 0 d))", "round_places(a + 0.5, 0)"},
    {"HundredthsAtAHalf", "halves", R"(\v1(1,999))", R"(\v9(\v1 1000 / 0.0005 + 3 d))",
     "round_places(a / 1000 + 0.0005, 3)"},
    {"ThirdAndSixthRounded", "halves", R"(\v1(1,99))", R"(\v9(\v1 1 3 / + 1 6 / + 0 d))", "round_places(a + 0.5, 0)"},
    {"HalfThroughRoots", "halves", R"(\v1(1,49))", R"(\v9(\v1 2 * 1 + D 2 ^ 2 / 0 d))", "round_places(a + 0.5, 0)"},
    {"PlacesAtAHalfThroughRoots", "halves", R"(\v1(1,99) \v2(2,50))",
     R"(\v9(\v1 100 / \v2 D \v2 D * 200 \v2 * / + 2 d))", "round_places(a / 100 + 0.005, 2)", "auto", 2},
    {"FloorHalfThroughRoots", "halves", R"(\v1(1,49))", R"(\v9(\v1 2 * 1 + D 2 ^ 2 / z))", "a"},

    {"ModOfItsOwnSquaredRoot", "identity", R"(\v1(2,99))", R"(\v9(\v1 D \v1 D * \v1 m))", "0"},
    {"ModOfSquaredRoot", "identity", R"(\v1(2,99) \v2(2,9))", R"(\v9(\v1 D \v1 D * \v2 m))", "mod(a, b)", "auto", 2},
    {"EqualByIdentity", "identity", R"(\v1(2,99))", R"(\v9((\v1 D \v1 D *=\v1)?1:0))", "1"},
    {"NotAboveByIdentity", "identity", R"(\v1(2,99))", R"(\v9((\v1 D \v1 D *>\v1)?1:0))", "0"},
    {"NotBelowByIdentity", "identity", R"(\v1(2,99))", R"(\v9((\v1 D \v1 D *<\v1)?1:0))", "0"},
    {"CommonFactorOfSquaredRoot", "identity", R"(\v1(2,99) \v2(2,99))", R"(\v9(\v1 D \v1 D * \v2 g))", "gcd(a, b)",
     "auto", 2},

    {"PercentOfPrice", "money", R"(\v1(10,999):2 \v2(1,30))", R"(\v9(\v1 \v2 * 100 / 2 d))",
     "round_places(a * b / 100, 2)", "auto", 2},
    {"PriceWithTax", "money", R"(\v1(10,999):2 \v2(1,30))", R"(\v9(\v1 1 \v2 100 / + *):2)", "a * (1 + b / 100)",
     "places=2", 2},
    {"DiscountThenTax", "money", R"(\v1(10,999):2 \v2(5,40))", R"(\v9(\v1 1 \v2 100 / - * 1.0825 *):2)",
     "a * (1 - b / 100) * 1.0825", "places=2", 2},
    {"PercentChangeRounded", "money", R"(\v1(10,99):2 \v2(10,99):2)", R"(\v9(\v2 \v1 - \v1 / 100 * 1 d))",
     "round_places((b - a) / a * 100, 1)", "auto", 2},

    {"HugeDrawnTimesThree", "extremes", R"(\v1(1000000000000,9000000000000))", R"(\v9(\v1 3 *))", "3 * a"},
    {"TinyDrawnSevenths", "extremes", R"(\v1(0.000000001,0.000000009):9)", R"(\v9(\v1 7 /))", "a / 7"},
    {"HugePower", "extremes", R"(\v1(2,9) \v2(20,60))", R"(\v9(\v1 \v2 ^))", "a ** b", "auto", 2},
    {"TinyPower", "extremes", R"(\v1(2,9) \v2(20,60))", R"(\v9(1 \v1 \v2 ^ /))", "F(1) / a ** b", "auto", 2},
    {"RootOfHugePower", "extremes", R"(\v1(2,9) \v2(100,200))", R"(\v9(\v1 \v2 ^ D))", "sqrt(a ** b)", "auto", 2},

    {"CubeRootFromList", "lists", R"(\v1,\v2({2,8},{3,27},{4,64},{10,1000},{0.5,0.125}))", R"(\v9(\v2 1 3 / ^ \v1 *))",
     "a * a", "auto", 2},
    {"ListedRootsSquared", "lists", R"(\v1,\v2({2,3},{5,7},{11,13}))", R"(\v9(\v1 D \v2 D * 2 ^))", "a * b", "auto", 2},

    {"MedianDrawn", "statistics", R"(\v1(0,10):1 \v2(0,10):1 \v3(0,10):1 \v4(0,10):1)", R"(\v9(@4(\v1,\v4)))",
     "median(a, b, c, d)", "auto", 4},
    {"DeviationOfWholes", "statistics", R"(\v1(1,9) \v2(1,9) \v3(1,9) \v4(1,9))", R"(\v9(@5(\v1,\v4)))",
     "stdev(a, b, c, d)", "auto", 4},
    {"MeanOfRootsSquared", "statistics", R"(\v1(2,99) \v2(2,99) \v3(2,99))",
     R"(\v4(\v1 D 2 ^) \v5(\v2 D 2 ^) \v6(\v3 D 2 ^) \v9(@1(\v4,\v6)))", "mean(a, b, c)", "auto", 3},

    {"RootToPlaces", "formats", R"(\v1(2,99))", R"(\v9(\v1 D 4 d))", "round_places(sqrt(a), 4)"},
    {"RootShownToPlaces", "formats", R"(\v1(2,99))", R"(\v9(\v1 D):4)", "sqrt(a)", "places=4"},
    {"SeventhsShownWhole", "formats", R"(\v1(1,99))", R"(\v9(\v1 7 /):0)", "a / 7", "places=0"},
    {"ExactShownToPlaces", "formats", R"(\v1(1,99))", R"(\v9(\v1 D \v1 D * 8 /):3)", "a / 8", "places=3"},
    {"HugeRootShown", "formats", R"(\v1(2,99) \v2(20,40))", R"(\v9(\v1 10 \v2 ^ * D))", "sqrt(a * 10 ** b)", "auto", 2},
    {"TinyRootShown", "formats", R"(\v1(2,99) \v2(20,40))", R"(\v9(\v1 10 \v2 i ^ * D))", "sqrt(a * F(1) / 10 ** b)",
     "auto", 2},
    {"RootToThreeDigits", "formats", R"(\v1(2,99))", R"(\v9(\v1 D 3 Z))", "round_digits(sqrt(a), 3)"},
    {"PowerToFourDigits", "formats", R"(\v1(2,9) \v2(20,40))", R"(\v9(\v1 \v2 ^ 4 Z))", "round_digits(a ** b, 4)",
     "auto", 2},
    {"TinyToTwoDigits", "formats", R"(\v1(2,99) \v2(10,20))", R"(\v9(\v1 D 10 \v2 ^ / 2 Z))",
     "round_digits(sqrt(a) / 10 ** b, 2)", "auto", 2},

    {"SinManyTurnsDeg", "turns", R"(\v1(1000000,9999999))", R"(\v9(\v1 360 * 30 + π * 180 / s))",
     "sin_deg(360 * a + 30)"},
    {"ArcsinSpecialDeg", "turns", R"(\v1({0},{0.5},{1},{-0.5}))", R"(\v9(\v1 S 180 * π /))",
     "{0: 0, 0.5: 30, 1: 90, -0.5: -30}[a]"},
    {"ArccosSpecialDeg", "turns", R"(\v1({0},{0.5},{1},{-0.5},{-1}))", R"(\v9(\v1 C 180 * π /))",
     "{0: 90, 0.5: 60, 1: 0, -0.5: 120, -1: 180}[a]"},

    {"LogFourOfTwoPower", "logarithms", R"(\v1(1,60))", R"(\v9(4 2 \v1 ^ L))", "a / 2"},
    {"FloorLogEightOfTwoPower", "logarithms", R"(\v1(1,60))", R"(\v9(8 2 \v1 ^ L z))", "floor(a / 3)"},
    {"LnOfRootOfE", "logarithms", R"(\v1(1,40))", R"(\v9(ℯ D \v1 ^ l))", "a / 2"},
    {"FloorExpOfLn", "logarithms", R"(\v1(2,99))", R"(\v9(ℯ \v1 l ^ z))", "a"},

    {"FactorialRatio", "digits", R"(\v1(2,30))", R"(\v9(\v1 ! \v1 1 - ! /))", "a"},
    {"RootOfEvenPowerOfTen", "digits", R"(\v1(3,9) \v2(10,30))", R"(\v9(\v1 \v1 * 10 2 \v2 * ^ * D))", "a * 10 ** b",
     "auto", 2},
};

/// Formulas of the kinds that the table above leaves out, each checked the same way.
constexpr CheckedFormula kMoreFormulas[] = {
    {"SquareFactor", "squarefactor", R"(\v1(2,5000))", R"(\v9(\v1 f))", "square_factor(a)"},
    {"SquareFactorOfTwelveSquares", "squarefactor", R"(\v1(1000000,9999999))", R"(\v9(\v1 \v1 * 12 * f))", "2 * a"},
    {"SquareFactorPastDoubles", "squarefactor", R"(\v1(100000000,999999999))", R"(\v9(\v1 \v1 * 12 * f))", "2 * a"},
    {"SquareFactorOfDecimal", "squarefactor", R"(\v1(1,999):2)", R"(\v9(\v1 f))", "square_factor(floor(a))"},

    {"ZerosOfPower", "zeros", R"(\v1(1,9) \v2(1,40))", R"(\v9(\v1 10 \v2 ^ * n))", "zeros(a * 10 ** b)", "auto", 2},
    {"ZerosOfSquare", "zeros", R"(\v1(100,9999))", R"(\v9(\v1 \v1 * n))", "zeros(a * a)"},
    {"ZerosOfNegative", "zeros", R"(\v1(1,9) \v2(1,20))", R"(\v9(\v1 i 10 \v2 ^ * n))", "zeros(-a * 10 ** b)", "auto",
     2},

    {"CommonFactor", "factors", R"(\v1(2,9999) \v2(2,9999))", R"(\v9(\v1 \v2 g))", "gcd(a, b)", "auto", 2},
    {"CommonMultiple", "factors", R"(\v1(2,999) \v2(2,999))", R"(\v9(\v1 \v2 * \v1 \v2 g /))", "lcm(a, b)", "auto", 2},
    {"CommonFactorOfNegatives", "factors", R"(\v1(-999,-2) \v2(2,999))", R"(\v9(\v1 \v2 g))", "gcd(a, b)", "auto", 2},
    {"CommonFactorOfDecimals", "factors", R"(\v1(1,99):1 \v2(1,99):1)", R"(\v9(\v1 \v2 g))", "gcd(a, b)", "auto", 2},
    {"CommonFactorPastDoubles", "factors", R"(\v1(2,99) \v2(2,99))", R"(\v9(\v1 2 60 ^ * \v2 2 55 ^ * g))",
     "gcd(a * 2 ** 60, b * 2 ** 55)", "auto", 2},
    {"CommonMultipleOfThree", "factors", R"(\v1(2,50) \v2(2,50) \v3(2,50))",
     R"(\v4(\v1 \v2 * \v1 \v2 g /) \v9(\v4 \v3 * \v4 \v3 g /))", "lcm(lcm(a, b), c)", "auto", 3},

    {"PrimeProduct", "primes", R"(\v1(1,250):p \v2(1,250):p)", R"(\v9(\v1 \v2 *))", "a * b", "auto", 2,
     "is_prime(a) and is_prime(b)"},
    {"PrimePastTheRange", "primes", R"(\v1(24,28):p)", R"(\v9(\v1 2 *))", "2 * a", "auto", 1, "a == 29"},
    {"PrimeAboveTheTable", "primes", R"(\v1(240,300):p)", R"(\v9(\v1 1 +))", "a + 1", "auto", 1, "a in (241, 251)"},

    {"BoundByAnother", "dependent", R"(\v1(2,9) \v2(\v1,20))", R"(\v9(\v2 \v1 -))", "b - a", "auto", 2,
     "2 <= a <= 9 and a <= b <= 20"},
    {"BoundByANegative", "dependent", R"(\v1(-9,-2) \v2(\v1,20))", R"(\v9(\v2 \v1 +))", "b + a", "auto", 2,
     "-9 <= a <= -2 and -a <= b <= 20"},
    {"ChainOfCalculations", "dependent", R"(\v1(2,30) \v2(2,30))",
     R"(\v3(\v1 \v2 *) \v4(\v3 \v1 -) \v5(\v4 \v3 /) \v9(\v5 \v2 *))", "(a * b - a) / (a * b) * b", "auto", 2},
    {"Exchanged", "dependent", R"(\v1(1,99) \v2(1,99))", R"(\v9(\v1 \v2 x - \v1 \v2 x / *))", "(b - a) * (b / a)",
     "auto", 2},

    {"AsinhOfSinh", "hyperbolic", R"(\v1(1,30))", R"(\v9(\v1 y Y))", "a"},
    {"AcoshOfCosh", "hyperbolic", R"(\v1(1,30))", R"(\v9(\v1 T R))", "a"},
    {"AtanhOfTanh", "hyperbolic", R"(\v1(1,9))", R"(\v9(\v1 10 / q Q))", "a / 10"},
    {"TanhOfAtanh", "hyperbolic", R"(\v1(1,9))", R"(\v9(\v1 10 / Q q))", "a / 10"},
    {"CoshOfLn", "hyperbolic", R"(\v1(2,99))", R"(\v9(\v1 l T 2 *))", "a + F(1) / a"},

    {"ArctanSpecialDeg", "arcs", R"(\v1({1},{-1},{0}))", R"(\v9(\v1 a 180 * π /))", "{1: 45, -1: -45, 0: 0}[a]"},
    {"ArccotSpecialDeg", "arcs", R"(\v1({1},{-1},{0}))", R"(\v9(\v1 H 180 * π /))", "{1: 45, -1: 135, 0: 90}[a]"},
    {"ArcsecSpecialDeg", "arcs", R"(\v1({2},{-2},{1},{-1}))", R"(\v9(\v1 J 180 * π /))",
     "{2: 60, -2: -120, 1: 0, -1: -180}[a]"},
    {"ArccscSpecialDeg", "arcs", R"(\v1({2},{-2},{1},{-1}))", R"(\v9(\v1 B 180 * π /))",
     "{2: 30, -2: -150, 1: 90, -1: -90}[a]"},
    {"ArcsinOfRootOverTwo", "arcs", R"(\v1({2},{3}))", R"(\v9(\v1 D 2 / S 180 * π /))", "{2: 45, 3: 60}[a]"},
    {"ArctanOfRoot", "arcs", R"(\v1({1},{3}))", R"(\v9(\v1 D a 180 * π /))", "{1: 45, 3: 60}[a]"},

    {"TinyNegativeAtTwoPlaces", "negzero", R"(\v1(1,4))", R"(\v9(\v1 i 1000 /):2)", "-a / 1000", "places=2"},
    {"NegativeHalfShownWhole", "negzero", R"(\v1(-9,-1))", R"(\v9(\v1 2 /):0)", "a / 2", "places=0"},
    {"NegativeRootResidueAtPlaces", "negzero", R"(\v1(2,99))", R"(\v9(\v1 D i 100000 /):3)", "-sqrt(a) / 100000",
     "places=3"},
    {"NegativeRoundedToWhole", "negzero", R"(\v1(1,4))", R"(\v9(\v1 i 10 / 0 d))", "round_places(-a / 10, 0)"},
    {"SineOfTurnsNegated", "negzero", R"(\v1(1,9))", R"(\v9(\v1 π * s i))", "0"},
    {"NegativeTinyToDigits", "negzero", R"(\v1(1,9))", R"(\v9(\v1 i 10 12 i ^ * 2 d))", "0"},

    {"HalfCentsShown", "money", R"(\v1(1,999))", R"(\v9(\v1 0.005 *):2)", "a * 0.005", "places=2"},
    {"HalfCentsOfNegative", "money", R"(\v1(-999,-1))", R"(\v9(\v1 0.005 *):2)", "a * 0.005", "places=2"},
    {"BillSplit", "money", R"(\v1(10,999):2 \v2(2,12))", R"(\v9(\v1 \v2 /):2)", "a / b", "places=2", 2},
    {"OriginalPrice", "money", R"(\v1(10,999):2 \v2(5,50))", R"(\v9(\v1 1 \v2 100 / - /):2)", "a / (1 - b / 100)",
     "places=2", 2},
    {"CompoundSavings", "money", R"(\v1(100,9999):2 \v2(1,30))", R"(\v9(\v1 1.05 \v2 ^ *):2)", "a * 1.05 ** b",
     "places=2", 2},
    {"HalvesShownWhole", "money", R"(\v1(1,99))", R"(\v9(\v1 2 /):0)", "a / 2", "places=0"},

    {"PercentOf", "percent", R"(\v1(1,999) \v2(1,999))", R"(\v9(\v1 \v2 / 100 * 1 d))", "round_places(a / b * 100, 1)",
     "auto", 2},
    {"PercentAsDecimal", "percent", R"(\v1(1,999):1)", R"(\v9(\v1 100 /))", "a / 100"},
    {"PercentIncreaseShown", "percent", R"(\v1(1,999) \v2(1,999))", R"(\v9(\v2 \v1 - \v1 / 100 *):2)",
     "(b - a) / a * 100", "places=2", 2},

    {"ModeOfFour", "statistics", R"(\v1(1,3) \v2(1,3) \v3(1,3) \v4(1,3))", R"(\v9(@2(\v1,\v4)))", "mode(a, b, c, d)",
     "auto", 4},
    {"ModeCountOfFour", "statistics", R"(\v1(1,3) \v2(1,3) \v3(1,3) \v4(1,3))", R"(\v9(@3(\v1,\v4)))",
     "mode_count(a, b, c, d)", "auto", 4},
    {"SumOfFour", "statistics", R"(\v1(0,10):2 \v2(0,10):2 \v3(0,10):2 \v4(0,10):2)", R"(\v9(@0(\v1,\v4)))",
     "a + b + c + d", "auto", 4},
    {"DeviationOfFiveDecimals", "statistics", R"(\v1(0,10):2 \v2(0,10):2 \v3(0,10):2 \v4(0,10):2 \v5(0,10):2)",
     R"(\v9(@5(\v1,\v5)))", "stdev(a, b, c, d, e)", "auto", 5},
    {"MedianOfFive", "statistics", R"(\v1(0,10):2 \v2(0,10):2 \v3(0,10):2 \v4(0,10):2 \v5(0,10):2)",
     R"(\v9(@4(\v1,\v5)))", "median(a, b, c, d, e)", "auto", 5},
    {"ModeOfDecimals", "statistics", R"(\v1(0,1):1 \v2(0,1):1 \v3(0,1):1 \v4(0,1):1)", R"(\v9(@2(\v1,\v4)))",
     "mode(a, b, c, d)", "auto", 4},

    {"DigitsNearATen", "sigdigits", R"(\v1(1,9))", R"(\v9(10 \v1 100000 / - 4 Z))", "round_digits(10 - a / 100000, 4)",
     "digits=4"},
    {"DigitsOfNegative", "sigdigits", R"(\v1(1,99))", R"(\v9(\v1 i 7 / 3 Z))", "round_digits(-a / 7, 3)", "digits=3"},
    {"DigitsOfTiny", "sigdigits", R"(\v1(1,99))", R"(\v9(\v1 70000 / 3 Z))", "round_digits(a / 70000, 3)", "digits=3"},
    {"DigitsAtAHalf", "sigdigits", R"(\v1(1,9))", R"(\v9(\v1 1000 * 5 + 3 Z))", "round_digits(a * 1000 + 5, 3)",
     "digits=3"},

    {"FractionalPlaces", "places", R"(\v1(1,99))", R"(\v9(\v1 7 / 1.5 d))", "round_places(a / 7, 2)"},
    {"NegativePlaces", "places", R"(\v1(1,999):2)", R"(\v9(\v1 2 i d))", "round_places(a, 0)"},

    {"DecimalsEqualExactly", "conditions", R"(\v1(1,9))", R"(\v9((\v1 0.1 * 3 * = \v1 0.3 *)?1:0))", "1"},
    {"BothHold", "conditions", R"(\v1(1,9) \v2(1,9))", R"(\v9((\v1>4&\v2<6)?1:0))", "1 if a > 4 and b < 6 else 0",
     "auto", 2},
    {"NotEqual", "conditions", R"(\v1(1,9))", R"(\v9((\v1<>5)?1:0))", "1 if a != 5 else 0"},
    {"AtMostWrittenBackwards", "conditions", R"(\v1(1,9))", R"(\v9((\v1=<5)?1:0))", "1 if a <= 5 else 0"},
    {"AtLeastWrittenBackwards", "conditions", R"(\v1(1,9))", R"(\v9((\v1=>5)?1:0))", "1 if a >= 5 else 0"},
    {"BranchesAreFormulas", "conditions", R"(\v1(1,9))", R"(\v9((\v1>5)?\v1 2 *:\v1 3 *))",
     "2 * a if a > 5 else 3 * a"},
    {"RejectedDraws", "conditions", R"(\v1(1,9) \v2(1,9))", R"(\v9(\v1 \v2 -) (\v9<0))", "a - b", "auto", 2, "a >= b"},

    {"RemainderOfNegative", "remainders", R"(\v1(-99,-1) \v2(2,9))", R"(\v9(\v1 \v2 m))", "mod(a, b)", "auto", 2},
    {"RemainderByNegative", "remainders", R"(\v1(1,99) \v2(-9,-2))", R"(\v9(\v1 \v2 m))", "mod(a, b)", "auto", 2},
    {"RemainderOfPowerOfTen", "remainders", R"(\v1(20,60) \v2(3,97))", R"(\v9(10 \v1 ^ \v2 m))", "mod(10 ** a, b)",
     "auto", 2},
    {"FractionalPartOfRoot", "remainders", R"(\v1(2,99))", R"(\v9(\v1 D 1 m))", "mod(sqrt(a), 1)"},

    {"CubeOfNegative", "powers", R"(\v1(2,9))", R"(\v9(\v1 i 3 ^))", "-a ** 3"},
    {"CubeRootOfNegativeCube", "powers", R"(\v1(2,30))", R"(\v9(\v1 3 ^ i 1 3 / ^))", "-a"},
    {"TwoThirdsOfNegativeCube", "powers", R"(\v1(2,30))", R"(\v9(\v1 3 ^ i 2 3 / ^))", "a * a"},
    {"NegativeExponent", "powers", R"(\v1(2,99))", R"(\v9(\v1 2 i ^))", "F(1) / a ** 2"},
    {"HalfPowerIsRoot", "powers", R"(\v1(2,99))", R"(\v9(\v1 0.5 ^))", "sqrt(a)"},
    {"DecimalPowerOfDecimal", "powers", R"(\v1(1,9):1 \v2(1,9):1)", R"(\v9(\v1 \v2 ^))", "power(a, b)", "auto", 2},

    {"QuadraticRoot", "teacher", R"(\v1,\v2,\v3({1,5,6},{2,7,3},{1,2,1},{6,5,1},{1,-1,-6}))",
     R"(\v9(\v2 i \v2 2 ^ 4 \v1 * \v3 * - D + 2 \v1 * /))", "(-b + sqrt(b * b - 4 * a * c)) / (2 * a)", "auto", 3},
    {"QuadraticRootIrrational", "teacher", R"(\v1(1,5) \v2(6,20) \v3(1,5))",
     R"(\v9(\v2 i \v2 2 ^ 4 \v1 * \v3 * - D + 2 \v1 * /))", "(-b + sqrt(b * b - 4 * a * c)) / (2 * a)", "auto", 3},
    {"Hypotenuse", "teacher", R"(\v1,\v2({3,4},{5,12},{8,15},{7,24},{20,21}))", R"(\v9(\v1 2 ^ \v2 2 ^ + D))",
     "sqrt(a * a + b * b)", "auto", 2},
    {"CircleArea", "teacher", R"(\v1(1,50):1)", R"(\v9(π \v1 2 ^ *):2)", "pi() * a * a", "places=2"},
    {"ContinuousGrowth", "teacher", R"(\v1(100,999) \v2(1,9) \v3(1,20))", R"(\v9(\v1 ℯ \v2 100 / \v3 * ^ *):2)",
     "a * exp(b / 100 * c)", "places=2", 3},
    {"Celsius", "teacher", R"(\v1(-40,212))", R"(\v9(\v1 32 - 5 * 9 /):1)", "(a - 32) * 5 / 9", "places=1"},
    {"Slope", "teacher", R"(\v1(-9,9) \v2(-9,9) \v3(10,19) \v4(-9,9))", R"(\v9(\v4 \v2 - \v3 \v1 - /))",
     "(d - b) / (c - a)", "auto", 4},
    {"SimpleInterest", "teacher", R"(\v1(100,9999) \v2(1,9):2 \v3(1,10))", R"(\v9(\v1 \v2 * \v3 * 100 /):2)",
     "a * b * c / 100", "places=2", 3},

    {"HugeNegative", "magnitudes", R"(\v1(2,99) \v2(20,99))", R"(\v9(\v1 i 10 \v2 ^ *))", "-a * 10 ** b", "auto", 2},
    {"TinyNegativeRoot", "magnitudes", R"(\v1(2,99) \v2(20,99))", R"(\v9(\v1 D i 10 \v2 ^ /))", "-sqrt(a) / 10 ** b",
     "auto", 2},
    {"TenBillionsAndAHalf", "magnitudes", R"(\v1(1000000000,9999999999))", R"(\v9(\v1 1.5 *))", "a * 1.5"},
    {"JustBelowFixed", "magnitudes", R"(\v1(1,9))", R"(\v9(999999999 \v1 10 / -))", "999999999 - a / 10"},
    {"CentsAtAHalfThroughRoots", "identities", R"(\v1(1,999) \v2(2,50))", R"(\v9(\v2 D \v2 D * \v1 * 0.005 * \v2 /):2)",
     "a * 0.005", "places=2", 2},
    {"WholeAtANegativeHalfThroughRoots", "identities", R"(\v1(-9,-1) \v2(2,50))",
     R"(\v9(\v2 D \v2 D * \v1 * 2 \v2 * /):0)", "a / 2", "places=0", 2},
    {"DigitsAtAHalfThroughRoots", "identities", R"(\v1(1,9) \v2(2,50))",
     R"(\v9(\v2 D \v2 D * \v1 1000 * 5 + * \v2 / 3 Z))", "round_digits(a * 1000 + 5, 3)", "digits=3", 2},
    {"ZerosOfAHalfThroughRoots", "identities", R"(\v1(1,999) \v2(2,50))", R"(\v9(\v2 D \v2 D * \v1 * 2 \v2 * / n))",
     "zeros(a / 2)", "auto", 2},
    {"SquareFactorThroughRoots", "identities", R"(\v1(2,999) \v2(2,50))",
     R"(\v9(\v2 D \v2 D * \v1 * \v1 * 12 * \v2 / f))", "2 * a", "auto", 2},
    {"ModeOfRootsSquared", "identities", R"(\v1(2,4) \v2(2,4) \v3(2,4) \v4(2,4))",
     R"(\v5(\v1 D 2 ^) \v6(\v2 D 2 ^) \v7(\v3 D 2 ^) \v8(\v4 D 2 ^) \v9(@2(\v5,\v8)))", "mode(a, b, c, d)", "auto", 4},
    {"MedianOfRootsSquared", "identities", R"(\v1(2,9) \v2(2,9) \v3(2,9) \v4(2,9))",
     R"(\v5(\v1 D 2 ^) \v6(\v2 D 2 ^) \v7(\v3 D 2 ^) \v8(\v4 D 2 ^) \v9(@4(\v5,\v8)))", "median(a, b, c, d)", "auto",
     4},

    {"NegativeDecimalDraws", "written", R"(\v1(-1,1):2)", R"(\v9(\v1 3 *))", "3 * a", "auto", 1,
     "-1 <= a <= 1 and a * 100 == floor(a * 100)"},
    {"LeadingPointConstant", "written", R"(\v1(1,99))", R"(\v9(\v1 .5 * .25 +))", "a * 0.5 + 0.25"},
    {"HexadecimalBounds", "written", R"(\v1(x10,x1F))", R"(\v9(\v1 2 *))", "2 * a", "auto", 1, "16 <= a <= 31"},
    {"TypographicMinus", "written", R"(\v1(1,99) \v2(1,99))", R"(\v9(\v1 \v2 −))", "a - b", "auto", 2},
    {"PlacesFromAVariable", "written", R"(\v1(1,99) \v2(1,6))", R"(\v9(\v1 7 / \v2 d))", "round_places(a / 7, b)",
     "auto", 2},
    {"DigitsFromAVariable", "written", R"(\v1(1,99) \v2(1,6))", R"(\v9(\v1 7 / \v2 Z))", "round_digits(a / 7, b)",
     "auto", 2},
    {"BranchesShownToPlaces", "written", R"(\v1(1,9))", R"(\v9((\v1>5)?\v1 3 /:\v1 7 /):2)",
     "a / 3 if a > 5 else a / 7", "places=2"},
    {"CarriedToAPowerOfTen", "carries", R"(\v1(1,9))", R"(\v9(1000000000 1 \v1 3 * / -))", "10 ** 9 - F(1) / (3 * a)"},
    {"RootCarriedToAPowerOfTen", "carries", R"(\v1(2,99))", R"(\v9(10 9 ^ \v1 D 10 10 ^ / -))",
     "10 ** 9 - sqrt(a) / 10 ** 10"},
    {"CarriedBelowFixed", "carries", R"(\v1(1,9))", R"(\v9(999999998 5 6 / + \v1 1000 / -))",
     "999999998 + F(5) / 6 - a / 1000"},
    {"NegativeCarriedToOne", "carries", R"(\v1(2,99))", R"(\v9(\v1 D 10 11 ^ / 1 -))", "sqrt(a) / 10 ** 11 - 1"},
    {"DeviationOfEqualRoots", "carries", R"(\v1(2,99))", R"(\v2(\v1 D 2 ^) \v3(\v1 D \v1 D *) \v9(@5(\v2,\v3)))", "0"},
    {"LogOfReciprocalPower", "carries", R"(\v1(1,20))", R"(\v9(2 1 2 \v1 ^ / L))", "-a"},
    {"RootByDecimalPower", "carries", R"(\v1(2,99))", R"(\v9(\v1 4 ^ 0.25 ^ \v1 6 ^ 1 6 / ^ +))", "2 * a"},
    {"FactorialPastTheDoubles", "carries", R"(\v1(171,200))", R"(\v9(\v1 ! \v1 2 - ! /))", "a * (a - 1)"},
    {"JustAboveTiny", "magnitudes", R"(\v1(1,9))", R"(\v9(\v1 10 9 i ^ * 10 12 i ^ +))", "a * 10 ** -9 + 10 ** -12"},
};

/// Formulas that no table above was written for: functions away from their special values, arguments of many turns,
/// functions of their own inverses, logarithms to drawn bases, values beyond the fixed notation and conditions that
/// only an identity or a digit past the thirtieth decides.
constexpr CheckedFormula kUntunedFormulas[] = {
    {"SinhOfDecimal", "hyperbolic", R"(\v1(-30,30):2)", R"(\v9(\v1 y))", "(exp(a) - exp(-a)) / 2"},
    {"CoshOfDecimal", "hyperbolic", R"(\v1(-30,30):2)", R"(\v9(\v1 T))", "cosh(a)"},
    {"TanhOfDecimal", "hyperbolic", R"(\v1(-3,3):3)", R"(\v9(\v1 q))", "tanh(a)"},
    {"CothOfDecimal", "hyperbolic", R"(\v1(0.1,5):2)", R"(\v9(\v1 u))", "1 / tanh(a)"},
    {"SechOfDecimal", "hyperbolic", R"(\v1(-9,9):2)", R"(\v9(\v1 k))", "1 / cosh(a)"},
    {"CschOfDecimal", "hyperbolic", R"(\v1(0.1,9):2)", R"(\v9(\v1 N))", "2 / (exp(a) - exp(-a))"},
    {"AsinhOfNegative", "hyperbolic", R"(\v1(-999,-1):2)", R"(\v9(\v1 Y))", "asinh(a)"},
    {"AcoshOfDecimal", "hyperbolic", R"(\v1(1,99):3)", R"(\v9(\v1 R))", "acosh(a)"},
    {"AtanhOfDecimal", "hyperbolic", R"(\v1(-0.99,0.99):3)", R"(\v9(\v1 Q))", "atanh(a)"},
    {"AcothOfDecimal", "hyperbolic", R"(\v1(1.01,9):2)", R"(\v9(\v1 U))", "atanh(1 / a)"},
    {"AsechOfDecimal", "hyperbolic", R"(\v1(0.01,1):3)", R"(\v9(\v1 K))", "acosh(1 / a)"},
    {"AcschOfDecimal", "hyperbolic", R"(\v1(-9,9):2)", R"(\v9(\v1 V))", "asinh(1 / a)"},

    {"SecantOfRadians", "reciprocal", R"(\v1(-9,9):2)", R"(\v9(\v1 j))", "1 / cos_rad(a)"},
    {"CosecantOfRadians", "reciprocal", R"(\v1(0.01,3):2)", R"(\v9(\v1 b))", "1 / sin_rad(a)"},
    {"CotangentOfRadians", "reciprocal", R"(\v1(0.01,3):3)", R"(\v9(\v1 h))", "cos_rad(a) / sin_rad(a)"},
    {"CosecantOfDegrees", "reciprocal", R"(\v1(1,359))", R"(\v9(\v1 π * 180 / b))", "1 / sin_deg(a)"},

    {"ArctanInDegrees", "inverse", R"(\v1(-50,50):2)", R"(\v9(\v1 a 180 * π /))", "atan(a) * 180 / pi()"},
    {"ArcsinInDegrees", "inverse", R"(\v1(-1,1):3)", R"(\v9(\v1 S 180 * π /))", "asin(a) * 180 / pi()"},
    {"ArccosInDegrees", "inverse", R"(\v1(-1,1):3)", R"(\v9(\v1 C 180 * π /))", "(pi() / 2 - asin(a)) * 180 / pi()"},
    {"ArccotInDegrees", "inverse", R"(\v1(-50,50):2)", R"(\v9(\v1 H 180 * π /))", "90 - atan(a) * 180 / pi()"},
    {"ArcsecInDegrees", "inverse", R"(\v1(1,20):2 \v2(-1,1))", R"(\v9(\v1 \v2 * J 180 * π /))",
     "(atan(sqrt(a * a - 1)) + (sign(b) - 1) * pi() / 2) * 180 / pi()", "auto", 2},
    {"ArccscInDegrees", "inverse", R"(\v1(1,20):2 \v2(-1,1))", R"(\v9(\v1 \v2 * B 180 * π /))",
     "(asin(F(1) / a) - (0 if b > 0 else pi())) * 180 / pi()", "auto", 2},

    {"SineOfManyRadians", "turns", R"(\v1(100000,999999))", R"(\v9(\v1 s))", "sin_rad(a)"},
    {"SineOfAHundredQuintillionRadians", "turns", R"(\v1(1,9))", R"(\v9(\v1 10 20 ^ * s))", "sin_rad(a * 10 ** 20)"},
    {"CosineOfTurnsAndARadian", "turns", R"(\v1(100,999))", R"(\v9(2 π * \v1 * 1 + c))", "cos_rad(2 * pi() * a + 1)"},
    {"SineOfManyTurnsAndDegrees", "turns", R"(\v1(100000,999999) \v2(1,89))", R"(\v9(\v1 360 * \v2 + π * 180 / s))",
     "sin_deg(360 * a + b)", "auto", 2},
    {"TangentOfManyDegrees", "turns", R"(\v1(1000,99999))", R"(\v9(\v1 π * 180 / t))", "tan_deg(a)"},

    {"LnOfExpOfDecimal", "nested", R"(\v1(-50,50):3)", R"(\v9(ℯ \v1 ^ l))", "a"},
    {"ExpOfLnOfDecimal", "nested", R"(\v1(0.001,99):3)", R"(\v9(ℯ \v1 l ^))", "a"},
    {"RootOfSquareOfNegative", "nested", R"(\v1(-99,-1):2)", R"(\v9(\v1 2 ^ D))", "-a"},
    {"SineOfArcsine", "nested", R"(\v1(-1,1):3)", R"(\v9(\v1 S s))", "a"},
    {"TangentOfArctan", "nested", R"(\v1(-99,99):2)", R"(\v9(\v1 a t))", "a"},
    {"CoshOfAcosh", "nested", R"(\v1(1,99):3)", R"(\v9(\v1 R T))", "a"},

    {"LogToADrawnBase", "logbase", R"(\v1(2,20) \v2(2,999))", R"(\v9(\v1 \v2 L))", "log_base(a, b)", "auto", 2},
    {"LogToADecimalBase", "logbase", R"(\v1(0.1,0.9):1 \v2(2,99))", R"(\v9(\v1 \v2 L))", "log_base(a, b)", "auto", 2},
    {"LogOfADrawnPower", "logbase", R"(\v1(2,20) \v2(-10,10))", R"(\v9(\v1 \v1 \v2 ^ L))", "b", "auto", 2},

    {"DigitsJustBelowTen", "sigdigits", R"(\v1(99990,99999))", R"(\v9(\v1 10000 / 4 Z))", "round_digits(a / 10000, 4)",
     "digits=4"},
    {"DigitsJustAboveMinusTen", "sigdigits", R"(\v1(99990,99999))", R"(\v9(\v1 i 10000 / 4 Z))",
     "round_digits(-a / 10000, 4)", "digits=4"},
    {"DigitsJustBelowAHundredth", "sigdigits", R"(\v1(99940,99960))", R"(\v9(\v1 10000000 / 3 Z))",
     "round_digits(a / 10 ** 7, 3)", "digits=3"},
    {"DigitsJustBelowTenMillion", "sigdigits", R"(\v1(9999940,9999960))", R"(\v9(\v1 4 Z))", "round_digits(a, 4)",
     "digits=4"},
    {"DigitsOfAFourthRootToTheFourth", "sigdigits", R"(\v1(99990,99999))", R"(\v9(\v1 10000 / D D 4 ^ 4 Z))",
     "round_digits(a / 10000, 4)", "digits=4"},

    {"PlacesFromANegativeVariable", "places", R"(\v1(1,999):3 \v2(-3,3))", R"(\v9(\v1 \v2 d))",
     "round_places(a, max(b, 0))", "auto", 2},
    {"FloorOfNegativeDecimal", "places", R"(\v1(-99,-1):2)", R"(\v9(\v1 z))", "floor(a)"},
    {"FloorOfNegativeRoot", "places", R"(\v1(2,99))", R"(\v9(\v1 D i z))", "floor(-sqrt(a))"},
    {"NegativeSeventhsShownWhole", "places", R"(\v1(-99,-1))", R"(\v9(\v1 7 /):0)", "a / 7", "places=0"},

    {"RemainderOfThreePlaces", "remainders", R"(\v1(-100,100):3 \v2(0.1,9.9):2)", R"(\v9(\v1 \v2 m))", "mod(a, b)",
     "auto", 2},
    {"RemainderThroughRoots", "remainders", R"(\v1(1,99):2 \v2(2,50) \v3(1,9):1)",
     R"(\v9(\v2 D \v2 D * \v1 * \v2 / \v3 m))", "mod(a, c)", "auto", 3},
    {"RemainderOfMultiplesOfPi", "remainders", R"(\v1(1,99) \v2(1,9))", R"(\v9(\v1 π * \v2 π * m))", "mod(a, b) * pi()",
     "auto", 2},
    {"CommonFactorOfHundredths", "remainders", R"(\v1(1,99):2 \v2(1,99):2)", R"(\v9(\v1 \v2 g))", "gcd(a, b)", "auto",
     2},
    {"CommonFactorThroughRoots", "remainders", R"(\v1(1,99):1 \v2(2,50) \v3(1,99):1)",
     R"(\v9(\v2 D \v2 D * \v1 * \v2 / \v3 g))", "gcd(a, c)", "auto", 3},

    {"ProductOfRootsIsRootOfProduct", "identities", R"(\v1(2,99) \v2(2,99))", R"(\v9((\v1 D \v2 D *=\v1 \v2 * D)?1:0))",
     "1", "auto", 2},
    {"SumOfLogsIsLogOfProduct", "identities", R"(\v1(2,99) \v2(2,99))", R"(\v9((\v1 l \v2 l +=\v1 \v2 * l)?1:0))", "1",
     "auto", 2},
    {"SquaresOfSineAndCosine", "identities", R"(\v1(-99,99):2)", R"(\v9((\v1 s 2 ^ \v1 c 2 ^ +=1)?1:0))", "1"},
    {"ProductOfPowersOfE", "identities", R"(\v1(-9,9):2 \v2(-9,9):2)", R"(\v9((ℯ \v1 ^ ℯ \v2 ^ *=ℯ \v1 \v2 + ^)?1:0))",
     "1", "auto", 2},
    {"AboveByADigitPastTheThirtieth", "identities", R"(\v1(2,99) \v2(31,300))",
     R"(\v9((\v1 D 10 \v2 i ^ +>\v1 D)?1:0))", "1 if sqrt(a) + F(1) / 10 ** b > sqrt(a) else 0", "auto", 2},
    {"NotEqualByADigitPastTheThirtieth", "identities", R"(\v1(2,99) \v2(31,300))",
     R"(\v9((\v1 D 10 \v2 i ^ +=\v1 D)?1:0))", "0", "auto", 2},

    {"TinyAtThreePlaces", "exponents", R"(\v1(1,9))", R"(\v9(\v1 10 30 i ^ *):3)", "a * F(1) / 10 ** 30", "places=3"},
    {"HugeSeventhsAtTwoPlaces", "exponents", R"(\v1(1,99))", R"(\v9(\v1 10 25 ^ * 7 /):2)", "a * 10 ** 25 / 7",
     "places=2"},
    {"TinySeventhsToThreeDigits", "exponents", R"(\v1(1,99))", R"(\v9(\v1 10 30 i ^ * 7 / 3 Z))",
     "round_digits(a / 10 ** 30 / 7, 3)"},
    {"HugeRootToFourDigits", "exponents", R"(\v1(2,99))", R"(\v9(\v1 10 51 ^ * D 4 Z))",
     "round_digits(sqrt(a * 10 ** 51), 4)"},
    {"PastTheFixedAtTwoPlaces", "exponents", R"(\v1(1000000000,9999999999):2)", R"(\v9(\v1 7 /):2)", "a / 7",
     "places=2"},

    {"DailyOnAPrincipal", "interest", R"(\v1(1000,9999):2 \v2(0.01,0.09):4 \v3(1,30))",
     R"(\v9(\v1 1 \v2 365 / + 365 \v3 * ^ *):2)", "a * (1 + b / 365) ** (365 * c)", "places=2", 3},
    {"ContinuousOverDecimalYears", "interest", R"(\v1(100,9999) \v2(0.01,0.09):3 \v3(0.5,40):1)",
     R"(\v9(\v1 ℯ \v2 \v3 * ^ *):2)", "a * exp(b * c)", "places=2", 3},
    {"ContinuousAtAPercent", "interest", R"(\v1(1,9):2 \v2(1,40))", R"(\v9(ℯ \v1 100 / \v2 * ^))", "exp(a / 100 * b)",
     "auto", 2},

    {"SumOfEightReciprocals", "sums",
     R"(\v1(1,99) \v2(1,99) \v3(1,99) \v4(1,99) \v5(1,99) \v6(1,99) \v7(1,99) \v8(1,99))",
     R"(\v9(\v1 r \v2 r + \v3 r + \v4 r + \v5 r + \v6 r + \v7 r + \v8 r +))",
     "F(1) / a + F(1) / b + F(1) / c + F(1) / d + F(1) / e + F(1) / f + F(1) / g + F(1) / h", "auto", 8},
    {"SumOfEightSquaredRoots", "sums",
     R"(\v1(2,99) \v2(2,99) \v3(2,99) \v4(2,99) \v5(2,99) \v6(2,99) \v7(2,99) \v8(2,99))",
     R"(\v9(\v1 D 2 ^ \v2 D 2 ^ + \v3 D 2 ^ + \v4 D 2 ^ + \v5 D 2 ^ + \v6 D 2 ^ + \v7 D 2 ^ + \v8 D 2 ^ +))",
     "a + b + c + d + e + f + g + h", "auto", 8},
    {"SixteenDigitSum", "sums", R"(\v1(1000000,9999999):2 \v2(0,1):9)", R"(\v9(\v1 \v2 +))", "a + b", "auto", 2},

    {"SinhBeyondTheDoubles", "beyond", R"(\v1(700,800):1)", R"(\v9(\v1 y))", "(exp(a) - exp(-a)) / 2"},
    {"CoshOfANegativeThousand", "beyond", R"(\v1(-1100,-900))", R"(\v9(\v1 T))", "cosh(a)"},
    {"ExpBeyondTheDoubles", "beyond", R"(\v1(700,1000):2)", R"(\v9(ℯ \v1 ^))", "exp(a)"},
    {"DailyOverCenturies", "beyond", R"(\v1(0.01,0.09):4 \v2(100,400))", R"(\v9(1 \v1 365 / + 365 \v2 * ^))",
     "exp(365 * b * ln(1 + a / 365))", "auto", 2},
    {"LogOfATinyValue", "beyond", R"(\v1(2,99))", R"(\v9(10 \v1 10 300 i ^ * L))", "log_base(10, a) - 300"},
    {"LnOfAHugeValue", "beyond", R"(\v1(2,99))", R"(\v9(\v1 10 400 ^ * l))", "ln(a) + 400 * ln(10)"},
    {"RootOfATinyValue", "beyond", R"(\v1(2,99))", R"(\v9(\v1 10 31 i ^ * D))", "sqrt(a * F(1) / 10 ** 31)"},

    {"TanhBelowOneByADigitPastTheThirtieth", "identities", R"(\v1(20,100))", R"(\v9((\v1 q<1)?1:0))",
     "1 if tanh(a) < 1 else 0"},
    {"LnOfExpBesideATinyStep", "identities", R"(\v1(1,99):2 \v2(31,300))", R"(\v9((ℯ \v1 ^ l<\v1 10 \v2 i ^ +)?1:0))",
     "1", "auto", 2},
    {"FloorOfSineOfManyRadians", "turns", R"(\v1(1,9))", R"(\v9(\v1 10 20 ^ * s 1000 * z))",
     "floor(1000 * sin_rad(a * 10 ** 20))"},
    {"SineOfManyDegreesWithDecimals", "turns", R"(\v1(100000,999999):2)", R"(\v9(\v1 π * 180 / s))", "sin_deg(a)"},

    {"OddRootOfNegative", "powers", R"(\v1(-99,-2) \v2(1,9))", R"(\v9(\v1 1 2 \v2 * 1 + / ^))",
     "-power(-a, F(1) / (2 * b + 1))", "auto", 2},
    {"FifthRootAsADecimalPower", "powers", R"(\v1(2,9))", R"(\v9(\v1 5 ^ i 0.2 ^))", "-a"},
    {"FactorialOfADecimal", "powers", R"(\v1(2,20):1)", R"(\v9(\v1 !))", "factorial(a)"},
    {"SeventhsTimesSeven", "powers", R"(\v1(1,999):3)", R"(\v9(\v1 7 / 7 *))", "a"},

    {"NoDigits", "sigdigits", R"(\v1(1,999))", R"(\v9(\v1 0 Z))", "round_digits(a, 0)"},
    {"NegativeDigits", "sigdigits", R"(\v1(1,999))", R"(\v9(\v1 2 i Z))", "0"},
    {"AsinhOfAHugeNegative", "cancellation", R"(\v1(1,9) \v2(10,40))", R"(\v9(\v1 10 \v2 ^ * i Y))",
     "asinh(-a * 10 ** b)", "auto", 2},
    {"AcoshJustAboveOne", "cancellation", R"(\v1(1,9) \v2(20,40))", R"(\v9(1 \v1 10 \v2 i ^ * + R))",
     "acosh(1 + a * F(1) / 10 ** b)", "auto", 2},
    {"AtanhJustBelowOne", "cancellation", R"(\v1(1,9) \v2(20,40))", R"(\v9(1 \v1 10 \v2 i ^ * - Q))",
     "atanh(1 - a * F(1) / 10 ** b)", "auto", 2},
    {"OneLessTheCosineOfATinyAngle", "cancellation", R"(\v1(1,9) \v2(10,30))", R"(\v9(1 \v1 10 \v2 i ^ * c -))",
     "1 - cos_rad(a * F(1) / 10 ** b)", "auto", 2},
    {"TangentJustBeforeARightAngle", "cancellation", R"(\v1(1,9) \v2(10,30))", R"(\v9(π 2 / \v1 10 \v2 i ^ * - t))",
     "sin_rad(pi() / 2 - a * F(1) / 10 ** b) / cos_rad(pi() / 2 - a * F(1) / 10 ** b)", "auto", 2},
    {"FloorOfPiTimesAPowerOfTen", "cancellation", R"(\v1(20,60))", R"(\v9(π 10 \v1 ^ * z 1000 m))",
     "mod(floor(pi() * 10 ** a), 1000)"},
    {"LnOfOneAndATinyStep", "cancellation", R"(\v1(1,9) \v2(30,60))", R"(\v9(1 \v1 10 \v2 i ^ * + l))",
     "ln(1 + a * F(1) / 10 ** b)", "auto", 2},
    {"CeilOfARootJustAboveAPowerOfTen", "cancellation", R"(\v1(15,150))", R"(\v9(10 2 \v1 * ^ 1 + D i z i 10 \v1 ^ -))",
     "ceil(sqrt(10 ** (2 * a) + 1)) - 10 ** a"},
    {"QuarterStepsCubed", "steps", R"(\v1(-40,40))", R"(\v9(\v1 4 / 3 ^))", "(a / 4) ** 3"},
    {"BetweenTwoDrawn", "steps", R"(\v1(1,9) \v2(10,19) \v3(\v1,\v2))", R"(\v4(\v1 \v2 * \v3 -) \v9(\v4 \v3 / \v1 +))",
     "(a * b - c) / c + a", "auto", 3, "a <= c <= b"},
};

/// Statements that read no variable beside drawn ones: long chains of functions of constants, constants that fail on
/// the branch that some draws take, and constants that later statements and clauses read.
constexpr CheckedFormula kConstantFormulas[] = {
    {"ChainOfConstants", "constants", R"(\v1(1,99))", R"(\v3(2 D 3 D * l ℯ x ^ 2 ^) \v9(\v1 \v3 *))", "6 * a"},
    {"InversesOfConstants", "constants", R"(\v1(1,99))",
     R"(\v3(3 T R 3 y Y + 2 /) \v4(ℯ 2 ^ l ℯ 3 ^ l *) \v9(\v1 \v3 * \v4 +))", "3 * a + 6"},
    {"AnglesOfConstants", "constants", R"(\v1(1,99))", R"(\v3(π 6 / s π 3 / c + π 4 / t *) \v9(\v1 \v3 /))", "a"},
    {"ConstantAtPlaces", "constants", R"(\v1(1,999))", R"(\v3(1 7 /):4 \v9(\v1 \v3 *))", "a * 0.1429"},
    {"ConstantToDigits", "constants", R"(\v1(1,999))", R"(\v3(2 D 3 Z) \v9(\v1 \v3 *))", "a * 1.41"},
    {"ConstantBesideAHugePowerOfTen", "constants", R"(\v1(1,99))", R"(\v3(10 300 ^ 7 + l 10 l /) \v9(\v3 \v1 + z))",
     "300 + a"},
    {"DigitOfAConstantPastTheDoubles", "constants", R"(\v1(1,99))", R"(\v9(π 10 400 ^ * z 10 m \v1 +))",
     "mod(floor(pi() * 10 ** 400), 10) + a"},
    {"ConstantPastTheFixedAtPlaces", "constants", R"(\v1(1,99))", R"(\v3(10 10 ^ 1 7 / +) \v9(\v3 \v1 +):2)",
     "10 ** 10 + F(1) / 7 + a", "places=2"},
    {"DailyInterestOfAConstantRate", "constants", R"(\v1(100,9999))",
     R"(\v3(1 0.0437 365 / + 1825 ^) \v9(\v1 \v3 *):2)", "a * (1 + 0.0437 / 365) ** 1825", "places=2"},
    {"ConstantConditionOfABranch", "constants", R"(\v1(1,99))", R"(\v9((2 D 2 D *=2)?\v1:\v1 i))", "a"},
    {"ConstantsOnBothBranches", "constants", R"(\v1(1,9))", R"(\v9((\v1>5)?1 3 /:2 D))",
     "F(1) / 3 if a > 5 else sqrt(2)"},

    {"LogOfZeroOnABranch", "rejecting", R"(\v1(1,9))", R"(\v3((\v1<4)?0 l:\v1 2 *) \v9(\v3 1 +))", "2 * a + 1", "auto",
     1, "a >= 4"},
    {"SineBeyondEveryPrecisionOnABranch", "rejecting", R"(\v1(1,4))",
     R"(\v3((\v1<3)?10 1000000 ^ s:\v1 D) \v9(\v3 \v3 * \v1 *))", "a * a", "auto", 1, "a >= 3"},
    {"DivisionOfConstantsByZeroOnABranch", "rejecting", R"(\v1(1,9))", R"(\v3((\v1<3)?1 0 /:\v1) \v9(\v3 5 *))",
     "5 * a", "auto", 1, "a >= 3"},
    {"ConstantInAClause", "rejecting", R"(\v1(1,20))", R"(\v9(\v1 2 D / 2 D /) (2 D 2 D *=2&\v9<3))", "a / 2", "auto",
     1, "a >= 6"},
    {"ConstantReadByAClause", "rejecting", R"(\v1(1,20) \v2(1,20))",
     R"(\v3(2 D 3 ^ 2 D /) \v9(\v1 \v2 - \v3 /) (\v9<0))", "(a - b) / 2", "auto", 2, "a >= b"},
};

#undef QUILLET_ANGLES
#undef QUILLET_TANGENT_ANGLES

/// A multiple-choice question whose choices are its drawn sum and values a little beside it, the sum right.
struct CloseChoices {
    // Printed before the colon of the stem and written as the first column of the question's row,
    // as for the short-answer formulas, so it must not contain a tab.
    const char* name;
    // Must draw variables 1 and 2, no more and no fewer: addCloseChoices shows these two in the
    // stem and adds them up to get the right choice.
    const char* generation;
    // Kept as text so that the same decimal digits reach both the calculation and the mathematics,
    // with no conversion to a binary number on the way. A leading minus sign marks a choice below
    // the sum and is handled by addCloseChoices; the rest must be a plain decimal. The offsets of
    // one question must differ from each other and from zero, or two of its choices would have the
    // same value.
    std::vector<const char*> offsets;
};

// In the first question the sum has seven digits before the point, so 0.001 changes its tenth
// digit and 0.0000001 its fourteenth. Draws of 1234565.12 and 0.3456789 add up to 1234565.4656789,
// beside which stand 1234565.4666789, 1234565.4646789 and 1234565.4656790. Cut to ten digits, the
// first and the last of these four would print alike. In the second, three digits and eight places
// put the difference in the eleventh digit. The table is const and not constexpr because its
// vectors allocate memory that cannot outlive compile-time evaluation.
const CloseChoices kCloseChoices[] = {
    {"ApartInTheTenth", R"(\v1(1234560,1234569):2 \v2(0,1):7)", {"0.001", "-0.001", "0.0000001"}},
    {"ApartInTheEleventh", R"(\v1(100,999):3 \v2(0,1):8)", {"0.00000001", "-0.00000001", "0.00000002"}},
};

/// A multiple-choice question whose choices are variables 3 onward, the first right, drawn from two variables; its
/// distractors are formulas that some draws make equal to the key, which the calculation's clauses reject.
struct FormulaChoices {
    // Heads the stem and the listing's row, as in the other tables, and so ties the printed
    // choices to their mathematics.
    const char* name;
    // Draws variables 1 and 2, the two that the stem shows and that the mathematics calls a and b.
    // Small ranges make it common that a distractor equals the key, which puts the rejecting
    // clauses to work.
    const char* generation;
    // Assigns one variable to each choice, from 3 upward without a gap, and then lists a clause
    // for each pair that could coincide. A draw for which one of the clauses holds is rejected, so
    // a printed question has one right choice and distractors that differ from it and from one
    // another.
    const char* calculation;
    const char* mathematics; ///< The choices' mathematics, separated by " ;; ", the right one first.
    // Must equal both the number of variables that the calculation assigns from 3 onward and the
    // number of expressions in the mathematics. With 3, the choices are variables 3, 4 and 5. A
    // larger number would print a variable that has no formula, and a smaller one would leave an
    // expression without a printed choice.
    int choices;
};

// The clauses have to compare exactly. In ProductOrSum the draws 2 and 2 give a product of 4 and a
// sum of 4, so the first clause must reject them, yet in double precision the root of 2 times
// itself is slightly more than 2 and the two would look different. Draws 3 and 3 give 9, 6 and 6
// and fall to the third clause, while 2 and 3 give 6, 5 and 3 and stay. In RootOrHalf the draws 4
// and 2 give 4, 2 and 2 and are rejected, and 4 and 1 give 4, 2 and 3 and stay.
constexpr FormulaChoices kFormulaChoices[] = {
    {"ProductOrSum", R"(\v1(2,4) \v2(2,4))",
     R"(\v3(\v1 D \v1 D * \v2 *) \v4(\v1 \v2 +) \v5(\v1 \v2 * \v2 -) (\v3=\v4) (\v3=\v5) (\v4=\v5))",
     "a * b ;; a + b ;; a * b - b", 3},
    {"RootOrHalf", R"(\v1(1,8) \v2(1,3))",
     R"(\v3(\v1 \v2 * D \v1 \v2 / D *) \v4(\v1 2 /) \v5(\v1 \v2 - p) (\v3=\v4) (\v3=\v5) (\v4=\v5))",
     "a ;; a / 2 ;; abs(a - b)", 3},
};

/// Forms A to Y.
constexpr int kMostForms = 25;

// Builds the question text that is later read back out of the PDF. For ModDecimal with two drawn
// variables it is "ModDecimal: [\v\o1\v] [\v\o2\v] ends", where each \v\o part is replaced in
// print by the value of that variable. The brackets mark where a value begins and stops, so a
// minus sign, a thousands separator or an exponent stays with its number. A change to this layout
// changes what the checking program has to read.
MString stem(const char* name, int drawn) {
    MString text = MString::fromUtf8(std::string{name} + ":");
    // Counts from 1 because variables are numbered from 1, and the order fixes the letters: the
    // first bracket is a, the second b. Variables that the calculation assigns on its way to the
    // key, such as 3 to 5 in ChainOfCalculations, lie beyond drawn and stay out of the stem.
    for (int variable = 1; variable <= drawn; ++variable)
        text = MString::concat(text, R"( [\v\o)", MString{variable}, R"(\v])");
    // The closing word gives the stem a fixed end after its last value, so the text that follows
    // on the page cannot be taken for part of the question.
    return MString::concat(text, " ends");
}

// Holds one quiz and the path of one listing for each test. GoogleTest builds a new fixture object
// for every test, so questions added by one test are not in the quiz of the next. The two must
// stay in step: a question without a row has nothing to be compared with, and a row without a
// question describes something that was not printed. The add functions may be called several
// times, in any order, as long as that happens before checkForms.
class ExactKeysReadBackTest : public ModelFixture {
protected:
    // The body may use quiz although it is declared at the end of the class, since the base class
    // and all members are constructed before the body runs. The option has to be set before a form
    // is printed, because the printed key is the thing under test.
    ExactKeysReadBackTest() { quiz.exam->setAnswerKeyOptions({.answerKeyOn = true}); }

    /// Short-answer questions, keyed with variable 9; with `drawsToo`, also where their stems must show what their
    /// ranges draw.
    void addFormulas(std::span<const CheckedFormula> formulas, bool drawsToo = false) {
        // Opened for appending, so that several calls within one test collect their rows in one
        // listing; truncating would drop the rows of the call before. The stream is local, and its
        // destructor flushes and closes the file when the function returns, so the rows are
        // complete on disk before checkForms starts another process that reads them.
        std::ofstream listing{formulasPath, std::ios::app};
        for (const CheckedFormula& formula : formulas) {
            // The single answer starts with a star, which marks it as right, and shows variable 9.
            // The stem shows variables 1 up to drawn, so question and key come from the same draw
            // of the same form.
            const auto node = quiz.add({.type = QuestionType::ShortAnswer,
                                        .text = stem(formula.name, formula.drawn),
                                        .answers = {R"(*\v\o9\v)"}});
            // The question has to be in the quiz first, as the statements are attached to the node
            // that add returns. The texts go through fromUtf8 because some calculations hold
            // characters outside ASCII: π, ℯ and, in TypographicMinus, a typographic minus sign.
            makeAlgorithmic(*node, MString::fromUtf8(formula.generation), MString::fromUtf8(formula.calculation));
            // Tabs separate the columns because the mathematics itself is full of spaces and
            // commas. The row of ModDecimal has the four columns ModDecimal, mod, auto and mod(a,
            // b). The third says how the key is shown, and the tables fill it with auto, places=N
            // or digits=N. Where a calculation rounds its result, the row must tell of it here or
            // in the mathematics.
            listing << formula.name << '\t' << formula.kind << '\t' << formula.shown << '\t' << formula.mathematics;
            // The fifth column exists just for rows that state a condition, and only when the
            // caller asks for it. AboveSingle therefore has four columns in the first test and
            // five in the second, the last being 16777219 <= a <= 16777223. The pointer is tested
            // first because it is null for most rows, and writing a null character pointer to a
            // stream is undefined behaviour.
            if (drawsToo && formula.drawnFrom) listing << '\t' << formula.drawnFrom;
            listing << '\n';
        }
    }

    // Builds the calculation, the mathematics and the answers side by side from the offsets. For
    // ApartInTheTenth the calculation becomes \v3(\v1 \v2 +) \v4(\v3 0.001 +) \v5(\v3 0.001 -)
    // \v6(\v3 0.0000001 +), and the mathematics becomes a + b ;; a + b + 0.001 ;; a + b + -0.001
    // ;; a + b + 0.0000001. The answers show variables 3 to 6. All three lists must keep the same
    // order, because position is what links a choice to its expression.
    void addCloseChoices() {
        std::ofstream listing{formulasPath, std::ios::app};
        for (const CloseChoices& question : kCloseChoices) {
            // The right answer, variable 3, goes in first with its star, and the distractors are
            // added behind it without one. No question type is given, so the default of
            // QuestionSpec applies, unlike the short-answer questions, which name theirs.
            QuestionSpec spec{.text = stem(question.name, 2), .answers = {R"(*\v\o3\v)"}};
            // Both strings start with the right choice, so the first expression in the listing
            // belongs to the starred answer, and each pass of the loop adds one statement and one
            // expression.
            std::string calculation = R"(\v3(\v1 \v2 +))", mathematics = "a + b";
            // Numbering starts at 4 because 1 and 2 are drawn and 3 is the sum. The counter is
            // declared in the loop's initializer, so it keeps its value from one offset to the
            // next and starts again at 4 for the next question.
            for (int choice = 4; const char* offset : question.offsets) {
                // The minus sign of an offset is the postfix subtraction.
                const bool below = offset[0] == '-';
                // The new statement begins with a space that separates it from the one before. For
                // an offset below the sum, adding 1 to the pointer skips the minus sign, and the
                // sign returns as the operator: -0.001 for choice 5 gives \v5(\v3 0.001 -). The
                // inner parentheses are needed so that the 1 moves the pointer before the text is
                // joined to the string.
                calculation += R"( \v)" + std::to_string(choice) + R"((\v3 )" + (offset + (below ? 1 : 0)) +
                               (below ? " -)" : " +)");
                // Here the offset keeps its sign, since a + b + -0.001 is a valid infix expression
                // and equals the subtraction. The leading text is made a std::string because two
                // character pointers cannot be added.
                mathematics += std::string{" ;; a + b + "} + offset;
                // The counter is raised here, in the last statement of the body, after the
                // calculation has used the same number. Raising it earlier would make the answer
                // show another variable than the one just assigned: choice 4 is both \v4 in the
                // calculation and \v\o4 in the answer.
                spec.answers.push_back(MString::concat(R"(\v\o)", MString{choice++}, R"(\v)"));
            }
            // The question is added once its answers are complete, and it receives its statements
            // straight afterwards, so all choices of a form are computed from one draw of
            // variables 1 and 2.
            makeAlgorithmic(*quiz.add(spec), MString::fromUtf8(question.generation), MString::fromUtf8(calculation));
            // Both the kind and the shown column read choices, and the fourth column holds several
            // expressions separated by double semicolons instead of one. That is what tells such a
            // row from that of a short-answer formula.
            listing << question.name << "\tchoices\tchoices\t" << mathematics << '\n';
        }
    }

    // Differs from addCloseChoices in that the table already holds the finished calculation,
    // clauses and mathematics, so the function just has to number the answers. It appends to the
    // same listing, and the two can be combined in one test.
    void addFormulaChoices() {
        std::ofstream listing{formulasPath, std::ios::app};
        for (const FormulaChoices& question : kFormulaChoices) {
            // Just variables 1 and 2 are shown in the stem. The choices from variable 3 onward
            // must not appear there, since one of them is the answer.
            QuestionSpec spec{.text = stem(question.name, 2)};
            // Variable 3 is the right choice and the one that gets the star. With three choices
            // the answers are *\v\o3\v, \v\o4\v and \v\o5\v, in the order in which the mathematics
            // lists its expressions.
            for (int choice = 3; choice < 3 + question.choices; ++choice)
                spec.answers.push_back(MString::concat(choice == 3 ? R"(*\v\o)" : R"(\v\o)", MString{choice}, R"(\v)"));
            // The clauses travel inside the calculation text, so nothing here has to look for
            // equal choices; a draw that makes two of them equal is rejected when the statements
            // are evaluated.
            makeAlgorithmic(*quiz.add(spec), MString::fromUtf8(question.generation),
                            MString::fromUtf8(question.calculation));
            // The row has the same layout as that of addCloseChoices, with the right choice's
            // expression first, so the program can treat both sorts of multiple-choice question
            // alike.
            listing << question.name << "\tchoices\tchoices\t" << question.mathematics << '\n';
        }
    }

    /// What the checker says of the forms of each print, and whether it found every key part right.
    std::pair<bool, std::string> checkForms(int prints) {
        // The order matters: python3 runs its first argument as the script, which therefore sees
        // the listing as its own first argument and the PDFs after it. For four prints the command
        // is python3, the script, formulas.tsv, and forms1.pdf to forms4.pdf. The script's path
        // comes from a macro that must be defined for this file to compile.
        QStringList arguments{QUILLET_KEY_CHECKER, QString::fromStdString(formulasPath)};
        // One print gives 25 forms, so four of them test each question on 100 forms. The PDFs are
        // collected here and judged together after the loop, in a single run of the program.
        for (int print = 1; print <= prints; ++print) {
            // The print's number is part of the file name because all PDFs must still exist when
            // the program starts; a shared name would let each print overwrite the one before it.
            const std::string path = folder / ("forms" + std::to_string(print) + ".pdf");
            // Printer and run live for a single pass of the loop. The printer is made for one
            // output path, and both are destroyed before the next print begins and before the
            // program opens the files.
            PdfPrinter printer{path};
            PrintRun run{{}, noProgress()};
            // A failed print is recorded with EXPECT_TRUE and the loop goes on. ASSERT_TRUE could
            // not be used here, because it returns without a value and this function has to return
            // a pair. The path is passed on even after a failure, so the program still gets one
            // argument for each print.
            EXPECT_TRUE(printForms(*quiz.exam, {.count = kMostForms}, run).printed);
            // Finishing is checked apart from printing, since the printed flag reports on
            // printForms while finish reports on the run as a whole. It comes before the path is
            // handed on, so the program is not started while a run is still open.
            EXPECT_TRUE(run.finish());
            arguments << QString::fromStdString(path);
        }
        QProcess checker;
        // The program is started directly and not through a shell, with each argument passed on
        // its own, so a folder name with spaces needs no quoting. The interpreter is looked up on
        // the search path, so python3 has to be installed where these tests run.
        checker.start("python3", arguments);
        // A limit of -1 means no timeout, as working out many formulas exactly can take longer
        // than the default wait of 30 seconds. The call returns false when the process could not
        // be started, for example because there is no python3, and that result must be kept, since
        // a process that did not run has no meaningful exit code.
        const bool finished = checker.waitForFinished(-1);
        // Three things must hold: the process ended, it did not crash, and it returned 0. Any
        // other outcome counts as a wrong key, including a Python exception, which ends the
        // interpreter with a nonzero code. The error stream is appended to the normal output so
        // that the traceback of such an exception shows up in the test's message and does not get
        // lost.
        return {finished && checker.exitStatus() == QProcess::NormalExit && checker.exitCode() == 0,
                (checker.readAllStandardOutput() + checker.readAllStandardError()).toStdString()};
    }

    // The add functions write to this path and checkForms hands it to the program, so it is fixed
    // once for the object. Its initializer uses folder from the base class, which is already
    // constructed at that point.
    const std::string formulasPath = folder / "formulas.tsv";
    // The exam that all add functions fill and checkForms prints. It is not rebuilt between
    // prints, so the four PDFs hold the same questions and can share one listing.
    TestExam quiz{pathOf("Quiz.tst")};
};

// Conditions on the draws are left out here, so the keys are judged against whatever values the
// stems show. A stem that showed 16777224 with a key worked out from 16777224 would pass this
// test.
TEST_F(ExactKeysReadBackTest, EveryKeyPartOfEveryFormulaIsTheExactMathematicsOfTheValuesItsFormShows) {
    addFormulas(kFormulas);
    // The report is streamed into the assertion, which prints it only on failure, so a passing
    // test stays quiet whatever the program wrote.
    const auto [right, report] = checkForms(4);
    EXPECT_TRUE(right) << report;
}

// Draws that no single holds, as 16,777,223 and 1,234,567.59, which the file would give back as 16,777,224 and
// 1,234,567.63.
TEST_F(ExactKeysReadBackTest, EveryStemShowsTheValuesItsRangesDrew) {
    // The same table as in the test before, but rows with a condition now carry it. This finds a
    // value that changed between drawing and printing even where the key agrees with it: 16777224
    // breaks 16777219 <= a <= 16777223. Rows without a condition are checked just as before.
    addFormulas(kFormulas, true);
    const auto [right, report] = checkForms(4);
    EXPECT_TRUE(right) << report;
}

// Square factors, zeros, common multiples, primes, bounds drawn from other variables, inverse functions, signs of
// zero, halves of a cent, statistics that count, significant digits, remainders of negatives, teachers' formulas and
// carries into the next power of ten.
TEST_F(ExactKeysReadBackTest, FormulasOfEveryOtherKindAreKeyedWithTheExactMathematicsOfTheValuesTheirFormsShow) {
    // The conditions also state rules of drawing that the mathematics cannot show.
    // PrimePastTheRange asks for a prime from 24 to 28, where there is none, and its row demands
    // 29, the next one above. PrimeAboveTheTable allows just 241 and 251 although its range goes
    // up to 300. RejectedDraws keeps a >= b, because its clause throws away negative differences.
    addFormulas(kMoreFormulas, true);
    const auto [right, report] = checkForms(4);
    EXPECT_TRUE(right) << report;
}

// Functions away from their special values, many turns, inverses, drawn bases, exponents and identities.
TEST_F(ExactKeysReadBackTest, FormulasNoTableWasWrittenForAreKeyedWithTheExactMathematicsOfTheValuesTheirFormsShow) {
    // Here the flag adds a condition to a single row, BetweenTwoDrawn, whose third variable must
    // lie between the first two. Several rows depend on digits far beyond a double: the root of a
    // plus 10 to the power -31 must count as larger than the root of a, although a double has
    // about 16 digits and would find them equal. The sums of eight terms use all the variables
    // that a stem can show while 9 holds the key.
    addFormulas(kUntunedFormulas, true);
    const auto [right, report] = checkForms(4);
    EXPECT_TRUE(right) << report;
}

// Statements of constants are computed once for all the draws of a question, values and failures alike.
TEST_F(ExactKeysReadBackTest, ConstantsBesideDrawsAreKeyedWithTheExactMathematicsOfTheValuesTheirFormsShow) {
    // In the rejecting rows a constant that cannot be computed must rule out just the draws that
    // reach it. LogOfZeroOnABranch takes the logarithm of 0 for a below 4, so its stems must show
    // 4 or more; a draw of 5 gives 10 and then a key of 11. In ConstantInAClause the key is a / 2
    // and the clause rejects keys below 3, so 5 falls out with 2.5 and 6 stays with exactly 3.
    addFormulas(kConstantFormulas, true);
    const auto [right, report] = checkForms(4);
    EXPECT_TRUE(right) << report;
}

// Both tables go into one quiz and one listing, which works because the second call appends to the
// file that the first one began. The two cover different risks: choices that differ so late that a
// short printout would make them look the same, and choices that some draws make truly equal and
// that must be rejected.
TEST_F(ExactKeysReadBackTest, ChoicesApartInTheirTenthDigitOrBeyondEachPrintTheirOwnValueAndTheKeyedOneIsRight) {
    addCloseChoices();
    addFormulaChoices();
    const auto [right, report] = checkForms(4);
    EXPECT_TRUE(right) << report;
}

} // namespace
} // namespace quillet::test
