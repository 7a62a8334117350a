/*
 * Looks for page number, date and number fields in a text, and fills them in that same order.
 */
#include "render/elements/HeaderFieldContext.h"

#include "model/fields/NumberFields.h"

namespace quillet {

bool HeaderFieldContext::hasFields(MFormattedText& text) {
    return !collectPageNumberFields(text).empty() || !collectDateFields(text).empty() ||
           !collectNumberFields(text).empty();
}

void HeaderFieldContext::fill(MFormattedText& text, int pageNumber) const {
    setPageNumberFields(text, pageNumber, form);
    updateDateFields(text);
    setNumberFields(text, chapter);
}

MString formLetter(int form) {
    // Form 2 gives "B"; only 1 to 26 give a letter from A to Z.
    return MString{static_cast<char16_t>(u'A' + form - 1)};
}

} // namespace quillet
