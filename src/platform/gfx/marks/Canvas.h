#pragma once

#include "platform/gfx/marks/Mapping.h"
#include "platform/gfx/marks/Mark.h"

#include <QBrush>
#include <QPainter>

#include <optional>

namespace quillet::gfx {

/// Keeps the clip of a run of marks on one painter, and sets it only for a mark that would cross it.
class ClipKeeper {
public:
    virtual ~ClipKeeper() = default;
    /// Called before a mark draws, with a rectangle in device units that holds all its ink, or none when that is not
    /// known.
    virtual void cover(const std::optional<QRectF>& reach) = 0;
};

/// What drawing one mark has to work with: a painter in device units, and the port's state.
struct Canvas {
    QPainter& painter;
    Mapping map;
    const PortState& state;
    /// Null when the painter's clip is already the state's.
    ClipKeeper* clips = nullptr;

    /// Sets the painter up for the ink's transfer mode and answers the brush to cover areas with.
    [[nodiscard]] QBrush take(const Ink& ink) const;
    /// Strokes the path with the pen, and leaves the pen in the painter: what follows in the same colour, a stroke or
    /// text, then needs no new pen.
    void stroke(const QPainterPath& path, const QPen& pen) const;
    /// Gives the painter a pen that draws text in `color`, keeping the one it has when that one does.
    void textPen(const QColor& color) const;
};

void drawLine(const Canvas& canvas, Point from, Point to);
void frameShape(const Canvas& canvas, const Shape& shape);
void fillShape(const Canvas& canvas, const Shape& shape, const Ink& ink);
void drawText(const Canvas& canvas, std::u16string_view text);

} // namespace quillet::gfx
