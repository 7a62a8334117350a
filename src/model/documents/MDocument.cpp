#include "model/documents/MDocument.h"

#include "model/documents/MStoreEnvironment.h"
#include "model/sets/MProblemSet.h"
#include "model/text/MRichText.h"
#include "objectstore/CDbClassInfo.h"
#include "objectstore/CDbStore.h"
#include "objectstore/DbFailure.h"
#include "objectstore/stream/DbJournal.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "platform/os/Leftovers.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"
#include "util/packing/FileCompression.h"

namespace quillet {
namespace {

constexpr std::uint32_t kFreeSpaceWithoutFile = 100 << 20;
constexpr std::size_t kPurgeAfterClosing = 8 << 20;

MDocument* ownerOf(const CDbStore* store) {
    const auto* owner = store ? std::any_cast<MDocument*>(&store->getOwner()) : nullptr;
    return owner ? *owner : nullptr;
}

MString folderOf(const MString& path) {
    return MString::fromUtf8(os::parentFolder(os::canonicalPath(toSystemPath(path))));
}

constexpr std::uint32_t kOwnerReadWrite = 0600;

/// A working copy, and what lists it and its journal for the next start to remove should this process be killed
/// while it holds it.
struct ClaimedCopy {
    MString path;
    std::vector<std::unique_ptr<os::ListedTemporary>> listed;
};

/// Takes a free name for the working copy of `userPath` by creating an empty file there, so that two documents can
/// never get the same one. Throws when the file cannot be made.
ClaimedCopy claimWorkingCopy(const MString& userPath) {
    const MString stem = os::isWritable(toSystemPath(folderOf(userPath)))
                             ? stripExtension(userPath)
                             : getTempFolderPath(getFileBaseName(userPath));
    MString letters;
    for (;;) {
        const MString candidate = stem + letters + ".TMP";
        try {
            if (!candidate.equals(userPath, Case::Ignore)) {
                // Listed before it is made, so that no kill leaves it unlisted; until it is made, the name may be
                // another's.
                const std::string listedPath = os::canonicalPath(toSystemPath(candidate));
                std::vector<std::unique_ptr<os::ListedTemporary>> listed;
                for (const std::string& path : {listedPath, journalPathOf(listedPath)})
                    listed.push_back(std::make_unique<os::ListedTemporary>(path, os::Leftover::RemoveIfEmpty));
                os::fileSystem().open(toSystemPath(candidate), os::OpenMode::CreateNew);
                for (const auto& listing : listed) listing->made();
                // The copy holds what the file holds, so nobody may read it who may not read the file.
                if (const auto permissions = os::permissionsOf(toSystemPath(userPath)))
                    os::setPermissions(toSystemPath(candidate), *permissions | kOwnerReadWrite);
                return {candidate, std::move(listed)};
            }
        } catch (const Failure& failure) {
            if (failure.code() != os::AlreadyExists) throw;
        }
        const int last = letters.length() - 1;
        if (letters.isEmpty() || letters[last] == u'z')
            letters += u'a';
        else
            letters.setCharAt(last, static_cast<char16_t>(letters[last] + 1));
    }
}

bool removeFile(const MString& path) {
    return os::removeFile(toSystemPath(path));
}

} // namespace

bool isDamage(std::int32_t failure) {
    return failure == static_cast<std::int32_t>(DbError::BadData) ||
           failure == static_cast<std::int32_t>(DbError::EndOfFile);
}

MDocument::MDocument(const MString& path) : store_(std::make_unique<CDbStore>()) {
    store_->setOwner(this);
    store_->setPath(toSystemPath(path));
}

MDocument::~MDocument() = default;

void MDocument::release() const noexcept {
    if (--references_ > 0) return;
    // Whatever goes down with the store must not find this document again and count it anew.
    store_->setOwner({});
    const_cast<MDocument*>(this)->close();
    delete this;
}

// Finding

MRefPtr<MDocument> MDocument::documentOf(const CDbPersist* object) {
    return ownerOf(object ? object->getStore() : nullptr);
}

std::vector<MRefPtr<MDocument>> MDocument::openDocuments() {
    std::vector<MRefPtr<MDocument>> documents;
    for (const CDbStore* store : CDbStore::getStores())
        if (MDocument* owner = ownerOf(store); owner && store->isOpen()) documents.emplace_back(owner);
    return documents;
}

MRefPtr<MProblemSet> MDocument::getProblemSet() const {
    if (!problemSet_ || !problemSet_->isStored()) problemSet_ = store_->findFirst<MProblemSet>();
    return problemSet_;
}

// Paths and the store's file

MString MDocument::getStorePath() const {
    return MString::fromUtf8(store_->getPath());
}

MString MDocument::getFileName() const {
    const MString path = getUserPath();
    return path.isEmpty() ? "TEMP" : quillet::getFileName(path);
}

bool MDocument::fileExists() const {
    return store_->exists();
}

bool MDocument::createFile() {
    return attempt([this] { store_->create(); });
}

bool MDocument::deleteFile() {
    return removeFile(getStorePath());
}

std::uint32_t MDocument::getFreeSpace() const {
    const MString path = getStorePath();
    return path.isEmpty() ? kFreeSpaceWithoutFile : getVolumeFreeBytes(folderOf(path));
}

VersionStatus MDocument::checkFormatVersion() const {
    return getDatabaseVersionStatus(*store_);
}

// Opening and closing

bool MDocument::openWorkingCopy() {
    if (hasWorkingCopy()) return true;
    const MString userPath = getStorePath();
    if (!fileExists() || isOpen()) return false;
    // The copy must not take the mixture that a commit which was cut short left in the file.
    settleCutShortCommit(toSystemPath(userPath));
    noteFailure(0);
    ClaimedCopy copy;
    if (!attempt([&] { copy = claimWorkingCopy(userPath); })) return false;
    // Taken before copying, so that a change made while it copies is found too.
    const auto stamp = os::fileStamp(toSystemPath(userPath));
    if (!unpackIntoCopy(userPath, copy.path)) {
        removeFile(copy.path);
        return false;
    }
    originalPath_ = userPath;
    originalStamp_ = stamp;
    listedCopy_ = std::move(copy.listed);
    store_->setPath(toSystemPath(copy.path));
    return true;
}

bool MDocument::unpackIntoCopy(const MString& source, const MString& copy) {
    const MString staged = getTempFolderPath(quillet::getFileName(copy));
    if (!isPackedFile(source) || staged.equals(copy)) return unpack(source, copy);
    const bool unpacked =
        unpack(source, staged) && attempt([&] { os::copyFile(toSystemPath(staged), toSystemPath(copy)); });
    removeFile(staged);
    return unpacked;
}

bool MDocument::unpack(const MString& source, const MString& destination) {
    return decompressFile(source, destination, &lastFailure_);
}

bool MDocument::pack(const MString& source, const MString& destination) {
    return compressFile(source, destination, PackMode::Zlib, &lastFailure_);
}

bool MDocument::openStore(bool writable) {
    return attempt([&] { store_->open(writable ? DbPermission::ReadWrite : DbPermission::Read, true); });
}

bool MDocument::closeStore() {
    problemSet_.reset();
    const bool closed = succeeds([this] {
        store_->close();
        store_->purge(kPurgeAfterClosing);
    });
    if (!closed) report_error_alert("A database error occured while closing this file.");
    return closed;
}

void MDocument::close() {
    closeStore();
    if (!hasWorkingCopy()) return;
    deleteFile();
    listedCopy_.clear();
    store_->setPath(toSystemPath(std::exchange(originalPath_, {})));
    originalStamp_.reset();
}

bool MDocument::isOpen() const {
    return store_->isOpen();
}

bool MDocument::isWritable() const {
    return !store_->isReadOnly();
}

// Converting

/// A backup that the user has opened is not its own backup.
MString MDocument::getBackupPath() const {
    const MString path = getStorePath();
    return getExtension(path).equals("BAK", Case::Ignore) ? path + ".BAK" : changeExtension(path, "BAK");
}

bool MDocument::makeBackup() {
    const auto length = os::fileSize(store_->getPath());
    const auto room = os::freeBytes(store_->getPath());
    if (!length || (room && *room <= *length * 5 / 4)) {
        noteFailure(length ? os::DiskFull : os::NotFound);
        return false;
    }
    return attempt([this] { os::copyFile(store_->getPath(), toSystemPath(getBackupPath())); });
}

bool MDocument::removeBackup() {
    return removeFile(getBackupPath());
}

bool MDocument::restoreBackup() {
    return succeeds([this] { os::fileSystem().rename(toSystemPath(getBackupPath()), store_->getPath()); });
}

int MDocument::countObjectsToConvert() {
    if (!openStore(false)) return 0;
    const CDbFormat& stored = store_->getStoredFormat();
    const CDbFormat current{stored.formatVersion, kCurrentFileVersion};
    std::uint32_t count = 0;
    for (ClassID id = ModelClass::Book; id <= ModelClass::RemoteNode; ++id)
        if (const CDbClassInfo* info = CDbClassInfo::lookup(id); info && info->needsConversion(stored, current))
            count += store_->getObjectCount(id, Subclasses::Excluded);
    closeStore();
    return static_cast<int>(count);
}

bool MDocument::convertFile() {
    return openStore(true) && closeStore();
}

bool MDocument::convertWithBackup() {
    if (!makeBackup()) return false;
    currentProgress().setStepCount(countObjectsToConvert());
    if (convertFile()) return true;
    restoreBackup();
    return false;
}

// Saving

bool MDocument::saveChanges() {
    noteFailure(0);
    // The texts that could be stored are committed even when one could not.
    const bool textsStored = MRichText::saveTextsOfStore(*this);
    const bool committed = attempt([this] { store_->commit(); });
    return textsStored && committed;
}

bool MDocument::writeBack() {
    // After a failed commit the working copy is torn, and only a complete one makes it whole again.
    if (!hasWorkingCopy() || !saveChanges()) return false;
    // Whoever edits that file in place would go on writing to one that no longer has a name.
    const std::string userFile = toSystemPath(originalPath_);
    if (os::isLocked(userFile)) {
        noteFailure(os::AlreadyOpenForWriting);
        return false;
    }
    // A file that has gone may be written again; one that another program saved over must not be.
    if (const auto present = os::fileStamp(userFile); present && originalStamp_ && *present != *originalStamp_) {
        noteFailure(kChangedElsewhere);
        return false;
    }
    if (!pack(getStorePath(), originalPath_)) return false;
    forgetJournal(userFile);
    originalStamp_ = os::fileStamp(userFile);
    return true;
}

void MDocument::overlookChangesElsewhere() {
    if (hasWorkingCopy()) originalStamp_ = os::fileStamp(toSystemPath(originalPath_));
}

bool MDocument::save() {
    return isWritable() && (hasWorkingCopy() ? writeBack() : saveChanges());
}

bool MDocument::userFolderExists() const {
    return os::isFolder(toSystemPath(folderOf(getUserPath())));
}

bool MDocument::saveAs(const MString& path, bool alwaysUseWorkingCopy) {
    noteFailure(0);
    // The old working copy is about to go, so its disk being full must not stand in the way.
    if (!isOpen() || !(hasWorkingCopy() ? MRichText::saveTextsOfStore(*this) : saveChanges())) return false;
    if (hasWorkingCopy() || alwaysUseWorkingCopy) return saveThroughNewWorkingCopy(path);
    return os::isSameFile(toSystemPath(path), store_->getPath()) ? isWritable() : moveStoreTo(path);
}

/// Writes the whole database to `path` and works on that file from then on. A failure changes nothing.
bool MDocument::moveStoreTo(const MString& path) {
    const std::string present = store_->getPath();
    store_->setPath(toSystemPath(path));
    const bool moved = attempt([this] {
        store_->open(DbPermission::ReadWrite, true);
        store_->commit();
    });
    if (!moved) store_->setPath(present);
    return moved;
}

bool MDocument::saveThroughNewWorkingCopy(const MString& path) {
    const MString formerStore = getStorePath();
    const MString formerUserPath = getUserPath();
    const auto formerStamp = originalStamp_;
    const bool hadWorkingCopy = hasWorkingCopy();
    const bool wasWritable = isWritable();

    ClaimedCopy copy;
    if (!attempt([&] { copy = claimWorkingCopy(path); })) return false;
    if (!moveStoreTo(copy.path)) {
        removeFile(copy.path);
        return false;
    }
    if (hadWorkingCopy) removeFile(formerStore);
    auto formerListing = std::exchange(listedCopy_, std::move(copy.listed));
    // The user chose to replace whatever is there.
    originalPath_ = path;
    originalStamp_.reset();
    if (writeBack()) return true;

    // Where the store cannot go back, the new working copy stands for the former file.
    originalPath_ = formerUserPath;
    originalStamp_ = formerStamp;
    if ((hadWorkingCopy || wasWritable) && moveStoreTo(formerStore)) {
        removeFile(copy.path);
        listedCopy_ = std::move(formerListing);
        if (!hadWorkingCopy) originalPath_.clear();
    }
    return false;
}

} // namespace quillet
