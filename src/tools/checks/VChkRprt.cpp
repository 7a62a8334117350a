/*
 * Shows the findings of a check run as framed pages in a scroll panel, and lets the user switch
 * the view, print, save or jump to a question. The window works through one layout, built on its
 * own report and paper: a change of view or page set-up goes through relayout, which paginates
 * before it resizes and redraws the panel. Drawing and mouse clicks come back from the panel as
 * callbacks that ask the same layout for pages and questions. Printing is a command with a report
 * copy and a layout of its own.
 */
#include "tools/checks/VChkRprt.h"

#include "model/documents/MDocument.h"
#include "model/sets/MProblemSet.h"
#include "platform/gfx/Port.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/Canvas.h"
#include "platform/kit/Controls.h"
#include "platform/kit/Menu.h"
#include "render/devices/ScreenDevice.h"
#include "render/pages/PrintLoop.h"
#include "render/ui/ReportWindow.h"
#include "shell/VBusyWin.h"
#include "shell/VDocumentWindow.h"

namespace quillet {
namespace {

constexpr const char* kReportPanel = "CSPanlReport";
constexpr const char* kViewButton = "CPButView";
// Button and menu name the view a click leads to, not the one shown: while the report is by
// chapter, they say "By &Question".
constexpr const char* kByQuestion = "By &Question";
constexpr const char* kByChapter = "By &Chapter";

/// Prints the pages of the view that is shown, from a copy of the findings, so the window may close meanwhile.
class CPrintCheckReport final : public CCommand {
public:
    CPrintCheckReport(const VPrintableDocument& paper, const EditorialReport& report, bool byChapter)
        : CCommand("Print Errors"), report_(report), layout_(paper, report_) {
        layout_.setByChapter(byChapter);
    }

private:
    bool doIt() override {
        VBusyWin busy{"Printing...", *this};
        return UPrint(layout_, {}, busy);
    }

    // Has to stay above layout_: members are built in the order of declaration, and the layout is
    // built on this copy.
    EditorialReport report_;
    CheckReportLayout layout_;
};

} // namespace

VChkRprt& VChkRprt::openReport(EditorialReport report) {
    return openWindow<VChkRprt>(std::move(report));
}

VChkRprt::VChkRprt(EditorialReport report) : VAppWindow("VChkRprt", "VChkRprt"), report_(std::move(report)) {
    auto& panel = get<kit::ScrollPanel>(kReportPanel);
    panel.onDraw([this](gfx::Port& port, const gfx::Rect& area) { drawPages(port, area); });
    panel.after(kit::Msg::MouseDown, [this](kit::Message& message) { revealQuestionAt(message.point); });
    // Comes last, so the panel has its callbacks by the time it gets its first content.
    relayout();
}

void VChkRprt::setByChapter(bool byChapter) {
    // Has to come before relayout, which paginates for the view the layout has by then.
    layout_.setByChapter(byChapter);
    button(kViewButton).setText(byChapter ? kByQuestion : kByChapter);
    relayout();
    updateMenus();
}

void VChkRprt::relayout() {
    {
        // The inner block ends the busy window before the panel is touched.
        VBusyWin busy{"Paginating..."};
        layout_.paginate(busy);
    }
    auto& panel = get<kit::ScrollPanel>(kReportPanel);
    panel.setContentSize(layout_.getTotalRect().size());
    // The old offset belonged to the old pages, so the new ones start at the top.
    panel.scrollToY(0);
    panel.invalidate();
}

void VChkRprt::drawPages(gfx::Port& port, const gfx::Rect& area) {
    ScreenDevice device{port, layout_.getTotalRect()};
    for (int index = 1; index <= layout_.getPageCount(); ++index) {
        const gfx::Rect sheet = layout_.getPageRect(index);
        // The margin of 3 covers what is drawn outside the sheet: the frame reaches 1 beyond it,
        // and the shadow, which is the frame moved by 2, reaches 3. With less, an area that
        // touches just the shadow would not get it painted.
        if (sheet.inset(-3, -3).intersected(area).isEmpty()) continue;
        const gfx::Rect frame = sheet.inset(-1, -1);
        // Painted from back to front: shadow, white sheet, border, then the page's content.
        device.createChild(frame.translated({2, 2})).drawBox(ColorCode::Black);
        device.createChild(sheet).drawBox(ColorCode::White);
        device.createChild(frame).drawBorder(ColorCode::Black);
        layout_.drawPage(index, device);
    }
}

void VChkRprt::revealQuestionAt(gfx::Point point) {
    const MRefPtr<MNode> question = layout_.questionAt(point);
    // A click that hits no question is not an error and does nothing.
    if (!question) return;
    const auto problemSet = question->getProblemSet();
    const auto document = problemSet ? problemSet->getDocument() : nullptr;
    VDocumentWindow* owner = problemSet ? findWindowByProblemSet(*problemSet) : nullptr;
    // The null test on document has to come before isWritable. A testbank without an open window
    // ends here too, since there is nowhere to select the question.
    if (!document || !document->isWritable() || !owner) {
        kit::showError(kCannotReachQuestion);
        return;
    }
    owner->selectNodes(NodeList{question}, question);
    owner->window().activate();
}

bool VChkRprt::saveAsText() {
    const MString shortName = report_.problemSet ? report_.problemSet->getShortName() : MString("REPORT");
    const auto path =
        saveReportAsText(shortName, savedPath_, [this](const std::string& file) { layout_.saveAsText(file); });
    // A save that gives no path leaves the earlier one in place, and confirmClose goes by that.
    if (path) savedPath_ = *path;
    return path.has_value();
}

bool VChkRprt::doCommand(kit::Id command) {
    switch (command.as<Cmd>()) {
    // The command counts as handled even when nothing was saved, so the result is dropped.
    case Cmd::Save: saveAsText(); return true;
    case Cmd::Print: runCommand<CPrintCheckReport>(paper_, report_, layout_.isByChapter()); return true;
    case Cmd::PageSetup:
        if (paper_.doPageSetup()) relayout();
        return true;
    case Cmd::SwitchReportView: setByChapter(!layout_.isByChapter()); return true;
    default: return VAppWindow::doCommand(command);
    }
}

void VChkRprt::enableCommands() {
    VAppWindow::enableCommands();
    kit::Menu& menu = *window().menuBar();
    for (const Cmd command : {Cmd::Close, Cmd::Save, Cmd::Print, Cmd::PageSetup, Cmd::SwitchReportView})
        menu.setEnabled(command, true);
    menu.setLabel(Cmd::SwitchReportView, layout_.isByChapter() ? kByQuestion : kByChapter);
}

MRefPtr<MDocument> VChkRprt::getEditedDocument() const {
    return report_.problemSet ? report_.problemSet->getDocument() : nullptr;
}

void VChkRprt::pruneMenus() {
    VAppWindow::pruneMenus();
    // Follows the base class, so that its pruning cannot hide these two again.
    for (const Cmd command : {Cmd::PageSetup, Cmd::SwitchReportView}) window().menuBar()->setShown(command, true);
}

bool VChkRprt::confirmClose() {
    // One successful save is enough: a later switch of view does not bring the question back.
    return !savedPath_.isEmpty() || kit::askYesNo(kCloseUnsavedReport);
}

} // namespace quillet
