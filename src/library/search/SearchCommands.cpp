#include "library/search/SearchCommands.h"

#include "library/search/VSearchArchiveWin.h"
#include "model/documents/MSearchDocument.h"
#include "model/prefs/Product.h"
#include "model/search/MPickingList.h"
#include "model/search/MSearchOptions.h"
#include "objectstore/CDbStore.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/Choosers.h"
#include "platform/kit/EventLoop.h"
#include "platform/kit/Message.h"
#include "platform/kit/TextField.h"
#include "platform/os/FileSystem.h"
#include "shell/CommandTable.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"
#include "widgets/DModalDialog.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr int kIDFieldWidth = 300;

/// Untitled searches made since the program started.
int untitledSearches = 0;

const kit::FileFilter kSearchFiles{"Search file (*.src)", "*.src"};

void inform(const MString& message) {
    kit::inform(message);
}

/// The document whose store works on that file, if any is open.
bool isOpenDocumentFile(const MString& path) {
    const auto documents = MDocument::openDocuments();
    return std::ranges::any_of(documents, [&](const MRefPtr<MDocument>& document) {
        return document->getStorePath().equals(path, Case::Ignore);
    });
}

/// Shows the document in the window; the window's former document goes.
void showInWindow(VSearchArchiveWin& window, MRefPtr<MSearchDocument> document) {
    window.loadDocument(std::move(document));
    window.show();
    kit::handlePendingEvents();
    window.updateMenus();
}

} // namespace

bool isUntitledSearch(const MSearchDocument& document) {
    return getFolderPath(document.getUserPath()).equals(getFolderPath(getTempFolderPath(u"x")), Case::Ignore);
}

// New Search

int CNewSearch::nextUntitledNumber() {
    return untitledSearches + 1;
}

bool CNewSearch::prepare() {
    if (path_.isEmpty())
        path_ = getTempFolderPath(MString::concat(u"Untitled", MString{nextUntitledNumber()}, u".src"));
    else
        path_ = changeExtension(path_, u"src");
    return !path_.isEmpty();
}

bool CNewSearch::doIt() {
    if (fileExists(path_)) os::removeFile(toSystemPath(path_));
    if (fileExists(path_)) {
        inform(u"Sorry there was a problem opening the search database.");
        return false;
    }
    const auto document = makeRef<MSearchDocument>(path_);
    if (!document->createFile() || !document->openStore(true)) {
        inform(u"Sorry there was a problem opening the search database.");
        return false;
    }
    document->createPickingList();
    document->getSearchOptions();
    document->saveChanges();
    auto& window = makeWindow<VSearchArchiveWin>();
    showInWindow(window, document);
    ++untitledSearches;
    return true;
}

// Search SaveAs

bool CSearchSaveAs::prepare() {
    if (!target_.isEmpty()) return true;
    const auto document = window_.getSearchDocument();
    if (!document) return false;
    const MString suggested = changeExtension(document->getFileName(), u"SRC");
    const auto chosen = kit::chooseFileToSave({.prompt = "Create a file for the new search.",
                                               .start = toSystemPath(getDocumentsFolderPath()),
                                               .name = suggested.toUtf8(),
                                               .filters = {kSearchFiles}});
    if (!chosen) return false;
    target_ = MString::fromUtf8(*chosen);
    return true;
}

bool CSearchSaveAs::doIt() {
    const auto document = window_.getSearchDocument();
    if (!document) return false;
    window_.clearLastCommand();
    document->saveChanges();
    // Saving as the name it has already is saving.
    if (document->getUserPath().equals(target_, Case::Ignore))
        return CCommand::execute(std::make_unique<CSaveSearch>(window_));

    const MString workingPath = changeExtension(target_, u"TMP");
    // That file may be the working copy of an open testbank or test of the same name.
    if (isOpenDocumentFile(workingPath) && !document->getStorePath().equals(workingPath, Case::Ignore)) {
        inform(u"Sorry that file is busy or is on a locked volume and cannot be deleted.  Please try again with a "
               u"different name.");
        return false;
    }
    if (fileExists(workingPath) && !document->getStorePath().equals(workingPath, Case::Ignore))
        os::removeFile(toSystemPath(workingPath));
    if (fileExists(workingPath) && !document->getStorePath().equals(workingPath, Case::Ignore)) {
        inform(u"Sorry that file is busy or is on a locked volume and cannot be deleted.  Please try again with a "
               u"different name.");
        return false;
    }
    if (!document->saveAs(target_, true)) {
        inform(u"Sorry, unable to save new search.");
        return false;
    }
    window_.setTitle(document->getFileName());
    window_.markSaved();
    return true;
}

// Save Search

bool CSaveSearch::prepare() {
    const auto document = window_.getSearchDocument();
    if (document && document->userFolderExists()) return true;
    inform(u"The directory for this search no longer exists. Choose a new directory for it.");
    return false;
}

bool CSaveSearch::doIt() {
    const auto document = window_.getSearchDocument();
    if (!document || !document->save()) {
        inform(u"There was a problem saving the search.");
        return false;
    }
    window_.markSaved();
    return true;
}

// Open Search

bool COpenSearch::prepare() {
    if (!path_.isEmpty()) return true;
    const auto chosen = kit::chooseFileToOpen({.prompt = "Select a search to open.",
                                               .start = toSystemPath(getDocumentsFolderPath(u"Untitled.src")),
                                               .filters = {kSearchFiles}});
    if (!chosen) return false;
    path_ = MString::fromUtf8(*chosen);
    return true;
}

bool COpenSearch::doIt() {
    const auto document = makeRef<MSearchDocument>(path_);
    if (!document->fileExists()) {
        inform(u"File cannot be found.");
        return false;
    }
    if (!canReadFile(path_)) {
        inform(u"Unable to open file.");
        return false;
    }
    if (!document->openWorkingCopy()) {
        inform(u"There was a problem opening the file.");
        return false;
    }
    const bool writable = canWriteFile(path_);
    const VersionStatus status = document->checkFormatVersion();
    const MString name = getFileName(path_);
    switch (status) {
    case VersionStatus::Foreign:
        inform(u"The file is not a proper search file.  Please specify a different file.");
        return false;
    case VersionStatus::Newer:
        inform(MString::concat(u"The file ", name, u" was created with a newer version of ", getProductTitle(), u"."));
        return false;
    case VersionStatus::Older:
    case VersionStatus::Unversioned:
        if (!kit::askOkCancel(writable ? MString::concat(u"The file ", name, u" was created with an older version of ",
                                                         getProductTitle(), u" and must be converted.")
                                       : MString::concat(u"The search ", name,
                                                         u" will be opened read-only. You will not be able to "
                                                         u"modify the search.")))
            return false;
        break;
    case VersionStatus::Current: break;
    }
    const bool converts = status == VersionStatus::Older;
    if (converts && !document->convertWithBackup()) {
        inform(u"Sorry, could not convert that file.");
        return false;
    }
    if (!document->openStore(writable)) {
        inform(u"Sorry, cannot open that file.");
        return false;
    }
    const auto list = document->getStore().findFirst<MPickingList>();
    if (!list || !list->getTopNode()) {
        inform(u"The file is not a proper search file. Please specify a different file.");
        return false;
    }
    showInWindow(window_, document);
    if (converts) window_.markModified();
    return true;
}

// Find Related

std::optional<MString> askRelatedQuestionID() {
    DModalDialog dialog{"DFindRelatedDialog", "CBookJump"};
    dialog.setTitle(u"Find Related Questions");
    dialog.label("CTArea1").setText(u"Enter ID:");
    dialog.showWidgets({"CTArea2"}, false);
    dialog.button("CPButOK").setText(u"OK");
    kit::TextField& id = dialog.field("CSTEd1");
    // The dialog's field takes digits elsewhere; an ID has letters, blanks and dots too.
    id.setMaxLength(0);
    id.instead(kit::Msg::KeyTyped, [&id](kit::Message& message) {
        if (message.key == kit::Key::Character)
            id.insert(std::u16string(1, message.character));
        else
            message.passOn();
    });
    id.setWidth(kIDFieldWidth);
    id.setText(u"");
    id.selectAll();
    if (!dialog.run()) return std::nullopt;
    return MString{id.text()};
}

void registerSearchCommands() {
    CommandTable::add(Cmd::NewSearch, [](VAppWindow&) { runCommand<CNewSearch>(); });
}

} // namespace quillet
