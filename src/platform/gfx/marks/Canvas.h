#pragma once

#include "platform/gfx/marks/Mapping.h"
#include "platform/gfx/marks/Mark.h"

#include <QBrush>
#include <QPainter>

namespace quillet::gfx {

/// What drawing one mark has to work with: a painter in device units, and the port's state.
struct Canvas {
    QPainter& painter;
    Mapping map;
    const PortState& state;

    /// Sets the painter up for the ink's transfer mode and answers the brush to cover areas with.
    [[nodiscard]] QBrush take(const Ink& ink) const;
};

void drawLine(const Canvas& canvas, Point from, Point to);
void frameShape(const Canvas& canvas, const Shape& shape);
void fillShape(const Canvas& canvas, const Shape& shape, const Ink& ink);
void drawText(const Canvas& canvas, std::u16string_view text);

} // namespace quillet::gfx
