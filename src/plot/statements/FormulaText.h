#pragma once

#include "util/MString.h"

/// Pieces of the formulas that statements write themselves from what the user typed.
namespace quillet {

/// The text in brackets unless it is a plain signed number, so that "1+2" stays one operand wherever it goes.
[[nodiscard]] MString bracketed(const MString& text);

/// A number as the formula compiler reads it: in `format` where that is plain decimals within a ten-thousandth of the
/// value, else every digit in plain decimals (never an exponent, and never 0.000002 for 0.0000015).
[[nodiscard]] MString formulaNumber(double value, const char* format = "%.5g");

} // namespace quillet
