/*
 * Creates a test document on a scratch file and docks a window for it in the main window.
 * `prepare` settles the kind of test, `doIt` has `createExamDocument` build and save the document,
 * and only then is a window made.
 */
#include "commands/files/CNewExamCommand.h"

#include "commands/files/FileAccess.h"
#include "model/documents/MExamDocument.h"
#include "model/prefs/DefaultExam.h"
#include "shell/VMainWin.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "windows/test/VExamWin.h"

namespace quillet {
namespace {

MString nextUntitledName() {
    // Counts for the whole run of the program and moves on even if the file then cannot be made.
    static int count = 0;
    return "Untitled" + MString{++count};
}

} // namespace

CNewExamCommand::CNewExamCommand(TestKind kind, MString name, VExamWin** made)
    : CCommand("New Exam"), kind_(kind), name_(std::move(name)), made_(made) {}

bool CNewExamCommand::prepare() {
    return VMainWin::instance() && chooseTestKind(kind_, KindPurpose::NewTest);
}

bool CNewExamCommand::doIt() {
    const auto document = createExamDocument(kind_, name_);
    if (!document) return false;

    auto& window = makeWindow<VExamWin>();
    window.setDocument(document);
    // `prepare` has already checked that there is a main window. `made_` is written only after
    // docking succeeds.
    if (!VMainWin::instance()->dockWindow(window, VMainWin::Pane::Document)) return false;
    if (made_) *made_ = &window;
    return true;
}

MRefPtr<MExamDocument> createExamDocument(TestKind kind, const MString& name) {
    MString fileName = name.isEmpty() ? nextUntitledName() : cleanFileName(name);
    // "Quiz.TST" stays as it is, while "Quiz 1.2" becomes "Quiz 1.2.tst".
    if (!fileName.endsWith(".tst", Case::Ignore)) fileName += ".tst";
    const auto document = makeRef<MExamDocument>(makeScratchPath(fileName));
    if (!createAndOpen(*document)) return nullptr;

    const auto exam = document->createExam();
    applyTestPreferences(*exam);
    // Set after the preferences, so that the chosen kind has the last word.
    exam->setTestType(kind.type);
    exam->setWebPlatform(kind.platforms);
    nameFirstPageHeading(*exam, name);
    if (document->saveChanges()) return document;
    report_error_alert("Unable to create file.");
    return nullptr;
}

} // namespace quillet
