/*
 * Turns a plain question into one with variables: its texts are parsed again as markup in place,
 * then a variant from the question's own document is attached and a first draw is made.
 */
#include "support/Algorithmic.h"

#include "model/text/RichTextMarkupReader.h"

namespace quillet::test {

MRefPtr<MQuestion> makeAlgorithmic(MNode& node, const MString& generation, const MString& calculation) {
    const auto question = node.getQuestion();
    for (const auto& text : question->getAllTexts()) setMarkup(*text, text->getPlainText());

    const auto variables = MDocument::documentOf(question.get())->newCalcVariant();
    variables->setTexts(generation, calculation);
    question->setVariables(variables);
    // Stays alive to the end of the function, so it covers the regeneration below.
    const CalcQuietScope quiet;
    regenerateQuestion(*question, nullptr, true);
    return question;
}

void setMarkup(MFormattedText& text, const MString& markup) {
    // The old content goes first, so the reader writes into an empty text.
    text.selectAll();
    text.clearSelection();
    RichTextMarkupReader{markup, text}.run();
}

} // namespace quillet::test
