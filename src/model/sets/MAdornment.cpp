/*
 * Keeps the text of a header or footer as an ID link that is followed on each read; a missing and
 * an empty text both count as none.
 */
#include "model/sets/MAdornment.h"

#include "model/question/TextLinks.h"

namespace quillet {

MRefPtr<MFormattedText> MAdornment::getText() const {
    return follow<MFormattedText>(text_);
}

void MAdornment::setText(MRefPtr<MFormattedText> text) {
    link(text_, text);
}

bool MAdornment::hasText() const {
    return unlessEmpty(getText()) != nullptr;
}

void MAdornment::copyFrom(const CDbPersist& other) {
    MRecord::copyFrom(other);
    text_.copyFrom(static_cast<const MAdornment&>(other).text_);
}

} // namespace quillet
