#include "commands/printing/ExamForms.h"

#include "render/pages/PrintLoop.h"
#include "support/Algorithmic.h"
#include "support/ModelFixture.h"
#include "support/PdfPrinter.h"
#include "support/PrintedPages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

// Keys of formulas that meet decimals a teacher wrote, printed on many forms, read back from the PDF and worked out
// again in exact decimal arithmetic.
namespace quillet::test {
namespace {

/// A printed number in millionths, exactly.
using Millionths = std::int64_t;
constexpr Millionths kOne = 1'000'000;

Millionths floorDivide(Millionths dividend, Millionths divisor) {
    const Millionths quotient = dividend / divisor;
    return quotient - (dividend % divisor != 0 && (dividend < 0) != (divisor < 0) ? 1 : 0);
}

/// "−2,468.5" as it is printed, or nothing when it is not a number of at most six places.
std::optional<Millionths> readPrinted(std::string text) {
    text = std::regex_replace(text, std::regex{"\xE2\x88\x92"}, "-");
    text = std::regex_replace(text, std::regex{","}, "");
    std::smatch parts;
    if (!std::regex_match(text, parts, std::regex{R"((-?)(\d+)(?:\.(\d{1,6}))?)"})) return std::nullopt;
    std::string places = parts[3].str();
    places.resize(6, '0');
    const Millionths magnitude = std::stoll(parts[2].str()) * kOne + std::stoll(places);
    return parts[1].length() > 0 ? -magnitude : magnitude;
}

struct Formula {
    std::string name;
    MString generation, calculation;
    /// From the value shown in the question, what the key must be.
    std::function<Millionths(Millionths)> key;
};

Millionths roundHalfUp(Millionths x, int places) {
    Millionths unit = kOne;
    for (int place = 0; place < places; ++place) unit /= 10;
    return floorDivide(x + unit / 2, unit) * unit;
}

/// For a drawn value of 1 to 4 places and each scale, floor, ceiling, modulo, integer division and rounding to the
/// places that are one fewer than the scaled value has.
std::vector<Formula> scaledDecimalFormulas() {
    std::vector<Formula> formulas;
    for (int places = 1; places <= 4; ++places) {
        int power = 1;
        for (int scale = 10; scale <= 1000; scale *= 10, ++power) {
            const std::string suffix = std::to_string(places) + "x" + std::to_string(scale);
            const MString draw = MString::fromUtf8(R"(\v1(-3,3):)" + std::to_string(places));
            const MString scaled = MString::fromUtf8(R"(\v1 )" + std::to_string(scale) + " *");
            const int roundTo = std::max(places - power - 1, 0);
            formulas.push_back({"Floor" + suffix, draw, R"(\v2()" + scaled + " z)",
                                [=](Millionths x) { return floorDivide(x * scale, kOne) * kOne; }});
            formulas.push_back({"Ceiling" + suffix, draw, R"(\v2()" + scaled + " i z i)",
                                [=](Millionths x) { return -floorDivide(-x * scale, kOne) * kOne; }});
            formulas.push_back({"Modulo" + suffix, draw, R"(\v2()" + scaled + " 3 m)",
                                [=](Millionths x) { return x * scale % (3 * kOne); }});
            formulas.push_back({"Divide" + suffix, draw, R"(\v2()" + scaled + " 7 / z)",
                                [=](Millionths x) { return floorDivide(x * scale, 7 * kOne) * kOne; }});
            formulas.push_back({"Round" + suffix, draw, R"(\v2()" + scaled + " " + MString{roundTo} + " d)",
                                [=](Millionths x) { return roundHalfUp(x * scale, roundTo); }});
        }
    }
    return formulas;
}

/// Decimals whose keys were seen to go wrong, each under every formula that showed it.
std::vector<Formula> formulasOfKnownMisses() {
    const MString misses = R"(\v1({0.57},{-2.47},{2.18},{1.017},{1.19},{-0.29},{0.07}))";
    return {
        {"KnownFloor", misses, R"(\v2(\v1 100 * z))", [](Millionths x) { return floorDivide(x * 100, kOne) * kOne; }},
        {"KnownCeiling", misses, R"(\v2(\v1 100 * i z i))",
         [](Millionths x) { return -floorDivide(-x * 100, kOne) * kOne; }},
        {"KnownThousands", misses, R"(\v2(\v1 1000 * z))",
         [](Millionths x) { return floorDivide(x * 1000, kOne) * kOne; }},
        {"KnownDivide", misses, R"(\v2(\v1 100 * 7 / z))",
         [](Millionths x) { return floorDivide(x * 100, 7 * kOne) * kOne; }},
    };
}

/// Differences that cancel, a value that ends in a half at two places, and values of ten digits.
std::vector<Formula> formulasOfCancellationHalvesAndLongValues() {
    return {
        {"Cancel", R"(\v1(1,198))", R"(\v2(\v1 0.1 * \v1 10 / -))", [](Millionths) { return Millionths{0}; }},
        {"Triple", R"(\v1(1,198))", R"(\v2(0.3 \v1 * \v1 10 / 3 * -))", [](Millionths) { return Millionths{0}; }},
        {"Half", R"(\v3(1000000,9999999))", R"(\v1(\v3 0.125 +) \v2(\v1 2 d))",
         [](Millionths x) { return roundHalfUp(x, 2); }},
        {"Below", R"(\v1(100000000,999999999))", R"(\v2(\v1 0.3 -))", [](Millionths x) { return x - kOne * 3 / 10; }},
        {"Above", R"(\v1(100000000,999999999))", R"(\v2(\v1 0.3 +))", [](Millionths x) { return x + kOne * 3 / 10; }},
    };
}

class DecimalKeysTest : public ModelFixture {
protected:
    DecimalKeysTest() { quiz.exam->setAnswerKeyOptions({.answerKeyOn = true}); }

    /// Short-answer questions that show the first variable and are keyed with the second.
    void add(const std::vector<Formula>& formulas) {
        for (const Formula& formula : formulas) {
            const auto node = quiz.add({.type = QuestionType::ShortAnswer,
                                        .text = MString::fromUtf8(formula.name + ": ") + R"(\v\o1\v ends)",
                                        .answers = {R"(*\v\o2\v)"}});
            makeAlgorithmic(*node, formula.generation, formula.calculation);
        }
    }

    std::map<char, PrintedForm> printForms(int count) {
        PrintRun run{{}, noProgress()};
        EXPECT_TRUE(quillet::printForms(*quiz.exam, {.count = count}, run).printed);
        EXPECT_TRUE(run.finish());
        return formsIn(pdfPages(printer.path));
    }

    /// How many keys of the forms are not what the value shown in each question gives.
    int wrongKeys(const std::vector<Formula>& formulas, int forms) {
        int wrong = 0;
        for (const auto& [letter, form] : printForms(forms)) {
            for (const Formula& formula : formulas) {
                std::smatch question, key;
                const std::regex asked{"(\\d+)\\) +" + formula.name + ": (\\S+) ends"};
                if (!std::regex_search(form.test, question, asked)) {
                    ADD_FAILURE() << formula.name << " is not on form " << letter;
                    continue;
                }
                const std::regex keyed{"(^|\\s)" + question[1].str() + R"(\) +(\S+))"};
                const bool hasKey = std::regex_search(form.key, key, keyed);
                const auto shown = readPrinted(question[2]);
                EXPECT_TRUE(shown) << formula.name << " shows " << question[2];
                const auto given = hasKey ? readPrinted(key[2]) : std::nullopt;
                if (!shown || !given || *given != formula.key(*shown)) {
                    ++wrong;
                    ADD_FAILURE() << formula.name << " on form " << letter << ": " << question[2] << " is keyed "
                                  << key[2];
                }
            }
        }
        return wrong;
    }

    PdfPrinter printer{folder / "forms.pdf"};
    TestExam quiz{pathOf("Quiz.tst")};
};

TEST_F(DecimalKeysTest, ScaledDecimalsAreFlooredCeiledDividedReducedAndRoundedAsExactDecimalsAre) {
    auto formulas = scaledDecimalFormulas();
    std::ranges::copy(formulasOfKnownMisses(), std::back_inserter(formulas));
    add(formulas);

    EXPECT_EQ(wrongKeys(formulas, 25), 0);
}

TEST_F(DecimalKeysTest, CancellingSumsAreKeyedZeroAndHalvesAndLongValuesAsTheyAreShown) {
    const auto formulas = formulasOfCancellationHalvesAndLongValues();
    add(formulas);

    EXPECT_EQ(wrongKeys(formulas, 25), 0);
}

} // namespace
} // namespace quillet::test
