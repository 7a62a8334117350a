#pragma once

#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Port.h"
#include "platform/gfx/Region.h"
#include "platform/gfx/Shape.h"
#include "richtext/metafile/MetaMapping.h"
#include "richtext/metafile/MetaObjects.h"
#include "richtext/metafile/MetaPath.h"
#include "richtext/metafile/MetaStream.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// One playback of an enhanced metafile's records onto a port, and the state that they change on the way: the
/// objects in use, the mapping, the clip and the saves, the path being traced and the current position. Each kind
/// of record is played in a file of its own: the dispatch by record type, shapes and paths, the clip and saved
/// states, bitmaps, and text.
namespace quillet {

class RtMetaPlayer {
public:
    RtMetaPlayer(gfx::Port& port, const gfx::Rect& destination, const RtMetaHeader& header)
        : port_(port), handles_(header.handleCount != 0 ? header.handleCount : 0xFFFF),
          mapping_(header.device, destination.size()), outerClip_(port.state().clip) {}

    /// Whether any record drew, or would have drawn with another pen or brush.
    [[nodiscard]] bool drewAnything() const { return drew_; }

    /// Plays one record; one that cannot be played is left out. Records drawn with an exclusive-or pen may be held
    /// back until it is known what they draw together.
    void play(const RtMetaRecord& record);
    /// Plays what is still held back, at the end of the records.
    void finish();

private:
    using Point = gfx::Point;
    using Rect = gfx::Rect;

    enum BackgroundMode : std::uint16_t { Transparent = 1, Opaque = 2 };

    // The values that records carry, at their offsets from the record's start.

    static Point pointAt(const RtMetaRecord& record, std::size_t at) {
        return {record.signedWord(at), record.signedWord(at + 4)};
    }
    /// An extent or an origin, 32-bit as every coordinate of the format.
    static Point pairAt(const RtMetaRecord& record, std::size_t at) { return pointAt(record, at); }
    static RtMetaTransform transformAt(const RtMetaRecord& record, std::size_t at) {
        return {.m11 = record.floatAt(at),
                .m12 = record.floatAt(at + 4),
                .m21 = record.floatAt(at + 8),
                .m22 = record.floatAt(at + 12),
                .dx = record.floatAt(at + 16),
                .dy = record.floatAt(at + 20)};
    }
    /// A logical rectangle, on the picture.
    Rect rectAt(const RtMetaRecord& record, std::size_t at) const {
        return mapping_.mapRect(record.signedWord(at), record.signedWord(at + 4), record.signedWord(at + 8),
                                record.signedWord(at + 12));
    }
    /// A logical rectangle as it stands.
    static Rect boxAt(const RtMetaRecord& record, std::size_t at) {
        return {record.signedWord(at), record.signedWord(at + 4), record.signedWord(at + 8),
                record.signedWord(at + 12)};
    }
    /// Up to `length` bytes from `offset`, as many as the record holds.
    static ByteSpan slice(const RtMetaRecord& record, std::size_t offset, std::size_t length);

    /// Plays one record as it stands.
    void playRecord(const RtMetaRecord& record);

    // Lines, curves, shapes and paths.

    /// How wide the coordinates of a record's points are.
    enum PointWidth { Wide, Short };
    /// Where a record's curves start.
    enum CurveStart { FromFirstPoint, FromCurrentPosition };
    enum Closing { Open, Closed };
    /// What is done with the path.
    enum PathUse { Fill = 1, Stroke = 2 };

    /// Corners scale with the mapping, and so does a pen, with the mapping in force when it draws.
    gfx::Size scaled(Point size) const { return {mapping_.width(size.x, 1), mapping_.height(size.y, 1)}; }
    /// `count` points from `at`, on the picture; fewer when the record ends first.
    std::vector<gfx::FinePoint> finePointsAt(const RtMetaRecord& record, std::size_t at, std::size_t count,
                                             PointWidth width) const;
    /// The points of a record that holds its bounds, a count and the points.
    std::vector<gfx::FinePoint> finePointsOf(const RtMetaRecord& record, PointWidth width) const;
    std::vector<Point> pointsOf(const RtMetaRecord& record, PointWidth width) const;

    void usePen();
    void resetPen() { port_.setPenSize(1, 1); }
    void setCurrent(gfx::FinePoint point);
    void moveTo(const RtMetaRecord& record);
    void lineTo(const RtMetaRecord& record);
    /// Lines through the points with the pen, from the first, or from the current position.
    void strokeLines(const std::vector<Point>& points, bool fromCurrent);
    void polyline(const RtMetaRecord& record, PointWidth width);
    void polylineTo(const RtMetaRecord& record, PointWidth width);
    /// Cubic curves, each of two control points and an end, from the record's first point or the current position.
    void bezier(const RtMetaRecord& record, PointWidth width, CurveStart start);
    /// Drawn as curves rather than lines, so that they stay smooth however large the picture is shown. The pen hangs
    /// below and right of the curve, as it does of a line.
    void strokeCurves(const std::vector<gfx::FinePoint>& points, std::size_t curves);
    void polygon(const RtMetaRecord& record, PointWidth width);
    /// Several polygons filled as one, by the even-odd rule, or several polylines.
    void polyPolygon(const RtMetaRecord& record, PointWidth width, Closing closing);
    /// Fills what the figures enclose with the brush and strokes them with the pen, as a shape is drawn.
    void drawOutline(const RtMetaPath& outline, int use);
    /// A shape that the mapping keeps along the axes is drawn as itself; a turned one, or one in a path, as its
    /// outline.
    template <class Shape, class Outline>
    void drawBox(Shape shape, Outline outline);
    void rectangle(const RtMetaRecord& record);
    void ellipse(const RtMetaRecord& record);
    void roundRect(const RtMetaRecord& record);
    /// The path is kept for the record that uses it, its last figure closed.
    void endPath();
    void usePath(int use);
    bool paintsBackground(const gfx::Shape& shape) const;
    void fillShape(const gfx::Shape& shape);
    void drawShape(const gfx::Shape& shape);
    /// The box and the sweep from the start point counter-clockwise to the end point; none when they coincide.
    std::optional<gfx::Arc> arcOf(const RtMetaRecord& record, Point& start, Point& end) const;
    void arc(const RtMetaRecord& record);
    void pie(const RtMetaRecord& record);

    // The clip and the saved states.

    /// How a path or a region is combined with the clip, by the format's numbers.
    enum ClipCombination : std::uint32_t { And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5 };

    /// The clip becomes the combination, and never reaches beyond the clip that the picture was played in.
    void combineClip(std::uint32_t combination, const gfx::Region& area);
    /// Back to the clip that the picture was played in.
    void resetClip();
    void clipToPath(std::uint32_t combination);
    /// A region's rectangles are in pixels of the recording device. Copying no region is how its writer takes the
    /// clip away.
    void selectClipRegion(const RtMetaRecord& record);
    /// Moves the clip that the picture set by a logical offset; the clip that it was played in stays.
    void offsetClip(const RtMetaRecord& record);
    void restore(std::int32_t level);

    // Bitmaps.

    /// Where a bitmap record keeps its destination, its raster operation and its bitmap, and the corner and size of
    /// the part of the bitmap that it copies, when it gives them.
    struct BitmapFields {
        std::size_t x, y, width, height, rop, info, bits;
        std::size_t sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
    };
    /// Raster operations of a copy without a bitmap that paint its destination.
    enum RasterFill : std::uint32_t { Blackness = 0x00000042, PatternCopy = 0x00F00021, Whiteness = 0x00FF0062 };

    /// Only the part of the bitmap that the record copies is stretched onto its destination; a part that is empty
    /// or reaches beyond the bitmap stands for the whole bitmap.
    void drawBitmap(const RtMetaRecord& record, const BitmapFields& fields);
    void fillWithRaster(const Rect& target, std::uint32_t rop);
    /// A brush whose bitmap cannot be read is not made, as its writer's system makes none; its handle names nothing.
    void createPatternBrush(const RtMetaRecord& record);
    /// A bitmap that cannot be drawn is left out, as its writer's system leaves it out, and the rest of the picture
    /// is drawn; the log says so once for the picture.
    void leaveOutBitmap();

    // Text.

    /// How a text record spells its characters: in the Windows code page, or in whole UTF-16 units.
    enum class TextUnits { Bytes, Wide };
    /// What a text record does with its rectangle, by the format's bits.
    enum TextOptions : std::uint32_t { OpaqueBox = 0x0002, ClippedToBox = 0x0004 };

    gfx::Font textFont(double size = 12) const { return rtEmfTextFont(selection_.font, size); }
    /// The characters of a text record. The codes of a font of symbols become the characters that they show, and
    /// bytes in such a font are its codes rather than characters of the code page.
    std::u16string textOf(const RtMetaRecord& record, std::uint32_t count, std::size_t offset, TextUnits units) const;
    /// A character that no installed font has is drawn as a box; the log says so once for the picture.
    void noteMissingCharacters(const gfx::Font& font, std::u16string_view text);
    /// How far the advances of a text record of `count` characters put its last character from its first, on the
    /// picture; none where the record holds no advances.
    std::optional<std::int32_t> advanceToLast(const RtMetaRecord& record, std::uint32_t count) const;
    /// The text record's rectangle on the picture, turned with the mapping.
    gfx::Shape textBox(const RtMetaRecord& record, std::size_t at) const;
    void drawText(const RtMetaRecord& record, TextUnits units);
    /// The line through text of that width and size whose baseline starts at `baseline`, turned by `degrees`.
    void strikeOut(gfx::FinePoint baseline, double width, double size, double degrees);

    // Drawings clipped to a shape by exclusive-or passes.

    /// How the pen mixes with what lies under it, by the format's numbers: only these two are told apart.
    enum Mix : std::uint32_t { XorPen = 7, CopyPen = 13 };
    /// Where the player stands in a drawing that its writer clips to a shape without a clip: it draws the drawing
    /// with an exclusive-or pen, paints the shape black with a copying pen and draws the drawing again with the
    /// exclusive-or pen. What is left is the drawing inside the shape and what lay under it outside; the player
    /// draws that as the drawing clipped to the shape. Records that turn out not to be such a drawing are played as
    /// they stand, each mix as a copying pen.
    enum class MaskPass { None, First, Mask, Second };
    struct MaskedDrawing {
        MaskPass pass = MaskPass::None;
        std::vector<RtMetaRecord> first, mask, second;
        /// The drawing records of the first pass, which the second must repeat.
        std::vector<RtMetaRecord> drawn;
        std::size_t repeated = 0;
    };

    void changeMix(std::uint32_t mix);
    /// Whether the record is held back with the passes; one that shows that they are not a masked drawing plays
    /// them as they stand first, and is not held.
    bool holdForMask(const RtMetaRecord& record);
    /// Whether the held records are a masked drawing that can be drawn clipped.
    [[nodiscard]] bool heldAreMasked() const;
    void playHeldAsRecorded();
    void playHeldMasked();

    /// What a save keeps: the clip and the mapping.
    struct Saved {
        std::optional<gfx::Region> clip;
        RtMetaMapping mapping;
    };

    gfx::Port& port_;
    RtMetaHandles handles_;
    RtMetaMapping mapping_;
    RtMetaSelection selection_;
    std::uint16_t backgroundMode_ = Opaque;
    std::uint32_t textAlign_ = 0;
    gfx::Color backColor_ = gfx::kWhite;
    gfx::Color textColor_ = gfx::kBlack;
    std::uint16_t palettes_ = 0;
    std::vector<Saved> saved_;
    /// The clip of the port before the playback, on its surface.
    std::optional<gfx::Region> outerClip_;
    /// The path being traced, from EMR_BEGINPATH to EMR_ENDPATH, and the last one traced, until it is used.
    std::optional<RtMetaPath> path_;
    RtMetaPath closedPath_;
    /// The current position, on the picture.
    gfx::FinePoint current_;
    bool drew_ = false;
    bool leftOutBitmap_ = false;
    bool missedCharacters_ = false;
    MaskedDrawing masked_;
};

} // namespace quillet
