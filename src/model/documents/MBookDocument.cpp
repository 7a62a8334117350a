/*
 * Gives a document its book, keeps a keyword index that is valid for one state of that book, and
 * finds or opens testbanks by path or title. The index carries the book's modification date as its
 * stamp, which is how a later lookup tells whether it is current. Opening looks among the open
 * documents first; only then does it check the version, convert if need be, and open the store.
 */
#include "model/documents/MBookDocument.h"

#include "model/outline/MNode.h"
#include "model/search/MKeywordIndex.h"
#include "model/sets/MBook.h"
#include "objectstore/CDbStore.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "util/Paths.h"
#include "util/files/FileChecks.h"

namespace quillet {
namespace {

// The first match wins. The result is a counted reference, so the document outlives the list that
// is searched.
template <class Test>
MRefPtr<MDocument> findOpenDocument(Test matches) {
    for (const auto& document : MDocument::openDocuments())
        if (matches(*document)) return document;
    return nullptr;
}

} // namespace

MRefPtr<MBook> MBookDocument::findBook() const {
    return getProblemSet().as<MBook>();
}

MRefPtr<MBook> MBookDocument::createBook() {
    const auto book = dbNew<MBook>();
    adoptProblemSet(*book, isClipFile() ? "Clip Top Node" : "Book Top Node");
    return book;
}

MRefPtr<MKeywordIndex> MBookDocument::getKeywordIndex() {
    const auto book = findBook();
    const auto index = getStore().findFirst<MKeywordIndex>();
    // The dates must be equal, so once the book's date moves on this answers null until the index
    // is built again.
    return book && index && index->getStamp() == book->getModificationDate() ? index : nullptr;
}

MRefPtr<MKeywordIndex> MBookDocument::buildKeywordIndex() {
    const auto book = findBook();
    if (!book || !book->getTopNode()) return nullptr;
    Progress& progress = currentProgress();
    progress.setStatusText("Indexing...");
    progress.setStepCount(book->questionCount());

    // An outdated index is emptied and filled again, so the store does not gather a second one.
    auto index = getStore().findFirst<MKeywordIndex>();
    if (!index) index = getStore().add<MKeywordIndex>();
    index->setStamp({}); // Indexing saves as it goes, and half an index must not pass for a current one.
    index->clearEntries();
    index->indexNode(*book->getTopNode(), progress);
    // From here on getKeywordIndex accepts the index.
    index->setStamp(book->getModificationDate());
    saveChanges();
    return index;
}

bool MBookDocument::isStrFile() const {
    return getExtension(getStorePath()).equals("str", Case::Ignore);
}

bool MBookDocument::isClipFile() const {
    return getExtension(getStorePath()).equals("clp", Case::Ignore);
}

// The file is already a bare database, so a plain copy takes the place of the base class's
// decompression.
bool MBookDocument::unpack(const MString& source, const MString& destination) {
    return attempt([&] { os::copyFile(toSystemPath(source), toSystemPath(destination)); });
}

bool MBookDocument::pack(const MString& source, const MString& destination) {
    return attempt([&] { os::copyFile(toSystemPath(source), toSystemPath(destination)); });
}

MRefPtr<MDocument> findOpenDocumentByPath(const MString& path) {
    return findOpenDocument([file = toSystemPath(path)](const MDocument& document) {
        return os::isSameFile(document.getStore().getPath(), file);
    });
}

MRefPtr<MBookDocument> findTestbankOpenForEditing(const MString& path) {
    const auto open = findOpenDocument([file = toSystemPath(path)](const MDocument& document) {
        return document.isWritable() && os::isSameFile(toSystemPath(document.getUserPath()), file);
    });
    return open.as<MBookDocument>();
}

MRefPtr<MDocument> findOpenDocumentByTitle(const MString& title) {
    return findOpenDocument([&](const MDocument& document) {
        const auto problemSet = document.getProblemSet();
        return problemSet && problemSet->getTitle() == title;
    });
}

MRefPtr<MBookDocument> openTestbankForReading(const MString& path, bool writable) {
    // An open document is handed out as it is, even if it is read-only and `writable` was asked
    // for. One that is no testbank gives null.
    if (const auto open = findOpenDocumentByPath(path)) return open.as<MBookDocument>();

    const auto document = makeRef<MBookDocument>(path);
    const VersionStatus status = document->checkFormatVersion();
    if (status != VersionStatus::Current && status != VersionStatus::Older) return nullptr;
    // Comes before openStore because converting opens and closes the store itself. If the backup
    // or the conversion fails, `writable` turns false and the older file is opened for reading
    // only.
    if (writable && status == VersionStatus::Older) writable = document->convertWithBackup();

    MRefPtr<MBook> book;
    // Finding the book reads the store and can fail as well, so it runs under the same guard. On
    // null the last reference to the document goes, which closes the store.
    const bool opened = document->openStore(writable) && succeeds([&] {
                            book = document->findBook();
                            if (book) book->refreshLevelFormats();
                        });
    return opened && book ? document : nullptr;
}

} // namespace quillet
