/*
 * Saves tests and testbanks, either back to their own file or under another name. The `prepare`
 * methods check the folder or ask for a file, and `doIt` writes with what they left in the
 * command, such as `path_`. The two saves in place share one path: `saveOverChangesElsewhere`
 * tries the write and may ask the user, then `reportUnless` turns the document's last failure into
 * a message. A window is marked saved only after its write has succeeded, so a failed save is not
 * taken for a good one.
 */
#include "commands/files/SaveCommands.h"
#include "shell/CDatabaseSave.h"

#include "commands/files/FileAccess.h"
#include "model/library/Library.h"
#include "model/prefs/DefaultExam.h"
#include "model/prefs/RecentFiles.h"
#include "platform/os/Folders.h"
#include "shell/VBusyWin.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/files/FileChecks.h"
#include "windows/book/VBookWin.h"
#include "windows/test/VExamWin.h"

#include <algorithm>
#include <functional>

namespace quillet {
namespace {

constexpr const char* kGoOnLabel = "Save as is";

/// What the messages call a document, and the item of the file menu that saves it under another name.
struct SavedKind {
    const char* noun;
    const char* saveAsItem;
};
constexpr SavedKind kExam{"exam", "Save As"};
constexpr SavedKind kTestbank{"testbank", "Save Testbank As"};

// Both saves in place call this from `prepare`, so a vanished folder stops them before anything is
// dropped or written.
bool checkFolder(const MDocument& document, const SavedKind& kind) {
    if (document.userFolderExists()) return true;
    report_error_alert("The directory for this %s no longer exists. Choose %s from the file menu to select a new "
                       "directory.",
                       kind.noun, kind.saveAsItem);
    return false;
}

// These four failures share one message, because saving under another name is the way out of each
// of them.
bool mayNotBeWritten(std::int32_t failure) {
    return failure == os::NoWritePermission || failure == os::NoPermission || failure == os::WriteProtected ||
           failure == os::FileLocked;
}

// Hands `saved` back so that a command can test it directly. The cause is read from the document,
// so nothing else should be tried on the document between the failed write and this call. A
// failure that matches no branch gets the general message at the end.
bool reportUnless(bool saved, const SavedKind& kind, const MDocument& document) {
    if (saved) return true;
    const MString name = document.getFileName();
    if (document.getLastFailure() == os::DiskFull)
        report_error_alert("The %s \"%s\" could not be saved because the disk is full. Make room on the disk, and "
                           "save it again.",
                           kind.noun, name);
    else if (document.getLastFailure() == os::AlreadyOpenForWriting)
        report_error_alert("The %s \"%s\" could not be saved because another program is writing to its file.",
                           kind.noun, name);
    else if (document.getLastFailure() == kChangedElsewhere)
        report_error_alert("The %s \"%s\" could not be saved because another program changed its file after it "
                           "was opened here. Choose %s from the file menu to save it under another name.",
                           kind.noun, name, kind.saveAsItem);
    else if (mayNotBeWritten(document.getLastFailure()))
        report_error_alert("The %s \"%s\" could not be saved because its file is read-only. Choose %s from the "
                           "file menu to save it under another name.",
                           kind.noun, name, kind.saveAsItem);
    else
        report_error_alert("There was a problem saving the %s.", kind.noun);
    return false;
}

/// Where another program has changed the file since it was opened here, it is replaced only when the user agrees;
/// `declined` tells that the user did not.
bool saveOverChangesElsewhere(MDocument& document, const SavedKind& kind, const std::function<bool()>& save,
                              bool& declined) {
    declined = false;
    if (save()) return true;
    // Only this failure can be settled by asking. The others return with `declined` still false,
    // which tells the caller to report them.
    if (document.getLastFailure() != kChangedElsewhere) return false;
    declined = !confirmAlert("Another program has changed \"%s\" since it was opened here. Replace it with this "
                             "version?\n\nChoose No to keep it as the other program left it; %s then keeps "
                             "this version under another name.",
                             document.getFileName(), kind.saveAsItem);
    if (declined) return false;
    // Without this the second attempt would meet the same changed file and fail again. `save` runs
    // at most twice; if the second run fails, the caller reports it.
    document.overlookChangesElsewhere();
    return save();
}

/// Deleted questions stay in the store while they can be brought back, and must not go into the user's file.
void dropDeletedQuestions(VDocumentWindow& window) {
    // Clearing the last command costs the user the undo step, so it happens only when orphaned
    // nodes were found.
    if (NodeList deleted; window.getProblemSet()->collectOrphanContentNodes(deleted)) window.clearLastCommand();
}

// Path and name are read from the document, so after a Save As this must follow `saveAs`, or the
// list of recent files would get the former file.
void noteExamSaved(VExamWin& window) {
    const auto document = window.getDocument();
    addRecentTest(document->getUserPath(), document->getFileName(), static_cast<int>(window.getTestType()));
    window.markSaved();
}

} // namespace

// Tests

CSaveExam::CSaveExam(VExamWin& window, CheckContent check) : CCommand("Save Exam"), window_(window), check_(check) {}

bool CSaveExam::prepare() {
    if (!checkFolder(*window_.getDocument(), kExam)) return false;
    // Ends the edit before the content check, so that the check sees the text as it will be saved.
    window_.endEditing();
    const TestKind kind = TestKind::of(*window_.getExam());
    return check_ == CheckContent::No || window_.checkDeliveryContent(kind.type, kind.platforms, kGoOnLabel);
}

bool CSaveExam::doIt() {
    dropDeletedQuestions(window_);
    MDocument& document = *window_.getDocument();
    bool declined = false;
    const bool saved = saveOverChangesElsewhere(
        document, kExam, [&] { return document.writeBack(); }, declined);
    // A user who declined has just answered a question about this save, so no error message
    // follows; the command still counts as not done.
    if (declined || !reportUnless(saved, kExam, document)) return false;
    noteExamSaved(window_);
    return true;
}

// Takes the kind the test has now, so `doIt` finds no difference later and converts nothing.
CExamSaveAsCommand::CExamSaveAsCommand(VExamWin& window, CheckContent check)
    : CExamSaveAsCommand(window, TestKind::of(*window.getExam()), check) {}

CExamSaveAsCommand::CExamSaveAsCommand(VExamWin& window, TestKind kind, CheckContent check)
    : CCommand("Exam SaveAs"), kind_(kind), window_(window), check_(check) {}

bool CExamSaveAsCommand::prepare() {
    window_.endEditing();
    if (check_ == CheckContent::Yes && !window_.checkDeliveryContent(kind_.type, kind_.platforms, kGoOnLabel))
        return false;

    const auto document = window_.getDocument();
    // The proposal keeps the name and changes only the extension: "Midterm.old" is offered as
    // "Midterm.tst".
    const MString proposal = changeExtension(document->getFileName(), "tst");
    // Cancelling gives an empty path, which ends the command below before `checkReplaceable` is
    // asked.
    path_ = chooseDocumentToSave(DocumentKind::Test, "Save Test As", proposal).value_or(MString{});
    return !path_.isEmpty() && checkReplaceable(path_, document.get());
}

bool CExamSaveAsCommand::doIt() {
    const auto document = window_.getDocument();
    // The former kind and path are read first, because the steps below change both and they are
    // needed afterwards: the kind to go back after a failure, the path to clear up after a
    // success.
    const TestKind formerKind = TestKind::of(*window_.getExam());
    const MString formerPath = document->getStorePath();
    const bool converts = kind_ != formerKind;

    dropDeletedQuestions(window_);
    // The kind is set before the write so that the new file holds the converted test.
    if (converts) window_.setTestType(kind_.type, kind_.platforms);
    if (nameFirstPageHeading(*window_.getExam(), getFileBaseName(path_))) window_.refresh();
    if (!document->saveAs(path_, true)) {
        if (converts) window_.setTestType(formerKind.type, formerKind.platforms);
        return reportUnless(false, kExam, *document);
    }
    // Waits for the successful `saveAs`; until then the former file is still the one the document
    // works with.
    removeScratchFile(formerPath);
    noteExamSaved(window_);
    window_.updateTitle();
    return true;
}

// The question about the kind must come first: `kind_` starts out as an empty `TestKind`, and the
// inherited `prepare` checks the content against it.
bool CExamSaveAsType::prepare() {
    return chooseTestKind(kind_, KindPurpose::SaveAs) && CExamSaveAsCommand::prepare();
}

bool saveExam(VExamWin& window, CheckContent check) {
    return window.getDocument()->hasWorkingCopy() ? runCommand<CSaveExam>(window, check)
                                                  : runCommand<CExamSaveAsCommand>(window, check);
}

// Testbanks

bool CSaveTestbank::prepare() {
    return checkFolder(*window_.getDocument(), kTestbank);
}

bool CSaveTestbank::doIt() {
    // Puts the pending edit into the testbank first, so that it is part of what gets written.
    window_.commitPendingEdit();
    if (window_.getDocument()->hasWorkingCopy()) dropDeletedQuestions(window_);
    MDocument& document = *window_.getDocument();
    bool declined = false;
    const bool saved = saveOverChangesElsewhere(
        document, kTestbank, [&] { return document.save(); }, declined);
    if (declined || !reportUnless(saved, kTestbank, document)) return false;
    window_.markSaved();
    return true;
}

bool CTestbankSaveAs::prepare() {
    const auto document = window_.getDocument();
    const MString proposal = proposeCopyName(document->getFileName());
    path_ = chooseDocumentToSave(DocumentKind::Testbank, "Save as new testbank", proposal).value_or(MString{});
    return !path_.isEmpty();
}

bool CTestbankSaveAs::doIt() {
    const auto document = window_.getDocument();
    const MString formerPath = document->getUserPath();
    // Compares files rather than spellings, so that two ways of writing one path count as the same
    // file.
    const auto isChosen = [this](const MString& path) {
        return os::isSameFile(toSystemPath(path), toSystemPath(path_));
    };
    window_.endEditing();
    // Choosing the testbank's own file is an ordinary save. It must be caught before the steps
    // below, which treat the chosen file as a different one to be replaced.
    if (isChosen(formerPath) || isChosen(document->getStorePath())) return runCommand<CSaveTestbank>(window_);
    if (!checkReplaceable(path_) || !window_.closeOtherDocumentWindows()) return false;

    window_.clearLastCommand();
    // Lets go of the library's entry for the target before that file is overwritten;
    // `refreshLibraryForTestbank` brings the library up to date below.
    releaseLibraryEntry(path_, true);
    // The lambda limits the life of the busy window, which is gone before an error alert can
    // appear.
    const bool saved = [&] {
        const VBusyWin busy{kSaving};
        return document->saveAs(path_, false);
    }();
    // After a success the file the window has left needs refreshing; after a failure it is the
    // target, whose entry was released above.
    refreshLibraryForTestbank(saved ? formerPath : path_);
    if (!saved) {
        report_error_alert("Sorry, unable to save new testbank.");
        return false;
    }
    window_.markSaved();
    window_.updateTitle();
    addRecentTestbank(path_, getFileName(path_));
    return true;
}

MString proposeCopyName(const MString& fileName) {
    MString base = stripExtension(fileName);
    std::int64_t number = 1;
    const int mark = base.findLast(u'_');
    const MString digits = mark < 0 ? MString{} : base.substring(mark + 1);
    // The digit test turns away a sign, as in "Biology_-3". An empty ending passes it, so `toLong`
    // must yield a number as well.
    const bool numbered = std::ranges::all_of(digits, [](char16_t unit) { return unit >= u'0' && unit <= u'9'; });
    // For "Biology_7.BOK" `digits` is "7", `number` becomes 8 and the base is cut to "Biology",
    // giving "Biology_8.BOK". "Biology_old.BOK" keeps its whole base and becomes
    // "Biology_old_1.BOK".
    if (const auto former = digits.toLong(); former && numbered) {
        number += *former;
        base.remove(mark);
    }
    return MString::concat(base, "_", MString{number}, ".", getExtension(fileName));
}

} // namespace quillet
