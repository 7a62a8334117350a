/*
 * Publishes a test by removing the version files and note stored under its course and name, then
 * writing its options, note and version files, all in one transaction. Versions carry consecutive
 * letters, and both counting and removal stop at the first missing letter, so the run must have no
 * gaps.
 */
#include "delivery/publish/Publication.h"

#include "delivery/records/RecordFiles.h"

namespace quillet {

std::string versionFileName(const std::string& name, int version) {
    return name + ".KV" + static_cast<char>('A' + version - 1);
}

int countStoredVersions(const std::string& course, const std::string& name) {
    // With A, B and D stored the answer is 2, because the probe ends at C.
    int count = 0;
    while (count < kMostVersions && ctfiler_file_exists({course, kTestsSection, versionFileName(name, count + 1)}))
        ++count;
    return count;
}

namespace {

/// The changes of a publication, inside its transaction.
bool replacePublication(const Publication& publication) {
    const auto& [course, name, options, note, files] = publication;
    // One version more than the most there can be, so that the letter after the last is looked at too.
    for (int version = 1; version <= kMostVersions + 1; ++version) {
        const StoredFileName stored{course, kTestsSection, versionFileName(name, version)};
        if (!ctfiler_file_exists(stored)) break;
        if (!ctfiler_remove_file(stored)) return false;
    }
    const StoredFileName noteFile{course, kTestsSection, name + ".NTE"};
    if (ctfiler_file_exists(noteFile) && !ctfiler_remove_file(noteFile)) return false;
    if (!ctfiler_set_test_options({course, kOptionsSection, name}, options)) return false;
    // The earlier note is already gone here, so an empty note leaves no note file.
    if (!note.empty()) {
        Bytes text{note.begin(), note.end()};
        text.push_back(0);
        if (!ctfiler_store_data(text, noteFile)) return false;
    }
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!ctfiler_store_file(files[i], {course, kTestsSection, versionFileName(name, static_cast<int>(i) + 1)}))
            return false;
    return true;
}

} // namespace

PublicationStored storePublication(const Publication& publication) {
    // Declared before the transaction so that it is destroyed after it: the lock mode outlasts the
    // transaction.
    const auto lock = LockModeScope{isam::LockMode::Lock};
    RecordsTransaction transaction;
    // The chain stops at the first failure, so a partly replaced publication is never committed.
    const bool stored = transaction.begun() && replacePublication(publication) && transaction.commit() == isam::NoError;
    return {stored, !stored && (transaction.busy() || isam::ctLastCallWasBusy())};
}

} // namespace quillet
