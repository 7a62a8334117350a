#pragma once

#include "util/MString.h"

#include <cstdint>

/// Roman numerals, as outlines number their topics.
namespace quillet {

/// "I", "II", ... in upper case; empty for 0 and below. Thousands repeat "M".
MString romanNumeral(std::int32_t number);

} // namespace quillet
