#pragma once

#include "util/MString.h"

/// Texts of a teacher's put into web pages and scripts, each escaped for its place.
namespace quillet {

/// Between tags: & < > as references.
[[nodiscard]] MString escapeHtmlText(const MString& text);
/// Inside a double-quoted attribute: also the double quote.
[[nodiscard]] MString escapeHtmlAttribute(const MString& text);
/// Inside a comment, which "--" would end.
[[nodiscard]] MString escapeHtmlComment(const MString& text);
/// Inside a quoted script string: backslashes, both quotes, line breaks and "<" as escapes.
[[nodiscard]] MString escapeJavaScript(const MString& text);

} // namespace quillet
