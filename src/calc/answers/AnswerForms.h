#pragma once

#include "util/MString.h"

/// What an evaluated answer can ask of a response besides its value.
namespace quillet {

/// For a plain number without commas. The trailing zeros of a whole number may or may not count.
bool hasSigDigits(const MString& number, int digits);

/// Whether every fraction of the postfix text is two whole numbers without a common factor.
bool isReducedForm(const MString& postfix);

/// Whether the response is made of the key's operations, in any order and with any constants. Sums and differences
/// count as the same.
bool isSimilarForm(const MString& keyPostfix, const MString& responsePostfix);

} // namespace quillet
