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

constexpr int kAbbreviationLength = 8;

bool writeNewTestbank(const MString& path, int levels) {
    const MString scratchPath = makeScratchPath(getFileName(path));
    const auto document = makeRef<MBookDocument>(scratchPath);
    if (!createAndOpen(*document)) return false;

    const auto book = document->createBook();
    book->setName(getFileBaseName(path));
    book->setAbbreviation(book->getName().substring(0, kAbbreviationLength));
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
