#include "KeyFormulas.h"

#include <cmath>
#include <fstream>
#include <random>
#include <span>
#include <string>

namespace quillet::bench {

std::vector<FormulaTexts> sampleFormulas() {
    std::vector<FormulaTexts> texts;
    std::ifstream source{QUILLET_SAMPLE_SOURCE};
    FormulaTexts question;
    const auto keep = [&] {
        if (!question.calculation.isEmpty()) texts.push_back(question);
        question = {};
    };
    for (std::string line; std::getline(source, line);) {
        if (!line.empty() && line[0] != ' ' && line[0] != '#') keep();
        const auto field = line.find_first_not_of(' ');
        if (field == std::string::npos) continue;
        if (line.compare(field, 10, "generate: ") == 0)
            question.generation = MString::fromUtf8(line.substr(field + 10));
        if (line.compare(field, 11, "calculate: ") == 0)
            question.calculation = MString::fromUtf8(line.substr(field + 11));
    }
    keep();
    return texts;
}

namespace {

/// Each calculation with the one generation text.
std::vector<FormulaTexts> eachAfter(const MString& generation, std::span<const char* const> calculations) {
    std::vector<FormulaTexts> texts;
    for (const char* calculation : calculations) texts.push_back({generation, MString::fromUtf8(calculation)});
    return texts;
}

} // namespace

std::vector<FormulaTexts> longFormulas() {
    const MString drawn = R"(\v1(2,9) \v2(0,1):3 \v3(10,99):2)";
    const char* const formulas[] = {
        R"(\v9(\v3 \v2 + \v1 + \v2 + \v3 + \v2 + \v1 + \v2 + \v3 + \v2 +))",
        R"(\v9(\v3 \v2 - \v1 - \v2 - \v3 - \v2 - \v1 - \v2 - \v3 - \v2 -))",
        R"(\v9(\v3 \v2 * \v1 * \v2 * \v3 * \v2 * \v1 * \v2 * \v3 * \v2 *))",
        R"(\v9(\v3 \v2 / \v1 / \v2 / \v3 / \v2 / \v1 / \v2 / \v3 / \v2 /))",
        R"(\v9(\v3 2 ^ \v3 / 3 ^ \v1 / 2 ^ \v3 / 0.5 ^ \v2 ^ \v1 ^))",
        R"(\v9(\v3 \v1 m \v2 m \v1 + 0.7 m \v3 + \v1 m \v2 + 0.3 m))",
        R"(\v9(\v3 100 * z \v1 g 360 g \v3 1000 * z g 48 g \v1 g 7 g))",
        R"(\v9(\v3 7 / 6 d 3 / 4 d \v2 / 2 d 11 / 9 d \v1 / 3 d))",
        R"(\v9(\v3 7 / 6 Z 3 / 4 Z \v2 / 2 Z 11 / 9 Z \v1 / 3 Z))",
        R"(\v9(\v1 π * 180 / s \v3 π * 180 / c + \v1 π * 180 / t + 2 * a))",
        R"(\v9(\v3 D \v1 D + \v2 D + l \v3 l + 2 \v3 L + \v1 *))",
        R"(\v9(\v3 r \v1 r + \v2 r + p i \v1 i + p ℯ *))",
        R"(\v9(\v3 z \v1 ! + \v3 100 * z f + \v3 1000 * z n + \v2 1000 * z +))",
        R"(\v9((\v3>\v1)?\v3 \v2 +:\v1 \v2 -) \v8((\v2<0.5)?\v3 \v2 *:\v3 \v2 /))",
        R"(\v4(\v3 \v2 +) \v5(\v3 \v2 -) \v6(\v1 \v2 *) \v9(@5(\v1,\v6)) \v8(@4(\v1,\v6)) \v7(@1(\v1,\v6)))",
        R"(\v9(\v3 \v2 + 7 /):4 \v8(\v3 3 /):2 \v7(\v9 \v8 *):6 n(\v7<0))",
    };
    return eachAfter(drawn, formulas);
}

std::vector<FormulaTexts> irrationalFormulas() {
    const MString drawn = R"(\v1(2,9) \v2(0.001,0.999):3 \v3(10,99):2)";
    const char* const formulas[] = {
        R"(\v9(\v3 D \v1 D * \v2 D +))",
        R"(\v9(\v1 π * 7 / s \v3 π * 180 / c * \v1 π * 9 / t +))",
        R"(\v9(\v3 l 10 \v3 L + 2 \v1 L *))",
        R"(\v9(\v3 1.5 ^ \v1 0.25 ^ / \v3 0.333 ^ +))",
        R"(\v9(1000 1 \v2 10 / 12 / + 12 \v1 * ^ *))",
        R"(\v9(\v3 100 * 1 \v2 20 / 365 / + 365 \v1 * ^ *))",
        R"(\v9(\v3 ℯ \v2 \v1 * ^ *))",
        R"(\v9(\v3 D \v1 / a \v3 \v1 / D l +))",
    };
    return eachAfter(drawn, formulas);
}

void drawIrrationalValues(std::array<double, 51>& variables) {
    static std::mt19937_64 random{1};
    // A value from `least` to `most` at places of `unit`, as a range with places draws one.
    const auto drawn = [](double least, double most, double unit) {
        const double value = std::uniform_real_distribution<double>{least, most}(random);
        return std::round(value * unit) / unit;
    };
    constexpr double kThousandths = 1000, kHundredths = 100;
    variables[1] = static_cast<double>(std::uniform_int_distribution<int>{2, 9}(random));
    variables[2] = drawn(0.001, 0.999, kThousandths);
    variables[3] = drawn(10, 99, kHundredths);
}

} // namespace quillet::bench
