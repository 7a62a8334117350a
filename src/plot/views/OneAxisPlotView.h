#pragma once

#include "plot/views/PlotAxis.h"
#include "plot/views/PlotView.h"

#include <functional>

namespace quillet {

/// The toolbar actions of a plot: its axis, view and zoom dialogs. Any may be empty.
struct PlotDialogs {
    std::function<bool(PlotView&)> axis;
    std::function<bool(PlotView&)> view;
    std::function<bool(PlotView&)> zoom;
};

/// A view with one horizontal axis: its range (a centre value or a lower end), its title, and the polyline state that
/// curves draw through. It is the number line, and the base of the two-axis views.
class OneAxisPlotView : public PlotView {
public:
    explicit OneAxisPlotView(PlotDialogs dialogs);
    OneAxisPlotView(PlotStreamReader& stream, PlotDialogs dialogs);

    void write(PlotStreamWriter& stream) const override;
    void addSize(std::uint32_t& total) const override;

    [[nodiscard]] int getPixelsPerTickX() const override { return horizontalAxis.pixelsPerTick; }
    [[nodiscard]] gfx::Size getAxisPenSize() const override {
        return {horizontalAxis.penWidth, horizontalAxis.penHeight};
    }
    bool recomputeValues() override;
    void attachCanvas(PlotCanvas* canvas) override;
    void setScale(double xScale, double yScale) override;
    [[nodiscard]] double stepSize() const override;
    [[nodiscard]] MString describe(std::uint32_t property) const override;

    bool runAxisDialog() { return dialogs_.axis && dialogs_.axis(*this); }
    bool runViewDialog() { return dialogs_.view && dialogs_.view(*this); }
    bool runZoomDialog() { return dialogs_.zoom && dialogs_.zoom(*this); }

    void setLowerEndText(const MString& text);
    void setCentreText(const MString& text);
    void setTitle(const MString& text) { title = text; }

    /// Range modes.
    enum RangeMode : std::int32_t { LowerEnds = 0, Centred = 1 };

    PlotAxis horizontalAxis{PlotAxis::Direction::Horizontal};
    std::int32_t rangeMode = Centred;
    MString xLowerText{"-5"};
    double xLower = -5;
    MString xCentreText{"0"};
    double xCentre = 0;
    MString title;
    bool titleHorizontal = true;
    /// What the zoom dialog last zoomed by; it is not stored.
    MString zoomFactor{"2"};

protected:
    /// The title's size in the plot font.
    [[nodiscard]] gfx::Size measureText(const MString& text) const;

    gfx::Point lastPixel_;
    gfx::Point currentPixel_;
    bool penDown_ = false;

private:
    PlotDialogs dialogs_;
};

/// A number line: every point lies on the axis in the middle of the plot.
class NumberLinePlot final : public OneAxisPlotView {
public:
    /// As wide as a new graph, and only as high as the line with its ticks and labels needs.
    explicit NumberLinePlot(PlotDialogs dialogs = {});
    NumberLinePlot(PlotStreamReader& stream, PlotDialogs dialogs = {});

    [[nodiscard]] PlotKind kind() const override { return PlotKind::NumberLine; }
    void layout(gfx::Point frameOrigin, gfx::Size frameSize) override;
    void draw() override;
    [[nodiscard]] PlotPoint pixelToPlot(gfx::Point pixel) const override;
    [[nodiscard]] gfx::Point plotToPixel(const PlotPoint& point) const override;
    [[nodiscard]] PlotPoint topLeftInPlot(bool ofCanvas) const override;
    [[nodiscard]] PlotPoint bottomRightInPlot(bool ofCanvas) const override;
    void moveTo(const PlotPoint& point) override;
    void lineTo(const PlotPoint& point) override;
};

/// What a plot that cannot be read shows: a framed box that says so. It has no actions.
class PlotVersionUnsupportedView final : public PlotView {
public:
    PlotVersionUnsupportedView() = default;

    [[nodiscard]] PlotKind kind() const override { return PlotKind::Unsupported; }
    void draw() override;
    [[nodiscard]] PlotPoint pixelToPlot(gfx::Point) const override { return {}; }
    [[nodiscard]] gfx::Point plotToPixel(const PlotPoint&) const override { return {}; }
    [[nodiscard]] PlotPoint topLeftInPlot(bool) const override { return {}; }
    [[nodiscard]] PlotPoint bottomRightInPlot(bool) const override { return {}; }
    void moveTo(const PlotPoint&) override {}
    void lineTo(const PlotPoint&) override {}
};

/// The text that the unreadable plot shows.
inline constexpr const char16_t* kUnsupportedPlotText = u"Unsupported Plot Version.";

} // namespace quillet
