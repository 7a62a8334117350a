/*
 * Runs an exam export in two stages. Preparation picks a row of a format table, lets that row's
 * prepare member fill the shared export settings, and then asks for the target path. After that,
 * doIt sets up the translators and calls the same row's write member, which reads those settings
 * and the path. Document formats pass through writeDocument, packages through a question writer,
 * and PDF through a command of its own. The chosen row has to be set before a path is asked for or
 * anything is written, because both steps branch on its write member.
 */
#include "export/exam/CExamExportCommand.h"

#include "export/DExportOptionsDialog.h"
#include "export/QuestionWriter.h"
#include "export/document/QuestionDocument.h"
#include "export/exam/CExportAsPDF.h"
#include "export/exam/ExamDocument.h"
#include "export/exam/ExamVersions.h"
#include "export/html/HtmlTestDialogs.h"
#include "export/html/HtmlTestFolder.h"
#include "export/testbank/CTestbankExport.h"
#include "export/testbank/DCustomExportDialog.h"
#include "export/testbank/RenderedQuestionWriter.h"
#include "export/testbank/TaggedTextWriter.h"
#include "model/outline/MNode.h"
#include "model/question/MQuestion.h"
#include "model/resources/MResourceManager.h"
#include "model/resources/MStringResource.h"
#include "model/sets/MExam.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/Choosers.h"
#include "platform/os/Folders.h"
#include "render/items/InfoBlock.h"
#include "render/pages/LayoutHost.h"
#include "shell/CommandTable.h"
#include "shell/VBusyWin.h"
#include "translate/Translate.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"
#include "widgets/DModalDialog.h"
#include "widgets/PlainLabel.h"
#include "windows/test/VExamWin.h"

#include <algorithm>
#include <optional>

namespace quillet {

// Rows are compared by their `write` member elsewhere, so two rows that share a writer, such as
// the two RTF ones, differ only in what `prepare` leaves in the settings. `prepare` may be null
// when a format needs no settings.
struct CExamExportCommand::Format {
    const char* button;
    const char* fileKind;
    // Without the dot, which chooseFile adds; empty for the formats that are written to a folder.
    const char* extension;
    /// Brings the settings into line and asks whatever else the format needs; false cancels.
    bool (CExamExportCommand::*prepare)();
    // Called by doIt after the path is known; false means that no success message is shown.
    bool (CExamExportCommand::*write)();
    /// The format whose question writer it needs, or none.
    std::optional<ExportFormat> writer = std::nullopt;
};

namespace {

constexpr int kMostVersions = 26;

/// Whether the test's pages show a descriptor beneath one of its questions.
bool showsDescriptors(const MExam& exam) {
    const MString codes = exam.getOptionLetters();
    for (const auto& node : exam.getTopNode()->getChildren())
        if (const auto question = node->getQuestion(); question && showsFilledDescriptor(*question, codes)) return true;
    return false;
}

/// How many versions of a Tressal archive, and by which descriptor its questions are labelled.
class DTressalExportDialog final : public DModalDialog {
public:
    // The version field starts at 1, and a descriptor's button can be chosen only if at least one
    // question of the exam has text for it.
    explicit DTressalExportDialog(const MExam& exam) : DModalDialog("CTressalExport") {
        field("CSTEdVersions").setText(u"1");
        // The key is let through first and the result judged afterwards. With "2" in the field,
        // typing 7 gives 27, which is above 26, so the message appears and "2" is put back. An
        // empty field has no number and is let stand, so that the old digits can be deleted before
        // new ones are typed.
        field("CSTEdVersions").before(kit::Msg::KeyTyped, [this](kit::Message& message) {
            const std::u16string kept = field("CSTEdVersions").text();
            message.passOn();
            const auto typed = field("CSTEdVersions").number();
            if (typed && (*typed < 1 || *typed > kMostVersions)) {
                kit::inform(u"Versions must be from 1 to 26.");
                field("CSTEdVersions").setText(kept);
            }
        });
        for (const auto& [name, descriptor] : kDescriptorButtons) {
            radio(name).setText(plainLabel(exam.getDescriptorLabel(descriptor)));
            bool used = false;
            for (const auto& node : exam.getTopNode()->getChildren())
                if (const auto question = node->getQuestion();
                    question && !question->getDescriptor(descriptor).isEmpty())
                    used = true;
            radio(name).setEnabled(used);
        }
    }

    // A field left empty counts as one version, and the clamp keeps the answer from 1 to 26
    // however the text got there.
    int getVersionCount() const {
        const auto count = field("CSTEdVersions").number();
        return count ? std::clamp(*count, 1, kMostVersions) : 1;
    }

    /// 0 when no descriptor is chosen.
    int getDescriptorChoice() const {
        // A checked button counts only while it is enabled, so a descriptor that no question fills
        // is never the answer. The enum value is returned as a number, which getDescriptorText
        // casts back.
        for (const auto& [name, descriptor] : kDescriptorButtons)
            if (radio(name).isChecked() && radio(name).isEnabled()) return static_cast<int>(descriptor);
        return 0;
    }

private:
    static constexpr std::pair<const char*, Descriptor> kDescriptorButtons[] = {{"CRButTopic", Descriptor::Topic},
                                                                                {"CRButSkill", Descriptor::Skill},
                                                                                {"CRButObj", Descriptor::Objective},
                                                                                {"CRButUsr1", Descriptor::User1},
                                                                                {"CRButUsr2", Descriptor::User2}};
};

} // namespace

// Declining the warning ends the whole export: no issues were shown, so chooseFormat does not
// bring its dialog back.
bool CExamExportCommand::prepareText() {
    settings_.textKind = ExportTextKind::Plain;
    settings_.lineEnds = LineEnding::Lf;
    return confirmAlert(
        "This exam may contain formatting which will be lost upon conversion to TEXT format. Continue?");
}

bool CExamExportCommand::prepareRtf() {
    settings_.textKind = ExportTextKind::Rtf;
    return true;
}

bool CExamExportCommand::prepareRtfLayout() {
    // This one value is what separates the two RTF choices; writeRtf compares it to decide whether
    // the document is made in layout mode.
    settings_.blackboardKind = BlackboardKind::RtfLayout;
    return prepareRtf();
}

bool CExamExportCommand::preparePracticeTest() {
    // The confirmation is asked only if some question really shows a filled descriptor. The
    // delivery check comes after it, and the folder for HTML exams is set up last, once nothing is
    // left to decline.
    if (showsDescriptors(exam()) &&
        !confirmAlert("One or more descriptors are displayed for each test question. Do you want to continue "
                      "exporting with the descriptor(s) displayed as part of the HTML test questions?"))
        return false;
    return checkDelivery(WebPracticeTest) && initHtmlExamsFolder();
}

bool CExamExportCommand::checkDelivery(int platform) {
    // The cast gives null both for a missing owner and for a window of another kind; either way
    // the check is skipped and the answer is true.
    auto* window = dynamic_cast<VExamWin*>(getOwner());
    // The check answers false only once it has shown its report.
    issuesShown_ = window && !window->checkDeliveryContent(TestType::Web, platform, "Export as is");
    return !issuesShown_;
}

bool CExamExportCommand::prepareBlackboard() {
    settings_.textKind = ExportTextKind::Html;
    settings_.format = ExportFormat::Blackboard;
    settings_.variant = 6;
    settings_.blackboardKind = BlackboardKind::Pool;
    settings_.charMode = ExportCharMode::References;
    // The check runs before the options are asked for, so a teacher who turns back to look at the
    // issues has not filled in a pool name for nothing.
    if (!checkDelivery(WebBlackboard)) return false;
    DExportOptionsDialog dialog{DExportOptionsDialog::Mode::Pool};
    if (!dialog.run()) return false;
    settings_.poolTitle = dialog.getPoolName();
    settings_.poolDescription = dialog.getPoolDescription();
    // The folder is named after the pool, not after the zip file, whose path is not yet known
    // here. Lowercasing works in place on the whole path.
    settings_.imagesFolder = makeFilePath("ppg", exportFileBaseName(settings_.poolTitle));
    settings_.imagesFolder.toLower();
    return true;
}

bool CExamExportCommand::prepareWebCT(int variant) {
    settings_.textKind = ExportTextKind::Html;
    settings_.format = ExportFormat::WebCT;
    settings_.variant = variant;
    settings_.charMode = ExportCharMode::References;
    if (!checkDelivery(WebCT)) return false;
    DExportOptionsDialog dialog{DExportOptionsDialog::Mode::Folder};
    if (!dialog.run()) return false;
    // The base name comes from the dialog here, and chooseFile therefore leaves it alone for this
    // format instead of taking it from the file name.
    settings_.baseName = dialog.getFolderName();
    settings_.baseName.toLower();
    settings_.imagesFolder = "imagefiles";
    settings_.category = dialog.getCategoryName();
    return true;
}

bool CExamExportCommand::prepareWebCT3() {
    return prepareWebCT(3);
}

bool CExamExportCommand::prepareWebCT4() {
    return prepareWebCT(4);
}

// Neither a delivery check nor a dialog is needed: the category is taken later from the name of
// the chosen file. The images folder stays as the constructor set it.
bool CExamExportCommand::prepareVista() {
    settings_.textKind = ExportTextKind::Html;
    settings_.format = ExportFormat::WebCTVista;
    settings_.exportUnit = ExportUnit::Question;
    settings_.variant = 3;
    settings_.charMode = ExportCharMode::References;
    return true;
}

// Shares writePackage with the zip formats, but the Html format makes chooseFile ask for a folder
// instead of a file with an extension.
bool CExamExportCommand::prepareWebPage() {
    settings_.format = ExportFormat::Html;
    settings_.variant = 1;
    settings_.textKind = ExportTextKind::Html;
    settings_.charMode = ExportCharMode::References;
    settings_.htmlOption = true;
    return true;
}

bool CExamExportCommand::writePackage() {
    // The writer is made from the settings that the prepare step filled in. When there is none for
    // the format, the export stops before a layout or a busy window is made.
    const auto writer = makeQuestionWriter(settings_);
    if (!writer) return false;
    LayoutHost host{exam()};
    VBusyWin busy{"Exporting Exam...", *this};
    return writeExamPackage(*this, *writer, host, targetPath_, busy);
}

bool CExamExportCommand::prepareTressal() {
    DTressalExportDialog dialog{exam()};
    const bool ok = dialog.run();
    // The choices are read even after Cancel, which does no harm because the dialog's answer is
    // what is returned and a false one ends the command.
    versions_ = dialog.getVersionCount();
    descriptorChoice_ = dialog.getDescriptorChoice();
    settings_.textKind = ExportTextKind::Html;
    settings_.format = ExportFormat::Tressal;
    settings_.variant = 5;
    settings_.exportUnit = ExportUnit::Chapter;
    settings_.charMode = ExportCharMode::Pictures;
    return ok;
}

CExamExportCommand::CExamExportCommand(MExam& exam, VDocumentWindow* owner)
    : CExportCommand(exam, owner, "Export Exam") {
    // A default for the formats whose prepare step names no images folder; Blackboard and WebCT
    // replace it.
    settings_.imagesFolder = "exam gifs";
}

MExam& CExamExportCommand::exam() const {
    // The cast needs no check, since the constructor accepts nothing but an MExam for the problem
    // set.
    return static_cast<MExam&>(getProblemSet());
}

bool CExamExportCommand::prepare() {
    // Editing in the owner window is ended before the exam is read for the dialogs and the export.
    if (getOwner()) getOwner()->endEditing();
    // The order matters: chooseFile dereferences `format_`, which is set only when chooseFormat
    // succeeds.
    return chooseFormat() && chooseFile();
}

bool CExamExportCommand::chooseFormat() {
    // The table is static because `format_` keeps pointing into it after this function returns, up
    // to the end of doIt.
    static constexpr Format kFormats[] = {
        {"CRButPlainText", "Text File", "TXT", &CExamExportCommand::prepareText, &CExamExportCommand::writeText},
        {"CRButFormated", "Rich Text Format", "RTF", &CExamExportCommand::prepareRtfLayout,
         &CExamExportCommand::writeRtf},
        {"CRButFormated2", "Rich Text Format", "RTF", &CExamExportCommand::prepareRtf, &CExamExportCommand::writeRtf},
        {"CRButPDF", "PDF File", "PDF", nullptr, &CExamExportCommand::writePdf},
        {"CRButHTML2", "HTML Format", "", &CExamExportCommand::preparePracticeTest,
         &CExamExportCommand::writePracticeTest},
        {"CRButTressal", "Text File", "QLN", &CExamExportCommand::prepareTressal, &CExamExportCommand::writeTressal,
         ExportFormat::Tressal},
        {"CRButBB6", "Zip Package", "ZIP", &CExamExportCommand::prepareBlackboard, &CExamExportCommand::writePackage,
         ExportFormat::Blackboard},
        {"CRButWebCT", "Zip Package", "ZIP", &CExamExportCommand::prepareWebCT3, &CExamExportCommand::writePackage,
         ExportFormat::WebCT},
        {"CRButWebCT4", "Zip Package", "ZIP", &CExamExportCommand::prepareWebCT4, &CExamExportCommand::writePackage,
         ExportFormat::WebCT},
        {"CRButVISTA", "Zip Package", "ZIP", &CExamExportCommand::prepareVista, &CExamExportCommand::writePackage,
         ExportFormat::WebCTVista},
        {"CRButHTML", "HTML Format", "", &CExamExportCommand::prepareWebPage, &CExamExportCommand::writePackage,
         ExportFormat::Html},
    };
    DModalDialog dialog{"CExamExport"};
    // The practice test can be chosen only when the folder of its HTML sources exists.
    dialog.radio("CRButHTML2").setEnabled(os::isFolder(toSystemPath(getHtmlSourcePath())));
    // The learning systems' formats come with their writers; without one a button cannot be chosen.
    for (const Format& each : kFormats)
        if (each.writer) dialog.radio(each.button).setEnabled(hasQuestionWriter(*each.writer));
    // The teacher who asked to see the issues comes back to the dialog as she left it, the report beside it.
    do {
        // Cleared on each round, because most prepare members never touch it. A true left from an
        // earlier round would otherwise reopen the dialog after a plain refusal, such as declining
        // the text format's warning.
        issuesShown_ = false;
        if (!dialog.run()) return false;
        format_ =
            std::ranges::find_if(kFormats, [&](const Format& each) { return dialog.radio(each.button).isChecked(); });
        if (format_ == std::end(kFormats)) return false;
        // A null prepare, as for PDF, counts as success. If prepare answers false, the loop's
        // condition tells the two reasons apart: a shown report leads back to the dialog, any
        // other refusal ends the command.
        if (!format_->prepare || (this->*format_->prepare)()) return true;
    } while (issuesShown_);
    return false;
}

bool CExamExportCommand::chooseFile() {
    // Practice tests are recognised by their writer, since preparePracticeTest sets no format in
    // the settings.
    if (format_->write == &CExamExportCommand::writePracticeTest) return choosePracticeFolder();
    if (settings_.format == ExportFormat::Html) {
        const auto path = kit::chooseFileToSave({.prompt = "Create a folder for export.",
                                                 .name = getFileBaseName(exam().getTitle()).toUtf8(),
                                                 .filters = {{"HTML Format (*.*)", "*.*"}}});
        targetPath_ = MString::fromUtf8(path.value_or(""));
        return !targetPath_.isEmpty();
    }
    // For the extension "TXT" the pattern is "*.TXT", and dropping its first character gives
    // ".TXT", so a test titled "Unit 3" is offered as "Unit 3.TXT".
    const std::string pattern = std::string{"*."} + format_->extension;
    const auto path = kit::chooseFileToSave({.prompt = "Create a file for export.",
                                             .start = getDocumentsFolderPath().toUtf8(),
                                             .name = exam().getTitle().toUtf8() + pattern.substr(1),
                                             .filters = {{format_->fileKind + (" (" + pattern + ")"), pattern}}});
    // Cancel leaves the path empty. The names below are then derived from nothing, but the false
    // answer at the end keeps them from being used.
    targetPath_ = MString::fromUtf8(path.value_or(""));
    if (format_->write == &CExamExportCommand::writeTressal) settings_.poolTitle = getFileBaseName(targetPath_);
    // The package's base name follows the chosen file, in lower case, except for WebCT, where the
    // folder name typed in the options dialog must survive.
    if (settings_.format != ExportFormat::WebCT) {
        settings_.baseName = getFileBaseName(targetPath_);
        settings_.baseName.toLower();
    }
    if (settings_.format == ExportFormat::WebCTVista) settings_.category = getFileBaseName(targetPath_);
    return path.has_value();
}

bool CExamExportCommand::choosePracticeFolder() {
    for (;;) {
        // The name offered is one the folder can have as it stands, so the teacher is asked nothing more.
        const auto path =
            kit::chooseFileToSave({.prompt = "Create a folder for export.",
                                   .start = getHtmlExportPath().toUtf8(),
                                   .name = htmlTestFolderName(getFileBaseName(exam().getTitle())).toUtf8(),
                                   .filters = {{"HTML Format (*.*)", "*.*"}},
                                   .makesFolder = true});
        if (!path || path->empty()) return false;
        targetPath_ = MString::fromUtf8(*path);
        // Refusing to replace an existing folder returns to the chooser, so the loop ends only
        // with an accepted folder or with Cancel.
        if (confirmReplaceFolder(targetPath_)) return true;
    }
}

bool CExamExportCommand::writePracticeTest() {
    const MString parent = getFolderPath(targetPath_);
    const MString name = getFileName(targetPath_);
    // The teacher may have typed a name other than the one offered. A name with a space is put to
    // her along with the folder name that will be used instead, and Cancel ends the export before
    // anything is written.
    if (name.containsChar(u' ') && !kit::askOkCancel(MString::concat("The folder name \"", name,
                                                                     "\" cannot contain spaces. The test will be "
                                                                     "exported to the folder \"",
                                                                     htmlTestFolderName(name), "\" instead.")))
        return false;
    VBusyWin busy{"Exporting Exam...", *this};
    // Both names are handed over: the one chosen and the one that the folder gets. The callbacks
    // record the node being worked on and collect notes for the issue report.
    return writeHtmlPracticeTest(
        exam(), parent, name, htmlTestFolderName(name), busy, [this](MNode& node) { setCurrentNode(&node); },
        [this](const MString& note) { logIssue(note); });
}

bool CExamExportCommand::writeTressal() {
    const auto writer = makeQuestionWriter(settings_);
    if (!writer) return false;
    LayoutHost host{exam()};
    VBusyWin busy{"Exporting Exam...", *this};
    // The command passes itself along because it supplies the descriptor labels through
    // getDescriptorText, using the choice made in the dialog.
    return writeTressalArchive(*this, *writer, host, targetPath_, versions_, busy);
}

MString CExamExportCommand::getDescriptorText(const MNode& node) const {
    const auto question = node.getQuestion();
    // Nodes without a question, and exports for which no descriptor was chosen, have no label.
    if (!question || descriptorChoice_ == 0) return {};
    const MString name = question->getDescriptor(static_cast<Descriptor>(descriptorChoice_));
    if (name.isEmpty()) return {};
    // A descriptor names a string of the testbank's; one that names none stands for itself.
    const auto resources = question->getResourceManager();
    const auto text = resources ? resources->getStringResource(name) : nullptr;
    // If the descriptor is "Algebra" and no string resource has that name, the label is "Algebra"
    // itself; otherwise it is the resource's string.
    return text ? text->getString() : name;
}

bool CExamExportCommand::doIt() {
    const ExportScope scope;
    // The translators are configured before the writer runs, and their templates are released
    // right after it, ahead of the test of its result, so that a failed or cancelled export
    // releases them too.
    configureTranslators(scope);
    const bool written = (this->*format_->write)();
    releaseTranslatorTemplates();
    if (!written) return false;
    kit::inform(MString::concat("The test \"", exam().getTitle(), "\" was exported to ", writtenPath(), "."));
    // Notes logged while writing are shown only after the success message, and not at all when the
    // export failed.
    showIssues();
    return true;
}

MString CExamExportCommand::writtenPath() const {
    // The other formats write to the path exactly as chosen. A practice test's folder name goes
    // through the same conversion as in writePracticeTest, so the message names the folder that
    // was really written.
    if (format_->write != &CExamExportCommand::writePracticeTest) return targetPath_;
    return makeFilePath(getFolderPath(targetPath_), htmlTestFolderName(getFileName(targetPath_)));
}

bool CExamExportCommand::writeText() {
    LayoutHost host{exam()};
    TextDocument document{settings_.lineEnds};
    return writeDocument(host, document);
}

bool CExamExportCommand::writeRtf() {
    LayoutHost host{exam()};
    // The host is declared before the document because the document is built on it and has to be
    // destroyed first.
    RtfDocument document{host, settings_.blackboardKind == BlackboardKind::RtfLayout, settings_.lineEnds};
    return writeDocument(host, document);
}

bool CExamExportCommand::writePdf() {
    // Runs as a nested command with its own layout host and busy window, so none are made here.
    return runCommand<CExportAsPDF>(exam(), targetPath_);
}

bool CExamExportCommand::writeDocument(LayoutHost& host, QuestionDocument& document) {
    VBusyWin busy{"Exporting Exam...", *this};
    // Set before the writing starts, so that notes made along the way reach the issue report.
    document.onNote = [this](const MString& note) { logIssue(note); };
    // The answer is false when the pagination stays incomplete or the teacher cancels. The target
    // file is opened for neither, as saving is a separate step after the whole document has been
    // built.
    if (!writeExamDocument(host, document, busy, [this](MNode& node) { setCurrentNode(&node); })) return false;
    busy.hide();
    return document.save(targetPath_);
}

void registerExportCommands() {
    CommandTable::add<VExamWin>(
        Cmd::ExportTest,
        [](VExamWin& window) {
            // The exam is dereferenced here, relying on the condition below that the window has
            // one with at least one question. The window is marked as exported only when the
            // command reports success, not after Cancel or a failure.
            if (runCommand<CExamExportCommand>(*window.getExam(), &window)) window.markExported();
        },
        [](VExamWin& window) { return window.getExam() && window.getExam()->questionCount() > 0; });
    registerRenderedQuestionWriter();
    registerTaggedTextWriter();
    registerTestbankExportCommands();
    DCustomExportDialog::registerHandlers();
    DHtmExamOptions::registerHandlers();
    DHtmExpt::registerHandlers();
}

} // namespace quillet
