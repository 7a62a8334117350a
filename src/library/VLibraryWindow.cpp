/*
 * Drives the library pane: two outlines of nodes and a downloads page share one notebook, and a
 * table of rules says what each command runs and when it is enabled. A command reaches doCommand,
 * which finds its rule, tests the condition again and runs it; enableCommands greys the menu from
 * the same table. Conditions about a testbank start from getSelectedEntry, which climbs from the
 * selected row to its testbank. Changes in the library come back through modelChanged, which
 * matches the rows first and then selects what was added.
 */
#include "library/VLibraryWindow.h"

#include "commands/files/CTestWiz.h"
#include "commands/files/CTestbankSetup.h"
#include "commands/files/OpenCommands.h"
#include "commands/properties/CSearch.h"
#include "commands/structure/CDeleteCommand.h"
#include "commands/structure/CTransferCommand.h"
#include "library/FindTestbanks.h"
#include "model/documents/MBookDocument.h"
#include "model/documents/MLibraryDocument.h"
#include "model/library/Library.h"
#include "model/library/MRemoteNode.h"
#include "model/prefs/Preferences.h"
#include "model/prefs/Product.h"
#include "model/sets/MBook.h"
#include "shell/CommandTable.h"
#include "shell/VMainWin.h"
#include "util/Errors.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "widgets/DModalDialog.h"
#include "windows/lists/CDocumentInfo.h"
#include "windows/test/VExamWin.h"

#include <algorithm>
#include <functional>

namespace quillet {
namespace {

using enum Cmd;

/// Of the commands that serve every document window, these have a meaning in the library.
constexpr Cmd kSharedCommands[] = {Copy, Regenerate};

/// For a teacher who declined the selected testbank: another of the library's, or one that `addTestbank` lists
/// there and then; null when cancelled.
MRefPtr<MRemoteNode> chooseWizardTestbank(const MRemoteNode& declined, const std::function<void()>& addTestbank) {
    // Row n of the list shows entries.at(n - 1), so the array and the rows must change together;
    // listEntries is the one place that fills both.
    MRefArray<MRemoteNode> entries;
    DModalDialog dialog{"DWizardTestbank", "WizardTestbank"};
    kit::ListBox& list = dialog.listBox("LBoxTestbanks");
    const auto listEntries = [&](const MRemoteNode* shown) {
        entries = libraryEntries();
        list.clear();
        for (const auto& entry : entries) list.addRow({entry->getName(), getFileName(entry->getPath())});
        // Rows count from 1 and the array from 0. An entry that is not listed, or a null one,
        // leaves no valid row here, and the first row is selected instead.
        const int row = entries.indexOf(shown) + 1;
        list.selectRow(row > 0 ? row : 1);
    };
    listEntries(&declined);
    // The declined one is not offered first.
    if (entries.count() > 1 && list.selectedRow() == 1) list.selectRow(2);
    list.onDoubleClick([&dialog] { dialog.closeWith(DialogResult::Ok); });
    dialog.button("PButAddTestbank").onClick([&] {
        // addTestbank answers nothing and may end in a cancel or a refusal, so only a longer
        // library shows that it worked. The entry at the end is then taken as the new one.
        const int before = entries.count();
        addTestbank();
        listEntries(libraryEntries().count() > before ? libraryEntries().last().get() : nullptr);
    });
    // A cancel and an empty list both answer null, which startWizard takes as the end of the
    // wizard.
    if (!dialog.run() || list.selectedRows().empty()) return nullptr;
    return entries.at(list.selectedRows().front() - 1);
}

// Null when there is no main window or no test in its document pane, so callers test the answer
// before using it.
VExamWin* testWindow() {
    const VMainWin* main = VMainWin::instance();
    return main ? main->paneWindow<VExamWin>(VMainWin::Pane::Document) : nullptr;
}

VPrintableWindow* printedWindow() {
    const VMainWin* main = VMainWin::instance();
    return main ? main->paneWindow<VPrintableWindow>(VMainWin::Pane::Document) : nullptr;
}

// The outline works on plain MNodes, so the entries are gathered again in an array of that type at
// each call.
MRefArray<MNode> testbankEntries() {
    MRefArray<MNode> nodes;
    for (const auto& entry : libraryEntries()) nodes.append(entry);
    return nodes;
}

// The lock is what keeps the groups themselves from being deleted: removeSelection refuses a
// selection that holds a locked node. Locking at each call also covers groups added since the last
// one.
MRefArray<MNode> resourceGroups() {
    const MRefArray<MNode> groups = libraryDocument()->getResourcesNode()->getChildren();
    for (const auto& group : groups) group->lock();
    return groups;
}

/// Files dropped together are told apart by their names.
void addTestbankOrComplain(const MString& path, bool dropped = false) {
    // The check for a duplicate comes first, so that a false answer from addTestbankToLibrary is
    // left to mean a file that cannot be opened.
    if (isTestbankInLibrary(path))
        kit::inform(dropped ? MString::concat("\"", getFileName(path), "\" is already in the library.")
                            : MString{"The selected testbank is already in the library."});
    else if (!addTestbankToLibrary(path))
        report_error_alert("The file \"%s\" is not a testbank that this version can open.", getFileName(path));
}

} // namespace

// Both members are plain function pointers, so the lambdas in the table capture nothing and get
// the window as their argument. A null isEnabled means that the command is enabled at all times.
struct VLibraryWindow::MenuRule {
    Cmd command;
    void (*run)(VLibraryWindow&);
    bool (*isEnabled)(const VLibraryWindow&) = nullptr;
};

// A run function may rely on its own condition, because doCommand tests it just before.
// EditSelectedTestbank, for instance, uses getSelectedEntry without a null check, as
// canOpenSelectedTestbank has already required an entry. Loosening a condition therefore means
// checking what its run function assumes.
const VLibraryWindow::MenuRule VLibraryWindow::kMenuRules[] = {
    {AddTextFieldToLibrary, [](auto& w) { w.addBlankTextField(); }},
    {AddTestbankToLibrary, [](auto& w) { w.addTestbank(); }},
    {FindTestbanks, [](auto& w) { w.findTestbanks(); }},
    {ToggleQuestionText, [](auto& w) { w.toggleQuestionText(); }},
    {EditSelectedTestbank, [](auto& w) { runCommand<COpenTestbank>(w.getSelectedEntry()->getPath()); },
     [](auto& w) { return w.canOpenSelectedTestbank(); }},
    {TestbankSetup, [](auto& w) { w.setUpTestbank(); }, [](auto& w) { return w.canOpenSelectedTestbank(); }},
    {DocumentInfo, [](auto& w) { w.showSelectedTestbankInfo(); },
     [](auto& w) { return w.canSearchSelectedTestbank(); }},
    {SearchTestbank, [](auto& w) { w.searchSelectedTestbank(); },
     [](auto& w) { return w.canSearchSelectedTestbank(); }},
    {RevertSearch, [](auto& w) { runCommand<CRevertSearch>(w, w.getSelectedSearchedTestbank()); },
     [](auto& w) {
         // Null when the testbank is not open yet, so enabling the menu never opens one.
         const auto testbank = w.getSelectedSearchedTestbank();
         return testbank && canRevertSearch(*testbank);
     }},
    {Delete, [](auto& w) { w.removeSelection(); }, [](auto& w) { return !w.getSelectedNodes().isEmpty(); }},
    {PreviousPage, [](auto& w) { w.currentList().scrollByPages(-1); },
     [](auto& w) { return !w.currentList().isScrolledToTop(); }},
    {NextPage, [](auto& w) { w.currentList().scrollByPages(+1); },
     [](auto& w) { return !w.currentList().isScrolledToEnd(); }},
    {FirstPage, [](auto& w) { w.currentList()->scrollToY(0); },
     [](auto& w) { return !w.currentList().isScrolledToTop(); }},
    {LastPage, [](auto& w) { w.currentList().scrollToEnd(); },
     [](auto& w) { return !w.currentList().isScrolledToEnd(); }},
    {ExpandSelection, [](auto& w) { w.currentList().expandSelection(); },
     [](auto& w) { return w.currentList().hasCollapsedSelection(); }},
    {CollapseAll, [](auto& w) { w.currentList().collapseAll(); },
     [](auto& w) { return w.currentList().hasExpandedRow(); }},
    // The library itself is no testbank to print; what the teacher means is the test or testbank beside it.
    {Print, [](auto&) { printedWindow()->doCommand(Print); }, [](auto&) { return printedWindow() != nullptr; }},
};

VLibraryWindow::VLibraryWindow()
    : VDocumentWindow("VLibraryWindow", "CLibraryWin"),
      testbanks_(listBox("OutlineList"), LibraryOutline::Kind::Testbanks, testbankEntries),
      resources_(listBox("OutlineListRes"), LibraryOutline::Kind::Resources, resourceGroups),
      downloads_(*this, [this](const NodeList& entries) { showInstalledTestbanks(entries); }) {
    // The lists are filled before connectList attaches the handlers, so filling them cannot call
    // back into selectionChanged while the window is still being built.
    setDocument(libraryDocument());
    testbanks_.update();
    resources_.update();
    connectList(testbanks_);
    connectList(resources_);
    // The values of Page double as the notebook's page numbers here, in getPage and in showPage,
    // so the order of the enum must match the order of the pages.
    if (!downloads_.isAvailable()) notebook("CNBookLibrary").setPageShown(static_cast<int>(Page::Downloads), false);
    notebook("CNBookLibrary").after(kit::Msg::PageChanged, [this] { pageChanged(); });
    button("CPButAddItems").onClick([this] { addItems(1); });
    button("CPButMultipleItems").onClick([this] { addMultipleItems(); });
}

// Handlers set with `after` run in addition to the list's own handling; those set with `instead`
// replace it and must pass on what they do not want.
void VLibraryWindow::connectList(LibraryOutline& outline) {
    kit::ListBox& list = outline.list();
    list.onSelect([this] { selectionChanged(); });
    // The paging commands depend on how far the list is scrolled, so their menu items are set
    // again after each scroll.
    list.after(kit::Msg::Scrolled, [this] { updateMenus(); });
    list.instead(kit::Msg::Drop, [this](kit::Message& message) { addDroppedFiles(message.drag->files); });
    list.instead(kit::Msg::DragStart, [this, &list](kit::Message& message) {
        // A drag starts only on a row that is already selected, and a single locked testbank in
        // the selection holds back the whole drag.
        if (list.isRowSelected(list.cellAt(message.point).row) && !selectionHasLockedTestbank())
            list.startDrag(kNodeDrag);
    });
    list.instead(kit::Msg::KeyDown, [this](kit::Message& message) {
        // Deleting goes through doCommand so that the rule's condition applies and an empty
        // selection does nothing. The cast to void gives both branches of the conditional one
        // type, as doCommand answers a bool. Without passOn, the arrow keys would stop working in
        // the list.
        const bool removes = message.key == kit::Key::Backspace || message.key == kit::Key::Delete;
        removes ? void(doCommand(Delete)) : message.passOn();
    });
}

// Empties both lists first, so that no rows for the library's nodes are left when the base class
// closes the window.
void VLibraryWindow::onClosed() {
    testbanks_->clear();
    resources_->clear();
    VDocumentWindow::onClosed();
}

// Following the library

void VLibraryWindow::modelChanged(const ModelChanges& changes) {
    // The rows must match the library before the loop, since findRow can find an added entry only
    // once it has a row. A deleted entry has lost its row by then, gives 0 and is skipped.
    testbanks_.update();
    resources_.update();
    for (const auto& changed : changes.insertedOrDeleted) {
        const int row = testbanks_.findRow(changed.as<MNode>());
        if (row == 0) continue;
        showPage(Page::Testbanks);
        testbanks_->selectRow(row);
    }
}

void VLibraryWindow::refresh() {
    // A search changes which questions have rows, which only concerns the testbanks; the resources
    // just need their rows matched.
    testbanks_.refilter();
    resources_.update();
}

void VLibraryWindow::showBrokenLinks() {
    // Broken entries are collected here and removed after the loop, so that no removal disturbs
    // the list being walked.
    MRefArray<MRemoteNode> broken;
    MString lines;
    for (const auto& entry : libraryEntries()) {
        // A locked testbank is passed over before any attempt to resolve it, so it is neither
        // reported nor removed.
        if (isTestbankLocked(*entry) || entry->resolve()) continue;
        broken.append(entry);
        lines += MString::concat(entry->getName(), " (", getFileName(entry->getPath()), ")\n");
    }
    if (!broken.isEmpty()) {
        DModalDialog dialog{"DRmLinksWin", "BrokenLinks"};
        kit::TextField& list = dialog.field("CMTEdTBList");
        list.setText(lines);
        dialog.button("CPButPrintList").onClick([&] { kit::printWidget(list, "Missing Testbanks"); });
        dialog.run();
    }
    for (const auto& entry : broken) removeLibraryEntry(*entry);
    // This runs even when nothing was broken, so a pane that COpenLibrary has just docked starts
    // on its first row.
    testbanks_->selectRow(1);
}

// The selection

void VLibraryWindow::selectNodes(const NodeList& nodes, MRefPtr<MNode> shown) {
    currentList().selectNodes(nodes);
    currentList()->showCell({currentList().findRow(shown)});
}

void VLibraryWindow::pageChanged() {
    const bool downloading = getPage() == Page::Downloads;
    showWidgets({"CPButAddItems", "CPButMultipleItems"}, !downloading);
    showWidgets({"CPButDownload"}, downloading);
    // May wait for the server, and comes before refresh so that the buttons are set from the state
    // it leaves.
    if (downloading) downloads_.pageShown();
    downloads_.refresh();
    selectionChanged();
}

// The rows are matched before the selection is set, because selectNodes can select only nodes that
// have rows.
void VLibraryWindow::showInstalledTestbanks(const NodeList& entries) {
    showPage(Page::Testbanks);
    testbanks_.update();
    testbanks_.selectNodes(entries);
    selectionChanged();
}

void VLibraryWindow::selectionChanged() {
    updateMenus();
    syncQuestionWindows();
}

MRefPtr<MRemoteNode> VLibraryWindow::getSelectedEntry() const {
    if (getPage() != Page::Testbanks || testbanks_->selectedRows().size() != 1) return nullptr;
    // Climbs to the first level, where each row is a library entry. With a testbank in row 3, a
    // chapter in row 5 and the selected question in row 7, row goes from 7 to 5 to 3 and stops
    // there, as row 3 has no parent.
    int row = testbanks_->selectedRow();
    while (testbanks_->parentRow(row) > 0) row = testbanks_->parentRow(row);
    return testbanks_.getRowObject(row).as<MRemoteNode>();
}

bool VLibraryWindow::canOpenSelectedTestbank() const {
    const auto entry = getSelectedEntry();
    return entry && !isTestbankLocked(*entry) && !isPreferenceOn(Pref::TestbankEditingDisabled);
}

// Searching and showing information only read the testbank, so unlike canOpenSelectedTestbank this
// does not ask the preference that disables editing.
bool VLibraryWindow::canSearchSelectedTestbank() const {
    const auto entry = getSelectedEntry();
    return entry && !isTestbankLocked(*entry);
}

void VLibraryWindow::searchSelectedTestbank() {
    const auto entry = getSelectedEntry();
    // The rule for this command tests the entry and its lock, not whether the file opens, so a
    // null document can still turn up here.
    const auto document = entry ? entry->getRemoteDocument() : nullptr;
    if (!document) return kit::inform("The selected testbank could not be opened.");
    runCommand<CSearch>(*this, document->getProblemSet());
}

void VLibraryWindow::showSelectedTestbankInfo() {
    const auto entry = getSelectedEntry();
    const auto document = entry ? entry->getRemoteDocument() : nullptr;
    if (!document) return kit::inform("The selected testbank could not be opened.");
    runCommand<CDocumentInfo>(document->getProblemSet());
}

MRefPtr<MProblemSet> VLibraryWindow::getSelectedSearchedTestbank() const {
    const auto entry = getSelectedEntry();
    // Only an open testbank can show a search, and asking must not open one.
    const auto document = entry && entry->isResolved() ? entry->getRemoteDocument() : nullptr;
    return document ? document->getProblemSet() : nullptr;
}

bool VLibraryWindow::selectionHasLockedTestbank() const {
    return std::ranges::any_of(getSelectedNodes().items(), [](const auto& node) { return isTestbankLocked(*node); });
}

// Commands

bool VLibraryWindow::doCommand(kit::Id command) {
    // A command with a rule is answered here even when its condition fails, so it does not fall
    // through to the base class. The condition is tested again because a key press can arrive
    // without the menu having been consulted.
    const auto rule = std::ranges::find(kMenuRules, command.as<Cmd>(), &MenuRule::command);
    if (rule == std::end(kMenuRules)) return VDocumentWindow::doCommand(command);
    if (!rule->isEnabled || rule->isEnabled(*this)) rule->run(*this);
    return true;
}

void VLibraryWindow::enableCommands() {
    // The order matters, as later calls override earlier ones: the base class sets its commands,
    // the loop turns off those that neither serve the main window nor are shared, and the rules
    // then set their own.
    VDocumentWindow::enableCommands();
    if (VMainWin* main = VMainWin::instance())
        for (const CommandTable::Entry& entry : CommandTable::entries())
            if (!entry.serves(*main) && std::ranges::count(kSharedCommands, entry.command) == 0)
                enableMenuItem(entry.command, false);
    for (const MenuRule& rule : kMenuRules) enableMenuItem(rule.command, !rule.isEnabled || rule.isEnabled(*this));

    const auto first = getFirstSelected();
    // Decided by the first selected node alone: a testbank's own row is not something to copy,
    // while what lies beneath it is.
    const bool hasItems = first && !first.as<MRemoteNode>();
    enableMenuItem(Copy, hasItems);
    enableMenuItem(Regenerate, hasItems && getPage() == Page::Testbanks);
    // Only the active window words the menu. The text of the toggle names what choosing it would
    // switch to, so it offers the ID while the question texts are shown.
    if (isActive()) {
        setMenuItemText(ToggleQuestionText, showsQuestionText_ ? "&Question ID" : "&Question Text");
        setMenuItemText(DocumentInfo, "Testbank &Information");
    }
    enableWidgets({"CPButAddItems", "CPButMultipleItems"}, first && testWindow());
}

void VLibraryWindow::addTestbank() {
    kit::FileRequest request{.prompt = "Select a testbank to add to the Library",
                             .start = getTestbanksFolderPath().toUtf8(),
                             .filters = {{"Quillet Testbank File (*.BOK)", "*.bok"}}};
    if (isStudyGuideMode()) request.filters.push_back({"Lumenpraxis File (*.BOS)", "*.bos"});
    if (const auto path = kit::chooseFileToOpen(request)) addTestbankOrComplain(MString::fromUtf8(*path));
}

// Files of other types are skipped without a message. Each matching file is handled by itself, so
// one that fails does not stop the rest.
void VLibraryWindow::addDroppedFiles(const std::vector<std::string>& paths) {
    const kit::FileFilter testbanks{{}, "*.bok *.bos"};
    for (const std::string& path : paths)
        if (testbanks.matches(path)) addTestbankOrComplain(MString::fromUtf8(path), true);
}

void VLibraryWindow::findTestbanks() {
    // The question is asked here, so the command is told not to ask again.
    if (kit::askOkCancel("Click OK to locate all the " + getProductTitle() +
                         " testbank (.bok) files on your computer and add them to the TestBank Library."))
        runCommand<CFindTestbanks>(CFindTestbanks::Ask::No);
}

void VLibraryWindow::addBlankTextField() {
    const auto node = libraryDocument()->addBlankTextField();
    // Saved at once, because confirmClose lets the window close without asking.
    saveLibraryDocument();
    showPage(Page::Resources);
    // The order of these steps matters: update brings the rows in line, expanding the parent gives
    // the new field its row, and only then can it be selected.
    resources_.update();
    resources_.expandRow(resources_.findRow(node->getParent()));
    resources_.selectObject(node);
    // It appears far from where the teacher was looking; Delete takes it away again.
    kit::inform(
        "A blank text field, \"Add Text Here\", was added to My Resources on the Resources page of the library. "
        "Drag it into a test and double-click it to type its text, or press Delete to remove it.");
}

void VLibraryWindow::removeSelection() {
    // The loop at the end walks this list and not the rows, which change as entries are removed.
    // One locked node refuses the whole selection, so nothing is deleted in part.
    const NodeList selection = getSelectedNodes();
    if (std::ranges::any_of(selection.items(), [](const auto& node) { return node->isLocked(); }))
        return kit::inform("Action cannot be completed. One or more selected items cannot be deleted.");

    if (getPage() == Page::Resources) {
        if (!kit::askOkCancel("Are you sure you want to delete the selected items?")) return;
        // Undo always reaches the other pane, so the step is kept there.
        CCommand::execute(std::make_unique<CDeleteCommand>(*this, selection),
                          VMainWin::instance()->paneWindow(VMainWin::Pane::Document));
    } else if (kit::askOkCancel("Are you sure you want to remove the selected Testbank(s) from the Library? This "
                                "action will NOT delete the Testbank(s) from your computer.")) {
        // Questions and other nodes beneath a testbank are not entries, so they are passed over
        // here.
        for (const auto& node : selection)
            if (const auto entry = node.as<MRemoteNode>()) removeLibraryEntry(*entry);
    }
}

/// The library's own copy is read-only, so the testbank is opened for writing while the dialog runs.
void VLibraryWindow::setUpTestbank() {
    // Kept by value, since the path is still needed after the entry has been released. The
    // command's rule guarantees that there is an entry.
    const MString path = getSelectedEntry()->getPath();
    releaseLibraryEntry(path);
    if (const auto document = openTestbankForReading(path, true); document && document->isWritable())
        runCommand<CTestbankSetup>(document->findBook(), nullptr);
    else
        report_error_alert("The testbank \"%s\" cannot be changed.", getFileName(path));
    // Reached after success and failure alike, because the entry was released in both cases. The
    // document's scope ended with the if statement, so this function no longer holds it open.
    refreshLibraryForTestbank(path);
}

void VLibraryWindow::toggleQuestionText() {
    showsQuestionText_ = !showsQuestionText_;
    testbanks_.setShowsQuestionText(showsQuestionText_);
}

// Taking questions

void VLibraryWindow::addItems(int count) {
    // Without a test in the document pane nothing is transferred, and only the menus are brought
    // up to date.
    if (VExamWin* test = testWindow()) test->run<CTransferCommand>(*this, *test, count);
    updateMenus();
}

void VLibraryWindow::addMultipleItems() {
    int count = 1;
    DModalDialog dialog{"DAddMultipleDialog", "CAddMultiple"};
    // Ties the field to count, which starts at 1. The number is used only if the dialog is
    // confirmed.
    dialog.map("CSTEdNumToTransfer", count);
    dialog.field("CSTEdNumToTransfer").selectAll();
    if (dialog.run()) addItems(count);
}

void VLibraryWindow::startWizard() {
    auto entry = getSelectedEntry();
    if (!entry)
        return kit::inform("Please choose 1 testbank in the Testbank Library pane to use with the Test Wizard.");
    auto root = entry->getRemoteNode();
    if (!root) return report_error_alert("The testbank \"%s\" could not be opened.", getFileName(entry->getPath()));
    if (!confirmAlert("OK to use the testbank \"%s\" to generate the test?", root->getLabel())) {
        // Declining the selected testbank leads to the chooser, whose answer is not confirmed
        // again. The root is then fetched anew, because it belonged to the declined entry.
        entry = chooseWizardTestbank(*entry, [this] { addTestbank(); });
        if (!entry) return;
        root = entry->getRemoteNode();
        if (!root) return report_error_alert("The testbank \"%s\" could not be opened.", getFileName(entry->getPath()));
    }
    runCommand<CTestWiz>(root);
}

bool COpenLibrary::doIt() {
    // The document must be open before the window is made, as its constructor shows the library
    // document. Without a host the command ends there, with no pane.
    openLibraryDocument();
    if (!host_) return true;
    auto& pane = makeWindow<VLibraryWindow>();
    if (host_->dockWindow(pane, VMainWin::Pane::Library)) pane.showBrokenLinks();
    return true;
}

void registerLibraryCommands() {
    CommandTable::add(TestWizard, [](VAppWindow&) {
        auto* library = findWindow<VLibraryWindow>();
        if (!library) return;
        // The pane is brought into view first, since startWizard may ask the teacher to choose a
        // testbank in it.
        VMainWin::instance()->showLibrary(true);
        library->startWizard();
    });
}

} // namespace quillet
