#pragma once

#include "plot/views/OneAxisPlotView.h"

namespace quillet {

/// A view with a horizontal and a vertical axis: cartesian and polar plots. Its layout finds the axes area (the frame
/// less the titles), the origin, where the axes cross (pinned to an edge, with a break, when the origin lies
/// outside), the ticks in view and the plot area; curves draw through its polyline, which leaves out the steps of a
/// jump (a pole) rather than join its branches.
class TwoAxisPlotView : public OneAxisPlotView {
public:
    enum Background : std::int32_t { Dots = 0, GridLines = 1, NoBackground = 2 };

    TwoAxisPlotView(PlotDialogs dialogs, Background background);
    TwoAxisPlotView(PlotStreamReader& stream, PlotDialogs dialogs);

    void write(PlotStreamWriter& stream) const override;
    void addSize(std::uint32_t& total) const override;

    [[nodiscard]] int getPixelsPerTickY() const override { return verticalAxis.pixelsPerTick; }
    bool recomputeValues() override;
    void layout(gfx::Point frameOrigin, gfx::Size frameSize) override;
    void setScale(double xScale, double yScale) override;
    void draw() override;
    [[nodiscard]] PlotPoint pixelToPlot(gfx::Point pixel) const override;
    [[nodiscard]] gfx::Point plotToPixel(const PlotPoint& point) const override;
    [[nodiscard]] PlotPoint topLeftInPlot(bool ofCanvas) const override;
    [[nodiscard]] PlotPoint bottomRightInPlot(bool ofCanvas) const override;
    void moveTo(const PlotPoint& point) override;
    void lineTo(const PlotPoint& point) override;
    bool beginDrawing(gfx::Color fore, gfx::Size pen, int dashLength, const gfx::Pattern& pattern,
                      int sampleDensity) override;
    [[nodiscard]] MString describe(std::uint32_t property) const override;

    void setYLowerEndText(const MString& text);
    void setYCentreText(const MString& text);
    void setAxisPenSize(gfx::Size size);

    /// The widest label of the vertical ticks after `first` up to `last`.
    [[nodiscard]] int maxTickLabelWidth(int first, int last) const;

    PlotAxis verticalAxis{PlotAxis::Direction::Vertical};
    std::int32_t background;
    std::uint8_t reservedByte = 4;
    MString yLowerText{"-5"};
    double yLower = -5;
    MString yCentreText{"0"};
    double yCentre = 0;
    MString yTitle;
    bool yTitleHorizontal = false;

protected:
    virtual void drawGrid() = 0;

    gfx::Point gridStart_;
    gfx::Point crossing_;
    int xOffset_ = 0;
    int yOffset_ = 0;

private:
    void flush();
    bool passesJumpTest();

    int previousDx_ = kNoStep;
    int previousDy_ = kNoStep;
    static constexpr int kNoStep = 30000;
};

class CartesianPlot final : public TwoAxisPlotView {
public:
    explicit CartesianPlot(PlotDialogs dialogs = {});
    CartesianPlot(PlotStreamReader& stream, PlotDialogs dialogs = {}) : TwoAxisPlotView(stream, std::move(dialogs)) {}

    [[nodiscard]] PlotKind kind() const override { return PlotKind::Cartesian; }

private:
    void drawGrid() override;
};

class PolarPlot final : public TwoAxisPlotView {
public:
    explicit PolarPlot(PlotDialogs dialogs = {});
    PolarPlot(PlotStreamReader& stream, PlotDialogs dialogs = {}) : TwoAxisPlotView(stream, std::move(dialogs)) {}

    [[nodiscard]] PlotKind kind() const override { return PlotKind::Polar; }

private:
    void drawGrid() override;
};

} // namespace quillet
