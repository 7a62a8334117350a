/*
 * Shows library nodes in a hierarchical list box and keeps its rows in step with the library.
 * update fetches the top nodes and matchRows changes only the rows that differ, so that the others
 * stay in place. Each row is measured and drawn through a RowItem made on the spot, and
 * measureVisibleRows gives true heights only to rows in view. Rows and child positions count from
 * 1. The kind of outline and showsQuestionText_ decide which rows pass the filter and how they
 * look.
 */
#include "library/LibraryOutline.h"

#include "model/library/Library.h"
#include "model/library/MRemoteNode.h"
#include "model/search/MQuestionNodeFilter.h"
#include "model/sets/MProblemSet.h"
#include "model/text/ParagraphFormat.h"
#include "platform/gfx/Port.h"
#include "platform/kit/Alerts.h"
#include "render/context/DocumentContexts.h"
#include "render/devices/ScreenDevice.h"
#include "render/items/AbstractItem.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr int kPadding = 3;
constexpr int kIndent = 10;
constexpr gfx::Color kPaleYellow = gfx::Color::fromRgb(0xFFFFCC);

bool isEntry(const MNode& node) {
    return node.getClassID() == ModelClass::RemoteNode;
}

/// Whether there is something in the node that the current search, if any, has found.
bool isIncluded(const MNode& node) {
    // An entry is judged without looking at the search: it must be unlocked and have children.
    // Content is asked of the filter, and with no filter all of it counts. Any other node is
    // included as soon as one node beneath it is.
    if (isEntry(node)) return !isTestbankLocked(node) && node.getChildCount() > 0;
    if (node.holdsContent()) {
        const auto filter = getNodeFilter(&node);
        return !filter || filter->containsNode(node);
    }
    for (int position = 1; position <= node.getChildCount(); ++position)
        if (const auto child = node.getChild(position); child && isIncluded(*child)) return true;
    return false;
}

/// Shows a node with the options of the testbank that it comes from.
class LibraryContext final : public ProblemSetContext {
public:
    LibraryContext(MProblemSet& problemSet, unsigned iconFlags)
        : ProblemSetContext(problemSet), iconFlags_(iconFlags) {}

    MFont getLevelStyle(const MNode& node, int depth) const override {
        MFont style = ProblemSetContext::getLevelStyle(node, depth);
        if (!getProblemSet().isBook()) style.setStyle(TextStyle::Bold);
        return style;
    }
    MString getNumberText(const MNode& node) const override { return getLocationText(node).trimmed(); }
    MString getPartCodes(const MNode* node) const override {
        return ProblemSetContext::getPartCodes(node) + PartCode::EvaluatedMarks;
    }
    bool showEmptyAnswers() const override { return false; }
    /// The list sets its rows in by itself.
    int getIndentLevel(const MNode&) const override { return 0; }
    unsigned getIconFlags() const override { return iconFlags_; }

private:
    unsigned iconFlags_;
};

} // namespace

/// What measures and draws one row. `item` is null when there is nothing to show.
struct LibraryOutline::RowItem {
    // Leaves both members empty when the row has no node or the node has no problem set, so
    // callers must test `item` before using it.
    RowItem(const LibraryOutline& outline, int row) {
        const auto node = outline.getRowObject(row);
        const auto problemSet = node ? node->getProblemSet() : nullptr;
        if (!problemSet) return;
        const bool isTemplate = outline.kind_ == Kind::Resources;
        // Resource outlines show the text of content nodes at all times, the other kind only while
        // showsQuestionText_ is set.
        const bool withText = node->holdsContent() && (isTemplate || outline.showsQuestionText_);
        // The context has to exist before the item, which is created with a reference to it.
        // Arrows and badge are asked for only where a question's text is shown outside a resource
        // outline.
        context.emplace(*problemSet, withText && !isTemplate ? IconFlag::Arrows | IconFlag::BimodalBadge : 0);
        const ItemFlags shown = withText ? DisplayCode::OutlineText : DisplayCode::Plain;
        item = createQuestionItem(*node, *context, isIncluded(*node) ? shown : DisplayCode::OutlineDimmed);
    }

    // Declared ahead of `item` because members are destroyed in reverse order: the context then
    // outlives the item made with it.
    std::optional<LibraryContext> context;
    std::unique_ptr<AbstractItem> item;
};

// A locked testbank reports no children, so the list has nothing to open beneath it.
LibraryOutline::LibraryOutline(kit::ListBox& list, Kind kind, std::function<MRefArray<MNode>()> topNodes)
    : VHierListBox(list,
                   {.childCount = [](const auto& node) { return isTestbankLocked(*node) ? 0 : node->getChildCount(); },
                    .child = [](const auto& node, int position) { return node->getChild(position); }}),
      kind_(kind), topNodes_(std::move(topNodes)) {
    // Content that the search has not found is hidden only while question text is shown. Otherwise
    // its row stays, and RowItem draws it dimmed.
    setRowFilter([this](const MRefPtr<MNode>& node) {
        return node && (!showsQuestionText_ || !node->holdsContent() || isIncluded(*node));
    });
    list.setIndent(kIndent);
    if (kind == Kind::Resources) list.setOddRowShade(kPaleYellow);
    list.onDrawCell([this](gfx::Port& port, kit::Cell cell, const gfx::Rect& rect) { drawRow(port, cell.row, rect); });
    // Names are brought up to date before the list handles the update, heights after it, when the
    // rows in view are settled.
    list.before(kit::Msg::Update, [this] { refreshEntries(); });
    for (const kit::Msg id : {kit::Msg::Scrolled, kit::Msg::Layout, kit::Msg::Update})
        list.after(id, [this] { measureVisibleRows(); });
}

// Following the library

void LibraryOutline::update() {
    matchRows(1, 0, topNodes_());
    list().scheduleUpdate();
    list().invalidate();
}

/// The library never reorders its nodes, so the rows that stay are in the right order already.
void LibraryOutline::matchRows(int row, int level, const MRefArray<MNode>& wanted) {
    // A row of another level, or the end of the list, closes the run of siblings. With rows A, B,
    // C and A, C wanted, B is deleted and C moves up to match. With A, X, C wanted and rows A, C,
    // the row C is kept and X is inserted before it.
    const auto isSibling = [&] { return row <= getRowCount() && getRowLevel(row) == level; };
    for (const MRefPtr<MNode>& node : wanted) {
        while (isSibling() && !wanted.contains(getRowObject(row))) deleteRow(row);
        if (!isSibling() || getRowObject(row) != node) insertRow(row, node, level);
        if (isTestbankLocked(*node)) contractRow(row);
        // Matching does not go down into a testbank's own nodes, and the entry's row is left to
        // refreshEntries.
        if (!isEntry(*node)) {
            if (isRowExpanded(row)) matchRows(row + 1, level + 1, node->getChildren());
            refreshRow(row);
        }
        // Steps over the row and everything open beneath it, to the next sibling.
        row += 1 + list().descendantCount(row);
    }
    while (isSibling()) deleteRow(row);
}

/// A testbank may have been edited, and renamed, since its row was made.
void LibraryOutline::refreshEntries() {
    // Jumping over descendants means that only rows of the top level are looked at.
    for (int row = 1; row <= getRowCount(); row += 1 + list().descendantCount(row)) {
        const auto entry = getRowObject(row).as<MRemoteNode>();
        if (!entry) continue;
        refreshRow(row);
        const auto root = isTestbankLocked(*entry) ? nullptr : entry->getRemoteNode();
        // The name is set only where it differs, so that an update with nothing new leaves the
        // entry untouched.
        if (root && root->getLabel() != entry->getName()) entry->setName(root->getLabel());
    }
}

void LibraryOutline::setShowsQuestionText(bool shows) {
    showsQuestionText_ = shows;
    refilter();
}

// Rows are filtered as they are expanded, so closing and opening a parent applies the filter anew.
// This can drop selected rows, which is why the selection is saved first and restored before
// update.
void LibraryOutline::refilter() {
    const NodeList selection = getSelectedNodes();
    // Goes from the bottom up, because closing and opening a row shifts only the rows below it,
    // which are already done.
    for (int row = getRowCount(); row >= 1; --row) {
        // Only parents with a single level beneath them are reopened, so that the expanded groups
        // above them keep their state.
        if (!isRowExpanded(row) || getRowObject(row)->getLevelsBelow() != 1) continue;
        contractRow(row);
        expandRow(row);
    }
    selectNodes(selection);
    update();
}

// Selecting and expanding

NodeList LibraryOutline::getSelectedNodes() const {
    NodeList nodes;
    for (MRefPtr<MNode>& node : getSelectedObjects()) nodes.add(std::move(node));
    return nodes;
}

void LibraryOutline::selectNodes(const NodeList& nodes) {
    list().deselectAll();
    for (const auto& node : nodes) list().setRowSelected(findRow(node));
    list().setFocusCell({findRow(nodes.last())});
}

void LibraryOutline::expandSelection() {
    // selectedLevel is the level of the selected row whose branch is being walked, or -1 outside
    // any. With a selected row at level 0, rows at level 1 and deeper are opened too, until the
    // next row at level 0 resets it. The row count is read on each pass, so rows that an expansion
    // has just added are visited as well.
    for (int row = 1, selectedLevel = -1; row <= getRowCount(); ++row) {
        if (getRowLevel(row) <= selectedLevel) selectedLevel = -1;
        if (selectedLevel < 0 && list().isRowSelected(row)) selectedLevel = getRowLevel(row);
        if (selectedLevel >= 0 && isRowContracted(row)) expandRow(row);
    }
    list().showCell(list().selectedCell());
}

void LibraryOutline::collapseAll() {
    // The count is read again on each pass, since closing a row takes those beneath it out of the
    // list.
    for (int row = 1; row <= getRowCount(); ++row) contractRow(row);
}

bool LibraryOutline::hasExpandedRow() const {
    for (int row = 1; row <= getRowCount(); ++row)
        if (isRowExpanded(row)) return true;
    return false;
}

bool LibraryOutline::hasCollapsedSelection() const {
    return std::ranges::any_of(list().selectedRows(), [this](int row) { return isRowContracted(row); });
}

bool LibraryOutline::isScrolledToEnd() const {
    // Also true when everything fits: a content height of 300 in a view of 400 compares 0 with
    // -100.
    return list().scrollPosition().y >= list().contentSize().height - list().viewSize().height;
}

void LibraryOutline::scrollToEnd() {
    // The rows that come into view take their true heights, which moves the end.
    for (int height = -1; height != list().contentSize().height;) {
        // No content has a height of -1, so there is at least one pass. If the content grows from
        // 900 to 960 on scrolling, a second pass goes to 960, and the loop ends once the height
        // stays the same.
        height = list().contentSize().height;
        list().scrollToY(height);
    }
}

void LibraryOutline::handleMessage(kit::Message& message) {
    const bool opens = message.id == kit::Msg::DoubleClick || message.id == kit::Msg::ExpandRequest;
    // The alert comes only for messages that would open the row. For a locked testbank the message
    // stops here; all others go on to the base class.
    if (!opens || !refuseLockedTestbank(getRowObject(message.cell.row).get())) VHierListBox::handleMessage(message);
}

// Drawing

void LibraryOutline::measureVisibleRows() {
    const gfx::Rect view = list().visibleRect();
    ScreenDevice device;
    // The top of each row is asked for again on every pass, because setting a height moves the
    // rows below and changes which are still in view.
    for (int row = std::max(list().cellAt({0, view.top}).row, 1);
         row <= getRowCount() && list().rowRect(row).top < view.bottom; ++row)
        if (const RowItem shown{*this, row}; shown.item) {
            // The width must agree with the one that drawRow leaves, or lines would wrap
            // differently than measured. Padding goes above and below, so an item 14 high gets a
            // row of 20.
            const int width = list().contentRect({row}).width() - kPadding;
            list().setRowHeight(row, shown.item->measureHeight(width, device) + 2 * kPadding);
        }
}

void LibraryOutline::drawRow(gfx::Port& port, int row, const gfx::Rect& rect) const {
    const RowItem shown{*this, row};
    if (!shown.item) return;
    ScreenDevice device{port, {rect.left, rect.top + kPadding, rect.right - kPadding, rect.bottom}};
    shown.item->draw(device);
}

// Tells the user and answers true when the testbank is locked. For null it answers false without
// an alert, so a click that hits no row can be passed in as it is.
bool refuseLockedTestbank(const MNode* node) {
    const bool locked = node && isTestbankLocked(*node);
    if (locked) kit::inform("This testbank is locked for editing.");
    return locked;
}

} // namespace quillet
