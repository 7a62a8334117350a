/*
 * Holds what the writers of one export run share: the settings, the node being written, the
 * numbers in picture names and a log of issues. A command makes itself the current one on
 * construction and puts its predecessor back on destruction. Issues are logged against the node
 * that was set last, so that node must be set before its question is written. At the end the log
 * can be shown in a report window.
 */
#include "export/CExportCommand.h"

#include "model/prefs/Preferences.h"
#include "model/sets/MProblemSet.h"
#include "platform/kit/EventLoop.h"
#include "platform/kit/Window.h"
#include "render/ui/ReportWindow.h"
#include "translate/pictures/PictureFiles.h"
#include "util/Dates.h"
#include "util/Paths.h"

#include <utility>

namespace quillet {
namespace {

// Head of a chain: each command keeps the one it displaced in `previousCommand_`.
CExportCommand* commandInForce = nullptr;

/// While it lives, a testbank's labels give the position within the section.
class SectionNumbering {
public:
    // The old setting is read in the initialiser list, before the body switches it off, so the
    // destructor can restore it.
    explicit SectionNumbering(MProblemSet& set) : set_(set), running_(set.usesRunningNumbers()) {
        set_.setRunningNumbers(false);
    }
    ~SectionNumbering() { set_.setRunningNumbers(running_); }

private:
    MProblemSet& set_;
    bool running_;
};

} // namespace

CExportCommand::CExportCommand(MProblemSet& problemSet, VDocumentWindow* owner, MString name)
    : CCommand(std::move(name)), owner_(owner), problemSet_(&problemSet) {
    settings_.fieldLetters = problemSet.getOptionLetters();
    settings_.threshold = getPreference(Pref::MaxShortAnswerLength);
    previousCommand_ = std::exchange(commandInForce, this);
}

CExportCommand::~CExportCommand() {
    // Commands must be destroyed in the reverse order of their creation, since this puts back
    // whatever was current when this one was made.
    commandInForce = previousCommand_;
}

CExportCommand* CExportCommand::currentExportCommand() {
    return commandInForce;
}

MString CExportCommand::currentLocation() const {
    if (!currentNode_) return {};
    if (problemSet_->isTest()) return currentNode_->getLocationText();
    const SectionNumbering numbering{*problemSet_};
    const MString label = currentNode_->getLabel();
    // Drops everything up to the first space, so a label "Question 12" leaves "12".
    return label.substring(label.find(u' ') + 1);
}

void CExportCommand::logIssue(const MString& message) {
    const MString line = MString::concat(currentLocation(), "\t", message);
    if (!log_.containsLine(line)) log_.appendLine(line);
}

void CExportCommand::showIssues() const {
    if (!log_.hasLines()) return;
    VReportWin& report = VReportWin::openReport(log_.getText(), *problemSet_);
    report.closeWithoutAskingOnQuit();
    // In front of the window that the export was chosen from, which takes the focus back once the command is done.
    kit::post([&report] {
        // The report may have been closed before this posted call runs, so the reference is only
        // compared by address until the window is known to be open still.
        if (findWindow<VReportWin>() == &report) report.window().activate();
    });
}

void CExportCommand::setImageNamePattern(int number, ExportTextKind textKind, const MString& prefix,
                                         const MString& tail, const MString& afterNumber) const {
    // File 1, part 0, prefix "q" and number 12 give "f1q12g\#\" for an HTML text but only "f1" for
    // a plain or RTF one; the tail follows in either case.
    MString pattern;
    if (fileNumber_ > 0) pattern += "f" + MString{fileNumber_};
    if (partNumber_ > 0) pattern += "g" + MString{partNumber_};
    if (textKind != ExportTextKind::Plain && textKind != ExportTextKind::Rtf)
        pattern += MString::concat(prefix, MString{number}, afterNumber, "g\\#\\");
    setPictureBaseName(pattern + tail, true);
}

void CExportCommand::configureTranslators(const ExportScope& scope) const {
    scope->exportCharMode = settings_.charMode;
    scope->exportGraphicsFormat = settings_.graphicsFormat;
    scope->options.relativeReferences = settings_.partialPath;
    scope->options.keepGraphicNames = settings_.originalNames;
    scope->options.screenResolution = settings_.screenResolution;
    scope->options.nameEveryFont = settings_.htmlOption;
}

MString exportFileBaseName(const MString& name) {
    constexpr int kLongestName = 20;
    MString stamp = currentDateText() + currentTimeText();
    stamp.replace("/", "");
    stamp.replace(":", "");
    // Only the name is cut to 20 characters. The stamp follows whole, so names that start alike
    // can still be told apart by date and time.
    return cleanFileName(name.substring(0, kLongestName) + stamp);
}

} // namespace quillet
