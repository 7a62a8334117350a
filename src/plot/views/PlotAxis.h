#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Region.h"
#include "util/MString.h"

#include <cstdint>

namespace quillet {

class PlotCanvas;
class PlotStreamReader;
class PlotStreamWriter;

/// Where a view wants an axis drawn, in pixels of its canvas.
struct AxisPlacement {
    gfx::Rect area;            ///< the axes area
    std::int32_t origin = 0;   ///< the pixel of the value 0 along the axis
    std::int32_t crossing = 0; ///< where the other axis crosses, along this one
    std::int32_t line = 0;     ///< the axis line across: its y for the horizontal axis, its x for the vertical one
    /// 0 when the crossing lies inside the area; else how far the axis is pinned to an edge, negative at the low end.
    std::int32_t pin = 0;
    bool crossingTick = false; ///< draw the tick, and the label 0, at the crossing point
    bool suppressLow = false;  ///< the axis starts at the origin: no low arrow
    /// Where labels may stand; the axes area when empty. An axis pinned to an edge stands outside that area.
    gfx::Rect labelBounds;
    /// When set, gathers where the axis label and every tick label were drawn.
    gfx::Region* labelBoxes = nullptr;
};

/// One axis of a plot: its ticks and their spacing, the value of a tick as the user typed it (1, 0.5 or π/2), which
/// ticks are labelled, its label, pen and end arrows. The view decides where it lies and which ticks show (`firstTick`,
/// `tickCount`, `labelPhase`); the axis draws.
class PlotAxis {
public:
    enum class Direction { Horizontal, Vertical };

    explicit PlotAxis(Direction direction);
    /// Reads the axis record; an older one gets the unit expression from the unit text and both arrows.
    PlotAxis(Direction direction, PlotStreamReader& stream);

    void write(PlotStreamWriter& stream) const;
    void addSize(std::uint32_t& total) const;

    /// Scales pen and tick spacing for drawing at another size; the stored spacing is never below 1.
    void setZoom(double zoom);
    void draw(PlotCanvas& canvas, const AxisPlacement& placement);

    void setUnitText(const MString& text);
    /// Evaluates the unit again; a unit that is 0 or cannot be evaluated counts as 1. False in that case.
    bool updateUnitValue();
    /// The label of tick `k` (k ticks from 0) as a numerator and a denominator, which is empty for a whole label.
    /// Tick 0 has no label unless forced; ℯ shows as the letter e unless kept.
    void tickLabelText(int k, bool force, bool keepScriptE, MString& numerator, MString& denominator) const;
    /// The label texts of label number `n` counted from the label phase, when that tick is in view.
    bool labelForTick(int n, MString& numerator, MString& denominator) const;
    /// Width and height of a label in the canvas's current font.
    [[nodiscard]] gfx::Size measureLabel(const PlotCanvas& canvas, const MString& numerator,
                                         const MString& denominator) const;

    int pixelsPerTick = 20;
    int labelSpacing = 1;
    MString unitText;
    MString unitExpression;
    double unitValue = 1;
    MString axisLabel;
    int penWidth = 1;
    int penHeight = 1;
    bool showTicks = true;
    bool showLabels = true;
    int firstTick = 0;
    int tickCount = 0;
    int labelPhase = 0;
    double zoom = 1.0;
    bool lowArrow = true;
    bool highArrow = true;

private:
    void drawHorizontal(PlotCanvas& canvas, const AxisPlacement& placement);
    void drawVertical(PlotCanvas& canvas, const AxisPlacement& placement);
    void drawLabel(PlotCanvas& canvas, const gfx::Rect& cell, const MString& numerator, const MString& denominator,
                   bool rightAligned) const;
    void drawArrowhead(PlotCanvas& canvas, gfx::Point tip, int degrees, int length) const;
    /// Adds a line of text of that width, with a pixel round it, to the placement's label boxes.
    static void keepLabelBox(const AxisPlacement& placement, const PlotCanvas& canvas, gfx::Point topLeft, int width);
    /// The zigzag of a break, filling the |pin| pixels before `at`.
    void drawEndMark(PlotCanvas& canvas, gfx::Point at, int pin) const;

    Direction direction_;
};

} // namespace quillet
