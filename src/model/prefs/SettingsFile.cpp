/*
 * Gives typed access to the records of a preference document, which `ensureOpen` opens on the
 * first call that needs it. Reads go through `find`, and changes through `set`, which saves the
 * document after each one. A failed opening is remembered, so later calls fail without another
 * alert, whereas a failed save is reported each time.
 */
#include "model/prefs/SettingsFile.h"

#include "model/prefs/MPreference.h"
#include "model/text/MFormattedText.h"
#include "util/Errors.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"

namespace quillet {

SettingsFile::SettingsFile(MString path, IfUnreadable unreadable) : path_(std::move(path)), unreadable_(unreadable) {}

SettingsFile::~SettingsFile() = default;

bool SettingsFile::ensureOpen() {
    if (document_ || failed_) return !failed_;
    // Opened through a local, so that `document_` is set only to a document that did open; `find`
    // and `set` rely on this once `ensureOpen` has returned true.
    const auto document = makeRef<MPreferenceDocument>(path_);
    failed_ = !document->openPreferenceFile(unreadable_);
    if (!failed_)
        document_ = document;
    else if (isUnreadable(*document) || isDamage(document->getLastFailure()))
        report_error_alert("\"%s\" is not a settings file that this version can read.", document->getFileName());
    else
        report_error_alert("Unable to create file.");
    return !failed_;
}

void SettingsFile::close() {
    // Leaves `failed_` as it is, so a file that could not be opened is not tried again after this
    // either.
    document_.reset();
}

std::optional<std::int32_t> SettingsFile::getInt(std::int32_t key) {
    const auto record = find(key);
    // Keeps a stored 0 apart from a key without a record. A file that cannot be opened looks like
    // a missing key here, as it does in the other getters.
    return record ? std::optional{record->getNumber()} : std::nullopt;
}

MString SettingsFile::getText(std::int32_t key) {
    const auto record = find(key);
    return record ? record->getString() : MString{};
}

bool SettingsFile::getFormattedText(std::int32_t key, MFormattedText& text) {
    const auto record = find(key);
    if (record)
        record->getText(text);
    else
        text.clear();
    return bool{record};
}

bool SettingsFile::setInt(std::int32_t key, std::int32_t value) {
    return set(key, [value](MPreference& record) { record.setNumber(value); });
}

bool SettingsFile::setText(std::int32_t key, const MString& text) {
    return set(key, [&](MPreference& record) { record.setString(text); });
}

bool SettingsFile::setFormattedText(std::int32_t key, MFormattedText& text) {
    return set(key, [&](MPreference& record) { record.setText(text); });
}

MRefPtr<MPreference> SettingsFile::find(std::int32_t key) {
    return ensureOpen() ? document_->findRecord(key) : nullptr;
}

bool SettingsFile::set(std::int32_t key, const std::function<void(MPreference&)>& change) {
    if (!ensureOpen()) return false;
    // The save is skipped when the change itself fails, and both failures lead to the same alert.
    const bool saved = succeeds([&] { change(*document_->findOrAddRecord(key)); }) && document_->save();
    if (!saved) report_error_alert("Unable to save changes.");
    return saved;
}

MacroFile::MacroFile() : SettingsFile(getPrefsFolderPath("qlmacros.mcr"), IfUnreadable::SetAside) {}

} // namespace quillet
