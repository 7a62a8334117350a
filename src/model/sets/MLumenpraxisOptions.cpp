/*
 * Copies a testbank's study-guide settings from another record and lists them for storage.
 */
#include "model/sets/MLumenpraxisOptions.h"

namespace quillet {

void MLumenpraxisOptions::copyFrom(const CDbPersist& other) {
    MRecord::copyFrom(other);
    const auto& source = static_cast<const MLumenpraxisOptions&>(other);
    copySettings(source);
    spareTexts_ = source.spareTexts_;
}

// The order here is the stored layout, so moving a field would misread files already saved.
void MLumenpraxisOptions::listFields(RecordFields& record) {
    record(settings_.category, settings_.twoColumn, settings_.presetQuiz, settings_.shuffleQuiz);
    record(spareTexts_, settings_.spareFlags, settings_.spareValues);
}

} // namespace quillet
