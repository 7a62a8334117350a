#pragma once

#include "util/MString.h"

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

} // namespace quillet::bench
