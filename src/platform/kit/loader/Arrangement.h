#pragma once

#include "platform/kit/loader/WidgetKinds.h"

#include <optional>
#include <vector>

class QLabel;
class QLayout;
class QWidget;

namespace quillet::kit {

/// Between neighbours, in pixels.
inline constexpr int kSpacing = 8;

/// One entry of a row, column, form or grid: a widget, an arrangement of widgets, or spare room.
struct Piece {
    QWidget* widget = nullptr;
    QLayout* layout = nullptr;
    QLabel* caption = nullptr;
    QWidget* focus = nullptr; ///< where its caption's mnemonic leads
    Growth across = Growth::None;
    Growth down = Growth::None;
    std::optional<int> weight;
    bool spans = false; ///< takes both columns of a form
    bool isButtonRow = false;

    [[nodiscard]] bool isRoom() const { return !widget && !layout; }
    [[nodiscard]] int stretch(Growth growth) const { return growth == Growth::Grows ? weight.value_or(1) : 0; }
};

using Pieces = std::vector<Piece>;

/// Each puts the pieces into a new layout, in which the spare room goes to those that grow and otherwise to the end.
/// A caption stands before its piece in a row, above it in a column, and in a column of its own in a form or grid.
[[nodiscard]] Piece arrangeRow(const Pieces& pieces, int spacing);
[[nodiscard]] Piece arrangeColumn(const Pieces& pieces, int spacing);
[[nodiscard]] Piece arrangeForm(const Pieces& pieces, int spacing);
[[nodiscard]] Piece arrangeGrid(const std::vector<Pieces>& rows, int spacing);

} // namespace quillet::kit
