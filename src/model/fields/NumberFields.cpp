/*
 * Finds the number fields in a text's embed tree and writes a number into each one, both on
 * request and straight after a new field goes in.
 */
#include "model/fields/NumberFields.h"

#include "embed/EmbedTree.h"

namespace quillet {

std::vector<FieldHandle> collectNumberFields(MFormattedText& text) {
    std::vector<FieldHandle> fields;
    if (const FormattedTextAccess doc{text})
        for (RtSubref* object : collectEmbeds(*doc, TemplateCode::NumberField)) fields.push_back({doc, object});
    return fields;
}

void setNumberFields(MFormattedText& text, int number) {
    for (const FieldHandle& field : collectNumberFields(text)) {
        setEmbedItemText(*field.text, *field.object, 0, MString{number});
        // The box was measured for the old digits, so the layout follows the new text.
        relayoutEmbed(*field.text, *field.object);
        text.markChanged();
    }
}

void insertNumberField(MFormattedText& text) {
    if (text.insertEquationTemplate(TemplateCode::NumberField)) setNumberFields(text, kNumberFieldPlaceholder);
}

} // namespace quillet
