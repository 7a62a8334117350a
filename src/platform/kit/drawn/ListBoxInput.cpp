/*
 * Turns mouse and keyboard messages into selection, focus, outline requests and in-place entry.
 * Clicks and keys that pick a cell go through selectByUser, which works from the anchor, the focus
 * and the current selection. Entry runs in steps that are announced as messages: beginEdit sends
 * EditBegin, whose default opens the one shared text field, and endEdit sends EditEnd, whose
 * default stores the text. edited_ names the cell being edited and is empty when no entry is open.
 */
#include "platform/kit/ListBox.h"

#include "platform/kit/Window.h"
#include "platform/kit/qt/Native.h"
#include "platform/kit/qt/Surface.h"
#include "platform/os/Unicode.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>

namespace quillet::kit {

void ListBox::handleByDefault(Message& message) {
    if (message.id == Msg::KeyDown && handleKey(message)) return;
    switch (message.id) {
    case Msg::Draw: draw(*message.port, message.rect); break;
    case Msg::DrawCell: drawCellText(message, cellText(message.cell)); break;
    case Msg::Update: updateScrollBars(); break;
    case Msg::MouseDown: handleMouseDown(message); break;
    case Msg::MouseUp: handleMouseUp(message); break;
    case Msg::DoubleClick: openCell(message.cell); break;
    case Msg::EditBegin: openEditField(message.cell); break;
    case Msg::EditEnd: setCellText(message.cell, editField().text()); break;
    // The highlight colour depends on focus, so selected rows have to be painted again on either
    // change.
    case Msg::FocusGained:
    case Msg::FocusLost: surface().invalidateAll(); break;
    default: ScrollPanel::handleByDefault(message);
    }
}

void ListBox::selectByUser(Cell cell, Modifiers modifiers, bool byClick) {
    const bool several = mode_ == Selection::Multiple || mode_ == Selection::Toggle;
    // Shift stretches the selection from the anchor, which stays put, so repeated shift-clicks all
    // measure from the same cell.
    const bool extends = several && modifiers.shift && contains(anchor_);
    const bool keepsOthers = several && (modifiers.command || mode_ == Selection::Toggle);
    if (!extends) anchor_ = cell;
    moveFocus(cell, true);
    // The focus may not have ended up on the cell once moveFocus returns; the selection is then
    // left as it was.
    if (focus_ != cell) return;

    std::set<Cell> wanted = keepsOthers ? selection_ : std::set<Cell>{};
    // When others are kept, a click flips the cell: with 2 and 5 selected, clicking 5 leaves 2,
    // and clicking 7 gives 2, 5 and 7. An arrow key is not a click, so in Toggle mode it moves the
    // focus and leaves the selection alone.
    if (extends)
        wanted.merge(cellsBetween(anchor_, cell));
    else if (!keepsOthers || (byClick && wanted.erase(selectionKey(cell)) == 0))
        wanted.insert(selectionKey(cell));
    changeSelection(std::move(wanted), true);
}

void ListBox::handleMouseDown(const Message& message) {
    // Comes before cellAt because storing the entry sends a message, and its handling may change
    // the rows under the pointer.
    endEdit();
    const Cell cell = cellAt(message.point);
    pressed_ = {};
    narrowOnRelease_ = false;
    if (!cell) return;
    if (message.secondary) {
        // A secondary press inside the selection keeps all of it; elsewhere it selects the cell
        // first. pressed_ stays empty, so no ClickDone follows.
        if (!isSelected(cell)) selectByUser(cell, {}, false);
        return;
    }
    const int contentLeft = contentRect({cell.row, 1}).left;
    if (rowBranch(cell.row) != Branch::Leaf && message.point.x < contentLeft &&
        message.point.x >= contentLeft - kExpandBand)
        return toggleBranch(cell);

    pressed_ = cell;
    if (message.clickCount > 1 && cell.row == focus_.row && mode_ != Selection::Toggle)
        return tell(Msg::DoubleClick, cell, true, &message);
    // A plain press on one of several selected cells leaves the others selected for now;
    // handleMouseUp narrows the selection to this cell.
    narrowOnRelease_ = mode_ == Selection::Multiple && isSelected(cell) && message.modifiers == Modifiers{};
    narrowOnRelease_ ? moveFocus(cell, true) : selectByUser(cell, message.modifiers, true);
    // Selecting sends messages whose handling may remove rows, so the cell is checked again.
    if (contains(cell)) tell(Msg::CellClicked, cell, true, &message);
}

void ListBox::handleMouseUp(const Message& message) {
    const Cell cell = std::exchange(pressed_, {});
    if (!cell || message.secondary) return;
    if (std::exchange(narrowOnRelease_, false)) selectByUser(cell, {}, true);
    // Releasing in another column of the same row still counts as a finished click.
    if (contains(cell) && cellAt(message.point).row == cell.row) tell(Msg::ClickDone, cell, true, &message);
}

void ListBox::toggleBranch(Cell cell) {
    // Only asks for the change; the branch itself isn't altered here.
    tell(rowBranch(cell.row) == Branch::Expanded ? Msg::ContractRequest : Msg::ExpandRequest, cell, true);
}

void ListBox::openCell(Cell cell) {
    if (isEditable(cell))
        beginEdit(cell);
    else if (rowBranch(cell.row) != Branch::Leaf)
        toggleBranch(cell);
}

bool ListBox::handleKey(const Message& message) {
    // Returning false lets handleByDefault hand the key on to ScrollPanel.
    if (rowCount() == 0 || message.modifiers.option || message.modifiers.control) return false;
    const bool typed = message.key == Key::Character && !message.modifiers.command;
    const bool several = mode_ == Selection::Multiple || mode_ == Selection::Toggle;

    // Tested first, so a space typed on an editable cell goes into the entry and doesn't select.
    if (isEditable(focus_) && (typed || message.functionKey() == 2)) {
        beginEdit(focus_);
        // EditBegin may have been handled without opening the field, in which case edited_ is
        // empty and the character is dropped.
        if (typed && edited_) editField().type(std::u16string{message.character});
    } else if (message.character == u' ' && focus_) {
        selectByUser(focus_, message.modifiers, true);
    } else if (message.character == u'a' && message.modifiers.command && several) {
        changeSelection(cellsBetween({1, 1}, {rowCount(), columnCount()}), true);
    } else if (message.isReturn() && isSelected(focus_) && !window().defaultButton()) {
        tell(Msg::DoubleClick, focus_, true);
    } else if (!handleOutlineKey(message.key)) {
        const Cell next = typed ? nextRowStartingWith(message.character) : cellAfterKey(message.key);
        if (!next) return false;
        // Modifiers are dropped for typed letters, or the shift of a capital would extend the
        // selection.
        selectByUser(next, typed ? Modifiers{} : message.modifiers, false);
        showCell(focus_);
        if (focus_) tell(Msg::CellKeyedTo, focus_, true);
    }
    return true;
}

bool ListBox::handleOutlineKey(Key key) {
    const Branch branch = rowBranch(focus_.row);
    const bool toggles =
        (key == Key::Right && branch == Branch::Contracted) || (key == Key::Left && branch == Branch::Expanded);
    if (toggles) toggleBranch(focus_);
    return toggles;
}

Cell ListBox::cellAfterKey(Key key) const {
    // Every key the switch handles must lie between Home and End in the order of Key.
    if (key < Key::Home || key > Key::End) return {};
    Cell cell = focus_ ? focus_ : selectedCell();
    if (!cell) return {key == Key::End ? rowCount() : 1, 1};
    const int top = rowRect(cell.row).top;
    switch (key) {
    case Key::Up: --cell.row; break;
    case Key::Down: ++cell.row; break;
    case Key::Home: cell.row = 1; break;
    case Key::End: cell.row = rowCount(); break;
    // Moves by a view's height but by at least one row, even if a row is taller than the view.
    // With rows 20 high and a view of 100, row 12 has its top at 220, and rowAt(120) gives row 7.
    case Key::PageUp: cell.row = std::min(cell.row - 1, rows_.rowAt(std::max(0, top - viewSize().height))); break;
    case Key::PageDown:
        // Capped at the last unit of the table, since rowAt answers 0 beyond it.
        cell.row = std::max(cell.row + 1, rows_.rowAt(std::min(rows_.totalHeight() - 1, top + viewSize().height)));
        break;
    case Key::Left:
        cell = parentRow(cell.row) > 0 ? Cell{parentRow(cell.row), 1} : Cell{cell.row, cell.column - 1};
        break;
    default: cell = descendantCount(cell.row) > 0 ? Cell{cell.row + 1, 1} : Cell{cell.row, cell.column + 1};
    }
    // Steps past an edge stay on it. The clamp needs at least one row, which handleKey makes sure
    // of.
    return {std::clamp(cell.row, 1, rowCount()), std::clamp(cell.column, 1, columnCount())};
}

Cell ListBox::nextRowStartingWith(char16_t letter) const {
    for (int step = 0; step < rowCount(); ++step) {
        // Starts below the focus and wraps, trying the focused row last: with 5 rows and focus on
        // 3 the order is 4, 5, 1, 2, 3.
        const int row = (focus_.row + step) % rowCount() + 1;
        const std::vector<std::u16string>& texts = rows_[row].texts;
        if (!texts.empty() && !texts[0].empty() && toLowerCase(texts[0][0]) == toLowerCase(letter)) return {row, 1};
    }
    return {};
}

// In-place entry

bool ListBox::isEditable(Cell cell) const {
    return contains(cell) && columns_[static_cast<std::size_t>(cell.column - 1)].editable;
}

TextField& ListBox::editField() {
    if (editField_) return *editField_;
    // Made on first use and then kept for later entries, hidden in between.
    editField_ = &add<TextField>({});
    editField_->hide();
    editField_->instead(Msg::KeyTyped, [this](Message& typed) {
        typed.cell = cursor_ = edited_;
        Native::relay(typed, *this);
    });
    editField_->instead(Msg::FocusLost, [this] { endEdit(); });
    editField_->instead(Msg::KeyDown, [this](Message& key) {
        const bool movesOn = key.key == Key::Up || key.key == Key::Down;
        if (key.key == Key::Escape) return cancelEdit();
        if (key.key == Key::Tab) return tabFrom(edited_, key);
        if (!key.isReturn() && !movesOn) return key.passOn();
        // Up and Down store the entry first, then act on the list as if pressed there.
        endEdit();
        if (movesOn) send(key);
    });
    return *editField_;
}

/// Tab goes on to the next editable cell, row by row, and leaves the list only from its last or, backwards, first.
void ListBox::tabFrom(Cell cell, Message& key) {
    const int step = key.modifiers.shift ? -1 : 1;
    const int columns = columnCount();
    // Cells are numbered from 0 along the rows: with 3 columns, row 2 column 3 is 5, and going
    // forward 6 becomes row 3 column 1.
    for (int index = (cell.row - 1) * columns + cell.column - 1 + step; index >= 0 && index < rowCount() * columns;
         index += step) {
        const Cell next{index / columns + 1, index % columns + 1};
        if (!isEditable(next)) continue;
        endEdit();
        setFocusCell(next);
        return beginEdit(next);
    }
    // From the list itself, as though the entry had never been open.
    endEdit();
    QKeyEvent tab{QEvent::KeyPress, key.modifiers.shift ? Qt::Key_Backtab : Qt::Key_Tab,
                  key.modifiers.shift ? Qt::ShiftModifier : Qt::NoModifier};
    QCoreApplication::sendEvent(native().focusTarget(), &tab);
}

void ListBox::beginEdit(Cell cell) {
    endEdit();
    // Ending the previous entry may have changed the rows, hence the check.
    if (contains(cell)) tell(Msg::EditBegin, cell, true);
}

void ListBox::openEditField(Cell cell) {
    if (!contains(cell)) return;
    showCell(cell);
    TextField& field = editField();
    edited_ = cell;
    field.setRect(contentRect(cell));
    field.setText(cellText(cell));
    field.show();
    field.setFocus();
    field.selectAll();
}

void ListBox::endEdit() {
    // Copied because cancelEdit clears edited_. The hidden field keeps its text, which the default
    // EditEnd handling reads afterwards.
    const Cell cell = edited_;
    cancelEdit();
    if (cell) tell(Msg::EditEnd, cell, true);
}

void ListBox::cancelEdit() {
    // Cleared before the focus moves: the field's FocusLost calls endEdit, which must find nothing
    // open, or Escape would store the text it is meant to discard.
    if (!std::exchange(edited_, {})) return;
    if (editField_->hasFocus()) setFocus();
    editField_->hide();
}

} // namespace quillet::kit
