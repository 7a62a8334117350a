/*
 * Prints the selected parts of a testbank or writes them to an RTF file. prepare() fixes the
 * selection, lets the dialog edit options_, and asks for a path if RTF was chosen. From then on
 * rtfPath_ alone decides the route: doIt() writes the file when there is a path, and otherwise
 * leaves the job to the base class, which calls back into print().
 */
#include "commands/printing/CPrintCameraCopyCommand.h"

#include "model/sets/MBook.h"
#include "platform/kit/Choosers.h"
#include "shell/VBusyWin.h"
#include "shell/VDocumentWindow.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "widgets/DModalDialog.h"

namespace quillet {
namespace {

// Edits the caller's options through references, so these must outlive the dialog. Paper or RTF is
// not one of the options; the caller asks writesRtf() for it after the run.
class DCameraPrintDialog final : public DModalDialog {
public:
    explicit DCameraPrintDialog(CameraCopyOptions& options) : DModalDialog("CCameraPrint") {
        mapBookParts(*this, options.parts);
        mapChoice(options.consecutiveNumbers, {{"CRButGroup", false}, {"CRButConsecutive", true}});
        map("CSTEdFirstQuestion", options.firstQuestion);
        map("CCButTitles", options.titles);
        map("CCButEmptyDescriptors", options.emptyDescriptors);

        map("CSTEdFirstPage", options.firstPage);
        map("CSTEdTroughing", options.troughing);
        mapChoice(options.endsOnEvenPage, {{"CRButEven", true}, {"CRButOdd", false}});
        map("CCButHeaders", options.chapterHeader);
        map("CCButGroupMatching", options.groupMatching);

        map("CCButRTFFormatting", options.rtfLayout);
        map("CCButRTFGrouping", options.rtfGroupMatching);
        map("CCButRTFResolution", options.rtfFullResolution);
        map("CCButRTFHideExplanations", options.rtfHideExplanations);
        map("CCButPinnedAnswers", options.rtfMarkPinned);
        map("CCButAlternates", options.rtfAlternates);

        window().onChange([this] { enableWhatApplies(); });
        // The handler above only answers later changes, so the initial state is set here.
        enableWhatApplies();
    }

    bool writesRtf() const { return radio("CRButRTF").isChecked(); }

private:
    void enableWhatApplies() {
        // A first number only matters when questions are numbered consecutively. Of the two panels
        // below, just the one for the chosen output can be used.
        field("CSTEdFirstQuestion").setEnabled(radio("CRButConsecutive").isChecked());
        panel("CPanelPaper").setEnabled(!writesRtf());
        panel("CPanelRTF").setEnabled(writesRtf());
    }
};

} // namespace

CPrintCameraCopyCommand::CPrintCameraCopyCommand(VDocumentWindow& window)
    : CPrintCommand("Print Camera Copy", window), options_(CameraCopyOptions::fromPreferences()) {}

// The cast to a reference throws std::bad_cast if the window's problem set is not a testbank.
MBook& CPrintCameraCopyCommand::book() const {
    return dynamic_cast<MBook&>(*getWindow().getProblemSet());
}

bool CPrintCameraCopyCommand::prepare() {
    selection_ = printableSelection(getWindow().getSelectedNodes());
    DCameraPrintDialog dialog{options_};
    if (!dialog.run()) return false;
    // Stored as soon as the dialog is accepted, so the choices are kept even if the user then
    // cancels the file chooser.
    options_.storeInPreferences();
    // Leaves rtfPath_ empty, which sends doIt() to the printer.
    if (!dialog.writesRtf()) return true;

    rtfPath_ = kit::chooseFileToSave({.prompt = "Create a file for export.",
                                      .start = getDocumentsFolderPath().toUtf8(),
                                      .name = cleanFileName(book().getTitle()).toUtf8() + ".RTF",
                                      .filters = {{"Rich Text Format (*.RTF)", "*.RTF"}}});
    // Without a chosen file the command ends here and does not fall back to printing.
    return rtfPath_.has_value();
}

bool CPrintCameraCopyCommand::doIt() {
    if (!rtfPath_) return CPrintCommand::doIt();
    VBusyWin busy{"Saving...", *this};
    return writeCameraCopyRtf(book(), selection_, options_, MString::fromUtf8(*rtfPath_));
}

bool CPrintCameraCopyCommand::print(PrintRun& run) {
    return printCameraCopy(book(), selection_, options_, run);
}

} // namespace quillet
