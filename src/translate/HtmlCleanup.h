#pragma once

#include "util/MString.h"

namespace quillet {

/// What stands inside the body element, whose name has `prefix` unless that is empty. Without one, all of the text.
[[nodiscard]] MString extractBody(const MString& page, const MString& prefix = {});

/// Removes each start tag that its own end tag follows directly, and what becomes empty by that. Table rows and cells
/// stay, and so do elements with attributes other than `font`, and those of MathML other than `mtext`.
[[nodiscard]] MString removeEmptyElements(const MString& markup);

} // namespace quillet
