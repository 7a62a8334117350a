/*
 * Opens a file of numbered records, replacing one that cannot be used, and finds or adds records
 * by their number. The file is judged twice: by its format version before the store opens it, and
 * by the store's failure code afterwards. In both cases the old file is renamed, not deleted, so
 * its content is kept.
 */
#include "model/documents/MPreferenceDocument.h"

#include "model/prefs/MPreference.h"
#include "objectstore/CDbStore.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "util/files/FileChecks.h"

namespace quillet {

bool MPreferenceDocument::openPreferenceFile(IfUnreadable unreadable) {
    // Once renamed, the file is missing at its old path, so the next line creates an empty one
    // there.
    if (isUnreadable(*this) && (unreadable == IfUnreadable::Refuse || !setFileAside(getStorePath()))) return false;
    if (!fileExists() && !createFile()) return false;
    if (openStore(canWriteFile(getStorePath()))) return true;
    // A file cut short or garbled would fail every start, and keep no setting again.
    return unreadable == IfUnreadable::SetAside && isDamage(getLastFailure()) && setFileAside(getStorePath()) &&
           createFile() && openStore(true);
}

MRefPtr<MPreference> MPreferenceDocument::findRecord(std::int32_t number) const {
    return getStore().find<MPreference>(static_cast<ObjectID>(number));
}

MRefPtr<MPreference> MPreferenceDocument::newRecord(std::int32_t number) {
    const auto record = dbNew<MPreference>();
    // The number becomes the object's ID, by which findRecord looks it up. Whether it is already
    // taken is not checked here; findOrAddRecord looks first.
    record->setID(static_cast<ObjectID>(number));
    adoptObject(*record);
    return record;
}

MRefPtr<MPreference> MPreferenceDocument::findOrAddRecord(std::int32_t number) {
    const auto record = findRecord(number);
    return record ? record : newRecord(number);
}

bool isUnreadable(const MDocument& document) {
    // A file that was created and never written to is empty, not foreign.
    if (os::fileSize(document.getStore().getPath()).value_or(0) == 0) return false;
    const VersionStatus status = document.checkFormatVersion();
    return status == VersionStatus::Foreign || status == VersionStatus::Newer;
}

bool setFileAside(const MString& path) {
    MString aside = path + ".old";
    // With "name.old" and "name.old2" both taken, the loop ends at "name.old3", so files set aside
    // earlier are kept.
    for (int number = 2; fileExists(aside); ++number) aside = path + ".old" + MString{number};
    return succeeds([&] { os::fileSystem().rename(toSystemPath(path), toSystemPath(aside)); });
}

} // namespace quillet
