#pragma once

#include "util/MString.h"

#include <array>
#include <vector>

/// The generation and calculation texts that the keys' and the printing benchmarks work out.
namespace quillet::bench {

struct FormulaTexts {
    MString generation, calculation;
};

/// Each question's pair of texts from the sample testbank's source, where it has a calculation.
std::vector<FormulaTexts> sampleFormulas();

/// A whole number, a decimal of three places and one of two drawn, then each operation ten times over in one formula,
/// which gives variable 9.
std::vector<FormulaTexts> longFormulas();

/// A whole number from 2 to 9, a decimal of three places below 1 and one of two places from 10 to 99 drawn, then
/// roots, trigonometry, logarithms, powers with fractional exponents and compound interest, each giving variable 9.
std::vector<FormulaTexts> irrationalFormulas();

/// What the generation text of `irrationalFormulas` draws, drawn in doubles: variables 1 to 3 of `variables`.
void drawIrrationalValues(std::array<double, 51>& variables);

} // namespace quillet::bench
