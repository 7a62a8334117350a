/*
 * Runs the generation and calculation texts of a variant by themselves, without a question around
 * them. variantOf() sets both texts and makes the first run; the tests then draw again, set values
 * by hand, take snapshots, and read the results as value text, as lists that describe the last
 * run, or straight from the engine's table. The later tests tie these together: values copied into
 * a new variant must lead to the same table and the same description as the draw they came from,
 * and stored bytes must load in either byte order.
 */
#include "calc/variant/OldCalcTexts.h"
#include "model/question/MCalcVariant.h"

#include "util/Errors.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace quillet {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;

// The texts must be set before ensureCalculated, which makes the first run, so callers can read
// values at once.
MRefPtr<MCalcVariant> variantOf(const MString& generation, const MString& calculation = {}) {
    auto variant = dbNew<MCalcVariant>();
    variant->setTexts(generation, calculation);
    variant->ensureCalculated();
    return variant;
}

TEST(VariantTest, CountingFindsTheDifferentDrawsAndLeavesTheValues) {
    EXPECT_EQ(variantOf(R"(\v1(4,4))")->getVariantCount(), 1);
    // The clause removes 2 from 1 to 3, and two numbers times two words make four draws.
    EXPECT_EQ(variantOf(R"(\v1(1,3) \v$1({a\x}{b\x}) n(\v1=2))")->getVariantCountText(), u"4");

    const auto many = variantOf(R"(\v1(1,1000))");
    const MString value = many->valueText(R"(\v1)");
    // Counting stops at 100 although 1000 values are possible, and the text then says no more than
    // "50+".
    EXPECT_EQ(many->getVariantCount(), 100);
    EXPECT_EQ(many->getVariantCountText(), u"50+");
    // Counting must not leave one of its own draws behind as the current value.
    EXPECT_EQ(many->valueText(R"(\v1)"), value);
    // A variable that no text defines reads as NaN rather than failing.
    EXPECT_EQ(variantOf("")->valueText(R"(\v1)"), u"NaN");
}

TEST(VariantTest, ANewDrawDiffersFromTheLastAndASnapshotTakesItBack) {
    // With two possible values, a draw that must differ from the last one can only alternate
    // between them, which makes the random result predictable: even draws give the first value
    // again, odd ones the other.
    const auto variant = variantOf(R"(\v1(1,2))", R"(\v2(\v1 10*))");
    const MString first = variant->valueText(R"(\v2)");
    variant->takeSnapshot();
    for (int draw = 1; draw <= 9; ++draw) {
        ASSERT_TRUE(variant->regenerate());
        variant->takeSnapshot();
        EXPECT_EQ(variant->valueText(R"(\v2)") == first, draw % 2 == 0);
    }
    // The ninth draw left the other value, so the restore really has to change something to give
    // the first one back.
    variant->restoreSnapshot();
    EXPECT_EQ(variant->valueText(R"(\v2)"), first);
}

TEST(VariantTest, AValueSetByHandReachesItsListAndTheCalculation) {
    // \v$1 and \v2 come from one list, so choosing an entry sets both.
    const auto variant = variantOf(R"(\v1(1,9) \v$1,\v2({pair\x,2}{dozen\x,12}) n(\v1=7))", R"(\v3(\v1 \v2 *))");
    // 7 is what the clause rules out for a draw, but a value set by hand is accepted all the same.
    EXPECT_TRUE(variant->setVariableValue(1, "7"));
    // For a variable from a list the text is the number of the entry, not the value: "1" selects
    // "pair" with 2, so \v3 becomes 7 × 2 = 14.
    EXPECT_TRUE(variant->setVariableValue(2, "1"));
    EXPECT_EQ(variant->valueText(R"(\v1 \v$1 \v3)"), u"7 pair 14");
    EXPECT_TRUE(variant->setVariableValue(2, "2"));

    EXPECT_FALSE(variant->setVariableValue(1, "seven"));
    EXPECT_FALSE(variant->setVariableValue(1, "3", true));
    // The list has two entries, so 0 and 3 are out of range. 65537 would turn into 1 if it were
    // cut to 16 bits before the check.
    for (const char* choice : {"0", "3", "65537"}) EXPECT_FALSE(variant->setVariableValue(2, choice));
    // The refused calls changed nothing: entry 2 is still chosen, and 7 × 12 = 84.
    EXPECT_EQ(variant->valueText(R"(\v1 \v$1 \v3)"), u"7 dozen 84");
}

TEST(VariantTest, GivesAReadableAccountOfItsLastRun) {
    // Each range can give one result, 7 being the one prime from 6 to 8, so the whole account is
    // known in advance. The clauses are false for 3, 7 and 21 and let the draw pass.
    const auto variant = variantOf(R"(\v1(3,3) \v2(5,5):2 \v3(6,8):p \v4,\v$1({9,\v1 feet\x}) n(\v1>\v3))",
                                   R"(\v5(\v1 \v3 *) n(\v5=0))");
    const CalcNameLists& lists = variant->getNameLists();
    // A range of one plain number is listed as that number, two decimals as -2 in the third place
    // of rand, and a prime as prime(...). The \v1 inside the list's text comes out as a field.
    EXPECT_THAT(lists.generatedVariables,
                ElementsAre(FieldsAre(u"1", 0, u"3", u"3"), FieldsAre(u"2", 0, u"rand(5,5,-2)", u"5.00"),
                            FieldsAre(u"3", 0, u"prime(6,8)", u"7"), FieldsAre(u"4", 1, uR"(({9,\v1 feet\x}))", u"9"),
                            FieldsAre(u"$1", 1, testing::_, uR"(\v\o1\v feet)")));
    EXPECT_THAT(lists.calculatedVariables, ElementsAre(FieldsAre(u"5", uR"((\v1 \v3 *))", u"21")));
    EXPECT_THAT(lists.generationClauses, ElementsAre(uR"(\v1>\v3)"));
    EXPECT_THAT(lists.calculationClauses, ElementsAre(uR"(\v5=0)"));
}

TEST(VariantTest, ItsAccountIsOfTheLastRunHoweverLateItIsAskedFor) {
    const auto variant = variantOf(R"(\v1(1,400))", R"(\v2(\v1 2*))");
    for (int draw = 1; draw <= 6; ++draw) {
        ASSERT_TRUE(variant->regenerate());
        // Most draws pass without a look at the account, so one that was kept from an earlier
        // request would be noticed at draw 6.
        if (draw % 3 != 0) continue;
        const CalcNameLists& lists = variant->getNameLists();
        EXPECT_THAT(lists.generatedVariables,
                    ElementsAre(FieldsAre(u"1", 0, u"rand(1,400)", variant->valueText(R"(\v1)"))));
        EXPECT_THAT(lists.calculatedVariables, ElementsAre(FieldsAre(u"2", testing::_, variant->valueText(R"(\v2)"))));
    }
    const MString drawn = variant->valueText(R"(\v1)");
    variant->regenerate();
    // The text changes after the draw but before the account is asked for. It must still give the
    // definition that the draw used, with the new value and without \v3.
    variant->rewordGenerationText(R"(\v1(500,500) \v3(7,7))");
    EXPECT_THAT(variant->getNameLists().generatedVariables,
                ElementsAre(FieldsAre(u"1", 0, u"rand(1,400)", testing::Ne(drawn))));
}

/// Every variable bit for bit, and the account of the run that gave them.
std::string describe(MCalcVariant& variant) {
    const CalcEngine& engine = variant.getEngine();
    std::string text = std::to_string(engine.variableCount) + " " + std::to_string(engine.errorFlags);
    // Writes 24 decimals so that small differences show, and marks inexact numbers with "~", so
    // two numbers that print alike but differ in exactness do not compare as equal.
    const auto digits = [](const Number& x) {
        constexpr int kPlaces = 24;
        return (x.sign() < 0 ? "-" : "") + x.fixedDigits(kPlaces) + (x.isExact() ? "" : "~");
    };
    for (const CalcValue& variable : engine.table) {
        char figures[96];
        // snprintf is bounded by the array. The variable's own text can have any length, so it is
        // appended to the string afterwards instead of going through the array.
        std::snprintf(figures, sizeof figures, "\n%c%d %s %s %d %u %u ", static_cast<char>(variable.kind),
                      variable.number, digits(variable.value).c_str(), digits(variable.current).c_str(),
                      variable.decimals, variable.significantDigits, variable.choice);
        text += figures + variable.text.toUtf8();
    }
    for (const auto& generated : variant.getNameLists().generatedVariables)
        text += "\n" + MString::concat(generated.name, " ", generated.definition, " ", generated.value).toUtf8();
    for (const auto& calculated : variant.getNameLists().calculatedVariables)
        text += "\n" + MString::concat(calculated.name, " ", calculated.statement, " ", calculated.value).toUtf8();
    return text;
}

int linesOf(const std::string& path) {
    // A log that was never written cannot be opened and counts as zero lines, which is what the
    // cases without messages expect.
    std::ifstream file{path};
    return static_cast<int>(std::count(std::istreambuf_iterator<char>{file}, {}, '\n'));
}

TEST(VariantTest, ADrawGivesWhatARunFromItsStoredValuesGivesAndSaysItsMessagesOnce) {
    struct Case {
        const char* generation;
        const char* calculation;
        int messages; ///< For each draw.
    };
    // In the last case the calculation replaces \v1 by \v1 + 1. A drawn 5 becomes 6, and the copy
    // must start from 5 again: starting from the result would give 7.
    const Case cases[] = {
        {R"(\v1(1,9) \v2(10,19))", R"(\v3(\v1 \v2 /) \v4(\v3 3*):2)", 0},
        // Decimals, which a file keeps in single precision.
        {R"(\v1(0,1):3 \v2(-5,5):1 \v3(0.001,0.002))", R"(\v4(\v1 \v2 \v3 * *))", 0},
        {R"(\v1(1,3) \v$1({a\x}{b\x}{c\x}) n(\v1=2))", "", 0},
        // A calculation that overwrites a drawn value, and one with a number too many.
        {R"(\v1(2,9):p)", R"(\v1(\v1 1+) \v2(\v1 2 3))", 1},
    };
    const std::string log = testing::TempDir() + "regeneration.log";
    for (const Case& test : cases) {
        // The first run happens before logging starts, so its message is not among those counted.
        const auto variant = variantOf(test.generation, test.calculation);
        std::remove(log.c_str());
        {
            // The inner block ends the logging before the lines are counted below.
            const ErrorLogScope logged{MString::fromUtf8(log)};
            for (int draw = 0; draw < 3; ++draw) {
                ASSERT_TRUE(variant->regenerate()) << test.generation;
                const auto reopened = dbNew<MCalcVariant>();
                // The new variant has no values of its own; what describe() shows for it is worked
                // out from the copied ones.
                reopened->copyValuesFrom(*variant);
                EXPECT_EQ(describe(*variant), describe(*reopened)) << test.generation;
            }
        }
        // Three draws give three times the messages of one. The runs of the copies log to the same
        // file and must add nothing.
        EXPECT_EQ(linesOf(log), 3 * test.messages) << test.generation;
    }
    std::remove(log.c_str());
}

TEST(VariantTest, ReadsWhatOlderFilesHold) {
    const StoredValues entries{{3, 1.5f, 0}, {61, 0, 2}};
    // The same entries in both byte orders: writing gives the big-endian form, while reading has
    // to recognise the little-endian one as well.
    const Bytes big{0, 3, 0, 0, 0x3F, 0xC0, 0, 0, 0, 0, 0, 0, 0, 61, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0};
    const Bytes little{3, 0, 0, 0, 0, 0, 0xC0, 0x3F, 0, 0, 0, 0, 61, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0};
    EXPECT_EQ(encodeStoredValues(entries), big);
    EXPECT_EQ(decodeStoredValues(little), entries);

    CalcEngine engine;
    // Both lists have numbers 3 and 61, with different contents, and the checks below find those
    // of the first list in current and choice.
    loadStoredValues(engine, {{3, 0.1f}, {61, 3}}, entries);
    // The single nearest to 0.1 is not exactly one tenth, but it has to load as exactly 1/10.
    EXPECT_EQ(calcFindValue(engine, 3)->current, Number::fraction(1, 10));
    // Entry 61 belongs to the string variable 1, so strings are stored under numbers of their own,
    // apart from the numeric variables.
    EXPECT_EQ(calcFindValue(engine, 1, CalcKind::String)->choice, 3);

    EXPECT_EQ(decodeCalcText(Bytes{'r', 162, 222, 224, 128, 0}), u"r²πσ_");
}

} // namespace
} // namespace quillet
