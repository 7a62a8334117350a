#include "shell/VMainWin.h"

#include "model/documents/MDocument.h"
#include "model/prefs/Product.h"
#include "platform/kit/EventLoop.h"
#include "shell/VStartupWin.h"

#include <algorithm>

namespace quillet {
namespace {

using enum Cmd;

constexpr Cmd kLibraryCommands[] = {AddTextFieldToLibrary, AddTestbankToLibrary, FindTestbanks, EditSelectedTestbank};

constexpr Cmd kDocumentCommands[] = {Close,
                                     Save,
                                     SaveTestUnderNewName,
                                     SaveAs,
                                     SaveTestbankAs,
                                     ImportIntoTestbank,
                                     ExportTest,
                                     Publish,
                                     PageSetup,
                                     Print,
                                     DocumentInfo,
                                     TestbankSetup,
                                     GoToQuestion,
                                     Sort,
                                     ScrambleQuestions,
                                     ScrambleBoth,
                                     HeadersAndFooters,
                                     ChapterHeaders,
                                     QuestionTypeHeaders,
                                     TestOptions,
                                     TestbankOptions,
                                     PrintCameraCopy,
                                     Undo,
                                     Redo};

constexpr gfx::Size kPreferredSize{1080, 700};

} // namespace

VMainWin::VMainWin() : VAppWindow("VMainWin", "CMainWin") {}

kit::Panel& VMainWin::panelOf(Pane pane) const {
    return panel(pane == Pane::Library ? "CPanelLibraryPane" : "CPanelDocumentPane");
}

VAppWindow* VMainWin::paneWindow(Pane pane) const {
    auto* docked = getWrapper<VAppWindow>(panelOf(pane).dockedWindow());
    return docked && docked->getStatus() == Status::Open ? docked : nullptr;
}

bool VMainWin::closePane(Pane pane) {
    VAppWindow* occupant = paneWindow(pane);
    if (occupant && !occupant->releaseFromPane()) return false;
    if (occupant) occupant->close();
    panelOf(pane).undock();
    return true;
}

bool VMainWin::dockWindow(VAppWindow& window, Pane pane) {
    if (!closePane(pane)) {
        window.close();
        return false;
    }
    panelOf(pane).dock(window.window());
    if (pane == Pane::Document) activatePane(pane);
    updateMenus();
    return true;
}

bool VMainWin::showStartupWindow() {
    if (paneWindow<VStartupWin>(Pane::Document)) return true;
    // Made only now, so that it lists a file that was saved on closing.
    return closePane(Pane::Document) && dockWindow(makeWindow<VStartupWin>(), Pane::Document);
}

void VMainWin::activatePane(Pane pane) {
    if (pane == Pane::Library) showLibrary(true);
    if (VAppWindow* docked = paneWindow(pane); docked && window().isShown()) docked->show();
}

bool VMainWin::isLibraryShown() const {
    return panelOf(Pane::Library).isShown() && paneWindow(Pane::Library);
}

void VMainWin::showLibrary(bool shown) {
    panelOf(Pane::Library).setShown(shown);
    if (!shown) activatePane(Pane::Document);
}

VAppWindow* VMainWin::activePaneWindow() const {
    VAppWindow* library = isLibraryShown() ? paneWindow(Pane::Library) : nullptr;
    return library && findActiveChildWindow() == library ? library : paneWindow(Pane::Document);
}

VAppWindow* VMainWin::windowFor(Cmd command) const {
    if (std::ranges::count(kLibraryCommands, command) > 0)
        return isLibraryShown() ? paneWindow(Pane::Library) : nullptr;
    VAppWindow* active = activePaneWindow();
    const bool undoesText = (command == Undo || command == Redo) && active && active->isEditingText();
    return std::ranges::count(kDocumentCommands, command) > 0 && !undoesText ? paneWindow(Pane::Document) : active;
}

bool VMainWin::doCommand(kit::Id id) {
    const auto command = id.as<Cmd>();
    if (command == ToggleLibrary) {
        showLibrary(!isLibraryShown());
        return true;
    }
    if (command == Close) {
        showStartupWindow();
        return true;
    }
    VAppWindow* target = windowFor(command);
    return (target && target->doCommand(id)) || VAppWindow::doCommand(id);
}

void VMainWin::enableCommands() {
    kit::Menu& bar = *window().menuBar();
    VAppWindow* active = activePaneWindow();
    VAppWindow* other = paneWindow(active == paneWindow(Pane::Document) ? Pane::Library : Pane::Document);

    std::vector<std::pair<kit::Id, bool>> ofOther;
    std::u16string undoLabel, redoLabel;
    if (other) {
        other->enableCommands();
        for (const kit::Id item : bar.itemIds())
            if (windowFor(item.as<Cmd>()) == other) ofOther.emplace_back(item, bar.isEnabled(item));
        undoLabel = bar.label(Undo);
        redoLabel = bar.label(Redo);
        bar.disableAll();
    }
    active ? active->enableCommands() : VAppWindow::enableCommands();
    for (const auto& [item, enabled] : ofOther) bar.setEnabled(item, enabled);
    if (other && windowFor(Undo) == other) {
        bar.setLabel(Undo, undoLabel);
        bar.setLabel(Redo, redoLabel);
    }

    for (const Cmd command : kLibraryCommands)
        if (!isLibraryShown()) bar.setEnabled(command, false);
    bar.setEnabled(Close, !paneWindow<VStartupWin>(Pane::Document));
    bar.setEnabled(ToggleLibrary, paneWindow(Pane::Library) != nullptr);
    bar.setLabel(ToggleLibrary, isLibraryShown() ? "Hide &Library" : "Show &Library");
    updateTitle();
}

void VMainWin::updateTitle() {
    const VAppWindow* docked = paneWindow(Pane::Document);
    const bool named = docked && docked->getEditedDocument();
    setTitle(named ? MString::concat(getProductTitle(), " - ", docked->window().title()) : getProductTitle());
}

bool VMainWin::confirmClose() {
    for (VAppWindow* other : openWindows<VAppWindow>())
        if (other != this && !other->isDocked() && other->getStatus() == Status::Open && !other->requestClose())
            return false;
    return closePane(Pane::Document) && closePane(Pane::Library);
}

void VMainWin::onRealized() {
    VAppWindow::onRealized();
    const gfx::Size screen = kit::screenRect().size();
    window().resize({std::min(kPreferredSize.width, screen.width), std::min(kPreferredSize.height, screen.height)});
}

void VMainWin::onClosed() {
    for (const Pane pane : {Pane::Document, Pane::Library})
        if (VAppWindow* docked = paneWindow(pane)) docked->close();
    VAppWindow::onClosed();
    kit::quit();
}

bool quitApplication() {
    VMainWin* main = VMainWin::instance();
    return !main || main->requestClose();
}

} // namespace quillet
