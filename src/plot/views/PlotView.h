#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Pen.h"
#include "platform/gfx/Region.h"
#include "plot/canvas/PlotCanvas.h"
#include "plot/geometry/PlotGeometry.h"
#include "util/MString.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

namespace quillet {

class FunctionPlot;
class PlotCanvas;
class PlotStreamReader;
class PlotStreamWriter;

/// The kinds of plot, by the number that the definition's kind keyword stands for.
enum class PlotKind : std::int32_t { Cartesian = 0, Polar = 1, NumberLine = 2, Unsupported = 3 };

/// The five colours that a statement may have, by their stored codes.
enum class PlotColour : std::int32_t { Black = 1, Blue = 2, Red = 3, Green = 4, Cyan = 5 };
[[nodiscard]] gfx::Color plotColour(PlotColour colour);

/// Shading is drawn only while this is on; the second pass of printing draws the statements without it.
void setPlotErasing(bool on);
[[nodiscard]] bool plotErasing();

/// Where and how a plot is drawn on a canvas: its frame, the areas its layout finds inside it, the mapping between
/// plot units and pixels, and the drawing operations through which statements draw. One pixel is one point.
///
/// Statements draw between `beginDrawing` and `endDrawing`, clipped to the plot area. Lines go through
/// `drawClippedLine`, dashed while the dash length is not 0, the dashes running on from one line to the next.
/// The finest sampling factor that the function dialogs offer. A stored factor beyond it samples no finer: the
/// curve is the same, where a factor as large as a stored word can hold would take seconds to draw.
inline constexpr int kFinestSampling = 10;

class PlotView {
public:
    PlotView();
    /// Reads the part of the view record that every kind has.
    explicit PlotView(PlotStreamReader& stream);
    PlotView(const PlotView&) = delete;
    PlotView& operator=(const PlotView&) = delete;
    virtual ~PlotView();

    virtual void write(PlotStreamWriter& stream) const;
    virtual void addSize(std::uint32_t& total) const;
    [[nodiscard]] virtual PlotKind kind() const = 0;

    [[nodiscard]] virtual int getPixelsPerTickX() const { return 0; }
    [[nodiscard]] virtual int getPixelsPerTickY() const { return 0; }
    [[nodiscard]] virtual gfx::Size getAxisPenSize() const { return {1, 1}; }
    /// Evaluates the range texts and axis units again; false when an axis unit cannot be evaluated.
    virtual bool recomputeValues() { return true; }

    /// Stores the frame and lays the plot out in it.
    virtual void layout(gfx::Point frameOrigin, gfx::Size frameSize);
    /// Null detaches it. Not owned.
    virtual void attachCanvas(PlotCanvas* canvas) { canvas_ = canvas; }
    [[nodiscard]] PlotCanvas* canvas() const { return canvas_; }
    /// Asks the canvas to show the plot again.
    void invalidateCanvas() const;

    /// Scales text, pens and ticks for drawing at another size than the frame's.
    virtual void setScale(double xScale, double yScale);
    virtual void draw() = 0;

    [[nodiscard]] virtual PlotPoint pixelToPlot(gfx::Point pixel) const = 0;
    [[nodiscard]] virtual gfx::Point plotToPixel(const PlotPoint& point) const = 0;
    /// Of the plot area, or with `ofCanvas` of the whole canvas.
    [[nodiscard]] virtual PlotPoint topLeftInPlot(bool ofCanvas) const = 0;
    [[nodiscard]] virtual PlotPoint bottomRightInPlot(bool ofCanvas) const = 0;
    /// What the plot area shows, in plot units.
    [[nodiscard]] PlotBox visibleRange() const { return {topLeftInPlot(false), bottomRightInPlot(false)}; }

    /// The polyline of a curve: moving lifts the pen, and a point that is not finite lifts it too.
    virtual void moveTo(const PlotPoint& point) = 0;
    virtual void lineTo(const PlotPoint& point) = 0;
    /// The distance between samples of a curve, in plot units across.
    [[nodiscard]] virtual double stepSize() const { return 1.0; }
    /// One sample per pixel column, or finer by the density given to `beginDrawing`.
    virtual void setCoarseStep(bool coarse) { coarseStep_ = coarse; }

    /// False when nothing can show. `dashLength` 0 draws solid lines; `pattern` is what shading is drawn with.
    virtual bool beginDrawing(gfx::Color fore, gfx::Size pen, int dashLength, const gfx::Pattern& pattern,
                              int sampleDensity);
    void endDrawing();
    /// Changes colour, pen and pattern while drawing.
    void setDrawingStyle(gfx::Color fore, gfx::Size pen, const gfx::Pattern& pattern);

    /// The part inside the plot area, dashed when the dash length is not 0.
    void drawClippedLine(gfx::Point from, gfx::Point to);
    /// A line of shading in the fill pattern, while shading is switched on.
    void eraseLine(const PlotPoint& from, const PlotPoint& to);
    /// Whether a span at `x` is the first of its pixel column since the drawing began: finer samples than pixels
    /// would shade a column again and again, and the first one stands for it.
    bool takeShadingColumn(const PlotValue& x);
    /// In the plot font at the label point size.
    void drawPlotText(std::u16string_view text, gfx::Point at, TextAnchor horizontal, TextBaseline vertical);
    /// Scales a size of a marker or pen across.
    [[nodiscard]] int scaleSize(int size) const;
    void setPenSize(gfx::Size size);
    [[nodiscard]] gfx::Size getPenSize() const;

    /// Black, or grey for a plot marked invisible.
    [[nodiscard]] gfx::Color foregroundColour() const;

    /// A property of the plot for the markup export, by its code; empty for one the view does not answer.
    [[nodiscard]] virtual MString describe(std::uint32_t property) const;

    [[nodiscard]] const gfx::Rect& frame() const { return frame_; }
    [[nodiscard]] const gfx::Rect& plotArea() const { return plotArea_; }
    [[nodiscard]] const gfx::Rect& axesArea() const { return axesArea_; }
    [[nodiscard]] gfx::Point origin() const { return origin_; }
    [[nodiscard]] int labelPointSize() const { return labelPointSize_; }
    void setLabelPointSize(int size) { labelPointSize_ = size; }
    [[nodiscard]] bool isInvisible() const { return invisible_; }
    void setInvisible(bool on) { invisible_ = on; }
    void setShowInvisible(bool on) { showInvisible_ = on; }
    [[nodiscard]] const MString& reservedText() const { return reservedText_; }
    [[nodiscard]] double xScale() const { return xScale_; }
    [[nodiscard]] double yScale() const { return yScale_; }
    [[nodiscard]] bool isCoarseStep() const { return coarseStep_; }
    [[nodiscard]] int sampleDensity() const { return sampleDensity_; }

    /// The plot that owns the view, if any.
    [[nodiscard]] FunctionPlot* holder() const { return holder_; }
    void setHolder(FunctionPlot* holder) { holder_ = holder; }

protected:
    void setFrame(const gfx::Rect& frame) { frame_ = frame; }
    /// Kept within the frame, however far outside it the stored axis settings would put it.
    void setPlotArea(const gfx::Rect& area) { plotArea_ = area.intersected(frame_); }
    /// Where shading must not go, so that the labels drawn there stay readable over any pattern.
    void keepClearOfShading(gfx::Region area) { clearOfShading_ = std::move(area); }
    void setAxesArea(const gfx::Rect& area) { axesArea_ = area; }
    void setOrigin(gfx::Point origin) { origin_ = origin; }
    void setDashLength(int length) { dashLength_ = length; }
    [[nodiscard]] bool showsInvisible() const { return showInvisible_; }

private:
    void drawDashed(gfx::Point from, gfx::Point to);
    /// Paints the shading gathered since the drawing began.
    void flushShading();

    static constexpr std::int32_t kNoColumn = INT32_MIN;

    gfx::Rect frame_;
    gfx::Rect plotArea_;
    gfx::Rect axesArea_;
    PlotCanvas* canvas_ = nullptr;
    FunctionPlot* holder_ = nullptr;
    MString reservedText_;
    gfx::Point origin_;
    int labelPointSize_;
    int sampleDensity_ = 0;
    int dashLength_ = 8;
    int dashPhase_ = 0;
    bool invisible_ = false;
    bool showInvisible_ = false;
    bool coarseStep_ = false;
    double xScale_ = 1.0;
    double yScale_ = 1.0;
    gfx::Pattern fillPattern_ = gfx::kSolidPattern;
    std::vector<gfx::Rect> pendingShade_;
    gfx::Region clearOfShading_;
    std::int32_t lastShadedColumn_ = kNoColumn;
};

/// Clamps a pixel coordinate to what the drawing layer's 16-bit past could hold.
[[nodiscard]] std::int32_t clampPixel(double value);

} // namespace quillet
