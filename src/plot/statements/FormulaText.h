#pragma once

#include "util/MString.h"

/// Pieces of the formulas that statements write themselves from what the user typed.
namespace quillet {

/// The text in brackets unless it is a plain signed number, so that "1+2" stays one operand wherever it goes.
[[nodiscard]] MString bracketed(const MString& text);

/// A number as the formula compiler reads it: "%.5g" where that is plain decimals, else every digit in plain decimals
/// (never an exponent, and never 0.000000 for a small number that is not 0).
[[nodiscard]] MString formulaNumber(double value, const char* format = "%.5g");

} // namespace quillet
