/*
 * Creates a file with the document, keeps each text in a record found by its ID, and deletes the
 * file with the document.
 */
#include "model/documents/MScratchDocument.h"

#include "model/prefs/MPreference.h"
#include "objectstore/CDbStore.h"
#include "util/Errors.h"

namespace quillet {

MScratchDocument::MScratchDocument(const MString& path) : MDocument(path), madeFile_(createFile()) {
    if (!madeFile_ || !openStore(true)) report_error_alert("Unable to create file.");
}

MScratchDocument::~MScratchDocument() {
    // A file that could not be created is left alone, while one that was made but not opened still
    // goes.
    if (madeFile_) deleteFile();
}

ObjectID MScratchDocument::putText(const MString& text) {
    const auto record = getStore().add<MPreference>();
    // getText has to read the same form.
    record->setString(text, MPreference::StringForm::Wide);
    return record->getID();
}

MString MScratchDocument::getText(ObjectID id) const {
    const auto record = getStore().find<MPreference>(id);
    return record ? record->getString(MPreference::StringForm::Wide) : MString{};
}

bool MScratchDocument::commitTexts() {
    noteFailure(0);
    return attempt([this] { getStore().commit(); });
}

} // namespace quillet
