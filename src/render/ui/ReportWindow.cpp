/*
 * Shows a text report in a window, and saves or prints it. The window paginates its layout for the
 * current paper and draws the sheets that the scrolled area touches; a new page set-up paginates
 * again. Printing uses a layout of its own, while saving writes the window's. The path of the last
 * successful save is kept, as the next proposal and as the sign that closing needs no question.
 */
#include "render/ui/ReportWindow.h"

#include "model/prefs/Product.h"
#include "model/sets/MProblemSet.h"
#include "platform/gfx/Port.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/Canvas.h"
#include "platform/kit/Choosers.h"
#include "platform/kit/Theme.h"
#include "platform/os/Failure.h"
#include "render/devices/ScreenDevice.h"
#include "render/pages/PrintLoop.h"
#include "shell/VBusyWin.h"
#include "shell/VMainWin.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"

namespace quillet {
namespace {

constexpr const char* kReportPanel = "CSPanlReport";
constexpr const char* kPrompt = "CMTEdPrompt";

// Has a layout apart from the window's, so that paginating for print leaves the pages on screen
// alone.
class CPrintReport final : public CCommand {
public:
    CPrintReport(const VPrintableDocument& paper, const MString& report)
        : CCommand("Print Report"), layout_(paper, report) {}

private:
    bool doIt() override {
        VBusyWin busy{"Printing...", *this};
        // The busy window serves as the job's progress. The command succeeds only if the job was
        // printed.
        return UPrint(layout_, {}, busy);
    }

    TextReportLayout layout_;
};

} // namespace

VReportWin& VReportWin::openReport(const MString& report, const MProblemSet& problemSet, const MString& prompt) {
    return openWindow<VReportWin>(report, problemSet, prompt);
}

VReportWin::VReportWin(const MString& report, const MProblemSet& problemSet, const MString& prompt)
    : VAppWindow("VReportWin", "VRprtWin"), report_(report),
      shortName_(problemSet.isExam() ? problemSet.getName() : problemSet.getShortName()) {
    MString text = prompt;
    if (text.isEmpty()) {
        text = label(kPrompt).text();
        // Done before the title goes in, so that a title containing "test" is not changed with the
        // rest.
        if (problemSet.isBook()) text.replace("test", "questions");
        text.replace("~%app_title", getProductTitle());
    }
    label(kPrompt).setText(text);
    get<kit::ScrollPanel>(kReportPanel).onDraw([this](gfx::Port& port, const gfx::Rect& area) {
        drawPages(port, area);
    });
    paginate();
}

void VReportWin::paginate() {
    layout_.paginate();
    auto& view = get<kit::ScrollPanel>(kReportPanel);
    // The size follows from the pagination, so it is read after it.
    view.setContentSize(layout_.getTotalRect().size());
    view.scrollToY(0);
    view.invalidate();
}

void VReportWin::drawPages(gfx::Port& port, const gfx::Rect& area) {
    ScreenDevice device{port, layout_.getTotalRect()};
    for (int index = 1; index <= layout_.getPageCount(); ++index) {
        const gfx::Rect sheet = layout_.getPageRect(index);
        // Sheets outside the area to be redrawn are skipped.
        if (sheet.intersected(area).isEmpty()) continue;
        // The white sheet goes down before the page's content, which it would otherwise cover.
        device.createChild(sheet).drawBox(ColorCode::White);
        device.createChild(sheet).drawBorder(ColorCode::LightGray);
        layout_.drawPage(index, device);
    }
}

// Answers the chosen path, or nothing both when the user cancels and when writing fails. After a
// failure the user has already been told, so the caller need not report it.
std::optional<MString> saveReportAsText(const MString& shortName, const MString& lastPath,
                                        const std::function<void(const std::string&)>& write) {
    // The first save proposes the report's name in the documents folder, a later one the file used
    // last.
    const MString proposal =
        lastPath.isEmpty() ? getDocumentsFolderPath(getFileBaseName(shortName) + ".TXT") : lastPath;
    const auto path = kit::chooseFileToSave({.prompt = "Create a file for the report.",
                                             .start = getFolderPath(proposal).toUtf8(),
                                             .name = getFileName(proposal).toUtf8(),
                                             .filters = {{"Text file (*.TXT)", "*.TXT"}}});
    if (!path) return std::nullopt;
    try {
        // Lives inside the `try`, so the busy window is gone before the handler shows its alert.
        // Exceptions other than `Failure` pass to the caller.
        VBusyWin busy{"Saving pages..."};
        write(*path);
    } catch (const Failure&) {
        kit::showError("Sorry, there was a problem creating the file.");
        return std::nullopt;
    }
    return MString::fromUtf8(*path);
}

bool VReportWin::saveAsText() {
    const auto path =
        saveReportAsText(shortName_, savedPath_, [this](const std::string& file) { layout_.saveAsText(file); });
    // A cancelled or failed save keeps the earlier path, and with it what `confirmClose` decides.
    if (path) savedPath_ = *path;
    return path.has_value();
}

bool VReportWin::doCommand(kit::Id command) {
    switch (command.as<Cmd>()) {
    // True says that the command was dealt with, even if the user cancelled the save.
    case Cmd::Save: saveAsText(); return true;
    case Cmd::Print: runCommand<CPrintReport>(paper_, report_); return true;
    case Cmd::PageSetup:
        if (paper_.doPageSetup()) paginate();
        return true;
    default: return VAppWindow::doCommand(command);
    }
}

void VReportWin::enableCommands() {
    // The base goes first, so that what it sets for these commands does not undo the loop below.
    VAppWindow::enableCommands();
    for (const Cmd command : {Cmd::Close, Cmd::Save, Cmd::Print, Cmd::PageSetup})
        window().menuBar()->setEnabled(command, true);
}

void VReportWin::pruneMenus() {
    VAppWindow::pruneMenus();
    // Page Setup belongs to the report too, which lays itself out again on the new paper.
    window().menuBar()->setShown(Cmd::PageSetup, true);
}

bool VReportWin::confirmClose() {
    // Closes without asking after a save, or while quitting unless `asksOnQuit_` is set. An
    // unsaved report closed by itself brings up the question whatever `asksOnQuit_` says.
    if (!savedPath_.isEmpty() || (!asksOnQuit_ && isQuitting())) return true;
    return kit::askYesNo("Are you sure you want to close the report without saving?");
}

} // namespace quillet
