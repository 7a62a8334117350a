/*
 * Keeps a scrolling list of cells whose rows and columns count from 1, with row 0 standing for no
 * cell. Inserting or deleting rows also moves the stored cells (cursor, focus, anchor, selection
 * and so on), so they stay on the rows they were set to, and then has the size and the drawing
 * follow. A new selection is compared with the old one, and the differences are sent out cell by
 * cell. Handlers run inside these calls and may change the list, so code that follows a message
 * must look at the state afresh.
 */
#include "platform/kit/ListBox.h"

#include "platform/kit/qt/Native.h"
#include "platform/kit/qt/Surface.h"

#include <algorithm>
#include <iterator>

namespace quillet::kit {

namespace {

constexpr int kNarrowestSharedColumn = 40;

// The caller must have checked the range: 0 would wrap round to a huge index.
std::size_t indexOf(int oneBased) {
    return static_cast<std::size_t>(oneBased - 1);
}

} // namespace

ListBox::ListBox(bool outline) : outline_(outline) {
    setTakesFocus(true);
}

bool ListBox::contains(Cell cell) const {
    return rows_.contains(cell.row) && cell.column >= 1 && cell.column <= columnCount();
}

// Columns

void ListBox::setColumns(std::vector<Column> columns) {
    cancelEdit();
    // There is at least one column from here on, so an empty list still leaves a column 1 for the
    // rows.
    columns_ = columns.empty() ? std::vector<Column>(1) : std::move(columns);
    columnsChanged();
}

void ListBox::setColumnWidth(int column, int width) {
    if (column < 1 || column > columnCount()) return;
    columns_[indexOf(column)].width = std::max(0, width);
    columnsChanged();
}

void ListBox::setColumnTitle(int column, const Text& title) {
    if (column < 1 || column > columnCount()) return;
    columns_[indexOf(column)].title = title;
    columnsChanged();
}

// A column of width 0 shares what the fixed ones leave. In a view 300 wide, widths 100, 0 and 0
// give each of the last two (300 - 100) / 2 = 100; in a view 120 wide they would get 10 and are
// held at 40. The count cannot be 0, as this column is itself one of those counted.
int ListBox::columnWidth(int column) const {
    if (column < 1 || column > columnCount()) return 0;
    if (const int given = columns_[indexOf(column)].width) return given;
    int room = viewSize().width;
    for (const Column& each : columns_) room -= each.width;
    return std::max(kNarrowestSharedColumn, room / static_cast<int>(std::ranges::count(columns_, 0, &Column::width)));
}

int ListBox::columnLeft(int column) const {
    int left = 0;
    for (int before = 1; before < column; ++before) left += columnWidth(before);
    return left;
}

void ListBox::columnsChanged() {
    fitContentToView();
    updateScrollBars();
    invalidate();
}

void ListBox::fitContentToView() {
    // The left edge of the column after the last is the width of them all.
    noteContentSize({columnLeft(columnCount() + 1), rows_.totalHeight()});
    if (edited_) editField_->setRect(contentRect(edited_));

    const bool titled = std::ranges::any_of(columns_, [](const Column& each) { return !each.title.empty(); });
    std::vector<ScrollFrame::Title> titles;
    // One title is enough to give every column a heading; with none the list stays empty.
    for (int column = 1; titled && column <= columnCount(); ++column) {
        const Column& each = columns_[indexOf(column)];
        titles.push_back({toQt(each.title), columnLeft(column), columnWidth(column), each.align});
    }
    ScrollFrame::of(*this).setHeading(std::move(titles));
}

// Rows

/// The scroll bars follow once, after the event, however many rows change meanwhile.
void ListBox::rowsChanged() {
    noteContentSize({contentSize().width, rows_.totalHeight()});
    scheduleUpdate();
    surface().invalidateAll();
}

int ListBox::addRow(std::initializer_list<Text> texts) {
    const int row = insertRows(rowCount() + 1);
    for (const Text& text : texts) rows_[row].texts.push_back(text.units());
    return row;
}

int ListBox::insertRows(int before, int count, int level) {
    before = std::clamp(before, 1, rowCount() + 1);
    if (count <= 0) return before;
    rows_.insert(before, count, defaultRowHeight_, level);
    // The new rows are in place by now, so cells at `before` or below it move down by `count`.
    shiftRows(before, count);
    rowsChanged();
    return before;
}

void ListBox::deleteRows(int first, int count) {
    // Cuts the count to the rows that are there: in a list of 10, deleting 5 from row 9 deletes 2.
    count = std::min(count, rowCount() - first + 1);
    if (first < 1 || count <= 0) return;
    const auto isDeleted = [&](Cell cell) { return cell.row >= first && cell.row < first + count; };
    if (isDeleted(edited_)) cancelEdit();
    for (Cell* each : {&cursor_, &focus_, &anchor_, &pressed_})
        if (isDeleted(*each)) *each = {};
    const std::size_t selectedBefore = selection_.size();
    // Real columns start at 1, so column 0 sorts before any cell of its row, and the two bounds
    // enclose exactly the deleted rows.
    selection_.erase(selection_.lower_bound({first, 0}), selection_.lower_bound({first + count, 0}));

    rows_.erase(first, count);
    // Cells in the deleted rows were cleared to row 0 above, so this leaves them alone. After
    // deleting rows 3 and 4, a cell in row 6 moves to row 4.
    shiftRows(first + count, -count);
    rowsChanged();
    if (selection_.size() != selectedBefore) send(Msg::SelectionChanged);
}

void ListBox::shiftRows(int first, int by) {
    for (Cell* each : {&cursor_, &focus_, &anchor_, &pressed_, &edited_})
        if (each->row >= first) each->row += by;
    const auto from = selection_.lower_bound({first, 0});
    // Elements of a set cannot be changed in place, so the cells are copied, erased and put back.
    // Their order stays the same, which makes the end the right hint for each.
    const std::vector<Cell> moved(from, selection_.end());
    selection_.erase(from, selection_.end());
    for (const Cell cell : moved) selection_.insert(selection_.end(), {cell.row + by, cell.column});
}

void ListBox::setRowCount(int count) {
    count = std::max(0, count);
    if (count > rowCount()) insertRows(rowCount() + 1, count - rowCount());
    // Does nothing after growing, as the count is then 0.
    deleteRows(count + 1, rowCount() - count);
}

std::u16string ListBox::cellText(Cell cell) const {
    // A row holds texts only as far as its last one set, so a valid cell may have none yet.
    if (!contains(cell) || indexOf(cell.column) >= rows_[cell.row].texts.size()) return {};
    return rows_[cell.row].texts[indexOf(cell.column)];
}

void ListBox::setCellText(Cell cell, const Text& text) {
    if (!contains(cell)) return;
    std::vector<std::u16string>& texts = rows_[cell.row].texts;
    // Grows the row's texts as far as this column and never shortens them.
    texts.resize(std::max(texts.size(), static_cast<std::size_t>(cell.column)));
    texts[indexOf(cell.column)] = text.units();
    invalidateRow(cell.row);
}

void ListBox::setRowIcon(int row, const Icon& icon) {
    if (!rows_.contains(row)) return;
    rows_[row].icon = icon.empty() ? nullptr : std::make_shared<const Icon>(icon);
    invalidateRow(row);
}

void ListBox::setRowDimmed(int row, bool dimmed) {
    if (rows_.contains(row) && std::exchange(rows_[row].dimmed, dimmed) != dimmed) invalidateRow(row);
}

const std::any& ListBox::rowData(int row) const {
    // Gives the returned reference something lasting to refer to when there is no such row.
    static const std::any none;
    return rows_.contains(row) ? rows_[row].data : none;
}

void ListBox::setRowData(int row, std::any data) {
    if (!rows_.contains(row)) return;
    rows_[row].data = std::move(data);
    invalidateRow(row);
}

int ListBox::rowHeight(int row) const {
    return rows_.contains(row) ? rows_.height(row) : 0;
}

void ListBox::setRowHeight(int row, int height) {
    if (!rows_.contains(row) || rows_.height(row) == height) return;
    rows_.setHeight(row, std::max(0, height));
    rowsChanged();
}

// Outlines

int ListBox::rowLevel(int row) const {
    return rows_.contains(row) ? rows_[row].level : 0;
}

ListBox::Branch ListBox::rowBranch(int row) const {
    return rows_.contains(row) ? rows_[row].branch : Branch::Leaf;
}

void ListBox::setRowBranch(int row, Branch branch) {
    if (rows_.contains(row) && std::exchange(rows_[row].branch, branch) != branch) invalidateRow(row);
}

// Climbs to the nearest row above with a lower level; 0 means none. With levels 0, 1, 2, 2 in rows
// 1 to 4, the parent of row 4 is row 2.
int ListBox::parentRow(int row) const {
    const int level = rowLevel(row);
    if (level == 0) return 0;
    while (row > 0 && rowLevel(row) >= level) --row;
    return row;
}

// Descendants are the unbroken run of deeper rows right below. With levels 0, 1, 2, 2, row 1 has
// three and row 2 has two.
int ListBox::descendantCount(int row) const {
    int last = row;
    while (rows_.contains(row) && last < rowCount() && rowLevel(last + 1) > rowLevel(row)) ++last;
    return last - row;
}

void ListBox::setIndent(int points) {
    indent_ = points;
    invalidate();
}

// Geometry

gfx::Rect ListBox::rowRect(int row) const {
    if (!rows_.contains(row)) return {};
    return gfx::Rect::at({0, rows_.top(row)}, {std::max(contentSize().width, viewSize().width + 1), rows_.height(row)});
}

gfx::Rect ListBox::cellRect(Cell cell) const {
    if (!contains(cell)) return {};
    return gfx::Rect::at({columnLeft(cell.column), rows_.top(cell.row)},
                         {columnWidth(cell.column), rows_.height(cell.row)});
}

gfx::Rect ListBox::contentRect(Cell cell) const {
    gfx::Rect rect = cellRect(cell);
    // Only the first column of an outline is indented, by its level's steps and the band beside
    // the text.
    if (outline_ && contains(cell) && cell.column == 1) rect.left += rowLevel(cell.row) * indent_ + kExpandBand;
    return rect;
}

Cell ListBox::cellAt(gfx::Point point) const {
    // A point right of the last column counts as in that column, and one left of the first as in
    // column 1.
    Cell cell{rows_.rowAt(point.y), 1};
    while (cell && cell.column < columnCount() && point.x >= columnLeft(cell.column + 1)) ++cell.column;
    return cell;
}

void ListBox::showCell(Cell cell) {
    if (!contains(cell)) return;
    // Rows that come into view may take their true heights as they are shown, which moves the cell again; each pass
    // measures at most a view of rows that were not measured before, so a few passes settle it.
    constexpr int kMostPasses = 100;
    gfx::Rect shown{};
    for (int pass = 0; pass < kMostPasses && shown != cellRect(cell); ++pass) {
        shown = cellRect(cell);
        scrollIntoView(shown);
    }
}

// The cursor, the focus and the selection

void ListBox::tell(Msg id, Cell cell, bool byUser, const Message* cause) {
    Message message{id};
    // The cursor moves to the cell of each message before it is sent, so handlers can read it
    // there.
    message.cell = cursor_ = cell;
    message.byUser = byUser;
    if (cause) {
        message.point = cause->point;
        message.clickCount = cause->clickCount;
    }
    send(message);
}

void ListBox::setFocusCell(Cell cell) {
    moveFocus(contains(cell) ? cell : Cell{}, false);
}

void ListBox::moveFocus(Cell cell, bool byUser) {
    // The new focus is stored before any message goes out, so a CellUnfocused handler already sees
    // it.
    const Cell former = std::exchange(focus_, cell);
    if (former == cell) return;
    invalidateRow(former.row);
    invalidateRow(cell.row);
    if (former) tell(Msg::CellUnfocused, former, byUser);
    if (cell) tell(Msg::CellFocused, cell, byUser);
}

void ListBox::setSelectionMode(Selection mode, bool singleCells) {
    // Must come before the new mode is set: under None, changeSelection returns at once and the
    // old cells would stay selected.
    deselectAll();
    mode_ = mode;
    singleCells_ = singleCells;
}

void ListBox::changeSelection(std::set<Cell> wanted, bool byUser) {
    if (mode_ == Selection::None) return;
    std::vector<Cell> changed;
    // Keeps the cells that are in just one of the sets: going from rows 2 and 3 to rows 3 and 4
    // leaves 2 and 4.
    std::ranges::set_symmetric_difference(selection_, wanted, std::back_inserter(changed));
    selection_ = std::move(wanted);
    announceSelection(changed, byUser);
}

void ListBox::announceSelection(const std::vector<Cell>& changed, bool byUser) {
    if (changed.empty()) return;
    // Deselected cells are told first. The selection is already the new one, so whether it holds a
    // cell shows which way that cell changed.
    for (const bool selected : {false, true}) {
        for (const Cell cell : changed) {
            if (selection_.contains(cell) != selected) continue;
            invalidateRow(cell.row);
            tell(selected ? Msg::CellSelected : Msg::CellDeselected, cell, byUser);
        }
    }
    tell(Msg::SelectionChanged, isSelected(focus_) ? focus_ : selectedCell(), byUser);
    if (byUser) Native::announceChange(*this);
}

void ListBox::selectCell(Cell cell) {
    if (!contains(cell)) return deselectAll();
    anchor_ = cell;
    moveFocus(cell, false);
    // A procedure may have moved the focus on, and with it the selection.
    if (focus_ != cell) return;
    changeSelection({selectionKey(cell)}, false);
    // Selecting the cell that already has the focus and the selection sends nothing, so the cursor
    // has to be set here.
    cursor_ = focus_;
    showCell(focus_);
}

void ListBox::setRowSelected(int row, bool selected) {
    if (!rows_.contains(row) || mode_ == Selection::None || isRowSelected(row) == selected) return;
    // With a single selection the new row must replace the old one, which changeSelection also
    // announces.
    if (mode_ == Selection::Single) return changeSelection(selected ? std::set{Cell{row, 1}} : std::set<Cell>{}, false);
    if (selected) selection_.insert({row, 1});
    if (!selected) selection_.erase(selection_.lower_bound({row, 0}), selection_.lower_bound({row + 1, 0}));
    announceSelection({{row, 1}}, false);
}

// The corners may come in any order. From {4, 3} to {2, 1} gives nine cells when single cells are
// selected, otherwise {2, 1}, {3, 1} and {4, 1}, since a whole row is kept as its column 1.
std::set<Cell> ListBox::cellsBetween(Cell one, Cell other) const {
    const auto [left, right] =
        singleCells_ ? std::pair<int, int>{std::minmax(one.column, other.column)} : std::pair{1, 1};
    std::set<Cell> cells;
    for (int row = std::min(one.row, other.row); row <= std::max(one.row, other.row); ++row)
        for (int column = left; column <= right; ++column) cells.insert(cells.end(), {row, column});
    return cells;
}

void ListBox::selectAll() {
    if (mode_ != Selection::Single && rowCount() > 0)
        changeSelection(cellsBetween({1, 1}, {rowCount(), columnCount()}), false);
}

void ListBox::deselectAll() {
    changeSelection({}, false);
}

bool ListBox::isSelected(Cell cell) const {
    return selection_.contains(selectionKey(cell));
}

bool ListBox::isRowSelected(int row) const {
    // Finds the first selected cell in this row or a later one, so the row still has to be
    // compared.
    const auto found = selection_.lower_bound({row, 0});
    return found != selection_.end() && found->row == row;
}

std::vector<int> ListBox::selectedRows() const {
    std::vector<int> rows;
    // The set is sorted by row, so comparing with the last row added is enough: {2, 1}, {2, 3} and
    // {5, 1} give 2 and 5.
    for (const Cell cell : selection_)
        if (rows.empty() || rows.back() != cell.row) rows.push_back(cell.row);
    return rows;
}

void ListBox::setPlaceholder(const Text& hint) {
    placeholder_ = hint.units();
    invalidate();
}

void ListBox::setShown(bool shown) {
    suspended_ = !shown;
    surface().setSuspended(suspended_);
}

} // namespace quillet::kit
