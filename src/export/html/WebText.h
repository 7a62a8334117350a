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
/// As one segment of a URL's path: every byte of its UTF-8 but letters, digits and "-._~" as "%XX", as a script's
/// encodeURIComponent writes it.
[[nodiscard]] MString escapeUrlSegment(const MString& text);

} // namespace quillet
