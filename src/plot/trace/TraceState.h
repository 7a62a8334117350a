#pragma once

#include "plot/geometry/PlotGeometry.h"
#include "util/MString.h"

#include <functional>

namespace quillet {

class PlotStatement;
class PlotView;

/// A trace of one statement: a small cross marks a point of it on the canvas, the point's coordinates show in the
/// plot window, and the arrow keys move the point along the statement. The cross is drawn inverting, so drawing it
/// again takes it away; the trace keeps track of whether it is on the canvas.
///
/// A statement that is not shown gets neither a cross nor coordinates, and the moves do nothing for it.
class TraceState {
public:
    /// Where the plot window shows the trace.
    struct Display {
        std::function<void(const MString&)> caption;
        std::function<void(const MString&)> coordinates;
    };

    static constexpr int kMarkerHalfSize = 5;
    /// How many steps a jump takes.
    static constexpr int kJumpSteps = 5;

    /// Shows the caption "Trace coordinates:"; follows no statement yet.
    explicit TraceState(Display display);
    TraceState(const TraceState&) = delete;
    TraceState& operator=(const TraceState&) = delete;
    /// Empties both texts and takes the cross away.
    ~TraceState();

    /// Follows that statement from where the trace stands (its middle when that lies outside it); null follows none.
    /// The statement must outlive the trace or be replaced first.
    void setStatement(PlotStatement* statement);
    [[nodiscard]] PlotStatement* statement() const { return statement_; }

    /// One pixel's worth along the statement, or, where that would jump, to the next pixel of the curve.
    void stepLeft();
    void stepRight();
    /// Five steps at once.
    void jumpLeft();
    void jumpRight();
    /// The statement's other part: a hyperbola's other branch, or a compound inequality's next member.
    void nextPart();

    /// Draws the cross again after the canvas was drawn anew.
    void drawMarks();
    /// Takes the cross away when it is on the canvas.
    void hideMark();

    /// The traced parameter, and the point that the cross marks.
    [[nodiscard]] double x() const { return x_; }
    [[nodiscard]] const PlotPoint& markedPoint() const { return marker_.point; }
    [[nodiscard]] bool isMarkShown() const { return markShown_; }

private:
    /// Takes the statement's range and the step of one pixel; brings x into the range.
    void prepare();
    void showMark();
    /// The cross and the coordinates move to that point.
    void showPoint(const PlotPoint& point);
    [[nodiscard]] bool isShown() const;
    /// Steps one pixel's worth right (`direction` 1) or left (-1).
    void step(int direction);
    void jump(int direction);

    Display display_;
    double rangeLow_ = 0;
    double rangeHigh_ = 0;
    double step_ = 0;
    double x_ = 0;
    PlotView* view_ = nullptr;
    PlotStatement* statement_ = nullptr;
    PlotMarker marker_{{}, kMarkerHalfSize};
    bool markShown_ = false;
};

/// "(x, y)", each in five significant digits.
[[nodiscard]] MString coordinatesText(const PlotPoint& point);

} // namespace quillet
