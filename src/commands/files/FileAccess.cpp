/*
 * Holds the steps that the file commands share: asking for a path, checking that a file there may
 * be replaced, creating a document's file, and managing scratch files for documents not yet saved
 * by the user. The choosers remember the last place used for each kind of document and begin there
 * the next time.
 */
#include "commands/files/FileAccess.h"

#include "model/documents/MDocument.h"
#include "model/prefs/Preferences.h"
#include "model/prefs/Product.h"
#include "platform/kit/Choosers.h"
#include "platform/os/Folders.h"
#include "shell/VDocumentWindow.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"

namespace quillet {
namespace {

// Shared by makeScratchPath and removeScratchFile; the second recognises a scratch file by this
// prefix alone, so both must use the same one.
constexpr const char* kScratchPrefix = "untitled";

kit::FileRequest makeRequest(DocumentKind kind, const MString& prompt) {
    const bool isTest = kind == DocumentKind::Test;
    const MString folder = isTest ? getTestsFolderPath() : getTestbanksFolderPath();
    // Only a folder under the user's documents is created when missing. One chosen elsewhere is
    // left as it is.
    if (folder.startsWith(getDocumentsFolderPath())) createDirectoryPath(folder);

    kit::FileRequest request{.prompt = prompt, .start = toSystemPath(folder)};
    if (isTest) {
        request.filters.push_back({getProductTitle() + " Test (*.tst)", "*.tst"});
    } else {
        if (isStudyGuideMode()) request.filters.push_back({"Lumenpraxis File (*.BOS)", "*.BOS"});
        request.filters.push_back({getProductTitle() + " Testbank (*.BOK)", "*.BOK"});
    }
    return request;
}

std::optional<MString> rememberFolder(DocumentKind kind, const std::optional<std::string>& chosen) {
    // A cancelled chooser leaves the remembered folder unchanged.
    if (!chosen) return std::nullopt;
    const MString path = MString::fromUtf8(*chosen);
    kind == DocumentKind::Test ? setTestsFolder(path) : setTestbanksFolder(path);
    return path;
}

} // namespace

std::optional<MString> chooseDocumentToOpen(DocumentKind kind) {
    const MString prompt = kind == DocumentKind::Test ? "Open Test" : "Open Testbank";
    return rememberFolder(kind, kit::chooseFileToOpen(makeRequest(kind, prompt)));
}

std::optional<MString> chooseDocumentToSave(DocumentKind kind, const MString& prompt, const MString& proposedName) {
    kit::FileRequest request = makeRequest(kind, prompt);
    request.name = proposedName.toUtf8();
    return rememberFolder(kind, kit::chooseFileToSave(request));
}

bool checkReplaceable(const MString& path, const MDocument* own) {
    const std::string file = toSystemPath(path);
    if (!os::exists(file)) return true;

    // The document's own file counts as replaceable even though it may be locked or open in a
    // window, because the document itself can be the one holding it. It must still be a writable,
    // ordinary file.
    const bool isOwn = own && os::isSameFile(file, toSystemPath(own->getUserPath()));
    if (os::isFile(file) && os::isWritable(file) && (isOwn || !(os::isLocked(file) || findWindowByPath(path))))
        return true;
    report_error_alert("Sorry that file is busy or is on a locked volume and cannot be deleted.  Please try again with "
                       "a different name.");
    return false;
}

bool createAndOpen(MDocument& document) {
    if (document.createFile() && document.openStore(true)) return true;
    report_error_alert("Unable to create file.");
    return false;
}

// Each call makes a folder of its own, so two documents with the same file name do not collide.
MString makeScratchPath(const MString& fileName) {
    const std::string folder = os::createPrivateFolder(toSystemPath(getTempFolderPath()), kScratchPrefix);
    return makeFilePath(MString::fromUtf8(folder), fileName);
}

// Deletes the whole folder around the file, not just the file, which is why the prefix must match
// first.
void removeScratchFile(const MString& path) {
    if (path.startsWith(getTempFolderPath(kScratchPrefix))) os::removeTree(os::parentFolder(toSystemPath(path)));
}

bool editsTestbanksInPlace() {
    return isPreferenceOn(Pref::TestbankAutoSave);
}

} // namespace quillet
