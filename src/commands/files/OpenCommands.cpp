/*
 * Brings testbanks and tests from a path into the main window. Each command first settles the
 * path, then takes the document through a working copy, a version check and any conversion to a
 * writable store, and docks a window for it last. A file joins the recent list only after its
 * window is docked. Files from the desktop or the command line are sorted by extension and handed
 * to the same commands. Helpers that fail tell the user themselves, so their callers just pass the
 * failure on.
 */
#include "commands/files/OpenCommands.h"

#include "commands/files/CRemoveIllegalQuestions.h"
#include "commands/files/FileAccess.h"
#include "model/documents/MBookDocument.h"
#include "model/documents/MExamDocument.h"
#include "model/library/Library.h"
#include "model/prefs/Preferences.h"
#include "model/prefs/Product.h"
#include "model/prefs/RecentFiles.h"
#include "model/sets/MBook.h"
#include "platform/os/Folders.h"
#include "platform/os/Unicode.h"
#include "shell/VBusyWin.h"
#include "shell/VMainWin.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/files/FileChecks.h"
#include "util/packing/UnpackLimit.h"
#include "windows/book/VBookWin.h"
#include "windows/test/VExamWin.h"

namespace quillet {
namespace {

/// What the messages call each kind of document.
struct Wording {
    const char* file;
    const char* document;
};
// The two words differ for a test: a file of the wrong kind is not a proper "test" file, but one
// that is too new is called "That exam".
constexpr Wording kTestWording{"test", "exam"}, kTestbankWording{"testbank", "testbank"};

// Returns false so that a caller can report and fail in one statement.
template <class... Arguments>
bool refuse(const MString& format, const Arguments&... arguments) {
    report_error_alert(format, arguments...);
    return false;
}

bool refuseForeignFile(const Wording& wording) {
    return refuse("The file is not a proper %s file.  Please specify a different file.", wording.file);
}

// Fills in an empty path from the chooser. A cancelled chooser, or a missing main window, fails
// without a message. Both doIt methods rely on this check when they use the main window without
// testing it.
bool settlePath(MString& path, DocumentKind kind, const Wording& wording) {
    if (path.isEmpty()) path = chooseDocumentToOpen(kind).value_or(MString{});
    if (path.isEmpty() || !VMainWin::instance()) return false;
    if (!os::isFile(toSystemPath(path))) return refuse("That file cannot be found.");
    return !findWindowByPath(path) || refuse("That %s is already open.", wording.file);
}

bool convertAfterAsking(MDocument& document, const Wording& wording) {
    const MString question = formatText("\"%s\" was created with an earlier version of %s and must be converted before "
                                        "it can be opened. A backup copy will be kept beside it.\n\nConvert it now?",
                                        document.getFileName(), getProductTitle());
    // No and Cancel both end the opening quietly, as the user has already decided.
    if (showAlert(AlertStyle::YesNoCancel, question) != AlertButton::Yes) return false;

    const VBusyWin busy{"Converting: Please wait."};
    if (document.convertWithBackup()) return true;
    // Damage and a full disk are told apart first because each has its own message; any other
    // failure gets the general one.
    if (isDamage(document.getLastFailure()))
        return refuse("\"%s\" is damaged, and could not be converted. It has not been changed.",
                      document.getFileName());
    if (document.getLastFailure() == os::DiskFull)
        return refuse("The %s could not be converted, and has not been changed: the disk is too full for its backup "
                      "copy.",
                      wording.file);
    return refuse("The %s could not be backed up and converted, and has not been changed. The disk may be full.",
                  wording.file);
}

/// Takes a document from its file to a store that is open for writing.
bool openForEditing(MDocument& document, bool inPlace, const Wording& wording) {
    // Unless the file is edited in place, the working copy must exist before the version is
    // checked or the store opened, as both steps then work on it.
    if (!inPlace && !document.openWorkingCopy()) {
        if (document.getLastFailure() == kUnpackedTooLarge)
            return refuse("The file \"%s\" is too large to be opened. It may be damaged.", document.getFileName());
        if (document.getLastFailure() == os::DiskFull)
            return refuse("The file \"%s\" could not be opened: the disk is too full for the copy that is edited. "
                          "Make room on the disk, and open it again.",
                          document.getFileName());
        return refuse("There was a problem opening the file.");
    }

    // The version is settled before the store is opened for writing. An older document goes on
    // only if its conversion succeeds, a newer one is refused, and any other result means that the
    // file is not one of ours.
    switch (document.checkFormatVersion()) {
    case VersionStatus::Current: break;
    case VersionStatus::Older:
        if (!convertAfterAsking(document, wording)) return false;
        break;
    case VersionStatus::Newer:
        return refuse("That %s was created with a newer version of %s.", wording.document, getProductTitle());
    default: return refuseForeignFile(wording);
    }
    if (document.openStore(true)) return true;
    // The lock is looked at only after opening has failed, to choose the message. It comes before
    // the test for damage, so a file in use is reported as such.
    if (os::isLocked(toSystemPath(document.getStorePath())))
        return refuse("Sorry, that file appears to be in use already.");
    if (isDamage(document.getLastFailure()))
        return refuse("\"%s\" is damaged, and could not be opened. It has not been changed.", document.getFileName());
    return refuse("There was a problem opening the file.");
}

VBookWin* showTestbank(const MString& path) {
    const auto document = makeRef<MBookDocument>(path);
    // A file that cannot be written can still be looked at, and saved elsewhere, through a copy.
    const bool inPlace = editsTestbanksInPlace() && os::isWritable(toSystemPath(path));
    if (!openForEditing(*document, inPlace, kTestbankWording)) return nullptr;
    const auto book = document->findBook();
    // A store can open and still hold no book, or one without a top node. Such a file is refused
    // before a window is made for it.
    if (!book || !book->getTopNode()) {
        refuseForeignFile(kTestbankWording);
        return nullptr;
    }
    book->refreshLevelFormats();

    auto& window = makeWindow<VBookWin>();
    window.setDocument(document);
    // Null when the pane does not accept the window, so the caller treats this like any other
    // failure to open.
    return VMainWin::instance()->dockWindow(window, VMainWin::Pane::Document) ? &window : nullptr;
}

// Asks only if a delivered order exists and differs from the present one. The top node is switched
// before the exam gets its window, so the window starts with the chosen order.
void offerFirstOrder(MExam& exam) {
    const auto firstOrder = exam.getDeliveredTopNode();
    if (firstOrder && firstOrder != exam.getTopNode() &&
        confirmAlert("A student has taken this test, with the questions in another order.\n\nDo you want to see them "
                     "in their first order?"))
        exam.setTopNode(firstOrder);
}

void addTestbankFromDesktop(const MString& path) {
    // The testbank is added to the library first, whatever the preferences say. If editing is
    // allowed, the result is ignored, as the open command reports its own errors. If not, a failed
    // addition is reported, and a successful one brings the library pane forward.
    const bool listed = addTestbankToLibrary(path);
    if (!isPreferenceOn(Pref::TestbankEditingDisabled))
        runCommand<COpenTestbank>(path);
    else if (!listed)
        refuseForeignFile(kTestbankWording);
    else if (VMainWin* main = VMainWin::instance())
        main->activatePane(VMainWin::Pane::Library);
}

} // namespace

bool COpenTestbank::prepare() {
    return settlePath(path_, DocumentKind::Testbank, kTestbankWording);
}

bool COpenTestbank::doIt() {
    // The library may hold this testbank open for reading, so its entry is released before the
    // file is opened for editing.
    releaseLibraryEntry(path_, true);
    VBookWin* window = showTestbank(path_);
    if (!window) {
        // Called by hand so that the library takes up the released testbank again when no window
        // has opened.
        recoverFromFailure();
        return false;
    }
    // Runs only once the window exists, because the delete command works on the window's document.
    if (window->getProblemSet()->isStudyGuide()) runCommand<CRemoveIllegalQuestions>(*window);
    addRecentTestbank(path_, getFileName(path_));
    return true;
}

void COpenTestbank::recoverFromFailure() {
    refreshLibraryForTestbank(path_);
}

bool COpenExam::prepare() {
    return settlePath(path_, DocumentKind::Test, kTestWording);
}

bool COpenExam::doIt() {
    const auto document = makeRef<MExamDocument>(path_);
    // A test is always edited through a working copy; the preference for editing in place applies
    // to testbanks alone.
    if (!openForEditing(*document, false, kTestWording)) return false;
    const auto exam = document->findExam();
    if (!exam || !exam->getTopNode()) return refuseForeignFile(kTestWording);
    offerFirstOrder(*exam);

    auto& window = makeWindow<VExamWin>();
    window.setDocument(document);
    // Docking comes before the recent list, so a test that the pane did not accept is not
    // recorded.
    if (!VMainWin::instance()->dockWindow(window, VMainWin::Pane::Document)) return false;
    addRecentTest(path_, getFileName(path_), static_cast<int>(exam->getTestType()));
    return true;
}

void openDocumentFromSystem(const std::string& path) {
    // The name is checked before it is converted, since a path that is not valid UTF-8 could not
    // be relied on to lead back to the same file.
    if (isValidUtf8(path)) return openDocumentFile(MString::fromUtf8(path));
    refuse("The name of the file \"%s\" cannot be read: it is not written in UTF-8. Rename the file, then open it "
           "again.",
           MString::fromUtf8(path));
}

void openDocumentFile(const MString& path) {
    // Upper case makes the comparison ignore case, so "bok" and "BOK" are treated alike.
    const MString extension = getExtension(path).uppered();
    // A file that is already open just has its window shown; settlePath would refuse it as already
    // open. Any extension other than the two for testbanks is tried as a test, and COpenExam then
    // refuses a file that is not one.
    if (VDocumentWindow* window = findWindowByPath(path))
        window->show();
    else if (!fileExists(path))
        refuse("The file \"%s\" could not be found.", path);
    else if (extension == u"BOK" || extension == u"BOS")
        addTestbankFromDesktop(path);
    else
        runCommand<COpenExam>(path);
}

} // namespace quillet
