/*
 * Brings outside questions into the book of a document window as one command. prepare() settles
 * the kind of import and the files through dialogs; doIt() then imports a chapter when chapter_ is
 * set and a single file otherwise. Both paths end the editing in progress before they change the
 * book, and hand their new nodes to showImport(), which announces and selects them.
 */
#include "import/CTestbankImport.h"

#include "import/MoodleReader.h"
#include "import/StudyGuideIndex.h"
#include "import/TaggedTextReader.h"
#include "model/base/ChangeBatch.h"
#include "model/sets/MBook.h"
#include "platform/kit/Choosers.h"
#include "platform/os/FileSystem.h"
#include "shell/CommandTable.h"
#include "shell/VBusyWin.h"
#include "shell/VDocumentWindow.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/files/FileChecks.h"
#include "windows/book/StudyGuideOptions.h"

namespace quillet {
namespace {

// Both failures are reported here, so an empty result tells the caller just to stop. Other
// exceptions pass through.
std::optional<Bytes> loadFile(const MString& path) {
    try {
        return os::readFile(toSystemPath(path));
    } catch (const Failure&) {
        report_error_alert("There was an error reading the file. No data will be transfered.");
    } catch (const std::bad_alloc&) {
        report_error_alert("Not enough memory to read the file. No data will be transfered.");
    }
    return std::nullopt;
}

ImportResult importForeignQuestions(VDocumentWindow& window, ByteSpan file, const MString& extension) {
    // The anchor is the end of the selection on the side where the questions go, the first node
    // for before and the last for after, so that a selection of several nodes is not split.
    const ImportTarget target{.book = window.getProblemSet().as<MBook>(),
                              .anchor = transferBeforeFlag ? window.getFirstSelected() : window.getLastSelected(),
                              .before = transferBeforeFlag};
    VBusyWin busy{"Loading...", VBusyWin::Cancel::Yes};
    if (extension.equals("XML", Case::Ignore)) {
        busy.setText("Importing Moodle questions...");
        return importMoodleXml(file, target, busy);
    }
    // Whatever is neither XML nor RTF is read as plain text, a file without an extension too.
    const TaggedForm form = extension.equals("RTF", Case::Ignore) ? TaggedForm::Rtf : TaggedForm::PlainText;
    return importQuarrytomeData(file, form, target, window.getFirstSelected(), busy);
}

void showImport(VDocumentWindow& window, const ImportResult& result) {
    window.markModified();
    ChangeBatch changes;
    for (const auto& node : result.inserted) changes.addInsertedOrDeleted(node);
    for (const auto& node : result.modified) changes.addModified(node->getContentObservable());
    changes.commit();
    // Selecting comes after the commit, when the insertions have been announced. A result that
    // only modified nodes leaves the selection alone, as there is no first inserted node to pass.
    if (!result.inserted.isEmpty()) window.selectNodes(result.inserted, result.inserted.first());
}

// Registered together with the command. Both import paths take the problem set as an MBook, which
// rests on the isBook() test here.
bool takesImports(VDocumentWindow& window) {
    const auto problemSet = window.getProblemSet();
    return problemSet && problemSet->isBook() && window.isEditable();
}

bool isStudyGuide(VDocumentWindow& window) {
    const auto problemSet = window.getProblemSet();
    return problemSet && problemSet->isStudyGuide();
}

} // namespace

// An ordinary testbank gets no options dialog, so the kind set here holds for the whole command.
// In a study guide these values are what the dialog starts from.
CTestbankImport::CTestbankImport(VDocumentWindow& window)
    : CCommand("Testbank Import"), window_(window),
      kind_(isStudyGuide(window) ? ImportKind::Gablewinds : ImportKind::ForeignQuestions),
      placement_(transferBeforeFlag ? ChapterPlacement::Before : ChapterPlacement::After) {}

bool CTestbankImport::prepare() {
    if (isStudyGuide(window_) && !DBookImportDialog{kind_, placement_}.run()) return false;
    switch (kind_) {
    // Only this kind goes on to the file chooser below. The Gablewinds kinds return from the
    // switch with chapter_ filled, or with false when no files were chosen.
    case ImportKind::ForeignQuestions: break;
    case ImportKind::Gablewinds:
        chapter_ = chooseGablewindsFiles(GablewindsLines::Form::Plain);
        return chapter_.has_value();
    case ImportKind::CodedGablewinds:
        chapter_ = chooseGablewindsFiles(GablewindsLines::Form::Coded);
        return chapter_.has_value();
    case ImportKind::FormattedText:
    case ImportKind::Cancelled: return false;
    }
    const auto path = kit::chooseFileToOpen({.prompt = "Import Quarrytome materials.",
                                             .filters = {{"All question files", "*.rtf *.txt *.xml"},
                                                         {"QY File (*.RTF)", "*.rtf"},
                                                         {"QY File (*.TXT)", "*.txt"},
                                                         {"Moodle File (*.XML)", "*.xml"}}});
    if (path) path_ = MString::fromUtf8(*path);
    return path.has_value();
}

bool CTestbankImport::doIt() {
    return chapter_ ? importChapter() : importForeignFile();
}

bool CTestbankImport::importForeignFile() {
    // Read before the editing is ended, so that an unreadable file leaves the window as it was.
    const auto file = loadFile(path_);
    if (!file) return false;
    window_.endEditing();

    const ImportResult result = importForeignQuestions(window_, *file, getExtension(path_));
    // The number of questions decides whether the command counts as done. The message is shown in
    // either case, so an import that found nothing can still say why.
    if (result.questions > 0) showImport(window_, result);
    if (!result.message.isEmpty()) showAlert(AlertStyle::Information, result.message);
    return result.questions > 0;
}

bool CTestbankImport::importChapter() {
    window_.endEditing();
    const GablewindsTarget target{.book = window_.getProblemSet().as<MBook>(),
                                  .firstSelected = window_.getFirstSelected(),
                                  .lastSelected = window_.getLastSelected(),
                                  .placement = placement_};
    // Repeats the pairing of kind and form in prepare(), so that the files are read in the form
    // they were chosen for.
    const auto form =
        kind_ == ImportKind::CodedGablewinds ? GablewindsLines::Form::Coded : GablewindsLines::Form::Plain;
    MRefPtr<MNode> chapter;
    {
        // The block ends the busy window before showImport() updates and selects.
        VBusyWin busy{"Importing files..."};
        chapter = importGablewindsChapter(
            *chapter_, target, form, [](const MString& message) { showAlert(AlertStyle::Information, message); }, busy);
    }
    ImportResult result;
    result.inserted.add(chapter);
    showImport(window_, result);
    return true;
}

/// The questions that were filed by then stay, and must be seen.
void CTestbankImport::recoverFromFailure() {
    window_.clearLastCommand();
    // The failure may have come before showImport() was reached, so the window is marked as
    // modified here too.
    window_.markModified();
    window_.refresh();
}

void registerImportCommands() {
    CommandTable::add<VDocumentWindow>(
        Cmd::ImportIntoTestbank, [](VDocumentWindow& window) { window.run<CTestbankImport>(window); }, takesImports);
    // The guide comes in as an argument, so this one builder serves every guide it is called with.
    setStudyGuideIndexBuilder([](MBook& guide) { runCommand<CBuildLumenpraxisIndex>(guide); });
}

} // namespace quillet
