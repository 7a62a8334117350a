#include "platform/gfx/fonts/DrawnGlyphs.h"
#include "platform/gfx/fonts/Typeface.h"
#include "platform/gfx/marks/Canvas.h"
#include "platform/gfx/qt/QtBridge.h"

#include <QGlyphRun>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>

namespace quillet::gfx {
namespace {

/// Larger text is drawn at this size and scaled, so that no font is opened at an absurd one.
constexpr double kMaxPixelSize = 512;
constexpr double kMinPixelSize = 0.25;
/// Text on paper is set at its printed size up to this one, and larger text at 64 units to the em and scaled.
constexpr double kMaxPrintedPixelSize = 4096;
/// How much wider than high, or higher than wide, the glyph cache may draw a glyph.
constexpr double kMaxStretch = 16;

// In ems.
constexpr double kUnderlineOffset = 0.11;
constexpr double kUnderlineThickness = 0.05;
constexpr double kOutlineWidth = 0.035;
constexpr double kShadowOffset = 0.06;
constexpr double kInkSlack = 1.0 / 32;

/// The source's font at that size: its own, or the drawing thread's.
const QRawFont& sizedFont(ThreadFonts* fonts, const GlyphSource& source, double size) {
    return fonts != nullptr ? fonts->of(source).atPixelSize(size) : source.atPixelSize(size);
}

EmBox inkBoxOf(ThreadFonts* fonts, const GlyphSource& source, std::uint32_t glyphIndex) {
    return fonts != nullptr ? fonts->of(source).inkBox(glyphIndex) : source.inkBox(glyphIndex);
}

/// A run set at `emSize` units to the em, from `origin` on, in the stretches of a room.
struct SetRun {
    double emSize;
    ThreadFonts* fonts;
    std::span<const Stretch> stretches;
    std::span<const TextRoom::TurnedGlyph> turned;
    QPainterPath drawnGlyphs;
    double width = 0;   ///< in points
    QRectF glyphsInk{}; ///< the boxes that the fonts keep in ems, at this size and grown by a unit; null without ink

    [[nodiscard]] QPainterPath outline() const {
        QPainterPath path = drawnGlyphs;
        path.setFillRule(Qt::WindingFill);
        for (const Stretch& stretch : stretches) {
            const QRawFont& font = sizedFont(fonts, *stretch.source, emSize);
            for (qsizetype i = 0; i < stretch.glyphs.size(); ++i) {
                path.addPath(font.pathForGlyph(stretch.glyphs[i]).translated(stretch.positions[i]));
            }
        }
        for (const TextRoom::TurnedGlyph& glyph : turned)
            path.addPath(glyph.placing().map(sizedFont(fonts, *glyph.source, emSize).pathForGlyph(glyph.index)));
        return path;
    }

    /// Holds all the glyphs' ink, in the run's units, as Qt gives it at the run's size.
    [[nodiscard]] QRectF ink() const {
        QRectF bounds = drawnGlyphs.boundingRect();
        for (const Stretch& stretch : stretches) {
            const QRawFont& font = sizedFont(fonts, *stretch.source, emSize);
            for (qsizetype i = 0; i < stretch.glyphs.size(); ++i) {
                bounds |= font.boundingRect(stretch.glyphs[i]).translated(stretch.positions[i]);
            }
        }
        for (const TextRoom::TurnedGlyph& glyph : turned)
            bounds |= glyph.placing().mapRect(sizedFont(fonts, *glyph.source, emSize).boundingRect(glyph.index));
        return bounds;
    }

    /// Holds `ink()` with a unit or so to spare, and is known without asking the fonts at this size.
    [[nodiscard]] QRectF roughInk() const { return drawnGlyphs.boundingRect() | glyphsInk; }
};

/// Fills the stretches of a room one after another. Each is made as long as the run's text and written in place, then
/// cut to the glyphs it was given when the next starts or the run ends: appending glyph by glyph costs a call each.
class StretchFiller {
public:
    StretchFiller(TextRoom& room, std::size_t capacity) : room_(room), capacity_(static_cast<qsizetype>(capacity)) {
        room.used = 0;
    }
    StretchFiller(const StretchFiller&) = delete;
    StretchFiller& operator=(const StretchFiller&) = delete;

    [[nodiscard]] const GlyphSource* source() const { return stretch_ != nullptr ? stretch_->source : nullptr; }

    void start(const GlyphSource* source) {
        cut();
        if (room_.used == room_.stretches.size()) room_.stretches.emplace_back();
        stretch_ = &room_.stretches[room_.used++];
        stretch_->source = source;
        stretch_->glyphs.resize(capacity_);
        stretch_->positions.resize(capacity_);
        glyphs_ = stretch_->glyphs.data();
        positions_ = stretch_->positions.data();
        count_ = 0;
    }
    void add(std::uint32_t glyph, QPointF position) {
        glyphs_[count_] = glyph;
        positions_[count_++] = position;
    }
    /// Ends the stretch, so that the glyph that follows starts another.
    void close() {
        cut();
        stretch_ = nullptr;
    }
    [[nodiscard]] std::size_t count() const { return room_.used; }
    /// The run's stretches.
    [[nodiscard]] std::span<const Stretch> end() {
        cut();
        return std::span{room_.stretches}.first(room_.used);
    }

private:
    void cut() {
        if (stretch_ == nullptr) return;
        stretch_->glyphs.resize(count_);
        stretch_->positions.resize(count_);
    }

    TextRoom& room_;
    qsizetype capacity_;
    Stretch* stretch_ = nullptr;
    quint32* glyphs_ = nullptr;
    QPointF* positions_ = nullptr;
    qsizetype count_ = 0;
};

/// The smallest rectangle that holds those it is given, none of them empty.
class Bounds {
public:
    void add(double left, double top, double right, double bottom) {
        left_ = std::min(left_, left);
        top_ = std::min(top_, top);
        right_ = std::max(right_, right);
        bottom_ = std::max(bottom_, bottom);
    }
    /// Null when it was given none.
    [[nodiscard]] QRectF rect() const {
        return left_ < right_ ? QRectF{QPointF{left_, top_}, QPointF{right_, bottom_}} : QRectF{};
    }

private:
    double left_ = std::numeric_limits<double>::infinity();
    double top_ = std::numeric_limits<double>::infinity();
    double right_ = -std::numeric_limits<double>::infinity();
    double bottom_ = -std::numeric_limits<double>::infinity();
};

/// With `turnsBrackets`, as on paper, a bracket of right-to-left text is turned over rather than drawn as its mirror
/// image, so that a PDF holds the text as it was written.
SetRun setRun(TextRoom& room, ThreadFonts* fonts, const PortState& state, std::u16string_view text, double emSize,
              QPointF origin = {}, bool turnsBrackets = false) {
    SetRun run{emSize, fonts};
    StretchFiller stretches{room, text.size()};
    Bounds glyphsInk;
    const double unitsPerPoint = emSize / state.font.size();
    room.turned.clear();
    const auto place = [&](char32_t character, const Glyph& glyph, double advance, bool turnedOver = false) {
        const double x = origin.x() + run.width * unitsPerPoint;
        run.width += advance;
        if (turnedOver) {
            stretches.close();
            room.turned.push_back(
                {glyph.source, glyph.index, {x, origin.y()}, advance * unitsPerPoint, stretches.count()});
            const EmBox ink = inkBoxOf(fonts, *glyph.source, glyph.index);
            const double right = x + advance * unitsPerPoint;
            if (!ink.isNull())
                glyphsInk.add(right - ink.right * emSize - 1, origin.y() + ink.top * emSize - 1,
                              right - ink.left * emSize + 1, origin.y() + ink.bottom * emSize + 1);
            return;
        }
        if (glyph.kind == Glyph::Kind::Drawn) {
            // An empty path holds no memory; most runs never need one.
            if (run.drawnGlyphs.isEmpty()) run.drawnGlyphs.setFillRule(Qt::WindingFill);
            run.drawnGlyphs.addPath(
                QTransform{emSize, 0, 0, emSize, x, origin.y()}.map(drawnOutline(character, state.font.face())));
        } else if (glyph.source != nullptr) {
            if (stretches.source() != glyph.source) stretches.start(glyph.source);
            stretches.add(glyph.index, {x, origin.y()});
            const EmBox ink = inkBoxOf(fonts, *glyph.source, glyph.index);
            if (ink.isNull()) return;
            // Grown by the pixel by which Qt's box at this size may differ.
            glyphsInk.add(x + ink.left * emSize - 1, origin.y() + ink.top * emSize - 1, x + ink.right * emSize + 1,
                          origin.y() + ink.bottom * emSize + 1);
        }
    };
    if (!state.rightToLeft && !hasRightToLeft(text)) {
        walkRun(state.font, text, state.textSpacing,
                [&](char32_t character, const Glyph& glyph, std::size_t, double advance) {
                    place(character, glyph, advance);
                });
    } else {
        // The run keeps the width it was measured at: only the order in which its glyphs stand changes.
        room.logical.clear();
        walkRun(state.font, text, state.textSpacing,
                [&](char32_t character, const Glyph& glyph, std::size_t, double advance) {
                    room.logical.push_back({character, &glyph, advance});
                });
        room.characters.clear();
        for (const TextRoom::SetGlyph& set : room.logical) room.characters.push_back(set.character);
        visualOrder(room.characters, room.order, state.rightToLeft);
        const Typeface& typeface = state.font.typeface();
        for (const ShownCharacter shown : room.order) {
            const TextRoom::SetGlyph& set = room.logical[shown.index];
            if (turnsBrackets && shown.mirrored && set.glyph->kind == Glyph::Kind::FromFont &&
                set.glyph->source != nullptr) {
                place(set.character, *set.glyph, set.advance, true);
                continue;
            }
            const Glyph& mirror = shown.mirrored ? typeface.glyph(QChar::mirroredChar(set.character)) : *set.glyph;
            place(set.character, mirror.kind == Glyph::Kind::FromFont ? mirror : *set.glyph, set.advance);
        }
    }
    run.stretches = stretches.end();
    run.turned = room.turned;
    run.glyphsInk = glyphsInk.rect();
    return run;
}

void drawSolid(const Canvas& canvas, TextRoom& room, const SetRun& run, const QColor& color) {
    QPainter& painter = canvas.painter;
    canvas.textPen(color);
    QGlyphRun& glyphs = room.glyphRun;
    // Glyphs go to the page in the order they show, turned ones among them, as a PDF reader reads them back.
    auto turned = run.turned.begin();
    const auto drawTurnedBefore = [&](std::size_t stretch) {
        for (; turned != run.turned.end() && turned->beforeStretch == stretch; ++turned) {
            const QTransform before = painter.worldTransform();
            painter.setWorldTransform(turned->placing(), true);
            glyphs.setRawFont(sizedFont(run.fonts, *turned->source, run.emSize));
            glyphs.setGlyphIndexes({turned->index});
            glyphs.setPositions({QPointF{}});
            painter.drawGlyphRun({0, 0}, glyphs);
            painter.setWorldTransform(before);
        }
    };
    for (std::size_t i = 0; i < run.stretches.size(); ++i) {
        drawTurnedBefore(i);
        const Stretch& stretch = run.stretches[i];
        glyphs.setRawFont(sizedFont(run.fonts, *stretch.source, run.emSize));
        glyphs.setGlyphIndexes(stretch.glyphs);
        glyphs.setPositions(stretch.positions);
        painter.drawGlyphRun({0, 0}, glyphs);
    }
    drawTurnedBefore(run.stretches.size());
    // Shared lists would be copied when the stretches are set again.
    glyphs.setGlyphIndexes({});
    glyphs.setPositions({});
    if (!run.drawnGlyphs.isEmpty()) painter.fillPath(run.drawnGlyphs, color);
}

void drawHollow(QPainter& painter, const SetRun& run, const QBrush& brush, const PortState& state) {
    const QPainterPath outline = run.outline();
    if (state.font.face() & kShadow) {
        painter.fillPath(outline.translated(kShadowOffset * run.emSize, kShadowOffset * run.emSize), brush);
        painter.fillPath(outline, qt::toQt(state.backColor));
    }
    painter.strokePath(outline, QPen{brush, kOutlineWidth * run.emSize});
}

} // namespace

FineRect glyphBounds(const Font& font, std::u16string_view text) {
    constexpr double kEmSize = 64;
    if (font.size() <= 0) return {};
    TextRoom room;
    const QRectF bounds = setRun(room, nullptr, {.font = font}, text, kEmSize).outline().boundingRect();
    const double scale = font.size() / kEmSize;
    return {bounds.left() * scale, bounds.top() * scale, bounds.right() * scale, bounds.bottom() * scale};
}

void drawText(const Canvas& canvas, std::u16string_view text) {
    const PortState& state = canvas.state;
    const Mapping& map = canvas.map;
    QPainter& painter = canvas.painter;
    const QSizeF em{state.font.size() * map.scaleX, state.font.size() * map.scaleY};
    if (em.width() < kMinPixelSize || em.height() < kMinPixelSize) return;

    const QPointF start{map.exact(state.penPosition.x + state.penFraction, 0).x(),
                        map.snapped(0, state.penPosition.y).y()};
    const bool hollow = state.font.face() & (kOutline | kShadow);
    // On paper, solid text is set at the size it is printed and where it stands, as a PDF writer takes it: each run
    // drawn under a transform of its own would cost a graphics state. Elsewhere fonts come in steps of 1/64 pixel, so
    // on paper the size is exact at 64 units to the em, and on pixels the glyph cache must be usable.
    const bool inPlace = !map.pixels && !hollow && em.width() == em.height() && em.height() <= kMaxPrintedPixelSize;
    const double emSize = inPlace ? em.height() : map.pixels ? std::min(em.height(), kMaxPixelSize) : 64;
    std::optional<TextRoom> ownRoom;
    TextRoom& room = canvas.room ? *canvas.room : ownRoom.emplace();
    const SetRun run = setRun(room, canvas.fonts, state, text, emSize, inPlace ? start : QPointF{}, !map.pixels);
    const double width = run.width * map.scaleX;

    const QTransform runToDevice =
        inPlace ? QTransform{} : QTransform{em.width() / emSize, 0, 0, em.height() / emSize, start.x(), start.y()};
    QRectF background;
    if (state.textMode == Transfer::Copy) {
        const FontMetrics metrics = state.font.metrics();
        background = QRectF{start.x(), start.y() - metrics.ascent * map.scaleY, width,
                            (metrics.ascent + metrics.descent) * map.scaleY};
    }
    QRectF underline;
    if (state.font.face() & kUnderline) {
        const auto whole = [&](double length) { return map.pixels ? std::max(std::round(length), 1.0) : length; };
        const double left = map.pixels ? std::round(start.x()) : start.x();
        underline = QRectF{left, start.y() + whole(kUnderlineOffset * em.height()), whole(start.x() + width - left),
                           whole(kUnderlineThickness * em.height())};
    }
    if (canvas.clips && hollow) {
        canvas.clips->cover(std::nullopt);
    } else if (canvas.clips) {
        // Hinted glyph boxes may differ a little from the outlines that are drawn.
        const double slack = kInkSlack * em.height() + 1;
        const auto reach = [&](const QRectF& ink) {
            return runToDevice.mapRect(ink).adjusted(-slack, -slack, slack, slack) | background | underline;
        };
        // Asking the fonts for the glyphs' boxes is needed only for text at the edge of a clip.
        if (!canvas.clips->keeps(reach(run.roughInk()))) canvas.clips->cover(reach(run.ink()));
    }

    if (!background.isEmpty()) painter.fillRect(background, qt::toQt(state.backColor));
    const QColor color = canvas.takeSolid({state.foreColor, state.backColor, kSolidPattern, state.textMode});
    if (!underline.isEmpty()) painter.fillRect(underline, color);

    if (inPlace) return drawSolid(canvas, room, run, color);
    const QTransform before = painter.worldTransform();
    painter.setWorldTransform(runToDevice, true);
    if (hollow) {
        drawHollow(painter, run, color, state);
    } else if ((state.textMode == Transfer::Invert && map.pixels) ||
               std::max(em.width(), em.height()) > kMaxStretch * std::min(em.width(), em.height())) {
        // Qt's glyph cache fails on glyphs that are pulled far out of shape: those are filled as outlines.
        painter.fillPath(run.outline(), color);
    } else {
        drawSolid(canvas, room, run, color);
    }
    painter.setWorldTransform(before);
}

} // namespace quillet::gfx
