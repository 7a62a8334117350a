#include "commands/files/CNewTestbank.h"

#include "commands/files/CTestbankSetup.h"
#include "commands/files/FileAccess.h"
#include "commands/files/OpenCommands.h"
#include "model/documents/MBookDocument.h"
#include "model/library/Library.h"
#include "model/outline/MNode.h"
#include "model/prefs/DefaultExam.h"
#include "model/sets/MBook.h"
#include "shell/VDocumentWindow.h"
#include "shell/VMainWin.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "widgets/DModalDialog.h"
#include "windows/book/VBookWin.h"

namespace quillet {
namespace {

/// As long as the setup dialog takes it.
constexpr int kLongestAbbreviation = 16;

/// The name when it fits, else the initials of its words: never a word cut short. The setup dialog shows it at once.
MString proposeAbbreviation(const MString& name) {
    if (name.length() <= kLongestAbbreviation) return name;
    MString initials;
    for (int i = 0; i < name.length() && initials.length() < kLongestAbbreviation; ++i)
        if (name[i] != u' ' && (i == 0 || name[i - 1] == u' ')) initials += name[i];
    return initials.uppered();
}

bool writeNewTestbank(const MString& path, int levels) {
    const MString scratchPath = makeScratchPath(getFileName(path));
    const auto document = makeRef<MBookDocument>(scratchPath);
    if (!createAndOpen(*document)) return false;

    const auto book = document->createBook();
    book->setName(getFileBaseName(path));
    book->setAbbreviation(proposeAbbreviation(book->getName()));
    book->addDefaultLevelFormats(levels);
    applyPreferredHeadingsAndStyles(*book);
    appendBlankBranch(*book, *book->getTopNode());

    const bool written = document->saveAs(path, false);
    document->close();
    removeScratchFile(scratchPath);
    if (!written) report_error_alert("Unable to create file.");
    return written;
}

} // namespace

bool CNewTestbank::prepare() {
    const auto path =
        chooseDocumentToSave(DocumentKind::Testbank, "Create a file for the new testbank.", "Untitled.BOK");
    if (!path || !checkReplaceable(*path)) return false;
    path_ = *path;

    DModalDialog dialog{"CBookLevels"};
    dialog.map("CCBoxLevels", levels_);
    // The present document has its say first, so that no file is made in vain.
    VMainWin* main = VMainWin::instance();
    return dialog.run() && main && main->showStartupWindow();
}

bool CNewTestbank::doIt() {
    releaseLibraryEntry(path_, false);
    if (!writeNewTestbank(path_, levels_) || !runCommand<COpenTestbank>(path_)) return false;

    VDocumentWindow* window = findWindowByPath(path_);
    runCommand<CTestbankSetup>(window->getProblemSet().as<MBook>(), window, CTestbankSetup::IsNew::Yes);
    return true;
}

} // namespace quillet
