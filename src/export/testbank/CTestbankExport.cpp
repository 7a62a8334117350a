/*
 * Runs testbank exports from a book window: the commands collect settings and an output path, then
 * hand a question writer to a walk over the selected nodes. The prepare methods fill settings_ and
 * outputPath_ and answer false when the user cancels, and doIt then uses both through exportTo.
 * The learning-system commands start from fixed package settings, while the general command asks
 * for its format in a dialog. Registration at the end ties each command to a menu id and decides
 * when it is available.
 */
#include "export/testbank/CTestbankExport.h"

#include "export/QuestionWriter.h"
#include "export/testbank/ExportNaming.h"
#include "export/testbank/TestbankWalk.h"
#include "model/documents/MDocument.h"
#include "model/outline/MNode.h"
#include "model/sets/MBook.h"
#include "platform/kit/Choosers.h"
#include "platform/os/FileSystem.h"
#include "shell/CommandTable.h"
#include "shell/VBusyWin.h"
#include "util/Paths.h"
#include "util/Utf16.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"
#include "widgets/DModalDialog.h"
#include "windows/book/VBookWin.h"

namespace quillet {
namespace {

constexpr int kMostCopies = 99;
constexpr const char* kExportDefinitionFile = "book.exp";

MString lowered(MString text) {
    text.toLower();
    return text;
}

/// The copies of each question; a text that is no number gives 1.
class DBookExportDialog final : public DModalDialog {
public:
    // The current count is filled in and selected, so typing replaces it.
    DBookExportDialog(int chapterNumber, int copies) : DModalDialog("CBookJump") {
        setTitle(u"Testbank Export");
        label("CTArea1").setText(MString::concat("Exporting chapter ", MString{chapterNumber}, "."));
        label("CTArea2").setText(u"Copies of each question:");
        field("CSTEd1").setText(MString{copies});
        field("CSTEd1").selectAll();
    }

    int getCopies() const {
        const auto copies = field("CSTEd1").number();
        // Out-of-range numbers are pulled in rather than refused: 0 gives 1 and 250 gives 99.
        return copies ? std::clamp<int>(*copies, 1, kMostCopies) : 1;
    }

private:
    // A text that is no number is replaced by 1 and the close is refused, so the user sees the
    // value before confirming it.
    bool canClose() override {
        if (field("CSTEd1").number()) return true;
        field("CSTEd1").setText(u"1");
        return false;
    }
};

} // namespace

// Reads line by line up to the first empty line; settings below one are ignored. A file that
// cannot be read gives the defaults, not an error.
ExportDefinition readExportDefinition(const MString& path) {
    ExportDefinition definition;
    Bytes bytes;
    if (!succeeds([&] { bytes = os::readFile(toSystemPath(path)); })) return definition;
    std::string text{bytes.begin(), bytes.end()};
    // Dropping zero bytes lets ASCII text stored with two bytes per character be read as single
    // bytes.
    std::erase(text, '\0');
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        const MString line = narrowToUtf16(std::string_view{text}.substr(start, end - start));
        if (line.isEmpty()) break;
        // Steps over CR LF as one line end. Otherwise the LF would count as an empty line and stop
        // the reading after the first line.
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
        start = end + 1;
        // Both keys are searched for anywhere in the line, ignoring case, so "Preview=TRUE" turns
        // the preview on. The cache line is kept whole, key included.
        if (line.contains("preview=", Case::Ignore))
            definition.preview = line.contains("true", Case::Ignore);
        else if (line.contains("cachedir=", Case::Ignore))
            definition.cacheSetting = line;
    }
    return definition;
}

CTestbankExport::CTestbankExport(MBook& book, VDocumentWindow* owner, NodeList selection)
    : CExportCommand(book, owner, "Export Testbank"), selection_(std::move(selection)) {
    // A selection passed in wins; the window's own is taken when none was given. Without either it
    // stays empty, and the prepare methods refuse to go on.
    if (owner && selection_.isEmpty()) selection_ = owner->getSelectedNodes();
    settings_.questionChecks = true;
    const ExportDefinition definition = readExportDefinition(getPrefsFolderPath(kExportDefinitionFile));
    settings_.preview = definition.preview;
    cacheSetting_ = definition.cacheSetting;
}

// The cast holds because the constructor accepts nothing but an MBook as the problem set.
MBook& CTestbankExport::book() const {
    return static_cast<MBook&>(getProblemSet());
}

void CTestbankExport::setCopies(int copies) {
    copies_ = std::clamp(copies, 1, kMostCopies);
}

int CTestbankExport::selectedQuestionCount() const {
    int count = 0;
    for (const auto& node : selection_) count += node->questionCount();
    return count;
}

// One selected node gives its own name. Several take the name of the first one's parent if that
// lies at level 3 or deeper; with a parent at level 2, or none, the lowered book title is used.
MString CTestbankExport::proposedName(const MString& extension) const {
    if (selection_.isEmpty()) return {};
    const auto first = selection_.first();
    if (first == selection_.last()) return proposedFileName(nodeFileName(*first), extension);
    const auto parent = first->getParent();
    constexpr int kSectionDepth = 3;
    if (!parent || parent->getLevel() < kSectionDepth) return proposedFileName(lowered(book().getTitle()), extension);
    return proposedFileName(nodeFileName(*parent), extension);
}

// Cancelling leaves outputPath_ empty, which is what the false result reports and what exportTo
// refuses.
bool CTestbankExport::chooseOutput(const MString& prompt, const MString& fileKind, const MString& extension,
                                   const MString& name) {
    const std::string pattern = "*." + extension.toUtf8();
    const auto path = kit::chooseFileToSave({.prompt = prompt.toUtf8(),
                                             .start = getDocumentsFolderPath().toUtf8(),
                                             .name = name.toUtf8(),
                                             .filters = {{fileKind.toUtf8() + " (" + pattern + ")", pattern}}});
    outputPath_ = MString::fromUtf8(path.value_or(""));
    return !outputPath_.isEmpty();
}

bool CTestbankExport::runVrsDialog(const char* resource) {
    DModalDialog dialog{resource};
    dialog.field("CSTEdThreshold").setNumber(settings_.threshold);
    const bool ok = dialog.run();
    // An entry that is no number keeps the earlier threshold. The fields are read back before the
    // result is returned, so the callers must stop on false.
    settings_.threshold = dialog.field("CSTEdThreshold").number().value_or(settings_.threshold);
    settings_.graphicsFormat = dialog.radio("CRButJPG").isChecked() ? TextFormat::Jpeg : TextFormat::Gif;
    // Dialogs without this button leave partsLevel as it was. The setting also decides whether
    // DVML picture folders are numbered by chapter or by the part below it.
    if (dialog.findWidget("CRButChapters")) settings_.partsLevel = !dialog.radio("CRButChapters").isChecked();
    return ok;
}

bool CTestbankExport::prepare() {
    if (selection_.isEmpty()) return false;
    outputPath_ = {};
    const auto document = book().getDocument();
    const MString name = document ? getFileBaseName(document->getUserPath()) : lowered(book().getTitle());
    if (!chooseOutput("Custom Export", "Text File", "ZIP", name + ".ZIP")) return false;
    settings_.baseName = lowered(getFileBaseName(outputPath_));
    const auto chapter = selection_.first()->getChapterNode();
    DBookExportDialog dialog{chapter ? chapter->getChapterNumber() : 1, copies_};
    if (!dialog.run()) return false;
    setCopies(dialog.getCopies());
    if (!runCustomExportDialog()) return false;
    // Comes after the custom dialog, so that a format chosen there is the one tested.
    if (settings_.format == ExportFormat::Blackboard) settings_.charMode = ExportCharMode::References;
    return true;
}

bool CTestbankExport::exportTo(Progress& progress) {
    const auto writer = makeQuestionWriter(settings_);
    // There is no writer for some formats, and then nothing is walked.
    if (!writer || outputPath_.isEmpty()) return false;
    return TestbankWalk{*this, *writer, progress}.run();
}

bool CTestbankExport::doIt() {
    VBusyWin busy{"Exporting Questions...", *this};
    const bool written = exportTo(busy);
    // The busy window goes away before the issues are shown; a failed export shows none.
    busy.hide();
    if (written) showIssues();
    return written;
}

namespace {

/// What the commands of the learning systems' packages fix before they ask anything.
struct PackageSettings {
    ExportFormat format;
    int variant;
    ExportTextKind textKind;
    ExportUnit unit;
    bool originalNames;
};

constexpr PackageSettings kQtiPackage{ExportFormat::WebCTVista, 3, ExportTextKind::Html, ExportUnit::Question, false};
// Variant 1 of this format makes rewriteImageSources move pictures into numbered folders:
// "medialib/a.gif" in folder 12 becomes "media/12/a.gif". Variant 2 keeps the paths as they stand.
constexpr PackageSettings kVrsPages{ExportFormat::Vrs, 1, ExportTextKind::Html, ExportUnit::Outline, true};
constexpr PackageSettings kVrsMarkup{ExportFormat::Vrs, 2, ExportTextKind::MathML, ExportUnit::Outline, true};

void fix(ExportSettings& settings, const PackageSettings& package) {
    settings.format = package.format;
    settings.variant = package.variant;
    settings.textKind = package.textKind;
    settings.exportUnit = package.unit;
    settings.originalNames = package.originalNames;
    // Must agree with the folder name in ImageSources.cpp, where the length of "medialib/", nine
    // characters, is cut from a path without comparing them.
    settings.imagesFolder = "medialib";
    settings.partialPath = true;
}

} // namespace

bool CExportQti::prepare() {
    fix(settings_, kQtiPackage);
    settings_.charMode = ExportCharMode::References;
    if (selection().isEmpty() || !chooseOutput("Export to QTI format", "Text File", "ZIP", proposedName("ZIP")))
        return false;
    settings_.baseName = lowered(getFileBaseName(getOutputPath()));
    return true;
}

bool CExportVrs::prepare() {
    fix(settings_, kVrsPages);
    return !selection().isEmpty() && runVrsDialog("CDVMLExport") &&
           chooseOutput("Export to VRS format", "Text File", "ZIP", proposedName("ZIP"));
}

bool CExportVrsml2::prepare() {
    fix(settings_, kVrsMarkup);
    settings_.encoding = ExportEncoding::Utf8;
    if (selection().isEmpty() || !runVrsDialog("CVRSMLExport") ||
        !chooseOutput("Export to VRSML2 format", "Text File", "ZIP", proposedName("ZIP")))
        return false;
    // Compares question counts, not nodes: two chapters of 60 selected in a book of 120 count as
    // the whole testbank.
    wholeTestbank_ = selectedQuestionCount() == book().getTopNode()->questionCount();
    return true;
}

bool CExportQy::prepare() {
    settings_.format = ExportFormat::Tagged;
    settings_.textKind = ExportTextKind::Rtf;
    return !selection().isEmpty() && chooseOutput("Export to QY format", "Rich Text File", "RTF", proposedName("RTF"));
}

namespace {

template <class Command>
void addTestbankExport(Cmd id, ExportFormat format) {
    CommandTable::add<VBookWin>(
        id,
        [](VBookWin& window) {
            if (const auto book = window.getBook()) runCommand<Command>(*book, &window);
        },
        [format](VBookWin& window) {
            // ExportFormat{} marks the command whose format is not known until its dialog has run,
            // so the writer check is skipped here and left to exportTo.
            return window.getBook() && !window.getSelectedNodes().isEmpty() &&
                   (format == ExportFormat{} || hasQuestionWriter(format));
        });
}

} // namespace

void registerTestbankExportCommands() {
    addTestbankExport<CExportQti>(Cmd::ExportTestbankQti, ExportFormat::WebCTVista);
    addTestbankExport<CExportVrs>(Cmd::ExportTestbankVrs, ExportFormat::Vrs);
    addTestbankExport<CExportVrsml2>(Cmd::ExportTestbankVrsml2, ExportFormat::Vrs);
    addTestbankExport<CExportQy>(Cmd::ExportTestbankQy, ExportFormat::Tagged);
    addTestbankExport<CTestbankExport>(Cmd::ExportTestbankQuestions, ExportFormat{});
}

} // namespace quillet
