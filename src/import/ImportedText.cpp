/*
 * Both functions set the content first and the font after it, so that the font reaches the new
 * text, and clear the undo history last, so that neither step stays in it.
 */
#include "import/ImportedText.h"

#include "model/text/MFormattedText.h"
#include "model/text/TextFormat.h"

namespace quillet {

void importHtmlText(MFormattedText& text, const MString& html, const MFont& style) {
    if (!text.importText(html, TextFormat::Html)) text.setPlainText(html);
    text.applyTextStyle({style.getFontName(), style.getSize(), TextStyle::Unchanged, ColorCode{}});
    text.clearUndo();
}

void importPlainText(MFormattedText& text, const MString& plain, const MFont& style) {
    text.setPlainText(plain);
    text.applyTextStyle({style.getFontName(), style.getSize(), TextStyle::Unchanged, ColorCode{}});
    text.clearUndo();
}

} // namespace quillet
