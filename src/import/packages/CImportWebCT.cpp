/*
 * Imports a package as a new test and opens it in a document window. The command first gets a
 * source path from the file dialog, then creates a test named for it, fills it from the package
 * and docks its window. If nothing is imported or the window cannot be docked, the new test is
 * closed and its file removed.
 */
#include "import/packages/CImportWebCT.h"

#include "commands/files/CNewExamCommand.h"
#include "commands/files/FileAccess.h"
#include "import/packages/WebCTPackage.h"
#include "model/documents/MExamDocument.h"
#include "model/sets/MExam.h"
#include "platform/kit/Choosers.h"
#include "shell/CommandTable.h"
#include "shell/VBusyWin.h"
#include "shell/VMainWin.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "windows/test/VExamWin.h"

namespace quillet {

CImportXml::CImportXml() : CCommand("Import XML") {}

CImportXml::~CImportXml() = default;

bool CImportXml::createTargetTest() {
    document_ = createExamDocument({TestType::Web, WebPlatform::WebCT}, getFileBaseName(source_));
    exam_ = document_ ? document_->findExam() : nullptr;
    return exam_ != nullptr;
}

// Takes the path before closing, since the document is let go before its file is deleted. Does
// nothing when no document was created.
void CImportXml::discardTargetTest() {
    if (!document_) return;
    const MString path = document_->getUserPath();
    exam_ = nullptr;
    document_->close();
    document_ = nullptr;
    removeScratchFile(path);
}

// False tells doIt to discard the test.
bool CImportXml::openTestWindow() {
    auto* main = VMainWin::instance();
    if (!main) return false;
    auto& window = makeWindow<VExamWin>();
    window.setDocument(document_);
    if (!main->dockWindow(window, VMainWin::Pane::Document)) return false;
    // The test has no file of the user's yet: closing it asks to save, as after any other import.
    window.markModified();
    return true;
}

bool CImportZip::chooseFile() {
    const auto path =
        kit::chooseFileToOpen({.prompt = "Choose the file to import.", .filters = {{"Zip file (*.zip)", "*.zip"}}});
    if (path) setSourcePath(MString::fromUtf8(*path));
    return path && !path->empty();
}

// The package is checked before a test is created, so a faulty one leaves nothing to discard.
bool CImportWebCT::doIt() {
    WebCTPackage package{sourcePath()};
    if (!package.problem().isEmpty()) {
        report_error_alert(package.problem());
        return false;
    }
    if (!createTargetTest()) return false;

    PackageImport result;
    {
        // The inner block ends the busy window's life before an alert or the test window appears.
        VBusyWin busy{"Importing WebCT Data..."};
        result = package.importInto(exam(), busy);
    }
    // A message does not mean failure: a partly successful import can report one and still open
    // its test.
    if (!result.message.isEmpty()) report_error_alert(result.message);
    if (result.imported && openTestWindow()) return true;
    discardTargetTest();
    return false;
}

void registerPackageImportCommands() {
    CommandTable::add(Cmd::ImportPackageAsTest, [](VAppWindow&) { runCommand<CImportWebCT>(); });
}

} // namespace quillet
