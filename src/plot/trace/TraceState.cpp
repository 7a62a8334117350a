/*
 * Moves a cross along one statement and shows the coordinates of the marked point. x_ is the
 * statement's own parameter, which for some statements is not the horizontal coordinate; a move
 * picks a new x_, asks the statement for its point and passes that to showPoint. Because the cross
 * is drawn by inverting, markShown_ must agree with the canvas, and the cross has to be taken off
 * before its point or view changes.
 */
#include "plot/trace/TraceState.h"

#include "plot/statements/PlotStatement.h"
#include "plot/views/PlotView.h"

#include <algorithm>
#include <cmath>

namespace quillet {
namespace {

constexpr const char16_t* kCaption = u"Trace coordinates:";

/// The plot area with its right and bottom edges.
bool liesIn(const gfx::Rect& area, gfx::Point p) {
    return p.x >= area.left && p.x <= area.right && p.y >= area.top && p.y <= area.bottom;
}

} // namespace

MString coordinatesText(const PlotPoint& point) {
    return MString(u"(") + formatPlotValue(point.x) + MString(u", ") + formatPlotValue(point.y) + MString(u")");
}

TraceState::TraceState(Display display) : display_(std::move(display)) {
    if (display_.caption) display_.caption(kCaption);
}

TraceState::~TraceState() {
    if (display_.caption) display_.caption({});
    if (display_.coordinates) display_.coordinates({});
    hideMark();
}

bool TraceState::isShown() const {
    return statement_ && statement_->shown && view_;
}

void TraceState::prepare() {
    hideMark();
    if (!statement_ || !view_) return;
    // If drawing cannot begin, the previous range and step stay in use.
    if (view_->beginDrawing(gfx::kBlack, {1, 1}, 0, gfx::kEmptyPattern, 0)) {
        const bool wasCoarse = view_->isCoarseStep();
        // The step is measured in coarse mode, and the view's own mode is put back afterwards so
        // that drawing is not affected.
        view_->setCoarseStep(true);
        std::tie(rangeLow_, rangeHigh_) = statement_->getXRange(false);
        step_ = view_->stepSize();
        view_->setCoarseStep(wasCoarse);
        view_->endDrawing();
    }
    // With a range from 2 to 10, an x_ of 0 moves to 6.
    if (x_ < rangeLow_ || x_ > rangeHigh_) x_ = (rangeLow_ + rangeHigh_) / 2;
}

void TraceState::showMark() {
    if (markShown_ || !isShown()) return;
    marker_.draw(*view_);
    markShown_ = true;
}

void TraceState::hideMark() {
    if (!markShown_) return;
    // Erases only if the marker still holds the point it was drawn at.
    if (view_) marker_.draw(*view_);
    markShown_ = false;
}

void TraceState::showPoint(const PlotPoint& point) {
    if (isShown() && display_.coordinates) display_.coordinates(coordinatesText(point));
    hideMark();
    marker_.point = point;
    showMark();
}

void TraceState::setStatement(PlotStatement* statement) {
    hideMark();
    statement_ = statement;
    if (!statement_) {
        view_ = nullptr;
        if (display_.coordinates) display_.coordinates({});
        return;
    }
    view_ = statement_->plot();
    prepare();
    marker_.point = statement_->pointAt(x_);
    showMark();
    if (display_.coordinates) display_.coordinates(isShown() ? coordinatesText(marker_.point) : MString());
}

void TraceState::stepLeft() {
    step(-1);
}

void TraceState::stepRight() {
    step(1);
}

void TraceState::step(int direction) {
    // Written as a negated comparison so that a NaN step is refused too.
    if (!isShown() || !(step_ > 0)) return;
    const gfx::Point from = view_->plotToPixel(marker_.point);
    const double x0 = x_;
    // Snaps to multiples of the step. With a step of 0.5 and x0 at 1.2, right gives 1.5 and left
    // gives 1.0; from 1.0, left would stay put, so the next line takes it to 0.5.
    double x1 = std::floor(x0 / step_) * step_ + (direction > 0 ? step_ : 0);
    if (x1 == x0) x1 += direction * step_;
    x1 = direction > 0 ? std::min(x1, rangeHigh_) : std::max(x1, rangeLow_);

    PlotPoint point = statement_->pointAt(x1);
    const gfx::Point to = view_->plotToPixel(point);
    const int distance = plotRound(std::hypot(to.x - from.x, to.y - from.y));
    // The parameter change per pixel travelled: 0.5 over 10 pixels gives 0.05.
    const double increment = distance != 0 ? std::fabs(x1 - x0) / distance : 0;
    if (distance > 1 && increment > 0) {
        const gfx::Rect& area = view_->plotArea();
        double x = x0;
        if (liesIn(area, from)) {
            // A steep curve: move on only until the cross leaves its pixel. `distance` increments reach x1.
            for (int i = 0; i < distance; ++i) {
                x += direction * increment;
                point = statement_->pointAt(x);
                if (view_->plotToPixel(point) != from) break;
            }
        } else {
            // From outside the area the trace comes back in at its edge.
            x = x1;
            for (int i = 0; i < distance && liesIn(area, view_->plotToPixel(point)); ++i) {
                x -= direction * increment;
                point = statement_->pointAt(x);
            }
            // When x1 lies inside, walking back stops at the first point outside, and one
            // increment forward returns to the edge.
            x += direction * increment;
            point = statement_->pointAt(x);
        }
        x_ = x;
    } else {
        x_ = x1;
    }
    showPoint(point);
}

void TraceState::jumpLeft() {
    jump(-1);
}

void TraceState::jumpRight() {
    jump(1);
}

void TraceState::jump(int direction) {
    if (!isShown()) return;
    x_ = direction > 0 ? std::min(x_ + kJumpSteps * step_, rangeHigh_) : std::max(x_ - kJumpSteps * step_, rangeLow_);
    showPoint(statement_->pointAt(x_));
}

void TraceState::nextPart() {
    if (!statement_) return;
    hideMark();
    (void)statement_->nextTracePart();
    // A compound keeps its x_ while the traced member changes; other kinds continue at the
    // opposite sign, so 3 becomes -3.
    if (statement_->getKind() != StatementKind::Compound) x_ = -x_;
    showPoint(statement_->pointAt(x_));
}

// Call hideMark before the canvas is cleared. If the cross still counts as shown, the hide inside
// prepare would draw one onto the fresh canvas.
void TraceState::drawMarks() {
    if (!statement_) return;
    prepare();
    marker_.point = statement_->pointAt(x_);
    showMark();
}

} // namespace quillet
