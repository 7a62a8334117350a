/*
 * Runs three commands on a testbank window: writing page references to a text file, reading them
 * into the selection, and shifting them by a number of pages. In each, prepare asks the user for a
 * file or a number and keeps it in a field, and doIt works from that field. The line format and
 * the arithmetic live in PageReferences; the code here adds the dialogs, the busy window and the
 * notice to other windows. The conditions given at registration matter, because the commands use
 * the window's book without a null check.
 */
#include "tools/pagerefs/PageReferenceCommands.h"

#include "model/base/ChangeBatch.h"
#include "model/documents/MDocument.h"
#include "model/question/MQuestion.h"
#include "model/sets/MBook.h"
#include "platform/kit/Choosers.h"
#include "shell/CommandTable.h"
#include "shell/VBusyWin.h"
#include "tools/pagerefs/PageReferences.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"
#include "util/files/LineFile.h"
#include "widgets/DModalDialog.h"
#include "windows/book/VBookWin.h"

namespace quillet {
namespace {

constexpr const char* kFileNameEnding = "PgRefs.txt";
const kit::FileFilter kTextFiles{"Text file (*.TXT)", "*.TXT"};

/// Asks by how many pages to shift, and which way; 0 when cancelled or not a number.
class DPgRefOffset final : public DModalDialog {
public:
    DPgRefOffset() : DModalDialog("DPgRefOffset", "CPgRfOffset") {}

    int offset() const {
        // Text that is no number becomes 0, which COffsetPageRefs::prepare takes as nothing to do.
        // With 12 entered and minus chosen the answer is -12.
        const int pages = field("CSTEdOffset").number().value_or(0);
        return radio("CRButMinus").isChecked() ? -pages : pages;
    }
};

// For the name "Biology" this proposes "BiologyPgRefs.txt" in the documents folder.
MString proposedFileName(const MString& name) {
    return getDocumentsFolderPath(getFileBaseName(name) + kFileNameEnding);
}

bool hasSelection(VBookWin& window) {
    return window.getBook() && !window.getSelectedNodes().isEmpty();
}

} // namespace

CPageRefCommand::CPageRefCommand(MString name, VBookWin& window) : CCommand(std::move(name)), window_(window) {}

void CPageRefCommand::showChanges() const {
    window_.markModified();
    ChangeBatch changes;
    // One notice on the top node stands for all the changed questions, however many there are.
    changes.addModified(window_.getBook()->getTopNode()->getContentObservable());
    changes.commit();
}

bool CPageRefExport::prepare() {
    const auto chosen = kit::chooseFileToSave({.prompt = "Create a file for the page refs.",
                                               .name = proposedFileName(window_.getBook()->getTitle()).toUtf8(),
                                               .filters = {kTextFiles}});
    if (!chosen) return false;
    path_ = MString::fromUtf8(*chosen);
    return true;
}

bool CPageRefExport::doIt() {
    MBook& book = *window_.getBook();
    VBusyWin busy{"Exporting chapters..."};
    busy.setStepCount(book.getTopNode()->getChildCount());
    LineFile file{path_, LineEnding::Cr};
    // The lines cover the whole book, whatever is selected in the window.
    for (const MString& line : pageReferenceLines(book)) file.appendLine(line);
    if (file.writeToDisk()) return true;
    report_error_alert("Sorry, there was a problem creating the file.");
    return false;
}

bool CPageRefImport::prepare() {
    // Asked before a file is chosen, because the import saves entry by entry and a later stop does
    // not take the earlier ones back.
    if (!confirmAlert("This option will import page refs from a formatted file into the current selection in the "
                      "testbank. This cannot be undone. Are you sure you want to proceed with import."))
        return false;
    const auto chosen = kit::chooseFileToOpen({.prompt = "Select a page refs file to open.",
                                               .start = proposedFileName(window_.getBook()->getShortName()).toUtf8(),
                                               .filters = {kTextFiles}});
    if (!chosen || chosen->empty()) return false;
    path_ = MString::fromUtf8(*chosen);
    return true;
}

bool CPageRefImport::doIt() {
    const NodeList selection = window_.getSelectedNodes();
    // Leaves before the file is touched when there is nothing to import into.
    if (selection.isEmpty()) return false;
    if (!canReadFile(path_)) {
        report_error_alert("Sorry, that file could not be read.");
        return false;
    }
    LineFile file{path_};
    file.load();
    // The importer takes plain strings, so it needs to know nothing of files.
    std::vector<MString> lines;
    for (int index = 0; index < file.lineCount(); ++index) lines.push_back(file.lineAt(index));

    // The inner block ends the busy window's life before the other windows are told of the
    // changes.
    bool imported = false;
    {
        VBusyWin busy{"Importing page references..."};
        busy.setStepCount(selection.count());
        const PageReferenceImportUser user{.askRename =
                                               [](const MString& question) {
                                                   switch (askYesNoCancel(question)) {
                                                   case AlertButton::Yes: return PageReferenceImportUser::Rename::Yes;
                                                   case AlertButton::No: return PageReferenceImportUser::Rename::No;
                                                   // Any answer but Yes or No stops the whole import,
                                                   // not just this renaming.
                                                   default: return PageReferenceImportUser::Rename::Cancel;
                                                   }
                                               },
                                           .tell = [](const MString& message) { report_error_alert(message); }};
        imported = importPageReferences(*window_.getBook(), lines, selection, user);
    }
    // What was applied before a stop stays, and must be seen.
    showChanges();
    // False can still mean that some entries were applied and saved.
    return imported;
}

bool COffsetPageRefs::prepare() {
    DPgRefOffset dialog;
    if (!dialog.run()) return false;
    offset_ = dialog.offset();
    // A shift of 0 would change nothing, so it ends the command like a cancelled dialog.
    return offset_ != 0;
}

bool COffsetPageRefs::doIt() {
    // A question reached through two selected nodes must be shifted once: with an offset of 5,
    // page 12 would otherwise become 22 instead of 17.
    const NodeList questions = questionsOnceEach(window_.getSelectedNodes());
    VBusyWin busy{"Offsetting page references..."};
    busy.setStepCount(questions.count());
    for (const auto& node : questions) {
        const auto question = node->getQuestion();
        // Questions without a reference are passed over but still counted as a step.
        if (question && !question->getPageReference().isEmpty()) {
            const auto shifted = offsetPageReference(question->getPageReference(), offset_);
            // The result is either the new text or a problem. A problem leaves this question's
            // reference as it was, and the loop goes on to the next.
            if (const auto* reference = std::get_if<MString>(&shifted)) {
                question->setPageReference(*reference);
            } else {
                busy.hide();
                report_error_alert(MString::concat("Resulting page reference for question ", node->getLabel(),
                                                   std::get<OffsetProblem>(shifted) == OffsetProblem::Illegal
                                                       ? " is illegal. Offset skipped for this question."
                                                       : " is too long. Offset skipped for this question."));
            }
        }
        busy.step();
    }
    // Saved once after the loop, not for each question, and before the windows are told.
    window_.getBook()->getDocument()->saveChanges();
    showChanges();
    return true;
}

void registerPageReferenceCommands() {
    CommandTable::add<VBookWin>(
        Cmd::ExportPageReferences, [](VBookWin& window) { window.run<CPageRefExport>(window); },
        [](VBookWin& window) { return window.getBook() != nullptr; });
    // Import and offset change questions, so they ask for a selection and an editable window;
    // export needs just a book.
    CommandTable::add<VBookWin>(
        Cmd::ImportPageReferences, [](VBookWin& window) { window.run<CPageRefImport>(window); },
        [](VBookWin& window) { return hasSelection(window) && window.isEditable(); });
    CommandTable::add<VBookWin>(
        Cmd::OffsetPageReferences, [](VBookWin& window) { window.run<COffsetPageRefs>(window); },
        [](VBookWin& window) { return hasSelection(window) && window.isEditable(); });
}

} // namespace quillet
