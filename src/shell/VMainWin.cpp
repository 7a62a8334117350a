#include "shell/VMainWin.h"

#include "model/documents/MDocument.h"
#include "model/prefs/Product.h"
#include "model/prefs/WindowPositions.h"
#include "platform/kit/EventLoop.h"
#include "shell/VStartupWin.h"

#include <algorithm>

namespace quillet {
namespace {

/// How many windows in turn may open in place of one that closes while the program quits.
constexpr int kMostHandOvers = 4;

bool& quitting() {
    static bool ending = false;
    return ending;
}

struct QuittingScope {
    QuittingScope() { quitting() = true; }
    ~QuittingScope() { quitting() = false; }
    QuittingScope(const QuittingScope&) = delete;
    QuittingScope& operator=(const QuittingScope&) = delete;
};

using enum Cmd;

constexpr Cmd kLibraryCommands[] = {AddTextFieldToLibrary, AddTestbankToLibrary, FindTestbanks, EditSelectedTestbank};
/// Of the document's commands, those that the library answers for the testbank selected in it while it has the focus.
constexpr Cmd kLibrarySelectionCommands[] = {DocumentInfo};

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
                                     Spelling,
                                     Undo,
                                     Redo};

constexpr gfx::Size kPreferredSize{1080, 700};
/// What the desktop's frame takes around the window: its title bar, and a border on the other sides.
constexpr std::int32_t kTitleBarRoom = 30;
constexpr std::int32_t kBorderRoom = 6;

const MString kPlaceName{"VMainWin"};
const MString kMaximizedPath{R"(window[classname="VMainWin"].maximized)"};

/// A stored place is read from a file, which may hold anything.
bool isPlausible(const WindowPosition& place) {
    constexpr std::int32_t kFarthest = 1 << 20;
    const auto within = [](std::int32_t value, std::int32_t low) { return value >= low && value < kFarthest; };
    return within(place.x, -kFarthest) && within(place.y, -kFarthest) && within(place.width, 1) &&
           within(place.height, 1);
}

/// The place, moved and shrunk as need be to lie wholly inside the area, frame and all. The window's place is where its
/// frame's top left corner goes; the frame's title bar and borders add to its size.
gfx::Rect fittedInto(const gfx::Rect& area, const gfx::Rect& wanted) {
    const gfx::Size frame{2 * kBorderRoom, kTitleBarRoom + kBorderRoom};
    const gfx::Size size{std::min(wanted.width(), area.width() - frame.width),
                         std::min(wanted.height(), area.height() - frame.height)};
    return gfx::Rect::at({std::clamp(wanted.left, area.left, area.right - frame.width - size.width),
                          std::clamp(wanted.top, area.top, area.bottom - frame.height - size.height)},
                         size);
}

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
    if (active && active == paneWindow(Pane::Library) && std::ranges::count(kLibrarySelectionCommands, command) > 0)
        return active;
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
    // The program ends with this window, so the windows beside it close first, the class records among them, and
    // none hands over to another as it goes.
    const QuittingScope closingAll;
    for (VWindow* other : openWindows<VWindow>()) {
        const auto* app = dynamic_cast<const VAppWindow*>(other);
        if (other == this || (app && app->isDocked()) || other->getStatus() != Status::Open) continue;
        if (!other->requestClose()) return false;
    }
    return closePane(Pane::Document) && closePane(Pane::Library);
}

void VMainWin::onRealized() {
    VAppWindow::onRealized();
    // Where the teacher left it, as far as this screen holds it; the first time, in the middle of the screen.
    const gfx::Rect area = kit::screenRect();
    gfx::Rect wanted = gfx::Rect::at(
        {area.center().x - kPreferredSize.width / 2, area.center().y - kPreferredSize.height / 2}, kPreferredSize);
    if (const auto saved = getWindowPosition(kPlaceName); saved && isPlausible(*saved))
        wanted = gfx::Rect::at({saved->x, saved->y}, {saved->width, saved->height});
    window().setPlace(fittedInto(area, wanted));
    if (getTaggedValue(kMaximizedPath) == u"1") window().setMaximized(true);
}

void VMainWin::rememberPlace() const {
    const gfx::Rect place = window().normalPlace();
    if (place.isEmpty()) return;
    setWindowPosition(kPlaceName, {place.left, place.top, place.width(), place.height()});
    setTaggedValue(kMaximizedPath, window().isMaximized() ? 1 : 0);
}

void VMainWin::onClosed() {
    rememberPlace();
    for (const Pane pane : {Pane::Document, Pane::Library})
        if (VAppWindow* docked = paneWindow(pane)) docked->close();
    VAppWindow::onClosed();
    kit::quit();
}

bool quitApplication() {
    if (VMainWin* main = VMainWin::instance()) return main->requestClose();
    // Without the main window, as when its opening failed, the windows left end the program with the others.
    // One may hand over to another as it closes (the message centre to the class records), which is closed in turn.
    const QuittingScope closingAll;
    for (int round = 0; round < kMostHandOvers; ++round) {
        const std::vector<VWindow*> open = openWindows<VWindow>();
        if (open.empty()) break;
        for (VWindow* window : open)
            if (window->getStatus() == VWindow::Status::Open && !window->requestClose()) return false;
        kit::handlePendingEvents();
    }
    kit::quit();
    return true;
}

bool isQuitting() {
    return quitting();
}

} // namespace quillet
