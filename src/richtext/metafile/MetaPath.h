#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Region.h"
#include "platform/gfx/Shape.h"
#include "richtext/metafile/MetaMapping.h"

#include <vector>

/// Outlines on the picture made of lines and curves: what the records between EMR_BEGINPATH and EMR_ENDPATH trace,
/// kept to be filled, stroked or made the clip, and the outline of a shape that a turning transform has taken off
/// the picture's axes.
namespace quillet {

class RtMetaPath {
public:
    struct Figure {
        std::vector<gfx::Point> points;
        bool closed = false;
    };

    /// Starts a new figure there.
    void moveTo(gfx::FinePoint point);
    /// From the last point, or from `start` when no figure is open.
    void lineTo(gfx::FinePoint point, gfx::FinePoint start);
    /// A cubic curve from the last point, flattened into lines no longer than about a point.
    void curveTo(gfx::FinePoint control1, gfx::FinePoint control2, gfx::FinePoint end, gfx::FinePoint start);
    /// Closes the open figure: filled or stroked, it ends with a line back to where it began.
    void close();
    void addFigure(Figure figure);

    [[nodiscard]] bool isEmpty() const { return figures_.empty(); }
    [[nodiscard]] const std::vector<Figure>& figures() const { return figures_; }
    /// All figures, each closed, as one polygon whose even-odd filling fills what they enclose.
    [[nodiscard]] gfx::Polygon area() const;
    /// What the figures enclose by the even-odd rule, to the nearest point.
    [[nodiscard]] gfx::Region region() const;

private:
    [[nodiscard]] Figure& open(gfx::FinePoint start);

    std::vector<Figure> figures_;
    bool figureOpen_ = false;
};

/// The curve from `from` to `to`, flattened: the points after `from`, `to` last.
void rtFlattenCurve(gfx::FinePoint from, gfx::FinePoint control1, gfx::FinePoint control2, gfx::FinePoint to,
                    std::vector<gfx::Point>& points);
[[nodiscard]] gfx::Point rtRounded(gfx::FinePoint point);

/// The outlines, on the picture, of shapes given by their logical boxes: closed figures that turn with the mapping.
[[nodiscard]] RtMetaPath::Figure rtRectangleFigure(const RtMetaMapping& mapping, const gfx::Rect& box);
[[nodiscard]] RtMetaPath::Figure rtEllipseFigure(const RtMetaMapping& mapping, const gfx::Rect& box);
/// `corner` is the size of the oval whose quarters round the corners.
[[nodiscard]] RtMetaPath::Figure rtRoundRectFigure(const RtMetaMapping& mapping, const gfx::Rect& box,
                                                   gfx::Point corner);

} // namespace quillet
