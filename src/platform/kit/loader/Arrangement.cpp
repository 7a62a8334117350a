/*
 * Builds Qt layouts out of pieces and hands each layout back as a Piece of its own, so that
 * arrangements nest. The arrangers add captions and pieces in order, give a stretch to what grows,
 * and put an empty stretch where nothing takes the spare room. wholeOf() then sums up the pieces,
 * which tells the arrangement around them how far this one wants to grow.
 */
#include "platform/kit/loader/Arrangement.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace quillet::kit {

namespace {

constexpr int kCaptionGap = 10;

// Relies on Growth rising from None through Fills to Grows. Spare room counts as Fills at the
// highest, so that it does not make the whole arrangement grow.
Growth most(const Pieces& pieces, Growth Piece::*direction) {
    Growth growth = Growth::None;
    for (const Piece& piece : pieces)
        growth = std::max(growth, piece.isRoom() ? std::min(piece.*direction, Growth::Fills) : piece.*direction);
    return growth;
}

// The first piece with a focus lends it to the whole, so the caption of a nested arrangement leads
// to the first widget in it that has one.
Piece wholeOf(QLayout* layout, const Pieces& pieces) {
    const auto focusable = std::ranges::find_if(pieces, [](const Piece& piece) { return piece.focus; });
    return {.layout = layout,
            .focus = focusable != pieces.end() ? focusable->focus : nullptr,
            .across = most(pieces, &Piece::across),
            .down = most(pieces, &Piece::down)};
}

void addTo(QBoxLayout& box, const Piece& piece, int stretch, Qt::Alignment alignment = {}) {
    if (piece.widget)
        box.addWidget(piece.widget, stretch, alignment);
    else if (piece.layout)
        box.addLayout(piece.layout, stretch);
    else
        box.addStretch(1);
}

void addTo(QGridLayout& grid, const Piece& piece, int row, int column, int span) {
    // With an alignment a widget keeps its own width, and without one it fills the cell. Labels
    // get the full cell even when they do not grow.
    const bool keepsWidth = piece.across == Growth::None && !qobject_cast<QLabel*>(piece.widget);
    if (piece.widget) grid.addWidget(piece.widget, row, column, 1, span, keepsWidth ? Qt::AlignLeft : Qt::Alignment{});
    if (piece.layout) grid.addLayout(piece.layout, row, column, 1, span);
    if (piece.down == Growth::Grows) grid.setRowStretch(row, piece.stretch(piece.down));
}

QGridLayout* makeGrid(int spacing) {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(kCaptionGap);
    grid->setVerticalSpacing(spacing);
    return grid;
}

Piece finishGrid(QGridLayout* grid, const Pieces& pieces) {
    Piece whole = wholeOf(grid, pieces);
    whole.across = std::max(whole.across, Growth::Fills);
    // rowCount() is one past the last row, so this makes an empty row that takes the spare height
    // and keeps the others at the top.
    if (whole.down != Growth::Grows) grid->setRowStretch(grid->rowCount(), 1);
    return whole;
}

} // namespace

Piece arrangeRow(const Pieces& pieces, int spacing) {
    auto* row = new QHBoxLayout;
    row->setSpacing(spacing);
    const bool hasRoom = std::ranges::any_of(pieces, &Piece::isRoom);
    // Beside spare room, pieces that merely fill get no stretch, only those that grow. Without it,
    // the pieces with the strongest growth in the row share the width by weight, so weights of 2
    // and 1 split it 2 to 1.
    const Growth widest = hasRoom ? Growth::Grows : most(pieces, &Piece::across);
    for (const Piece& piece : pieces) {
        if (piece.caption && &piece != &pieces.front()) row->addSpacing(kSpacing);
        if (piece.caption) row->addWidget(piece.caption);
        addTo(*row, piece, widest != Growth::None && piece.across == widest ? piece.weight.value_or(1) : 0);
    }
    if (widest == Growth::None) row->addStretch(1);
    Piece whole = wholeOf(row, pieces);
    // A row passes on downward growth only when a piece in it really grows.
    if (whole.down == Growth::Fills) whole.down = Growth::None;
    return whole;
}

Piece arrangeColumn(const Pieces& pieces, int spacing) {
    auto* column = new QVBoxLayout;
    column->setSpacing(spacing);
    // Buttons on their own are not aligned left below, so they all get the width of the column,
    // which in turn asks for no growth across.
    const bool onlyButtons = std::ranges::all_of(
        pieces, [](const Piece& each) { return qobject_cast<QPushButton*>(each.widget) || each.isRoom(); });
    bool takesSpareRoom = most(pieces, &Piece::down) == Growth::Grows || std::ranges::any_of(pieces, &Piece::isRoom);
    for (const Piece& piece : pieces) {
        // The exchange runs only for a button row at the end. It pushes that row to the bottom and
        // notes that the spare height is taken, so that no second stretch follows the loop.
        if (piece.isButtonRow && &piece == &pieces.back() && !std::exchange(takesSpareRoom, true))
            column->addStretch(1);
        if (piece.caption) column->addWidget(piece.caption);
        const bool keepsWidth = piece.across == Growth::None && !onlyButtons && !qobject_cast<QLabel*>(piece.widget);
        addTo(*column, piece, piece.stretch(piece.down), keepsWidth ? Qt::AlignLeft : Qt::Alignment{});
    }
    if (!takesSpareRoom) column->addStretch(0);
    Piece whole = wholeOf(column, pieces);
    if (!onlyButtons) whole.across = std::max(whole.across, Growth::Fills);
    if (onlyButtons) whole.across = Growth::None;
    return whole;
}

Piece arrangeForm(const Pieces& pieces, int spacing) {
    QGridLayout* form = makeGrid(spacing);
    form->setColumnStretch(1, 1);
    int row = 0;
    for (const Piece& piece : pieces) {
        // Beside something tall the caption stands at the top, 3 pixels down, and not halfway
        // along its height.
        const bool isTall = piece.down == Growth::Grows || qobject_cast<QVBoxLayout*>(piece.layout);
        if (piece.caption) form->addWidget(piece.caption, row, 0, isTall ? Qt::AlignTop : Qt::Alignment{});
        if (piece.caption && isTall) piece.caption->setContentsMargins(0, 3, 0, 0);
        const bool spans = piece.spans && !piece.caption;
        addTo(*form, piece, row++, spans ? 0 : 1, spans ? 2 : 1);
    }
    return finishGrid(form, pieces);
}

Piece arrangeGrid(const std::vector<Pieces>& rows, int spacing) {
    QGridLayout* grid = makeGrid(spacing);
    Pieces all;
    for (int row = 0; row < std::ssize(rows); ++row) {
        int column = 0;
        for (const Piece& piece : rows[static_cast<std::size_t>(row)]) {
            // A caption uses up a column, so it moves the rest of its row one to the right.
            if (piece.caption) grid->addWidget(piece.caption, row, column++);
            if (piece.across != Growth::None && !piece.isRoom()) grid->setColumnStretch(column, 1);
            addTo(*grid, piece, row, column++, 1);
            // Empty cells are left out, so that they do not count towards the growth of the whole.
            if (!piece.isRoom()) all.push_back(piece);
        }
    }
    if (most(all, &Piece::across) == Growth::None) grid->setColumnStretch(grid->columnCount(), 1);
    return finishGrid(grid, all);
}

} // namespace quillet::kit
