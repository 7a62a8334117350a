#pragma once

#include "platform/gfx/marks/Mapping.h"
#include "platform/gfx/marks/Mark.h"
#include "platform/gfx/marks/VisualOrder.h"

#include <QBrush>
#include <QGlyphRun>
#include <QPainter>
#include <QTransform>

#include <optional>
#include <vector>

namespace quillet::gfx {

struct Glyph;
class GlyphSource;
class ThreadFonts;

/// Keeps the clip of a run of marks on one painter, and sets it only for a mark that would cross it.
class ClipKeeper {
public:
    virtual ~ClipKeeper() = default;
    /// Called before a mark draws, with a rectangle in device units that holds all its ink, or none when that is not
    /// known.
    virtual void cover(const std::optional<QRectF>& reach) = 0;
    /// Whether `cover` would leave the clip as it is for a mark whose ink lies within `reach`, which then need not be
    /// called.
    [[nodiscard]] virtual bool keeps(const QRectF& reach) = 0;
};

/// Neighbouring glyphs of one font in a run of text, and where they stand.
struct Stretch {
    const GlyphSource* source = nullptr;
    QList<quint32> glyphs;
    QList<QPointF> positions;
};

/// The room that runs of text are set in. Kept from one run to the next, it lets a run be set and drawn without
/// allocating.
struct TextRoom {
    std::vector<Stretch> stretches; ///< the first `used` are the run's; the others keep their capacity
    std::size_t used = 0;
    QGlyphRun glyphRun; ///< shares no list with a stretch between runs

    /// A run with right-to-left text is set in two passes: its glyphs in stored order, then in the order they show.
    struct SetGlyph {
        char32_t character;
        const Glyph* glyph;
        double advance;
    };
    std::vector<SetGlyph> logical;
    std::vector<char32_t> characters;
    std::vector<ShownCharacter> order;

    /// A bracket of right-to-left text, drawn as its own glyph turned over: it faces the other way as the text
    /// requires, and a PDF still holds the character that was written.
    struct TurnedGlyph {
        const GlyphSource* source;
        quint32 index;
        QPointF position;
        double advance;            ///< in the run's units
        std::size_t beforeStretch; ///< drawn before the run's stretch of this index
        /// From the glyph's own coordinates to the run's.
        [[nodiscard]] QTransform placing() const { return {-1, 0, 0, 1, position.x() + advance, position.y()}; }
    };
    std::vector<TurnedGlyph> turned;
};

/// What drawing one mark has to work with: a painter in device units, and the port's state.
struct Canvas {
    QPainter& painter;
    Mapping map;
    const PortState& state;
    /// Null when the painter's clip is already the state's.
    ClipKeeper* clips = nullptr;
    /// Null when each run of text brings its own.
    TextRoom* room = nullptr;
    /// The fonts to draw text with, on a thread that does not measure text; null on the one that does.
    ThreadFonts* fonts = nullptr;

    /// Sets the painter up for the ink's transfer mode and answers the brush to cover areas with.
    [[nodiscard]] QBrush take(const Ink& ink) const;
    /// The same for ink of the solid pattern, whose brush is a colour.
    [[nodiscard]] QColor takeSolid(const Ink& ink) const;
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
