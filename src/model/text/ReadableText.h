#pragma once

#include "util/MString.h"

namespace quillet {

class MFormattedText;

/// The text as plain text for a reader, with raised text written as powers; not for comparing texts.
[[nodiscard]] MString readableText(MFormattedText& text);

} // namespace quillet
