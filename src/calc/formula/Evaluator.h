#pragma once

#include "calc/formula/CalcEngine.h"

namespace quillet {

struct CalcResult {
    Number value; ///< 0 once the engine has an error flag.
    /// How to show the value, when it was rounded to significant digits.
    std::int16_t decimals = CalcFormat::kAutomaticDecimals;
    std::uint16_t significantDigits = 0;
};

/// Computes the postfix expression at the cursor from the engine's current values, and leaves the cursor on the unit
/// that ends it. Errors are reported and flagged in the engine.
///
/// The arithmetic is that of the expression tree (see `findCalcFunction`), so that an answer is checked as its key was
/// computed; here a value that cannot be had rejects the draw instead of counting as undefined.
CalcResult evaluateCalculation(TextCursor& text, CalcEngine& engine);

} // namespace quillet
