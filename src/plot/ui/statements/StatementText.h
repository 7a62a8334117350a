#pragma once

#include "platform/gfx/Geometry.h"
#include "util/MString.h"

namespace quillet {

namespace gfx {
class Port;
} // namespace gfx

/// A statement's one-line text as equation markup, so that a list shows it typeset: every power written with '^'
/// becomes a raised exponent over its base, the brackets round a bracketed exponent dropped; a minus becomes the
/// minus sign U+2212, and a plus or minus between two operands stands between blanks. A label's text is a word, so
/// its hyphens stay.
[[nodiscard]] MString statementMarkup(const MString& text);

/// A statement's text typeset in a list cell, set in from its left edge.
void drawStatementText(gfx::Port& port, const gfx::Rect& cell, const MString& text);
/// The check box of a list cell, drawn in its middle.
void drawShownCheck(gfx::Port& port, const gfx::Rect& cell, bool checked);

} // namespace quillet
