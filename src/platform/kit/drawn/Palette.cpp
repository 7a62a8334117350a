/*
 * Shows items in a fixed grid of equal cells and lets the user pick one by mouse or arrow keys.
 * Cells are numbered from 0 along the rows, and cellRect and cellAt convert between number and
 * place. User input goes through selectByUser, which sends messages, while select changes the
 * selection silently. -1 in selected_ or hovered_ means no cell.
 */
#include "platform/kit/Palette.h"

#include "platform/gfx/Port.h"
#include "platform/kit/Theme.h"
#include "platform/kit/drawn/TextInRect.h"
#include "platform/kit/qt/Native.h"

#include <algorithm>

namespace quillet::kit {

namespace {

constexpr int kIconMargin = 2;
constexpr double kTextShareOfCell = 0.6;

} // namespace

Palette::Palette() {
    fitToGrid();
}

void Palette::setGrid(int columns, gfx::Size cellSize) {
    // At least 1 each, because cellRect and cellAt divide by these values.
    columns_ = std::max(1, columns);
    cellSize_ = {std::max(1, cellSize.width), std::max(1, cellSize.height)};
    fitToGrid();
}

void Palette::setItems(std::vector<Item> items) {
    items_ = std::move(items);
    // The old numbers would point at unrelated new items.
    selected_ = hovered_ = -1;
    fitToGrid();
}

void Palette::setFontFamily(const Text& family) {
    family_ = family.units();
    invalidate();
}

void Palette::fitToGrid() {
    // Rounds up: 10 cells in 4 columns need (10 + 3) / 4 = 3 rows. An empty palette still keeps
    // one row.
    const int rows = std::max(1, (cellCount() + columns_ - 1) / columns_);
    // The extra unit each way holds the closing line at the right and bottom.
    native().outer->setFixedSize(toPixels(gfx::Size{columns_ * cellSize_.width + 1, rows * cellSize_.height + 1}));
    invalidate();
}

gfx::Rect Palette::cellRect(int index) const {
    if (index < 0 || index >= cellCount()) return {};
    return gfx::Rect::at({index % columns_ * cellSize_.width, index / columns_ * cellSize_.height}, cellSize_);
}

int Palette::cellAt(gfx::Point point) const {
    const int index = point.y / cellSize_.height * columns_ + point.x / cellSize_.width;
    // The rectangle test rejects points beside the grid. With 4 columns 20 wide, x = 80 in the top
    // row works out as index 4, whose cell begins the second row and doesn't contain the point.
    return cellRect(index).contains(point) ? index : -1;
}

void Palette::select(int index) {
    if (index >= cellCount()) index = -1;
    if (std::exchange(selected_, index) != index) invalidate();
}

void Palette::tell(Msg id, int index, int clickCount) {
    Message message{id};
    message.index = index;
    message.clickCount = clickCount;
    message.byUser = true;
    send(message);
}

void Palette::selectByUser(int index) {
    // A click outside the cells arrives as -1 and leaves the selection standing.
    if (index < 0 || index >= cellCount() || index == selected_) return;
    // Selected before the message goes out, so whoever handles it already finds the new cell.
    select(index);
    tell(Msg::PaletteCellSelected, index);
    Native::announceChange(*this);
}

void Palette::hover(int index) {
    if (index == hovered_) return;
    // Repaints the cell being left, then the one entered; the exchange updates hovered_ in
    // between.
    invalidate(cellRect(std::exchange(hovered_, index)));
    invalidate(cellRect(index));
    setToolTip(index >= 0 ? item(index).tip : Text{});
}

bool Palette::handleKey(const Message& message) {
    if (message.isReturn() && selected_ >= 0) {
        tell(Msg::PaletteReturn, selected_);
        return true;
    }
    if (message.key < Key::Up || message.key > Key::Right) return false;
    const int step = message.key == Key::Up || message.key == Key::Down ? columns_ : 1;
    // With nothing selected, any arrow picks cell 0. Left and Right run on across row ends, while
    // a step outside the grid is refused by selectByUser: with 10 cells in 4 columns, Down from 7
    // would be 11 and does nothing. The key counts as handled either way.
    selectByUser(selected_ < 0                                        ? 0
                 : message.key == Key::Up || message.key == Key::Left ? selected_ - step
                                                                      : selected_ + step);
    return true;
}

void Palette::handleByDefault(Message& message) {
    if (message.id == Msg::KeyDown && handleKey(message)) return;
    switch (message.id) {
    case Msg::Draw: draw(*message.port, message.rect); break;
    case Msg::DrawPaletteCell: drawItem(message); break;
    case Msg::MouseDown: selectByUser(cellAt(message.point)); break;
    case Msg::MouseLeave: hover(-1); break;
    case Msg::MouseMove:
        hover(cellAt(message.point));
        // Dragging selects each cell the pointer reports on; hover has just set hovered_.
        if (message.buttonDown) selectByUser(hovered_);
        break;
    case Msg::MouseUp:
        if (selected_ >= 0 && cellAt(message.point) == selected_)
            tell(Msg::PaletteClickEnded, selected_, message.clickCount);
        break;
    default: Canvas::handleByDefault(message);
    }
}

void Palette::draw(gfx::Port& port, const gfx::Rect& area) {
    const double textSize = cellSize_.height * kTextShareOfCell;
    const gfx::Font font = family_.empty() ? theme::font().withSize(textSize) : gfx::Font{family_, textSize};
    for (int index = 0; index < cellCount(); ++index) {
        const gfx::Rect cell = cellRect(index);
        // One unit larger than the cell, so neighbours share a line: a cell from 0 to 20 is framed
        // from 0 to 21, and the next frame starts at 20.
        const gfx::Rect lines{cell.left, cell.top, cell.right + 1, cell.bottom + 1};
        if (!lines.intersects(area)) continue;
        const gfx::SavedPortState saved{port};
        if (index == selected_ || index == hovered_)
            port.fill(cell, index == selected_ ? theme::kSelection : theme::kHover);
        port.setForeColor(theme::kLine);
        port.frame(lines);
        port.setForeColor(isEnabled() ? theme::kText : theme::kDisabledText);
        port.setFont(font);
        Message message{Msg::DrawPaletteCell};
        message.index = index;
        message.port = &port;
        // Leaves out the left and top lines, which lie inside the cell.
        message.rect = {cell.left + 1, cell.top + 1, cell.right, cell.bottom};
        send(message);
    }
}

void Palette::drawItem(const Message& message) const {
    const Item& shown = item(message.index);
    shown.icon.draw(*message.port, message.rect.inset(kIconMargin, kIconMargin));
    drawTextInRect(*message.port, message.rect, shown.text.units(), Align::Centre);
}

} // namespace quillet::kit
