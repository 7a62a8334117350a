/*
 * Paints the rows that meet the requested area, from the top down. draw finds the first of them
 * through the row table, and drawRow lays down the fills and then sends a DrawCell message per
 * cell. The default answer to that message is drawCellText, which places icon and text inside the
 * space worked out by textRoom. Rows and columns count from 1.
 */
#include "platform/kit/ListBox.h"

#include "platform/gfx/Path.h"
#include "platform/gfx/Port.h"
#include "platform/kit/Theme.h"
#include "platform/kit/drawn/TextInRect.h"

#include <algorithm>

namespace quillet::kit {

namespace {

constexpr int kPadding = 5;
constexpr int kIconSize = 12;

/// Along the bottom and the right of the cell, a whole number of device pixels wide on every row, whatever the scale.
void drawGridLines(gfx::Port& port, const gfx::Rect& cell) {
    const gfx::SavedPortState saved{port};
    port.setForeColor(theme::kLine);
    // Half a unit in from the edge, so that the stroke covers the last unit inside the cell: with
    // bottom at 20 it is centred on 19.5 and fills 19 to 20.
    const double bottom = cell.bottom - 0.5;
    const double right = cell.right - 0.5;
    gfx::Path lines{.strokeWidth = 1, .crisp = true};
    lines.moveTo({static_cast<double>(cell.left), bottom})
        .lineTo({right, bottom})
        .lineTo({right, static_cast<double>(cell.top)});
    port.drawPath(lines);
}

} // namespace

void ListBox::draw(gfx::Port& port, const gfx::Rect& area) {
    const gfx::SavedPortState saved{port};
    port.setFont(theme::font());
    if (rowCount() == 0) {
        port.setForeColor(theme::kNoteText);
        return drawWrappedTextInRect(port, gfx::Rect::at({}, viewSize()).inset(kPadding, 0), placeholder_,
                                     Align::Centre);
    }
    // Drawing moves the cursor from cell to cell, which is nobody else's business.
    const Cell cursor = cursor_;
    // rowAt gives 0 for a point below the last row, so contains has to end the loop before top
    // looks up a row that isn't there.
    for (int row = rows_.rowAt(std::max(0, area.top)); rows_.contains(row) && rows_.top(row) < area.bottom; ++row)
        drawRow(port, row);
    cursor_ = cursor;
}

void ListBox::drawRow(gfx::Port& port, int row) {
    // On paper the grid lines, icons and text remain, while highlight, shading, expand control and
    // focus frame are left out.
    const bool onScreen = !isPrintingWidget();
    const bool focused = hasFocus() && isEnabled();
    const gfx::Color highlight = focused ? theme::kSelection : theme::kInactiveSelection;
    const bool showsSelection = highlights_ && onScreen;
    // A selected row is filled once over its full width; with singleCells_ the loop below fills
    // the selected cells one by one. Shading falls on rows 1, 3, 5 and so on, except selected
    // ones.
    if (showsSelection && !singleCells_ && isRowSelected(row))
        port.fill(rowRect(row), highlight);
    else if (oddRowShade_ && onScreen && row % 2 == 1 && !isRowSelected(row))
        port.fill(rowRect(row), *oddRowShade_);
    if (outline_ && onScreen) drawExpandControl(port, row);

    for (Cell cell{row, 1}; contains(cell); ++cell.column) {
        const gfx::Rect whole = cellRect(cell);
        // Undone at the end of each pass, so one cell's clip and colours don't carry over to the
        // next.
        const gfx::SavedPortState saved{port};
        if (showsSelection && isSelected(cell)) {
            if (singleCells_) port.fill(whole, highlight);
            port.setBackColor(highlight);
        }
        if (gridLines_) drawGridLines(port, whole);
        port.clipTo(whole);
        port.setForeColor(!isEnabled() || rows_[row].dimmed ? theme::kDisabledText : theme::kText);
        Message message{Msg::DrawCell};
        message.cell = cursor_ = cell;
        message.port = &port;
        message.rect = contentRect(cell);
        send(message);
    }

    // Focus can rest on a cell outside the selection, for instance after a command-click has just
    // removed it. The frame then shows where the keyboard will act.
    if (showsSelection && focused && row == focus_.row && mode_ != Selection::None && !isSelected(focus_)) {
        port.setForeColor(theme::kSelection);
        port.frame(singleCells_ ? cellRect(focus_) : rowRect(row));
    }
}

void ListBox::drawExpandControl(gfx::Port& port, int row) const {
    if (rowBranch(row) == Branch::Leaf) return;
    const gfx::Rect content = contentRect({row, 1});
    // The middle of the strip, kExpandBand wide, in which handleMouseDown takes a click as a
    // toggle. The two must change together.
    const gfx::Point at{content.left - kExpandBand / 2, content.center().y};
    const gfx::Polygon arrow = rowBranch(row) == Branch::Expanded
                                   ? gfx::Polygon{{{at.x - 4, at.y - 2}, {at.x + 4, at.y - 2}, {at.x, at.y + 3}}}
                                   : gfx::Polygon{{{at.x - 2, at.y - 4}, {at.x + 3, at.y}, {at.x - 2, at.y + 4}}};
    port.fill(arrow, theme::kNoteText);
}

gfx::Rect ListBox::textRoom(Cell cell, const gfx::Rect& rect) const {
    gfx::Rect room = rect.inset(kPadding, 0);
    // With rect.left at 40, text starts at 45, but at 40 in the first column of an outline, and
    // there at 57 if the row has an icon.
    if (outline_ && cell.column == 1) room.left -= kPadding;
    if (rows_[cell.row].icon && cell.column == 1) room.left += kIconSize + kPadding;
    return room;
}

void ListBox::drawCellText(const Message& drawCell, const Text& text) const {
    if (!contains(drawCell.cell)) return;
    const gfx::Rect room = textRoom(drawCell.cell, drawCell.rect);
    if (const auto& icon = rows_[drawCell.cell.row].icon; icon && drawCell.cell.column == 1) {
        // Steps back over the space textRoom kept for the icon: a room.left of 57 puts the icon at
        // 40.
        const int left = room.left - kIconSize - kPadding;
        icon->draw(*drawCell.port, gfx::Rect::at({left, room.center().y - kIconSize / 2}, {kIconSize, kIconSize}));
    }
    drawTextInRect(*drawCell.port, room, text.units(),
                   columns_[static_cast<std::size_t>(drawCell.cell.column - 1)].align);
}

bool ListBox::showsCellTextWhole(Cell cell) const {
    if (!contains(cell)) return true;
    return theme::font().width(cellText(cell)) <= textRoom(cell, cellRect(cell)).width();
}

} // namespace quillet::kit
