/*
 * Keeps the copied items in the book of a temporary document, whose file is made with this object
 * and deleted with it. The object registers itself as the current clipboard and as the text
 * clipboard only after the book has been created, so whoever finds it there can use `getBook`.
 */
#include "shell/VClipWin.h"

#include "model/documents/MBookDocument.h"
#include "model/outline/MNode.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MBook.h"
#include "util/Errors.h"
#include "util/files/AppFolders.h"

namespace quillet {
namespace {

VClipWin* currentClipboard = nullptr;

} // namespace

VClipWin::VClipWin() : document_(makeRef<MBookDocument>(getTempFolderPath("ClipMac.clp"))) {
    if (!document_->createFile() || !document_->openStore(true)) {
        report_error_alert("The clipboard file %s could not be created.", document_->getStorePath());
        return;
    }
    document_->createBook();
    currentClipboard = this;
    setTextClipboard(this);
}

VClipWin::~VClipWin() {
    currentClipboard = nullptr;
    setTextClipboard(nullptr);
    document_->closeStore();
    document_->deleteFile();
}

VClipWin* VClipWin::current() {
    return currentClipboard;
}

MRefPtr<MDocument> VClipWin::getDocument() {
    return document_;
}

MRefPtr<MBook> VClipWin::getBook() const {
    return document_->findBook();
}

MRefArray<MNode> VClipWin::getItems() const {
    return getBook()->getTopNode()->getChildren();
}

bool VClipWin::hasItems() const {
    return getBook()->getTopNode()->getChildCount() > 0;
}

void VClipWin::empty() {
    for (const auto& item : getItems()) document_->deleteNodeTree(*item);
    // Labels belong to items by position, so old ones left here would shift those of the next
    // copy.
    labels_.clear();
    const auto resources = document_->getResourceManager();
    for (const auto& resource : resources->iterateResources())
        resources->removeResource(resource, MResourceManager::Removal::Forced);
}

bool clipboardHasItems() {
    // False also while there is no clipboard, so callers need not check `current` first.
    return currentClipboard && currentClipboard->hasItems();
}

} // namespace quillet
