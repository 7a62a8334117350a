#pragma once

#include "calc/formula/CalcEngine.h"
#include "calc/formula/CalcReading.h"

#include <cstddef>

namespace quillet {

struct CalcResult {
    Number value; ///< 0 once the engine has an error flag.
    /// How to show the value, when it was rounded to significant digits.
    std::int16_t decimals = CalcFormat::kAutomaticDecimals;
    std::uint16_t significantDigits = 0;
    /// Where the text is read on, from the start of the text that the expression was read from: on the unit that ends
    /// the expression, or, after an error, where passing over the rest of it ends (see `CalcStep`).
    std::size_t resume = 0;
};

/// Computes the expression from the engine's current values. Errors are reported and flagged in the engine.
///
/// The arithmetic is that of the expression tree (see `findCalcFunction`), so that an answer is checked as its key was
/// computed; here a value that cannot be had rejects the draw instead of counting as undefined.
CalcResult evaluateCalculation(const CalcExpression& expression, CalcEngine& engine);

} // namespace quillet
