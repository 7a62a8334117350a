#pragma once

#include "util/MString.h"

namespace quillet {

/// A statement's one-line text as equation markup, so that a list shows it typeset: every power written with '^'
/// becomes a raised exponent over its base, the brackets round a bracketed exponent dropped.
[[nodiscard]] MString statementMarkup(const MString& text);

} // namespace quillet
