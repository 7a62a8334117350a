#include "export/exam/CExamExportCommand.h"

#include "export/document/QuestionDocument.h"
#include "export/exam/CExportAsPDF.h"
#include "export/exam/ExamDocument.h"
#include "export/testbank/CTestbankExport.h"
#include "export/testbank/DCustomExportDialog.h"
#include "export/testbank/RenderedQuestionWriter.h"
#include "model/sets/MExam.h"
#include "platform/kit/Choosers.h"
#include "render/pages/LayoutHost.h"
#include "shell/CommandTable.h"
#include "shell/VBusyWin.h"
#include "translate/Translate.h"
#include "util/Errors.h"
#include "util/files/AppFolders.h"
#include "widgets/DModalDialog.h"
#include "windows/test/VExamWin.h"

#include <algorithm>

namespace quillet {

struct CExamExportCommand::Format {
    const char* button;
    const char* fileKind;
    const char* extension;
    /// Brings the settings into line and asks whatever else the format needs; false cancels.
    bool (*prepare)(ExportSettings&);
    bool (CExamExportCommand::*write)();
};

namespace {

bool prepareText(ExportSettings& settings) {
    settings.textKind = ExportTextKind::Plain;
    settings.lineEnds = LineEnding::Lf;
    return confirmAlert(
        "This exam may contain formatting which will be lost upon conversion to TEXT format. Continue?");
}

bool prepareRtf(ExportSettings& settings) {
    settings.textKind = ExportTextKind::Rtf;
    return true;
}

bool prepareRtfLayout(ExportSettings& settings) {
    settings.blackboardKind = BlackboardKind::RtfLayout;
    return prepareRtf(settings);
}

} // namespace

CExamExportCommand::CExamExportCommand(MExam& exam, VDocumentWindow* owner)
    : CExportCommand(exam, owner, "Export Exam") {
    settings_.imagesFolder = "exam gifs";
}

MExam& CExamExportCommand::exam() const {
    return static_cast<MExam&>(getProblemSet());
}

bool CExamExportCommand::prepare() {
    if (getOwner()) getOwner()->endEditing();
    return chooseFormat() && chooseFile();
}

bool CExamExportCommand::chooseFormat() {
    static constexpr Format kFormats[] = {
        {"CRButPlainText", "Text File", "TXT", prepareText, &CExamExportCommand::writeText},
        {"CRButFormated", "Rich Text Format", "RTF", prepareRtfLayout, &CExamExportCommand::writeRtf},
        {"CRButFormated2", "Rich Text Format", "RTF", prepareRtf, &CExamExportCommand::writeRtf},
        {"CRButPDF", "PDF File", "PDF", nullptr, &CExamExportCommand::writePdf},
    };
    DModalDialog dialog{"CExamExport"};
    if (!dialog.run()) return false;
    format_ = std::ranges::find_if(kFormats, [&](const Format& each) { return dialog.radio(each.button).isChecked(); });
    return !format_->prepare || format_->prepare(settings_);
}

bool CExamExportCommand::chooseFile() {
    const std::string pattern = std::string{"*."} + format_->extension;
    const auto path = kit::chooseFileToSave({.prompt = "Create a file for export.",
                                             .start = getDocumentsFolderPath().toUtf8(),
                                             .name = exam().getTitle().toUtf8() + pattern.substr(1),
                                             .filters = {{format_->fileKind + (" (" + pattern + ")"), pattern}}});
    targetPath_ = MString::fromUtf8(path.value_or(""));
    return path.has_value();
}

bool CExamExportCommand::doIt() {
    const ExportScope scope;
    configureTranslators(scope);
    const bool written = (this->*format_->write)();
    releaseTranslatorTemplates();
    if (written) showIssues();
    return written;
}

bool CExamExportCommand::writeText() {
    LayoutHost host{exam()};
    TextDocument document{settings_.lineEnds};
    return writeDocument(host, document);
}

bool CExamExportCommand::writeRtf() {
    LayoutHost host{exam()};
    RtfDocument document{host, settings_.blackboardKind == BlackboardKind::RtfLayout, settings_.lineEnds};
    return writeDocument(host, document);
}

bool CExamExportCommand::writePdf() {
    return runCommand<CExportAsPDF>(exam(), targetPath_);
}

bool CExamExportCommand::writeDocument(LayoutHost& host, QuestionDocument& document) {
    VBusyWin busy{"Exporting Exam...", *this};
    document.onNote = [this](const MString& note) { logIssue(note); };
    if (!writeExamDocument(host, document, busy, [this](MNode& node) { setCurrentNode(&node); })) return false;
    busy.hide();
    return document.save(targetPath_);
}

void registerExportCommands() {
    CommandTable::add<VExamWin>(
        Cmd::ExportTest,
        [](VExamWin& window) {
            if (runCommand<CExamExportCommand>(*window.getExam(), &window)) window.markExported();
        },
        [](VExamWin& window) { return window.getExam() && window.getExam()->questionCount() > 0; });
    registerRenderedQuestionWriter();
    registerTestbankExportCommands();
    DCustomExportDialog::registerHandlers();
}

} // namespace quillet
