#pragma once

#include "util/MString.h"

namespace quillet {

/// Equation markup as the linear text that `compileLinearExpression` reads: a power is '^' and its exponent, a
/// logarithm's base stands between `kLogBaseMark` and '^', and variable references stay as markup in group form.
MString convertMarkupToLinear(const MString& markup);

} // namespace quillet
