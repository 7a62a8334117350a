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
/// This is not the expression tree's evaluation: here a fault rejects the draw instead of counting as 0, and every
/// value is exact where the mathematics is (see `Number`).
CalcResult evaluateCalculation(TextCursor& text, CalcEngine& engine);

} // namespace quillet
