#pragma once

#include "model/base/MObservable.h"
#include "model/base/Progress.h"
#include "platform/os/Failure.h"
#include "platform/os/Folders.h"
#include "util/MString.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace quillet::os {
class ListedTemporary;
} // namespace quillet::os

namespace quillet {

class CDbPersist;
class CDbStore;
class MAdornment;
class MAnswer;
class MCalcVariant;
class MFormattedText;
class MKeywordIndex;
class MNode;
class MProblemSet;
class MQuestion;
class MResourceManager;

/// Why `writeBack` refused: since the working copy was made, another program wrote to the user's file, or put
/// another in its place, and replacing it would lose that program's work.
inline constexpr std::int32_t kChangedElsewhere = -106;

/// Whether a store's failure says that its file is damaged, or not the database that it seems to be.
bool isDamage(std::int32_t failure);

/// What the first bytes of a file say about it.
enum class VersionStatus {
    Unversioned = 0, ///< The version word is zero, or there is no file.
    Current = 1,
    Foreign = 2, ///< Not a database of this program.
    Older = 3,
    Newer = 4,
};

/// Ties a database to a file. The store works either on the user's file itself, or on a working copy beside it that
/// `writeBack` turns into the user's file and that goes when the document does.
///
///     old file:  openWorkingCopy (unless in place), checkFormatVersion, convertWithBackup (if older), openStore
///     new file:  createFile, openStore, the subclass's top objects, saveChanges
///     saving:    save or saveAs
///
/// Make one with `makeRef`; the last release closes it without saving. File operations answer whether they worked and
/// leave the message to the caller. None that fails harms the user's file.
class MDocument : public MObservable {
public:
    ~MDocument() override;
    MDocument(const MDocument&) = delete;
    MDocument& operator=(const MDocument&) = delete;

    void addRef() const noexcept final { ++references_; }
    void release() const noexcept final;
    ClassID getClassID() const final { return DbClass::None; }
    MRefPtr<MObservable> getParentObservable() const final { return parent_; }
    /// Not counted: the parent holds the document, and takes itself out before it lets go.
    void setParentObservable(MObservable* parent) { parent_ = parent; }

    // Finding

    /// Null for null, and for an object that is in no document's store.
    static MRefPtr<MDocument> documentOf(const CDbPersist* object);
    /// The documents whose stores are open, oldest first.
    static std::vector<MRefPtr<MDocument>> openDocuments();
    /// Null for a null store, or one that has none.
    static MRefPtr<MResourceManager> findResourceManager(CDbStore* store);

    CDbStore& getStore() const { return *store_; }
    /// The testbank, test, library or picking list; null when the store holds none.
    MRefPtr<MProblemSet> getProblemSet() const;
    /// Made on first use.
    MRefPtr<MResourceManager> getResourceManager();
    /// Only a testbank has one. Null also when the testbank has changed since it was built.
    virtual MRefPtr<MKeywordIndex> getKeywordIndex();
    virtual MRefPtr<MKeywordIndex> buildKeywordIndex();

    // Paths

    /// The file that the store works on.
    MString getStorePath() const;
    /// The user's file while there is a working copy; else empty.
    MString getOriginalPath() const { return originalPath_; }
    bool hasWorkingCopy() const { return !originalPath_.isEmpty(); }
    /// The file that the user knows, whether or not there is a working copy.
    MString getUserPath() const { return hasWorkingCopy() ? originalPath_ : getStorePath(); }
    /// The last part of that path; "TEMP" without one.
    MString getFileName() const;

    // The store's file

    bool fileExists() const;
    /// An empty file, in place of any that is there.
    bool createFile();
    bool deleteFile();
    /// The free bytes on its volume, at most 0xFFFFFFFF.
    std::uint32_t getFreeSpace() const;
    VersionStatus checkFormatVersion() const;

    // Opening and closing

    /// Copies or unpacks the user's file to "name.TMP" beside it, or "namea.TMP", "nameb.TMP" ... when that is taken,
    /// and works on that from now on. The copy is listed as being made (see `os::listTemporariesIn`), so that when
    /// the process is killed the next start removes it, wherever it is. Where its folder cannot be written, the copy
    /// goes to the temporary folder. A packed file is unpacked in the temporary folder first, so that one that would
    /// unpack to more than its limit (`kUnpackedTooLarge`) fills nothing beside the user's file.
    bool openWorkingCopy();
    /// Opening an older file for writing converts it.
    bool openStore(bool writable);
    /// Drops unsaved changes, and tells the user when it fails.
    bool closeStore();
    /// Closes the store and deletes the working copy.
    void close();
    bool isOpen() const;
    /// Why the last opening, saving or copying of a file failed: an `os::Error`, a store's error or
    /// `kUnpackedTooLarge`; 0 when nothing tells.
    [[nodiscard]] std::int32_t getLastFailure() const { return lastFailure_; }
    bool isWritable() const;
    bool isEditable() const { return isWritable(); }

    // Converting an older file; the store must be closed

    /// Copies the store's file to "name.BAK"; false when the volume lacks room for that and a quarter more.
    bool makeBackup();
    bool removeBackup();
    /// Moves the backup over the store's file.
    bool restoreBackup();
    int countObjectsToConvert();
    /// Steps the current progress once for each object.
    bool convertFile();
    /// Converts only once there is a backup, which stays; a failed conversion is undone from it.
    bool convertWithBackup();

    // Saving

    /// Stores the edited texts and commits. With a working copy, the user's file is not touched.
    bool saveChanges();
    /// Replaces the user's file, in one step, by what has been committed to the working copy; unless another program
    /// has changed that file since the copy was made (`kChangedElsewhere`), which leaves only `saveAs`.
    bool writeBack();
    /// `saveChanges`, then `writeBack` when there is a working copy. After a failure it can be tried again.
    bool save();
    /// Lets the next `writeBack` replace the user's file as it is now, whatever another program did to it.
    void overlookChangesElsewhere();
    /// False when the folder of the user's file has gone, so that only `saveAs` can help.
    bool userFolderExists() const;
    /// Saves under `path` and goes on there, through a working copy if it had one or `alwaysUseWorkingCopy` is set.
    /// After a failure the document still belongs to its former file.
    bool saveAs(const MString& path, bool alwaysUseWorkingCopy);

    // Model objects; each is stored here

    void adoptObject(CDbPersist& object);
    MRefPtr<MFormattedText> newFormattedText();
    /// With an empty text.
    MRefPtr<MQuestion> newQuestion();
    /// With an empty text; appended to `question`, unless that is null.
    MRefPtr<MAnswer> newAnswer(MRefPtr<MQuestion> question);
    MRefPtr<MAdornment> newAdornment();
    MRefPtr<MCalcVariant> newCalcVariant();
    MRefPtr<MResourceManager> newResourceManager(const MString& name);

    /// Takes the node from its parent and deletes it with all that lies under it, saving after each branch and stepping
    /// `progress` for each question. It stops at the first failure; what was deleted by then stays deleted.
    bool deleteNodeTree(MNode& node, Progress& progress = noProgress());
    /// These also give up the uses of the resources that they name.
    void deleteQuestion(MQuestion& question);
    void deleteAnswer(MAnswer& answer);
    void deleteFormattedText(MFormattedText* text);

protected:
    /// Opens nothing. With an empty path the document lives in memory.
    explicit MDocument(const MString& path);

    /// Turn a user's file into a database and back. By default that is a gzip file, though a plain one is read too.
    /// `destination` is replaced only when its successor is complete. A failure may leave its code for
    /// `getLastFailure` with `noteFailure`.
    virtual bool unpack(const MString& source, const MString& destination);
    virtual bool pack(const MString& source, const MString& destination);
    void noteFailure(std::int32_t code) { lastFailure_ = code; }
    /// Runs the action, and notes the code of the failure that it throws.
    template <class Action>
    bool attempt(Action&& action) {
        try {
            action();
            return true;
        } catch (const Failure& failure) {
            noteFailure(failure.code());
            return false;
        }
    }
    /// Stores a new problem set with its resource manager and a root of that name.
    void adoptProblemSet(MProblemSet& problemSet, const MString& rootName);

private:
    bool unpackIntoCopy(const MString& source, const MString& copy);
    bool moveStoreTo(const MString& path);
    bool saveThroughNewWorkingCopy(const MString& path);
    MString getBackupPath() const;

    std::unique_ptr<CDbStore> store_;
    MString originalPath_;
    /// The working copy and its journal, for the next start to remove should this process be killed while they are
    /// there.
    std::vector<std::unique_ptr<os::ListedTemporary>> listedCopy_;
    /// The user's file as the working copy was made from it, or as it was last written back.
    std::optional<os::FileStamp> originalStamp_;
    mutable MRefPtr<MProblemSet> problemSet_;
    MObservable* parent_ = nullptr;
    mutable std::int32_t references_ = 0;
    std::int32_t lastFailure_ = 0;
};

template <std::derived_from<MDocument> Document, class... Arguments>
[[nodiscard]] MRefPtr<Document> makeRef(Arguments&&... arguments) {
    return MRefPtr<Document>(new Document(std::forward<Arguments>(arguments)...));
}

} // namespace quillet
