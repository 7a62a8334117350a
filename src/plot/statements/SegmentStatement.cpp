/*
 * Draws a straight line between two owned endpoints, which hold the coordinates and draw their own
 * markers. Plot, colour, storage and completion are passed on to both, so the pair behaves as one
 * statement. In draw() the endpoints are evaluated, infinite ones are moved to the edge of the
 * view, the markers are turned and drawn, and then the line is drawn between them. The endpoints
 * must exist whenever the segment is used, as most methods dereference them unchecked.
 */
#include "plot/statements/SegmentStatement.h"

#include "plot/stream/PlotStream.h"

#include <cmath>

namespace quillet {
namespace {

constexpr double kPi = 3.14159265358979323846;

std::unique_ptr<PointStatement> endpoint(int dimension) {
    auto point = std::make_unique<PointStatement>(StatementType::None, dimension);
    point->shown = true;
    return point;
}

std::unique_ptr<PointStatement> copyOf(const PointStatement& point) {
    return std::unique_ptr<PointStatement>(static_cast<PointStatement*>(point.clone().release()));
}

/// Whether `a` lies before `b` along x; with an undefined one the end comes first.
bool before(const PlotValue& a, const PlotValue& b) {
    using S = PlotValue::Status;
    if (a.status == S::Undefined || b.status == S::Undefined) return false;
    return a < b;
}

} // namespace

SegmentStatement::SegmentStatement(StatementType type, int dimension)
    : ClonedStatement(type), start_(endpoint(dimension)), end_(endpoint(dimension)) {}

SegmentStatement::SegmentStatement(PlotStreamReader& stream, StatementType type) : ClonedStatement(stream, type) {
    start_ = std::make_unique<PointStatement>(stream, StatementType::None);
    end_ = std::make_unique<PointStatement>(stream, StatementType::None);
    // Endpoints are shown whatever their stored data says; hiding is decided by the segment, whose
    // draw() returns before reaching them.
    start_->shown = end_->shown = true;
}

// Clones both endpoints, since sharing them would tie the copy to the original.
SegmentStatement::SegmentStatement(const SegmentStatement& other)
    : ClonedStatement(other), start_(copyOf(*other.start_)), end_(copyOf(*other.end_)) {}

void SegmentStatement::write(PlotStreamWriter& stream) const {
    PlotStatement::write(stream);
    start_->write(stream);
    end_->write(stream);
}

void SegmentStatement::addStoredSize(std::uint32_t& total) const {
    PlotStatement::addStoredSize(total);
    start_->addStoredSize(total);
    end_->addStoredSize(total);
}

bool SegmentStatement::isComplete() {
    // Evaluated into a variable first so that the end is completed even when the start fails; a
    // direct && would skip it.
    const bool first = start_->isComplete();
    return end_->isComplete() && first;
}

MString SegmentStatement::getText() const {
    const PlotValue a = evaluatePlotValue(start_->xDisplay, true);
    const PlotValue b = evaluatePlotValue(end_->xDisplay, true);
    // The endpoint with the smaller x is named first, so x values 5 and 2 give the end's text
    // before the start's. Equal defined values keep the start in front.
    const bool startFirst =
        before(a, b) || (a.status == b.status && a.status != PlotValue::Status::Undefined && !(b < a) && !(a < b));
    const PointStatement& first = startFirst ? *start_ : *end_;
    const PointStatement& second = startFirst ? *end_ : *start_;
    return first.getText() + "; " + second.getText();
}

// Goes from start to end as entered, so the first value may be the larger.
std::pair<double, double> SegmentStatement::getXRange(bool) const {
    return {evaluatePlotValue(start_->xDisplay, true).value, evaluatePlotValue(end_->xDisplay, true).value};
}

PlotPoint SegmentStatement::pointAt(double) const {
    return {PlotValue{}, PlotValue{}};
}

MString SegmentStatement::getAttribute(AttributeTag tag) const {
    if (tag != AttributeTag::TypeWord) return PlotStatement::getAttribute(tag);
    switch (type()) {
    case StatementType::NumberLineRay: return "nlray";
    case StatementType::NumberLine: return "nlline";
    default: return "nlsegment";
    }
}

void SegmentStatement::setPlot(PlotView* view) {
    PlotStatement::setPlot(view);
    start_->setPlot(view);
    end_->setPlot(view);
}

void SegmentStatement::setColor(std::int32_t code) {
    PlotStatement::setColor(code);
    if (start_) start_->setColor(code);
    if (end_) end_->setColor(code);
}

bool SegmentStatement::equals(const SegmentStatement& other) const {
    return start_->equals(*other.start_) && end_->equals(*other.end_) && getColorObject() == other.getColorObject() &&
           dashStyle == other.dashStyle;
}

// Takes ownership and needs a non-null point, which is dereferenced at once to give it the
// segment's plot.
void SegmentStatement::setStart(std::unique_ptr<PointStatement> point) {
    start_ = std::move(point);
    start_->setPlot(plot());
}

void SegmentStatement::setEnd(std::unique_ptr<PointStatement> point) {
    end_ = std::move(point);
    end_->setPlot(plot());
}

void SegmentStatement::draw() {
    PlotView* view = plot();
    if (!shown || !view) return;
    // Gives a base width of 3 on a number line and 1 in the plane, before scaling to the view.
    const int width = view->scaleSize(5 - 2 * start_->dimension());
    PlotPoint first = start_->pointAt(0);
    PlotPoint second = end_->pointAt(0);
    const auto known = [](const PlotPoint& p) {
        return p.x.status != PlotValue::Status::Undefined && p.y.status != PlotValue::Status::Undefined;
    };
    if (!known(first) || !known(second)) return;
    bool drawEndMarker = true;
    if (!first.x.isFinite() || !second.x.isFinite()) {
        PlotSegment span{first, second};
        // A line with an infinite end runs level, at the height of the finite end, or of the
        // second if neither is finite.
        span.a.y = span.b.y = first.x.isFinite() ? first.y : second.y;
        const PlotBox box = view->visibleRange();
        clampToBox(span.a, box);
        clampToBox(span.b, box);
        // Only infinite coordinates take the clamped value; a finite end keeps its true place.
        if (!first.x.isFinite()) first.x = span.a.x;
        if (!second.x.isFinite()) second.x = span.b.x;
        // Asks the endpoint again because second.x may have been replaced by now. The marker is
        // dropped when the clamped end lies on the wrong side of the clamped start: to its left
        // for plus infinity, to its right for minus infinity.
        if (end_->pointAt(0).x.status == PlotValue::Status::PlusInfinity)
            drawEndMarker = !(span.b.x < span.a.x);
        else if (end_->pointAt(0).x.status == PlotValue::Status::MinusInfinity)
            drawEndMarker = !(span.b.x > span.a.x);
    }
    gfx::Point from = view->plotToPixel(first);
    gfx::Point to = view->plotToPixel(second);
    to.x = std::max(to.x, 0);
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // The arctangent covers half a circle, so π is added when the line runs left: dx = -10 and dy
    // = 10 give -π/4 + π = 3π/4. A vertical line takes a fixed right angle, avoiding a division by
    // zero.
    const double angle = (dx == 0 ? 1.5708 : std::atan(dy / dx)) + (dx < 0 ? kPi : 0);
    // The start's arrow points away from the line, opposite to the end's. Both angles must be set
    // before the markers are drawn.
    start_->setArrowAngle(angle + kPi);
    end_->setArrowAngle(angle);
    start_->draw();
    if (drawEndMarker) end_->draw();
    // Coinciding pixels leave no direction to shorten along, and the division by length below
    // would fail.
    if (length > 0) {
        const double h = width / 2;
        const auto moved = [&](gfx::Point p, int radius, double sign) {
            // Pulls an end inwards by its marker radius plus half the line width. From x = 100 to
            // 200, with radii of 4 and a width of 3, the integer half is 1 and the line runs from
            // 105 to 195.
            const double by = (radius + h) * sign;
            if (dx == 0) return gfx::Point{p.x, p.y + static_cast<int>((dy > 0 ? 1 : -1) * by)};
            return gfx::Point{p.x + plotRound(by / length * dx), p.y + plotRound(by / length * dy)};
        };
        const gfx::Point a = moved(from, start_->markerRadius(), 1);
        const gfx::Point b = moved(to, end_->markerRadius(), -1);
        if (view->beginDrawing(getColorObject(), {1, 1}, dashStyle, gfx::kSolidPattern, 0)) {
            view->setPenSize({width, width});
            // Shifts both ends back by half the pen size to centre the stroke, 1 pixel for a width
            // of 3.
            const gfx::Point centred{width / 2, width / 2};
            view->drawClippedLine(a - centred, b - centred);
            view->endDrawing();
        }
    }
}

} // namespace quillet
