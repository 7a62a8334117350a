/*
 * Runs the window in which testbanks are searched and the found questions are browsed, checked
 * off, previewed and saved. Edits stay in the controls and in two path lists until storeCriteria
 * writes them into the criteria record. The search reads that record and fills the picking list's
 * outline, and rebuildResults turns the outline into list rows. Whatever changes the outline ends
 * in resultsChanged, which marks the document modified and rebuilds the rows. The selection then
 * decides the preview and which controls are enabled. Check marks belong to the window alone and
 * are dropped with each new set of results.
 */
#include "library/search/VSearchArchiveWin.h"

#include "commands/order/Regeneration.h"
#include "library/search/SearchCommands.h"
#include "library/search/SearchCriteriaControls.h"
#include "model/documents/MSearchDocument.h"
#include "model/question/MQuestion.h"
#include "model/search/MPickingList.h"
#include "model/search/MSearchOptions.h"
#include "platform/gfx/Port.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/Canvas.h"
#include "platform/kit/Choosers.h"
#include "platform/kit/ComboBox.h"
#include "platform/kit/Controls.h"
#include "platform/kit/EventLoop.h"
#include "platform/kit/Menu.h"
#include "platform/kit/Panel.h"
#include "platform/kit/TextField.h"
#include "render/context/DocumentContexts.h"
#include "render/devices/DrawingTerms.h"
#include "render/devices/ScreenDevice.h"
#include "render/items/AbstractItem.h"
#include "util/Paths.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"
#include "windows/VPrintableWindow.h"

#include <algorithm>
#include <optional>

namespace quillet {
namespace {

using enum Cmd;

/// The search window's own numbers for New Search and Open Search.
constexpr int kNewSearchHere = 100;
constexpr int kOpenSearchHere = 106;
// The sort box's id for listing checked questions first. With this choice rebuildResults makes two
// passes over the groups, with any other choice one.
constexpr int kCheckedFirstOrder = 2;
// layOutPreview takes this off both sides of the text width and adds it above and below the
// height. drawPreview must place the page by the same amount.
constexpr int kPreviewMargin = kRenderResolution / 16;
/// Every tenth group lets the busy cursor turn, so that a long list shows activity.
constexpr int kGroupsPerCursorFrame = 10;

constexpr std::u16string_view kRowFamily = u"Arial";
constexpr double kRowSize = 10;

// Tells question rows from group rows. Checking, previewing, deleting and drawing all depend on
// this test.
bool isResult(const MNode& node) {
    return node.holdsContent();
}

} // namespace

/// A list of testbank files or folders with its list box.
struct VSearchArchiveWin::PathList {
    // Row n of the box shows paths[n - 1], as rows count from 1. refillPathList restores this
    // match after each change to the paths.
    kit::ListBox& list;
    std::vector<MString> paths;
};

/// The question of the first selected result, laid out as it prints, on one page as tall as it needs.
struct VSearchArchiveWin::Preview {
    explicit Preview(MPickingList& list) : context(list) {}

    // Declared before the item so that it is destroyed after it, since the item is built with this
    // context.
    ProblemSetContext context;
    std::unique_ptr<AbstractItem> item;
    // The measured height of the question without the margins.
    int height = 0;
};

// Wires the widgets to the methods below. Handlers set with "after" follow the standard handling
// of a message, while those set with "instead" replace it and must pass on what they don't use.
VSearchArchiveWin::VSearchArchiveWin()
    : VDocumentWindow("VSearchArchiveWin", "CSrchArc"), lastLocation_(getTestbanksFolderPath(kFirstLocation)),
      files_(std::make_unique<PathList>(PathList{listBox("CLBoxFiles"), {}})),
      folders_(std::make_unique<PathList>(PathList{listBox("CLBoxFolder"), {}})), results_(listBox("OutlineList")) {
    button("CPButSearch").onClick([this] { doSearchBut(); });
    button("CPButSave").onClick([this] { doSaveBut(); });
    button("CPButRevert").onClick([this] { doRevertBut(); });
    button("CPButAddFile").onClick([this] { addFile(); });
    button("CPButAddFolder").onClick([this] { addFolder(); });
    button("CPButRmFile").onClick([this] { removeSelectedPath(*files_); });
    button("CPButRmFolder").onClick([this] { removeSelectedPath(*folders_); });
    button("CIButCheck").onClick([this] { toggleCheckMarks(); });
    button("CPButRegen").onClick([this] { doCommand(Regenerate); });
    for (const char* box : {"CCButFiles", "CCButFolders"}) checkBox(box).onClick([this] { refreshTestbankPage(); });
    for (PathList* paths : {files_.get(), folders_.get()}) paths->list.onSelect([this] { refreshTestbankPage(); });

    notebook("CNBookSearch").after(kit::Msg::PageChanged, [this] { refreshControls(); });
    notebook("CNBookAttributes").after(kit::Msg::PageChanged, [this] { refreshCriteriaPage(); });
    for (const char* box :
         {"CCBoxVariation", "CCBoxQType", "CCBoxDiff", "CCBoxContent", "CCBoxDateCreated", "CCBoxDateMod"})
        comboBox(box).after(kit::Msg::ItemSelected, [this] { refreshCriteriaPage(); });
    comboBox("CCBoxSortBy").onChange([this] {
        if (!showingResults_) rebuildResults();
    });

    kit::ListBox& list = results_.list();
    list.setIndent(12);
    list.onSelect([this] { resultSelectionChanged(); });
    list.onDrawCell(
        [this](gfx::Port& port, kit::Cell cell, const gfx::Rect& rect) { drawResultRow(port, cell, rect); });
    // Backspace and Delete go through doCommand rather than straight to the deletion, so that
    // controls and menus are refreshed afterwards. Other keys must be passed on, or the list would
    // lose its own key handling.
    list.instead(kit::Msg::KeyDown, [this](kit::Message& message) {
        const bool removes = message.key == kit::Key::Backspace || message.key == kit::Key::Delete;
        removes ? void(doCommand(Delete)) : message.passOn();
    });
    // A drag starts only on a row that is already selected, so what is dragged is the selection.
    list.instead(kit::Msg::DragStart, [&list](kit::Message& message) {
        if (list.isRowSelected(list.cellAt(message.point).row)) list.startDrag(kNodeDrag);
    });

    auto& panel = get<kit::ScrollPanel>("CSPanlCurQuest");
    // A new panel size changes the text width, so the question has to be measured again.
    panel.after(kit::Msg::Layout, [this] { layOutPreview(); });
    panel.onDraw([this](gfx::Port& port, const gfx::Rect& area) { drawPreview(port, area); });
}

// Defined here because the unique pointers can delete PathList and Preview only where these types
// are complete.
VSearchArchiveWin::~VSearchArchiveWin() = default;

// The document

void VSearchArchiveWin::loadDocument(MRefPtr<MSearchDocument> document) {
    // The preview's context is bound to the picking list of the document shown before, and the
    // check marks refer to its nodes, so both go before the new document is set.
    preview_.reset();
    previewed_ = nullptr;
    checked_ = {};
    savedCriteria_ = nullptr;
    criteria_ = document->getSearchOptions();
    setDocument(document);
    // The controls are loaded first because rebuildResults reads the sort box. They are loaded
    // again after the location check, which may have moved files or folders in the criteria.
    loadCriteria();
    updateTitle();
    rebuildResults();
    if (const auto list = getPickingList()) checkLocations(*criteria_, *list, lastLocation_);
    loadCriteria();
    // A search that already holds questions opens on its results, an empty one on the choice of
    // testbanks.
    showPage(getPickingList() && getPickingList()->getTopNode()->questionCount() > 0 ? Page::Results : Page::Testbanks);
    refreshControls();
}

MRefPtr<MSearchDocument> VSearchArchiveWin::getSearchDocument() const {
    return getDocument().as<MSearchDocument>();
}

// The live record, not a copy. Edits in the controls are missing from it until storeCriteria has
// run.
MRefPtr<MSearchOptions> VSearchArchiveWin::getCriteria() const {
    return criteria_;
}

// Null without a search document, so a caller has to test it or be reached only after such a test.
MRefPtr<MPickingList> VSearchArchiveWin::getPickingList() const {
    const auto document = getSearchDocument();
    return document ? document->getPickingList() : nullptr;
}

void VSearchArchiveWin::updateTitle() {
    const auto document = getSearchDocument();
    setTitle(document ? document->getFileName() : MString{u"Search Archive: Default"});
}

void VSearchArchiveWin::showPage(Page page) {
    // The values of Page must match the page numbers of the notebook.
    notebook("CNBookSearch").selectPage(static_cast<int>(page));
    refreshControls();
}

// Overwrites the controls and both path lists, so edits not yet stored are lost. Row 1 is asked
// for in each list, which refillPathList ignores when the list is empty.
void VSearchArchiveWin::loadCriteria() {
    if (!criteria_) return;
    SearchPlaces places = loadCriteriaControls(*this, *criteria_);
    files_->paths = std::move(places.files);
    folders_->paths = std::move(places.folders);
    refillPathList(*files_, 1);
    refillPathList(*folders_, 1);
    field("CSTEdMatches").setText(MString{getPickingList() ? getPickingList()->getTopNode()->questionCount() : 0});
}

// Has to run before anything that reads the criteria on the user's behalf, such as a search or a
// save.
void VSearchArchiveWin::storeCriteria() {
    if (criteria_) storeCriteriaControls(*this, {files_->paths, folders_->paths}, *criteria_);
}

// The testbank page

void VSearchArchiveWin::addFile() {
    const auto chosen = kit::chooseFileToOpen({.prompt = "Select a file to add to the list.",
                                               .start = toSystemPath(lastLocation_),
                                               .filters = {{"Quillet Testbank File (*.BOK)", "*.BOK"}}});
    if (chosen) addPath(*files_, MString::fromUtf8(*chosen));
}

void VSearchArchiveWin::addFolder() {
    // A folder chooser that started at a file would offer the file's name as the folder to choose.
    const bool atFile = !getExtension(lastLocation_).isEmpty();
    const MString start = atFile ? getFolderPath(lastLocation_) : lastLocation_;
    const auto chosen = kit::chooseFolder("Select a directory to add to the list.", toSystemPath(start));
    if (chosen) addPath(*folders_, MString::fromUtf8(*chosen));
}

/// At the selected row, or after the last when none is selected; a path that is listed already is not listed twice.
void VSearchArchiveWin::addPath(PathList& paths, const MString& path) {
    // The next chooser starts in the folder that contains this path, even when the path was listed
    // already. After adding a folder, that is its parent, where its neighbours are.
    lastLocation_ = getFolderPath(path);
    const int selected = paths.list.selectedRow();
    // With row 2 of three selected, the new path goes in at index 1 and becomes row 2, while the
    // old row 2 moves to row 3. Selecting the same row number again therefore selects the new
    // path.
    if (std::ranges::find(paths.paths, path) == paths.paths.end())
        paths.paths.insert(selected > 0 ? paths.paths.begin() + (selected - 1) : paths.paths.end(), path);
    refillPathList(paths, selected > 0 ? selected : static_cast<int>(paths.paths.size()));
}

void VSearchArchiveWin::removeSelectedPath(PathList& paths) {
    const int row = paths.list.selectedRow();
    if (paths.paths.empty() || row < 1 || row > static_cast<int>(paths.paths.size())) return kit::beep();
    paths.paths.erase(paths.paths.begin() + (row - 1));
    // Selects the path that moved up into the gap. Removing row 3 of three gives min(3, 2) = 2,
    // the new last row; removing the only path gives 0, which selects nothing.
    refillPathList(paths, std::min(row, static_cast<int>(paths.paths.size())));
}

// Rebuilds the box from the paths. A row outside 1 to the row count leaves nothing selected, and
// the refresh at the end brings the buttons into line in either case.
void VSearchArchiveWin::refillPathList(PathList& paths, int selectedRow) {
    paths.list.clear();
    for (const MString& path : paths.paths) paths.list.addRow(path);
    if (selectedRow >= 1 && selectedRow <= paths.list.rowCount()) paths.list.selectRow(selectedRow);
    refreshTestbankPage();
}

void VSearchArchiveWin::refreshTestbankPage() {
    enableWidgets({"CDlogPanelFiles"}, checkBox("CCButFiles").isChecked());
    enableWidgets({"CDlogPanelFolder"}, checkBox("CCButFolders").isChecked());
    enableWidgets({"CPButRmFile"}, files_->list.selectedRow() > 0);
    enableWidgets({"CPButRmFolder"}, folders_->list.selectedRow() > 0);
    // One path in either list is enough to enable the search.
    enableWidgets({"CPButSearch"}, !files_->paths.empty() || !folders_->paths.empty());
}

void VSearchArchiveWin::refreshCriteriaPage() {
    refreshCriteriaControls(*this);
}

// Searching

void VSearchArchiveWin::doSearchBut() {
    if (!criteria_) return;
    // Keeps the criteria as they were before this click, for doRevertBut. It must be a copy taken
    // before storeCriteria, which overwrites the record in place.
    savedCriteria_ = dbNew<MSearchOptions>();
    savedCriteria_->assign(*criteria_);
    storeCriteria();
    showPage(Page::Results);
    runAndShow(false);
    refreshControls();
}

// Goes back one step only: the kept criteria are dropped once used, so a second call does nothing
// until another search has run. The controls are reloaded before the search is repeated, so they
// show what it looked for.
void VSearchArchiveWin::doRevertBut() {
    if (!savedCriteria_ || !criteria_) return;
    criteria_->assign(*savedCriteria_);
    savedCriteria_ = nullptr;
    loadCriteria();
    runAndShow(false);
    showPage(Page::Results);
    updateMenus();
}

void VSearchArchiveWin::runAndShow(bool unlimited) {
    const auto list = getPickingList();
    if (!list) return;
    kit::spinBusyCursor();
    // No value means that the user declined the indexing. The earlier results and their check
    // marks then stay as they are.
    const std::optional<SearchResults> results = runTestbankSearch(*criteria_, *list, unlimited);
    if (results) showResults(*results);
    // The location check may have moved a file or folder.
    SearchPlaces places{criteria_->getFileList(), criteria_->getFolderList()};
    // The lists are refilled only when a path differs, because refilling moves the selection to
    // the first row.
    if (places.files != files_->paths || places.folders != folders_->paths) {
        files_->paths = std::move(places.files);
        folders_->paths = std::move(places.folders);
        refillPathList(*files_, 1);
        refillPathList(*folders_, 1);
    }
}

// Needs a picking list, which both callers test for. The flag keeps modelChanged and the sort box
// from rebuilding rows while the outline is being replaced; one resultsChanged after it is lowered
// does that work once. Rows, preview and check marks are dropped first because they refer to the
// old nodes.
void VSearchArchiveWin::showResults(const SearchResults& results) {
    const auto list = getPickingList();
    showingResults_ = true;
    results_->clear();
    showPreview(nullptr);
    checked_ = {};
    showSearchResults(*list, results);
    showingResults_ = false;
    resultsChanged();
}

// True only when new results are shown. A cancelled prompt or a question that can't be found
// leaves the current results in place.
bool VSearchArchiveWin::findRelated() {
    const auto list = getPickingList();
    if (!list || !criteria_) return false;
    const auto id = askRelatedQuestionID();
    if (!id) return false;
    // The related search covers the testbanks now shown in the controls, so these are stored
    // first. The criteria kept for reverting are not touched.
    storeCriteria();
    kit::spinBusyCursor();
    const auto results = findRelatedQuestions(*criteria_, *list, *id);
    if (!results) return false;
    showResults(*results);
    showPage(Page::Results);
    return true;
}

// The results page

void VSearchArchiveWin::resultsChanged() {
    // The modified mark makes confirmClose ask before the results are lost.
    markModified();
    if (const auto list = getPickingList()) list->touchModificationDate();
    rebuildResults();
}

// Refills the rows from the outline and keeps the selection, which must be read before the box is
// cleared. The nodes are selected again by looking up their new rows.
void VSearchArchiveWin::rebuildResults() {
    const auto list = getPickingList();
    const NodeList selected = getSelectedNodes();
    kit::ListBox& box = results_.list();
    box.clear();
    if (!list) return showPreview(nullptr);

    const bool checkedFirst = comboBox("CCBoxSortBy").selectedId() == kit::Id{kCheckedFirstOrder};
    const MRefArray<MNode> groups = list->getTopNode()->getChildren();
    // Without a value the pass takes every question, with true the checked ones and with false the
    // others. A group of three questions with one checked thus appears twice when checked ones
    // come first: once with one question and once with two.
    const auto addGroups = [&](std::optional<bool> checkedPass) {
        int groupNumber = 0;
        for (const auto& group : groups) {
            const MRefArray<MNode> children = group->getChildren();
            const auto belongs = [&](const MRefPtr<MNode>& node) {
                return !checkedPass || checked_.contains(node) == *checkedPass;
            };
            // Leaves out a group with nothing to show in this pass, so no heading stands without
            // questions.
            if (std::ranges::none_of(children, belongs)) continue;
            ++groupNumber;
            const bool turnsCursor = groupNumber % kGroupsPerCursorFrame == 0;
            const int groupRow = results_.appendRow(group, group->getName());
            box.setRowBranch(groupRow, kit::RowTable::Branch::Expanded);
            for (const auto& child : children) {
                if (!belongs(child)) continue;
                const int row = box.insertRows(box.rowCount() + 1, 1, 1);
                results_.setRowObject(row, child);
                box.setCellText({row, 1}, child->getIDLabel());
                if (turnsCursor) kit::spinBusyCursor();
            }
        }
    };
    if (checkedFirst) {
        addGroups(true);
        addGroups(false);
    } else {
        addGroups(std::nullopt);
    }
    for (const auto& node : selected) box.setRowSelected(results_.findRow(node));
    // Counted in the outline and not in the rows, so a group listed twice doesn't change the
    // number.
    field("CSTEdMatches").setText(MString{list->getTopNode()->questionCount()});
    const NodeList now = getSelectedNodes();
    showPreview(now.isEmpty() ? nullptr : now.first());
    refreshResultsPage();
}

// Group rows are extended to their questions before the selection is read. When the first selected
// node is a group, the preview is empty, as showPreview accepts questions only.
void VSearchArchiveWin::resultSelectionChanged() {
    selectGroupResults();
    const NodeList selected = getSelectedNodes();
    showPreview(selected.isEmpty() ? nullptr : selected.first());
    refreshControls();
    updateMenus();
}

/// A selected group row takes its results with it, up to the next row that holds no question.
void VSearchArchiveWin::selectGroupResults() {
    kit::ListBox& box = results_.list();
    for (const int row : box.selectedRows()) {
        const auto node = results_.getRowObject(row);
        if (!node || isResult(*node)) continue;
        // With a group in row 1, its questions in rows 2 to 4 and the next group in row 5, rows 2
        // to 4 are selected and the loop stops at 5.
        for (int next = row + 1; next <= box.rowCount(); ++next) {
            const auto child = results_.getRowObject(next);
            if (!child || !isResult(*child)) break;
            if (!box.isRowSelected(next)) box.setRowSelected(next);
        }
    }
}

void VSearchArchiveWin::toggleCheckMarks() {
    // Each question is switched by itself, so a mixed selection swaps its marks instead of
    // becoming all checked.
    for (const auto& node : getSelectedNodes()) {
        if (!isResult(*node)) continue;
        if (checked_.contains(node))
            checked_.remove(node);
        else
            checked_.add(node);
    }
    // With checked questions first, a changed mark moves the question to the other pass, so the
    // rows must be rebuilt. In the other orders only the marks need drawing again.
    if (comboBox("CCBoxSortBy").selectedId() == kit::Id{kCheckedFirstOrder})
        rebuildResults();
    else
        results_->invalidate();
}

void VSearchArchiveWin::deleteSelectedResults() {
    const auto list = getPickingList();
    const NodeList selected = getSelectedNodes();
    if (!list || selected.isEmpty()) return kit::beep();
    const auto document = list->getDocument();
    // The preview and the rows let go of the nodes before these are deleted from the document.
    showPreview(nullptr);
    results_->clear();
    for (const auto& node : selected) {
        // Selected group nodes are passed over here; a group goes in the loop below, and only when
        // it has no questions left. A node without a parent is no longer in the outline.
        if (!isResult(*node) || !node->getParent()) continue;
        checked_.remove(node);
        document->deleteNodeTree(*node);
    }
    const MRefArray<MNode> groups = list->getTopNode()->getChildren();
    // Runs from the last group to the first, so that deleting one doesn't shift the indexes still
    // to be visited.
    for (int index = groups.count() - 1; index >= 0; --index)
        if (const auto group = groups.at(index); group->getChildCount() == 0) document->deleteNodeTree(*group);
    resultsChanged();
}

void VSearchArchiveWin::drawResultRow(gfx::Port& port, kit::Cell cell, const gfx::Rect& rect) const {
    const auto node = results_.getRowObject(cell.row);
    if (!node) return;
    const bool result = isResult(*node);
    gfx::Rect room = rect.inset(3, 0);
    if (result && checked_.contains(node)) {
        const kit::Icon check{"CorrectAnswerMark"};
        const gfx::Size size{14, 14};
        check.draw(port, gfx::Rect::at({room.left, room.top + (room.height() - size.height) / 2}, size));
    }
    // Room for the 14 wide mark and a gap of 4, kept for unchecked questions too, so that labels
    // line up and don't jump when a mark is switched. Group names start at the left edge.
    if (result) room.left += 18;
    port.setFont(gfx::Font{kRowFamily, kRowSize, result ? gfx::kPlain : gfx::kBold});
    const gfx::FontMetrics metrics = port.font().metrics();
    // Centres the text by its ascent and descent. In a row 20 high with ascent 10 and descent 2
    // the baseline is at (20 + 10 - 2) / 2 = 14, so the text reaches from 4 to 16.
    const int baseline = room.top + (room.height() + metrics.ascent - metrics.descent) / 2;
    port.drawText({room.left, baseline}, result ? node->getIDLabel().view() : node->getName().view());
}

void VSearchArchiveWin::refreshResultsPage() {
    const NodeList selected = getSelectedNodes();
    enableWidgets({"CIButCheck"}, !selected.isEmpty());
    enableWidgets({"CPButRegen"}, selectionHasVariants());
}

// Judges the first selected node only. A group, a node without a question or a question with fewer
// than two variants gives false.
bool VSearchArchiveWin::selectionHasVariants() const {
    const auto first = getFirstSelected();
    if (!first || !isResult(*first)) return false;
    const auto question = first->getQuestion();
    return question && question->getVariantCount() >= 2;
}

void VSearchArchiveWin::regenerateSelected() {
    if (!selectionHasVariants()) return;
    // The question is the copy fetched from its testbank, which keeps its own values.
    run<CRegenerateVariables>(*this, NodeList{getFirstSelected()});
    // Showing the same node again discards its laid-out item, which was built before the values
    // changed.
    showPreview(getFirstSelected());
}

// The preview

void VSearchArchiveWin::showPreview(MRefPtr<MNode> node) {
    // Null or a group empties the preview. The item is always dropped so that layOutPreview builds
    // a new one, while the Preview and its context are kept for the next question.
    previewed_ = node && isResult(*node) ? node : nullptr;
    if (preview_) preview_->item.reset();
    layOutPreview();
}

// Builds the item when there is none and measures it at the current width. When only the panel
// size has changed, the existing item is kept and just measured again. The width is at least 1,
// even in a panel narrower than its two margins.
void VSearchArchiveWin::layOutPreview() {
    auto& panel = get<kit::ScrollPanel>("CSPanlCurQuest");
    const int width = std::max(panel.viewSize().width - 2 * kPreviewMargin, 1);
    int height = 0;
    if (previewed_) {
        const auto list = getPickingList();
        if (!preview_ && list) preview_ = std::make_unique<Preview>(*list);
        if (preview_ && !preview_->item)
            preview_->item = createQuestionItem(*previewed_, preview_->context, DisplayCode::Printed);
        if (preview_ && preview_->item) {
            ScreenDevice device;
            preview_->height = preview_->item->measureHeight(width, device);
            height = preview_->height + 2 * kPreviewMargin;
        }
    }
    // Never lower than the visible area, so a short question or an empty preview fills the panel.
    panel.setContentSize({panel.viewSize().width, std::max(height, panel.viewSize().height)});
    panel.invalidate();
}

void VSearchArchiveWin::drawPreview(gfx::Port& port, const gfx::Rect& area) const {
    if (!previewed_ || !preview_ || !preview_->item) return;
    const auto& panel = get<kit::ScrollPanel>("CSPanlCurQuest");
    // The width between the margins is the one used for measuring, because layOutPreview set the
    // content width to the view width. A different width here would break lines elsewhere and make
    // the stored height wrong.
    const gfx::Rect page{kPreviewMargin, kPreviewMargin, panel.contentSize().width - kPreviewMargin,
                         kPreviewMargin + preview_->height};
    if (!page.intersects(area)) return;
    ScreenDevice device{port, page};
    preview_->item->draw(device);
}

// The selection

NodeList VSearchArchiveWin::getSelectedNodes() const {
    // Groups are included, so callers that want questions only must filter with isResult. Rows
    // without a node are skipped.
    NodeList nodes;
    for (const int row : results_->selectedRows())
        if (auto node = results_.getRowObject(row)) nodes.add(std::move(node));
    return nodes;
}

// Replaces the selection. Without a node to show, the list is not scrolled.
void VSearchArchiveWin::selectNodes(const NodeList& nodes, MRefPtr<MNode> shown) {
    results_->deselectAll();
    for (const auto& node : nodes) results_->setRowSelected(results_.findRow(node));
    if (shown) results_->showCell({results_.findRow(shown)});
}

void VSearchArchiveWin::modelChanged(const ModelChanges& changes) {
    // Only inserted or deleted nodes matter to the rows. During showResults they are ignored, as
    // that method calls resultsChanged itself when the outline is complete.
    if (!changes.insertedOrDeleted.isEmpty() && !showingResults_) resultsChanged();
}

// Commands

void VSearchArchiveWin::doSaveBut() {
    // The document must hold the current criteria before it is written. An untitled search goes
    // straight to the choice of a place; any other is saved where it is, and asks for a place only
    // when that fails and its folder no longer exists.
    storeCriteria();
    const auto document = getSearchDocument();
    if (!document) return;
    // A search has no Save As of its own: where its folder is gone, the teacher chooses another place for it.
    if (isUntitledSearch(*document) || (!run<CSaveSearch>(*this) && !document->userFolderExists()))
        run<CSearchSaveAs>(*this);
    updateMenus();
}

bool VSearchArchiveWin::doCommand(kit::Id command) {
    switch (command.value) {
    case kNewSearchHere: runCommand<CNewSearch>(); break;
    case kOpenSearchHere: runCommand<COpenSearch>(*this); break;
    case static_cast<int>(Save): doSaveBut(); break;
    case static_cast<int>(Delete): deleteSelectedResults(); break;
    case static_cast<int>(RevertSearch): doRevertBut(); break;
    case static_cast<int>(FindRelated): findRelated(); break;
    case static_cast<int>(Regenerate): regenerateSelected(); break;
    // Returns at once, so that the refresh below doesn't run on a window that may have closed.
    case static_cast<int>(Close): requestClose(); return true;
    default: return VDocumentWindow::doCommand(command);
    }
    // A command may have ended with this window closed, and then there are no controls or menus to
    // refresh.
    if (getStatus() == Status::Open) {
        refreshControls();
        updateMenus();
    }
    return true;
}

void VSearchArchiveWin::enableCommands() {
    // The base class goes first, so that the settings below have the last word for this window's
    // commands.
    VDocumentWindow::enableCommands();
    for (const int command : {kNewSearchHere, kOpenSearchHere}) enableMenuItem(command, true);
    for (const Cmd command : {Close, Save, FindRelated}) enableMenuItem(command, true);
    enableMenuItem(Delete, !getSelectedNodes().isEmpty());
    enableMenuItem(RevertSearch, canRevert());
    enableMenuItem(Regenerate, selectionHasVariants());
}

void VSearchArchiveWin::pruneMenus() {
    VDocumentWindow::pruneMenus();
    // Comes after the base class's pruning, so that Open Search is shown whatever that step did to
    // it.
    window().menuBar()->setShown(kOpenSearchHere, true);
}

// Refreshes all three pages, whichever is in front, so that switching pages finds them up to date.
void VSearchArchiveWin::refreshControls() {
    enableWidgets({"CPButSave"}, true);
    enableWidgets({"CPButRevert"}, canRevert());
    refreshTestbankPage();
    refreshCriteriaPage();
    refreshResultsPage();
}

// Closing

bool VSearchArchiveWin::confirmClose() {
    if (!criteria_) return true;
    // The controls are written into a copy, so comparing changes nothing and answering no leaves
    // the criteria as they were. Starting from a copy also means that only edits made in the
    // controls can count as a difference.
    const auto shown = dbNew<MSearchOptions>();
    shown->assign(*criteria_);
    storeCriteriaControls(*this, {files_->paths, folders_->paths}, *shown);
    if (shown->equals(*criteria_) && !isModified()) return true;
    return kit::askYesNo("Are you sure you want to close without saving search criteria or results?");
}

void VSearchArchiveWin::onClosed() {
    // Rows, preview, marks and criteria are released before the base class finishes closing, so
    // the window keeps no hold on the document's nodes.
    results_->clear();
    preview_.reset();
    previewed_ = nullptr;
    checked_ = {};
    criteria_ = nullptr;
    savedCriteria_ = nullptr;
    VDocumentWindow::onClosed();
}

} // namespace quillet
