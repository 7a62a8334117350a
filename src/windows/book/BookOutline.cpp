/*
 * Turns a tree of nodes into the rows of an outline list, keeping list_ and elements_ in step row
 * for row. A change of tree, expansion or display goes through update, which collects the wanted
 * rows, edits the existing ones to match and lays out what is in view. A new row starts at a
 * guessed height; rendering replaces the guess and so moves everything below, which is why the
 * tops are summed afresh afterwards. expanded_ holds section IDs and not rows, so it outlasts rows
 * that are deleted and made anew.
 */
#include "windows/book/BookOutline.h"

#include "model/search/MQuestionNodeFilter.h"
#include "platform/kit/ListBox.h"
#include "render/devices/ScreenDevice.h"
#include "render/items/AbstractItem.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr int kGuessedLabelHeight = 16;
constexpr int kGuessedQuestionHeight = 80;
/// How far above and below the view a row stays rendered.
constexpr int kKeptDistance = 2000;

/// A section matches when something in it does. Its questions are known by their IDs, and need not be read.
bool matchesSearch(const MNode& node, const MQuestionNodeFilter& filter) {
    if (node.holdsContent()) return filter.containsNode(node);
    // Nothing is found in an empty range, so a section without questions does not match.
    if (node.getLevelsBelow() == 1)
        return std::ranges::any_of(node.getParts().getIDs(), [&](ObjectID id) { return filter.containsID(id); });
    return std::ranges::any_of(node.getChildren(), [&](const auto& child) { return matchesSearch(*child, filter); });
}

} // namespace

BookOutline::BookOutline(kit::ListBox& list, ItemDisplayContext& context)
    : list_(list), elements_(context, list.columnWidth(1)) {
    elements_.setView(this);
    // The rows set themselves in; the expand controls go with them.
    list_.setIndent(AbstractItem::kIndentPerLevel);
}

void BookOutline::fill(MRefPtr<MNode> top) {
    elements_.removeAllRows();
    list_.clear();
    expanded_.clear();
    top_ = std::move(top);
    update();
}

void BookOutline::setWidth(int width) {
    elements_.setListWidth(width);
    list_.setColumnWidth(1, width);
    layOut();
}

void BookOutline::setShowsQuestionText(bool shows) {
    showsQuestionText_ = shows;
    // Rows that stay keep their height in the list until they are rendered, so the guess for the
    // new mode goes in before update lays them out.
    for (int row = 1; row <= getRowCount(); ++row)
        if (getRowNode(row)->holdsContent())
            list_.setRowHeight(row, shows ? kGuessedQuestionHeight : kGuessedLabelHeight);
    invalidateAllRows();
    update();
}

MNode* BookOutline::getRowNode(int row) const {
    const PrintElement* element = elements_.getRow(row);
    return element ? element->getNode() : nullptr;
}

int BookOutline::findRow(const MNode& node) const {
    for (int row = 1; row <= getRowCount(); ++row)
        if (getRowNode(row) == &node) return row;
    // A node inside a contracted section has no row, so callers must expect 0.
    return 0;
}

// Following the model

void BookOutline::invalidateNodeRow(const MNode& node) {
    elements_.clearRowState(findRow(node));
}

void BookOutline::invalidateAllRows() {
    for (int row = 1; row <= getRowCount(); ++row) elements_.clearRowState(row);
}

void BookOutline::removeNodeRow(const MNode& node) {
    const int row = findRow(node);
    if (row == 0) return;
    // Goes from the bottom up, because a deletion renumbers the rows after it: row 4 with three
    // descendants is deleted as 7, 6, 5, 4.
    for (int last = row + list_.descendantCount(row); last >= row; --last) deleteRow(last);
    placeRows();
}

void BookOutline::update() {
    std::vector<Row> wanted;
    // The filter returned here lives until the end of the statement, so the bare pointer stays
    // valid through the whole recursion.
    if (top_) collectRows(*top_, 0, showsQuestionText_ ? getNodeFilter(top_.get()).get() : nullptr, wanted);

    // A row that moves is made anew, and would lose its selection.
    const NodeList selection = elements_.getSelectedNodes();
    matchRows(wanted);
    layOut();
    if (elements_.getSelectedNodes().count() != selection.count()) elements_.selectNodes(selection);
}

void BookOutline::collectRows(const MNode& parent, int level, const MQuestionNodeFilter* filter,
                              std::vector<Row>& rows) const {
    for (const MRefPtr<MNode>& child : parent.getChildren()) {
        // Only questions are left out. A section keeps its row even when nothing in it was found,
        // and displayCodeOf dims it.
        if (child->holdsContent() && filter && !filter->containsNode(*child)) continue;
        rows.push_back({child, level});
        if (!child->holdsContent() && isExpanded(*child)) collectRows(*child, level + 1, filter, rows);
    }
}

// First deletes the rows that are no longer wanted, then walks the wanted list with every row
// before `row` already right. A node that is present but out of place must therefore lie further
// down, and deleting it cannot shift the finished rows. From A B C to A C B D, row 2 holds B, so C
// is deleted from row 3 and inserted at 2; then D is inserted at 4.
void BookOutline::matchRows(const std::vector<Row>& wanted) {
    std::unordered_set<const MNode*> staying;
    for (const Row& each : wanted) staying.insert(each.node.get());
    for (int row = getRowCount(); row >= 1; --row)
        if (!staying.contains(getRowNode(row))) deleteRow(row);

    std::unordered_set<const MNode*> present;
    for (int row = 1; row <= getRowCount(); ++row) present.insert(getRowNode(row));
    for (int row = 1; const Row& each : wanted) {
        if (getRowNode(row) != each.node.get()) {
            if (present.contains(each.node.get())) deleteRow(findRow(*each.node));
            insertRow(row, each);
        }
        using enum kit::ListBox::Branch;
        // Done for rows that stayed as well, since a section can be expanded or contracted without
        // its own row moving.
        if (!each.node->holdsContent()) list_.setRowBranch(row, isExpanded(*each.node) ? Expanded : Contracted);
        ++row;
    }
}

void BookOutline::insertRow(int row, const Row& wanted) {
    // Must come before the insertion, so that the new row starts with this guess.
    list_.setDefaultRowHeight(showsQuestionText_ && wanted.node->holdsContent() ? kGuessedQuestionHeight
                                                                                : kGuessedLabelHeight);
    list_.insertRows(row, 1, wanted.level);
    elements_.insertRow(row, *wanted.node);
}

void BookOutline::deleteRow(int row) {
    list_.deleteRows(row);
    elements_.removeRow(row);
}

// Expanding

bool BookOutline::isFullyExpanded(const MNode& section) const {
    if (section.holdsContent()) return true;
    const auto isFull = [this](const MRefPtr<MNode>& child) { return isFullyExpanded(*child); };
    // With one level below, the children are questions and have nothing to expand, so the
    // section's own state settles it.
    return isExpanded(section) && (section.getLevelsBelow() <= 1 || std::ranges::all_of(section.getChildren(), isFull));
}

bool BookOutline::allRowsContracted() const {
    for (int row = 1; row <= getRowCount(); ++row)
        if (list_.rowBranch(row) == kit::ListBox::Branch::Expanded) return false;
    return true;
}

void BookOutline::toggleRow(int row) {
    const MNode* section = getRowNode(row);
    if (!section || section->holdsContent()) return;
    // When the insertion fails the section was already expanded, so it is contracted. The IDs
    // beneath it are read from the rows, which must happen before update deletes them; erasing a
    // question's ID, which is not in the set, does nothing.
    if (!expanded_.insert(section->getID()).second)
        for (int last = row + list_.descendantCount(row); last >= row; --last)
            expanded_.erase(getRowNode(last)->getID());
    update();
}

void BookOutline::markExpanded(const MNode& section) {
    if (section.holdsContent()) return;
    expanded_.insert(section.getID());
    if (section.getLevelsBelow() > 1)
        for (const MRefPtr<MNode>& child : section.getChildren()) markExpanded(*child);
}

void BookOutline::expandFully(const NodeList& sections) {
    for (const MRefPtr<MNode>& section : sections) markExpanded(*section);
    update();
}

void BookOutline::contractAll() {
    expanded_.clear();
    update();
}

void BookOutline::reveal(const NodeList& nodes) {
    for (const MRefPtr<MNode>& node : nodes)
        for (auto above = node->getParent(); above; above = above->getParent())
            if (!above->holdsContent()) expanded_.insert(above->getID());
    // The rows must exist before findRow can look up the questions whose answers are to be
    // revealed.
    update();
    for (const MRefPtr<MNode>& node : nodes)
        if (const auto parent = node->getParent(); parent && parent->holdsContent()) renderRow(findRow(*parent));
    placeRows();
}

// Rendering

ItemFlags BookOutline::displayCodeOf(const MNode& node) const {
    if (const auto filter = getNodeFilter(&node); filter && !matchesSearch(node, *filter))
        return DisplayCode::OutlineDimmed;
    return showsQuestionText_ && node.holdsContent() ? DisplayCode::OutlineText : DisplayCode::Plain;
}

int BookOutline::renderRow(int row) {
    // A row without a node, or one already rendered, counts as no growth, so the result of findRow
    // can be passed in unchecked.
    if (!getRowNode(row) || elements_.rowIsSet(row)) return 0;
    const int before = list_.rowHeight(row);
    elements_.placeRow(row, list_.rowRect(row).top);
    list_.setRowHeight(row, elements_.setRow(row, displayCodeOf(*getRowNode(row))));
    list_.invalidateRow(row);
    // A row guessed at 80 that turns out to be 132 high answers 52; one that shrinks answers a
    // negative number.
    return list_.rowHeight(row) - before;
}

void BookOutline::layOut() {
    // The row being edited is rendered whether or not it is in view.
    if (const PrintElement* edited = elements_.getEditedElement()) renderRow(elements_.rowOf(*edited));
    renderVisibleRows();
    placeRows();
}

void BookOutline::renderVisibleRows() {
    const auto rowsInView = [this] {
        const gfx::Rect view = list_.visibleRect();
        const int last = list_.cellAt({0, view.bottom}).row;
        // A bottom edge below the last row hits no cell, and then the range runs to the last row.
        // In an empty list it is 1 to 0, which ends the loop at once.
        return std::pair{std::max(list_.cellAt({0, view.top}).row, 1), last > 0 ? last : getRowCount()};
    };
    // Renders one row a pass and then reads the range again, because the new height may have
    // pushed rows out of view or let others in.
    for (;;) {
        auto [row, last] = rowsInView();
        while (row <= last && elements_.rowIsSet(row)) ++row;
        if (row > last) return;

        // A row that comes in from above grows upwards, so that what is being read stays where it is.
        const bool comesFromAbove = list_.rowRect(row).top < list_.scrollPosition().y && elements_.rowIsSet(row + 1);
        // If a row above grows from 80 to 130, scrolling by 50 cancels the shift.
        if (const int growth = renderRow(row); comesFromAbove) list_.scrollBy(0, growth);
    }
}

void BookOutline::placeRows() {
    // The negative inset widens the view: at 3000 to 3600, rows touching 1000 to 5600 are kept.
    const gfx::Rect kept = list_.visibleRect().inset(0, -kKeptDistance);
    for (int row = 1, top = 0; row <= getRowCount(); ++row) {
        const int bottom = top + list_.rowHeight(row);
        elements_.placeRow(row, top);
        if (bottom < kept.top || top > kept.bottom) elements_.releaseRow(row);
        top = bottom;
    }
}

void BookOutline::drawRow(gfx::Port& port, int row) {
    ScreenDevice device{port, list_.rowRect(row)};
    elements_.drawRow(row, device);
}

// Scrolling

void BookOutline::showRow(int row) {
    if (!getRowNode(row)) return;
    // Gives the row its true height first, so that scrolling does not go by a guess.
    renderRow(row);
    // The rows that come into view with it take their true heights, which moves it.
    for (int top = -1; top != list_.rowRect(row).top;) {
        top = list_.rowRect(row).top;
        // Passing the current x twice keeps the list from moving sideways.
        list_.scrollIntoView({list_.scrollPosition().x, top, list_.scrollPosition().x, list_.rowRect(row).bottom});
        layOut();
    }
}

void BookOutline::scrollToEnd() {
    // Rows met on the way down may replace their guesses and change the total height, so this
    // repeats until the height holds.
    for (int height = -1; height != list_.contentSize().height;) {
        height = list_.contentSize().height;
        list_.scrollToY(height);
    }
}

void BookOutline::invalidateRect(const gfx::Rect& area) {
    list_.invalidate(area);
}

void BookOutline::scrollToRect(const gfx::Rect& area) {
    const int row = list_.cellAt(area.topLeft()).row;
    // An area inside a rendered row is scrolled to by itself. For an unrendered row, or an area as
    // high as the row, showRow brings in the whole row.
    const bool insideRow = elements_.rowIsSet(row) && area.height() < list_.rowHeight(row);
    insideRow ? list_.scrollIntoView(area) : showRow(row);
}

int BookOutline::getVisibleHeight() const {
    return list_.viewSize().height;
}

} // namespace quillet
