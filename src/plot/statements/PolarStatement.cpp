/*
 * Draws and stores a curve r = f(θ) by sampling the angle and turning each (r, θ) into a cartesian
 * point. The typed texts are the source: isComplete() compiles the formula and evaluates both
 * bounds, and draw(), pointAt() and getXRange() use those results, so an edited text takes effect
 * after isComplete() has run. The fields are read back in the order in which write() stores them.
 */
#include "plot/statements/PolarStatement.h"

#include "plot/stream/PlotStream.h"
#include "plot/views/PlotView.h"

#include <algorithm>
#include <cmath>

namespace quillet {
namespace {

/// How finely a new polar curve is sampled.
constexpr std::int32_t kNewSampling = 5;

using Status = PlotValue::Status;

constexpr std::uint32_t kBoundValueVersion = 5;
constexpr int kSamplesPerFactor = 15;
/// However wide its range of angles, a curve is sampled no more often than this.
constexpr double kMostPolarSamples = 1 << 16;

double valueOf(const MString& text) {
    return evaluatePlotValue(text, true).value;
}

// A point with a non-finite coordinate moves the pen instead of drawing, so the curve breaks there
// and no line crosses a pole.
void visit(PlotView& view, const PlotPoint& point) {
    point.x.isFinite() && point.y.isFinite() ? view.lineTo(point) : view.moveTo(point);
}

} // namespace

PolarStatement::PolarStatement(StatementType type) : ClonedStatement(type) {
    fineSamplingFactor = kNewSampling;
    thetaMin = valueOf(thetaMinText);
    thetaMax = valueOf(thetaMaxText);
}

PolarStatement::PolarStatement(PlotStreamReader& stream, StatementType type) : ClonedStatement(stream, type) {
    rText = stream.string();
    rCompiled = stream.string();
    thetaMinText = stream.string();
    thetaMaxText = stream.string();
    // Streams from before version 5 hold no evaluated bounds, so these are worked out from the
    // texts. Reading them regardless would take bytes that belong to whatever follows.
    if (plotStreamVersion >= kBoundValueVersion) {
        thetaMin = stream.f32();
        thetaMax = stream.f32();
    } else {
        thetaMin = valueOf(thetaMinText);
        thetaMax = valueOf(thetaMaxText);
    }
}

void PolarStatement::write(PlotStreamWriter& stream) const {
    CurveStatement::write(stream);
    stream.string(rText);
    stream.string(rCompiled);
    stream.string(thetaMinText);
    stream.string(thetaMaxText);
    stream.f32(thetaMin);
    stream.f32(thetaMax);
}

// Must stay in step with write(): the 8 stands for the two bounds, four bytes each.
void PolarStatement::addStoredSize(std::uint32_t& total) const {
    CurveStatement::addStoredSize(total);
    total += streamStringSize(rText) + streamStringSize(rCompiled) + streamStringSize(thetaMinText) +
             streamStringSize(thetaMaxText) + 8;
}

bool PolarStatement::isComplete() {
    rCompiled = compileExpression(rText, u"\u03B8");
    thetaMin = valueOf(thetaMinText);
    thetaMax = valueOf(thetaMaxText);
    return !rCompiled.isEmpty();
}

MString PolarStatement::getText() const {
    return rText.isEmpty() ? MString() : "r = " + rText;
}

std::pair<double, double> PolarStatement::getXRange(bool) const {
    return {thetaMin, thetaMax};
}

// Parses the compiled formula on each call; draw() parses it once and reuses the tree for all its
// samples.
PlotPoint PolarStatement::pointAt(double theta) const {
    const ExprTree tree = parseCompiled(rCompiled);
    if (!tree) return {PlotValue{}, PlotValue{}};
    return polarPoint(evaluateAt(*tree, theta), PlotValue::finite(theta));
}

MString PolarStatement::getAttribute(AttributeTag tag) const {
    if (tag == AttributeTag::TypeWord) return "polar";
    if (tag == AttributeTag::RightSide) {
        MString text = rText;
        text.replace(u"\u03B8", "t");
        return text;
    }
    return CurveStatement::getAttribute(tag);
}

bool PolarStatement::equals(const PolarStatement& other) const {
    return CurveStatement::equals(other) && thetaMin == other.thetaMin && thetaMax == other.thetaMax &&
           rText == other.rText;
}

double PolarStatement::sampleCountFor(const PlotView& view) const {
    // Steps of no more than a pixel at the plot's farthest corner keep every point of the curve within a pixel of it.
    const gfx::Point centre = view.plotToPixel({PlotValue::finite(0), PlotValue::finite(0)});
    const gfx::Rect& area = view.plotArea();
    double farthest = 0;
    for (const gfx::Point corner : {area.topLeft(), gfx::Point{area.right, area.top},
                                    gfx::Point{area.left, area.bottom}, gfx::Point{area.right, area.bottom}})
        farthest = std::max(farthest, std::hypot(corner.x - centre.x, corner.y - centre.y));
    const double bySetting =
        std::clamp(fineSamplingFactor, 1, kFinestSampling) * static_cast<double>(kSamplesPerFactor);
    // Arc length is angle times radius: a range of 2π with the farthest corner 500 pixels from the
    // origin needs ceil(3141.6) = 3142 steps, while a sampling factor of 5 asks for 75, so 3142
    // wins.
    const double byPixels = std::ceil(std::abs(thetaMax - thetaMin) * farthest);
    // The inner max keeps the upper limit from dropping below the lower one, which std::clamp
    // requires.
    return std::clamp(byPixels, bySetting, std::max(bySetting, kMostPolarSamples));
}

void PolarStatement::draw() {
    changed = false;
    PlotView* view = plot();
    if (!shown || !view || rCompiled.isEmpty()) return;
    // Returns without endDrawing(), which is called after a successful begin, even if the formula
    // then fails to parse.
    if (!beginStatementDrawing(*this, dashStyle, fineSamplingFactor)) return;
    if (const ExprTree tree = parseCompiled(rCompiled)) {
        const auto at = [&](double theta) { return polarPoint(evaluateAt(*tree, theta), PlotValue::finite(theta)); };
        view->moveTo(at(thetaMin));
        view->setCoarseStep(false);
        const double step = (thetaMax - thetaMin) / sampleCountFor(*view);
        const int count = sampleCount(thetaMin, thetaMax, step);
        for (int i = 0; i < count; ++i) visit(*view, at(thetaMin + i * step));
        // The loop ends one step short, at count - 1, so the closing point is added here; with no
        // steps it is the start itself.
        visit(*view, at(count > 0 ? thetaMin + count * step : thetaMin));
    }
    view->endDrawing();
}

} // namespace quillet
