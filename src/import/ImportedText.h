#pragma once

#include "util/MString.h"

namespace quillet {

class MFont;
class MFormattedText;

/// Fills a text with what another program wrote as HTML, keeping its emphasis and colours, in the font of `style`;
/// text that the HTML reader refuses goes in as it stands. The text's undo history is cleared.
void importHtmlText(MFormattedText& text, const MString& html, const MFont& style);
/// Fills a text with plain text, in the font of `style`. The text's undo history is cleared.
void importPlainText(MFormattedText& text, const MString& plain, const MFont& style);

} // namespace quillet
