#pragma once

#include "model/documents/MDocument.h"

namespace quillet {

class MBook;

/// A testbank, a study guide or the program's own clipboard. The file is the bare database.
class MBookDocument final : public MDocument {
public:
    explicit MBookDocument(const MString& path) : MDocument(path) {}

    /// Null when the store holds none.
    MRefPtr<MBook> findBook() const;
    /// The top objects of a new testbank, in a store that is open and empty.
    MRefPtr<MBook> createBook();

    MRefPtr<MKeywordIndex> getKeywordIndex() override;
    /// Reports to the current progress, and saves.
    MRefPtr<MKeywordIndex> buildKeywordIndex() override;

    /// Both go by the extension of the store's file.
    bool isStrFile() const;
    bool isClipFile() const;

private:
    bool unpack(const MString& source, const MString& destination) override;
    bool pack(const MString& source, const MString& destination) override;
};

/// The open document whose store works on that file, however the path is spelt; null when there is none.
/// One that has a working copy is not found under the user's path.
MRefPtr<MDocument> findOpenDocumentByPath(const MString& path);
/// The testbank that the user has open for editing on that file, as it stands in its window: a working copy is found
/// under the user's path. Null when there is none.
MRefPtr<MBookDocument> findTestbankOpenForEditing(const MString& path);
/// By the exact title of its problem set.
MRefPtr<MDocument> findOpenDocumentByTitle(const MString& title);

/// The testbank that is open on that file, or else one opened in place; null, without a message, for anything but a
/// current or older testbank. An older one is opened for writing, and so converted, only once it has a backup.
MRefPtr<MBookDocument> openTestbankForReading(const MString& path, bool writable = false);

} // namespace quillet
