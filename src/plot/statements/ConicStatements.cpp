/*
 * Turns the texts of parabolas, ellipses, circles and hyperbolas into two formulas in a parameter
 * t, x in fText and y in gText, and hands them to ParametricStatement. isComplete has to run again
 * after a text or the form changes, as it rebuilds the formulas and the numbers taken from the
 * texts. For a parabola or hyperbola, getXRange gives limits of t, which `draw` works out for one
 * drawing before it puts tMin and tMax back to 0. A hyperbola is drawn as two branches, whose
 * shaded regions it combines itself through regionSink_.
 */
#include "plot/statements/ConicStatements.h"

#include "plot/statements/FormulaText.h"
#include "plot/stream/PlotStream.h"

#include <array>
#include <cmath>

namespace quillet {
namespace {

constexpr std::uint32_t kConicValueVersion = 1;
// The form code is the index into these words, so their order has to follow the cases in
// isComplete and getText.
constexpr std::array kParabolaForms{"parabola_a", "parabola_b", "parabola_c", "parabola_d"};
constexpr std::array kEllipseForms{"ellipse_a", "ellipse_b"};
constexpr std::array kCircleForms{"circle_a", "circle_b"};
constexpr std::array kHyperbolaForms{"hyperbola_a", "hyperbola_b", "hyperbola_c", "hyperbola_d"};
/// The code letters of the hyperbolic sine and cosine in compiled expressions, and of negation.
constexpr char16_t kSinhCode = u'y';
constexpr char16_t kCoshCode = u'T';
constexpr char16_t kNegateCode = u'i';
/// How finely each conic is sampled; an ellipse that is drawn takes its own from its size on the view.
constexpr std::int32_t kParabolaSampling = 20;
constexpr std::int32_t kEllipseSampling = 20;
constexpr std::int32_t kHyperbolaSampling = 15;
/// An ellipse's parameter runs a little past half a turn each way, so that its curve closes.
constexpr const char* kEllipseTurnStart = "-3.15";
constexpr const char* kEllipseTurnEnd = "3.15";
/// The angles, to two places, at which an ellipse reaches the ends of its axes: half a turn apart on each axis.
constexpr double kHalfTurn = 3.14;
constexpr double kQuarterTurn = 1.57;
constexpr double kThreeQuarterTurn = 4.71;
/// An ellipse takes one sample step for this many pixels of its shorter axis on the view.
constexpr int kPixelsPerEllipseStep = 8;

template <std::size_t N>
MString formWord(const std::array<const char*, N>& words, std::int32_t form) {
    return form >= 0 && static_cast<std::size_t>(form) < N ? MString(words[static_cast<std::size_t>(form)]) : MString();
}

double valueOf(const MString& text) {
    return evaluatePlotValue(text, true).value;
}

/// "(x - h" as shown, or "(x + h" for a text that starts with a minus sign.
MString shifted(const char* variable, const MString& offset) {
    // The bracket stays open: callers add the closing one together with the square or the end of
    // the factor.
    if (offset.startsWith("-")) return MString::concat(u"(", MString(variable), u" + ", offset.substring(1));
    return MString::concat(u"(", MString(variable), u" - ", offset);
}

/// The stored bytes of a form's code and of one value.
constexpr std::uint32_t kFormSize = 2;
constexpr std::uint32_t kValueSize = 4;

/// An ellipse's or a hyperbola's semi-axes and centre as texts, and its form, in their stored order.
void readAxesAndCentre(PlotStreamReader& stream, MString& a, MString& b, MString& h, MString& k, std::int32_t& form) {
    a = stream.string();
    b = stream.string();
    h = stream.string();
    k = stream.string();
    form = stream.i16();
}

// Has to keep the order of readAxesAndCentre; axesAndCentreSize counts the same five items.
void writeAxesAndCentre(PlotStreamWriter& stream, const MString& a, const MString& b, const MString& h,
                        const MString& k, std::int32_t form) {
    stream.string(a);
    stream.string(b);
    stream.string(h);
    stream.string(k);
    stream.i16(form);
}

std::uint32_t axesAndCentreSize(const MString& a, const MString& b, const MString& h, const MString& k) {
    return streamStringSize(a) + streamStringSize(b) + streamStringSize(h) + streamStringSize(k) + kFormSize;
}

MString relationPiece(Relation relation) {
    return MString::concat(u" ", MString(comparisonSymbol(relation)), u" ");
}

double areaSine(double v) {
    return std::log(v + std::sqrt(v * v + 1));
}

// Inverse of cosh for a magnitude: 2 gives ln(2 + sqrt(3)), about 1.317. Below 1 no real t exists,
// and 0, the vertex, is returned. The formula does not cover negative v, so the caller passes an
// absolute value.
double areaCosine(double v) {
    return std::abs(v) >= 1 ? std::log(v + std::sqrt(v * v - 1)) : 0;
}

} // namespace

// Applying it twice gives back the first relation, which HyperbolaStatement::draw uses to restore
// its own. Relations without a direction pass unchanged.
Relation mirrorRelation(Relation relation) {
    switch (relation) {
    case Relation::Less: return Relation::Greater;
    case Relation::Greater: return Relation::Less;
    case Relation::LessOrEqual: return Relation::GreaterOrEqual;
    case Relation::GreaterOrEqual: return Relation::LessOrEqual;
    default: return relation;
    }
}

// Parabola

ParabolaStatement::ParabolaStatement(StatementType type) : ClonedStatement(type) {
    tMinText = tMaxText = "0";
    tMin = tMax = 0;
    fineSamplingFactor = kParabolaSampling;
}

ParabolaStatement::ParabolaStatement(PlotStreamReader& stream, StatementType type) : ClonedStatement(stream, type) {
    pText = stream.string();
    linearOffsetText = stream.string();
    squaredOffsetText = stream.string();
    form = stream.i16();
    // A stream without the number gives p the value 1 until isComplete works it out from pText.
    p = plotStreamVersion >= kConicValueVersion ? stream.f32() : 1.0;
}

void ParabolaStatement::write(PlotStreamWriter& stream) const {
    ParametricStatement::write(stream);
    stream.string(pText);
    stream.string(linearOffsetText);
    stream.string(squaredOffsetText);
    stream.i16(form);
    stream.f32(p);
}

void ParabolaStatement::addStoredSize(std::uint32_t& total) const {
    ParametricStatement::addStoredSize(total);
    // Must equal the bytes that `write` adds: the three texts, 2 for the form and 4 for p.
    total += streamStringSize(pText) + streamStringSize(linearOffsetText) + streamStringSize(squaredOffsetText) +
             kFormSize + kValueSize;
}

// The squared coordinate is t itself and the other one follows from it. Form 2 with p 1, squared
// offset 2 and linear offset 3 gives x = (t-2)(t-2)/(4*1)+3 and y = t, so t = 4 is the point (4,
// 4). Each text is bracketed so that an entry such as a sum stays one operand.
bool ParabolaStatement::isComplete() {
    p = valueOf(pText);
    const MString pp = bracketed(pText);
    const MString sq = bracketed(squaredOffsetText);
    const MString lin = bracketed(linearOffsetText);
    const MString across = MString::concat(u"(t-", sq, u")(t-", sq, u")/(4*", pp, u")+", lin);
    switch (form) {
    case 0: fText = "t*t/(4*" + pp + ")", gText = "t", symmetricShading = true; break;
    case 1: fText = "t", gText = "t*t/(4*" + pp + ")", symmetricShading = false; break;
    case 2: fText = across, gText = "t", symmetricShading = true; break;
    default: fText = "t", gText = across, symmetricShading = false; break;
    }
    centreX = form >= 2 ? valueOf(linearOffsetText) : 0;
    centreY = form >= 2 ? valueOf(squaredOffsetText) : 0;
    return ParametricStatement::isComplete();
}

MString ParabolaStatement::getText() const {
    if (fText.isEmpty()) return {};
    const MString rel = relationPiece(relation);
    switch (form) {
    case 0: return MString::concat(u"y^2", rel, u"4(", pText, u")x");
    case 1: return MString::concat(u"x^2", rel, u"4(", pText, u")y");
    case 2:
        return MString::concat(shifted("y", squaredOffsetText), u")^2", rel, u"4(", pText, u")",
                               shifted("x", linearOffsetText), u")");
    default:
        return MString::concat(shifted("x", squaredOffsetText), u")^2", rel, u"4(", pText, u")",
                               shifted("y", linearOffsetText), u")");
    }
}

// Limits t rather than x. For forms 1 and 3 the two are the same, so the view's own x range
// serves. A sideways parabola runs along y, and its limits are the two heights where it meets the
// view's edge on its open side. With p 1, the vertex at (0, 2) and a right edge of 9, `last` is 2
// + sqrt(36) = 8 and the range is -4 to 8.
std::pair<double, double> ParabolaStatement::getXRange(bool ofCanvas) const {
    const PlotView* view = plot();
    if (!view) return {0, 0};
    const PlotPoint left = view->topLeftInPlot(ofCanvas);
    const PlotPoint right = view->bottomRightInPlot(ofCanvas);
    if (form == 1 || form == 3) return {left.x.value, right.x.value};
    const PlotValue& edge = p > 0 ? right.x : left.x;
    // An edge that the curve does not reach would put a negative number under the root below.
    if (edge.isFinite() && (p > 0 ? edge.value < centreX : edge.value > centreX)) return {0, 0};
    if (!edge.isFinite()) return {0, 0};
    const double last = centreY + std::sqrt((edge.value - centreX) * p * 4);
    return {2 * centreY - last, last};
}

void ParabolaStatement::draw() {
    if (shown) {
        std::tie(tMin, tMax) = getXRange(false);
        const Relation own = relation;
        // For positive p, x^2 < 4(p)y says y > x^2/(4p), so the relation has to turn round for a
        // curve given as y over x. For negative p the division turns it round once more, and it
        // stays as it is.
        if ((form == 1 || form == 3) && p > 0) relation = mirrorRelation(relation);
        drawParametric();
        relation = own;
        tMin = tMax = 0;
    }
    changed = false;
}

MString ParabolaStatement::getAttribute(AttributeTag tag) const {
    if (tag == AttributeTag::TypeWord) return "parabola";
    if (tag == AttributeTag::Form) return formWord(kParabolaForms, form);
    return ParametricStatement::getAttribute(tag);
}

// Ellipse and circle

EllipseStatement::EllipseStatement(StatementType type) : ClonedStatement(type) {
    startWholeTurn();
}

EllipseStatement::EllipseStatement(PlotStreamReader& stream, StatementType type) : ClonedStatement(stream, type) {
    readAxesAndCentre(stream, aText, bText, hText, kText, form);
    startWholeTurn();
}

void EllipseStatement::write(PlotStreamWriter& stream) const {
    ParametricStatement::write(stream);
    writeAxesAndCentre(stream, aText, bText, hText, kText, form);
}

void EllipseStatement::addStoredSize(std::uint32_t& total) const {
    ParametricStatement::addStoredSize(total);
    total += axesAndCentreSize(aText, bText, hText, kText);
}

// The semi-axes scale cosine and sine, and the centre is added: with a 3 and h 1, t = 0 gives x =
// 4. Form 0 keeps its centre at the origin even when hText or kText holds something.
bool EllipseStatement::isComplete() {
    const MString a = bracketed(aText);
    const MString b = bracketed(bText);
    if (form == 0) {
        fText = a + "*cos(t)";
        gText = b + "*sin(t)";
        centreX = centreY = 0;
    } else {
        fText = a + "*cos(t)+" + bracketed(hText);
        gText = b + "*sin(t)+" + bracketed(kText);
        centreX = valueOf(hText);
        centreY = valueOf(kText);
    }
    return ParametricStatement::isComplete();
}

void EllipseStatement::startWholeTurn() {
    tMinText = kEllipseTurnStart;
    tMaxText = kEllipseTurnEnd;
    tMin = valueOf(tMinText);
    tMax = valueOf(tMaxText);
    fineSamplingFactor = kEllipseSampling;
}

MString EllipseStatement::getText() const {
    if (fText.isEmpty()) return {};
    const MString rel = relationPiece(relation);
    if (form == 0) return MString::concat(u"x^2/(", aText, u")^2 + y^2/(", bText, u")^2", rel, u"1");
    return MString::concat(shifted("x", hText), u")^2/(", aText, u")^2 + ", shifted("y", kText), u")^2/(", bText,
                           u")^2", rel, u"1");
}

void EllipseStatement::draw() {
    PlotView* view = plot();
    if (shown && view && !fCompiled.isEmpty() && !gCompiled.isEmpty()) {
        const auto pixel = [&](double t) { return view->plotToPixel(pointAt(t)); };
        // Opposite ends of each axis give its length in pixels. Axes of 160 and 80 pixels give a
        // factor of 80 / 8 = 10; a shorter axis under 8 pixels would give 0 and is raised to 1.
        const int dx = std::abs(pixel(0).x - pixel(kHalfTurn).x);
        const int dy = std::abs(pixel(kQuarterTurn).y - pixel(kThreeQuarterTurn).y);
        fineSamplingFactor = std::max(std::min(dx, dy) / kPixelsPerEllipseStep, 1);
        drawParametric();
    }
    changed = false;
}

MString EllipseStatement::getAttribute(AttributeTag tag) const {
    if (tag == AttributeTag::TypeWord) return "ellipse";
    if (tag == AttributeTag::Form) return formWord(kEllipseForms, form);
    return ParametricStatement::getAttribute(tag);
}

// The radius comes from aText alone and is shown as a square, not worked out: a radius of 3 ends
// the text in "3^2".
MString CircleStatement::getText() const {
    if (fText.isEmpty()) return {};
    const MString rel = relationPiece(relation);
    if (form == 0) return MString::concat(u"x^2 + y^2", rel, aText, u"^2");
    return MString::concat(shifted("x", hText), u")^2 + ", shifted("y", kText), u")^2", rel, aText, u"^2");
}

MString CircleStatement::getAttribute(AttributeTag tag) const {
    if (tag == AttributeTag::TypeWord) return "circle";
    if (tag == AttributeTag::Form) return formWord(kCircleForms, form);
    return EllipseStatement::getAttribute(tag);
}

// Hyperbola

HyperbolaStatement::HyperbolaStatement(StatementType type) : ClonedStatement(type) {
    fineSamplingFactor = kHyperbolaSampling;
    tMin = tMax = 0;
}

HyperbolaStatement::HyperbolaStatement(PlotStreamReader& stream, StatementType type) : ClonedStatement(stream, type) {
    readAxesAndCentre(stream, aText, bText, hText, kText, form);
    if (plotStreamVersion >= kConicValueVersion) {
        a = stream.f32();
        b = stream.f32();
    }
    fineSamplingFactor = kHyperbolaSampling;
    tMin = tMax = 0;
}

void HyperbolaStatement::write(PlotStreamWriter& stream) const {
    ParametricStatement::write(stream);
    writeAxesAndCentre(stream, aText, bText, hText, kText, form);
    stream.f32(a);
    stream.f32(b);
}

void HyperbolaStatement::addStoredSize(std::uint32_t& total) const {
    ParametricStatement::addStoredSize(total);
    total += axesAndCentreSize(aText, bText, hText, kText) + 2 * kValueSize;
}

// The positive term of the equation takes aText and cosh, the negative one bText and sinh, so x
// uses cosh in forms 0 and 2 and y in forms 1 and 3. As cosh is never below 1, the formulas reach
// one branch; nextTracePart gives the other.
bool HyperbolaStatement::isComplete() {
    a = valueOf(aText);
    b = valueOf(bText);
    // The formulas are built afresh without the extra negation of nextTracePart, so the flag
    // starts over with them.
    flipped_ = false;
    const MString aa = bracketed(aText);
    const MString bb = bracketed(bText);
    const MString cosh = aa + "*cosh(-t)";
    const MString sinh = bb + "*sinh(-t)";
    const bool centred = form >= 2;
    const MString h = centred ? "+" + bracketed(hText) : MString();
    const MString k = centred ? "+" + bracketed(kText) : MString();
    const bool opensSideways = form == 0 || form == 2;
    fText = (opensSideways ? cosh : sinh) + h;
    gText = (opensSideways ? sinh : cosh) + k;
    centreX = centred ? valueOf(hText) : 0;
    centreY = centred ? valueOf(kText) : 0;
    const bool complete = ParametricStatement::isComplete();
    // The range follows the view, and is worked out afresh at every drawing.
    tMin = tMax = 0;
    return complete;
}

MString HyperbolaStatement::getText() const {
    if (fText.isEmpty()) return {};
    const MString rel = relationPiece(relation);
    switch (form) {
    case 0: return MString::concat(u"x^2/(", aText, u")^2 - y^2/(", bText, u")^2", rel, u"1");
    case 1: return MString::concat(u"y^2/(", aText, u")^2 - x^2/(", bText, u")^2", rel, u"1");
    case 2:
        return MString::concat(shifted("x", hText), u")^2/(", aText, u")^2 - ", shifted("y", kText), u")^2/(", bText,
                               u")^2", rel, u"1");
    default:
        return MString::concat(shifted("y", kText), u")^2/(", aText, u")^2 - ", shifted("x", hText), u")^2/(", bText,
                               u")^2", rel, u"1");
    }
}

// Gives limits of t, symmetric around 0, that reach the farther side edge of the view by undoing
// the cosh or sinh in x. For a sideways form with a 1, the centre at 0 and a view from -2 to 2, m
// is about 1.317; a view lying between the vertices gives 0. An axis of 0 also gives 0, which
// avoids a division by zero.
std::pair<double, double> HyperbolaStatement::getXRange(bool ofCanvas) const {
    const PlotView* view = plot();
    if (!view) return {0, 0};
    const double x1 = view->topLeftInPlot(ofCanvas).x.value - centreX;
    const double x2 = view->bottomRightInPlot(ofCanvas).x.value - centreX;
    double m = 0;
    if (form == 1 || form == 3) {
        const auto reach = [&](double x) { return b == 0 ? 0.0 : std::abs(areaSine(x / b)); };
        m = std::max(reach(x1), reach(x2));
    } else {
        const auto reach = [&](double x) { return a == 0 ? 0.0 : areaCosine(std::abs(x / a)); };
        m = std::max(reach(x1), reach(x2));
    }
    return {-m, m};
}

// Switches to the other branch by editing the compiled code: a negation right behind the function
// letter changes the sign of its result in both formulas, which mirrors each point through the
// centre. With a 2 and h 1 in form 2, the vertex at t = 0 moves from x = 3 to x = -1. A second
// call takes the letters out again.
PlotStatement& HyperbolaStatement::nextTracePart() {
    const bool opensSideways = form == 0 || form == 2;
    const auto toggle = [&](MString& code, char16_t function) {
        const int at = code.find(function);
        if (at < 0) return;
        if (flipped_)
            code.remove(at + 1, 1);
        else
            code.insert(at + 1, MString(kNegateCode));
    };
    toggle(fCompiled, opensSideways ? kCoshCode : kSinhCode);
    toggle(gCompiled, opensSideways ? kSinhCode : kCoshCode);
    flipped_ = !flipped_;
    return *this;
}

// Leaves flipped_ as it found it, so drawing does not move the trace to the other branch.
void HyperbolaStatement::drawBranch(bool flippedBranch) {
    if (flipped_ == flippedBranch) return drawParametric();
    nextTracePart();
    drawParametric();
    nextTracePart();
}

void HyperbolaStatement::draw() {
    PlotView* view = plot();
    changed = false;
    if (!view || !view->beginDrawing(getColorObject(), {1, 1}, dashStyle, fillPatternObject(), 0)) return;
    std::tie(tMin, tMax) = getXRange(false);
    if (!shown || relation == Relation::Equal) {
        if (shown) {
            drawBranch(true);
            drawBranch(false);
        }
    } else {
        // Kept because the branches draw into bands of this call; an enclosing band gets the
        // combined result at the end.
        PlotBand* outer = regionSink_;
        view->setCoarseStep(true);
        const double left = view->topLeftInPlot(true).x.value;
        const double right = view->bottomRightInPlot(true).x.value;
        // Both bands have one column per pixel, whatever the branches sample at.
        const double step = view->stepSize();
        PlotBand first(left, right, step, true);
        regionSink_ = &first;
        const bool mirrored = form == 0 || form == 2;
        if (mirrored) relation = mirrorRelation(relation);
        drawBranch(true);
        std::optional<PlotBand> second;
        // After the mirroring, a less-than relation gives each branch its own band, and the two
        // are united; otherwise both branches work on the same band. A sideways hyperbola with
        // Greater arrives here as Less and so takes two bands.
        if (relation == Relation::Less || relation == Relation::LessOrEqual) {
            second.emplace(left, right, step, true);
            regionSink_ = &*second;
        }
        drawBranch(false);
        // `relation` is a member, so it has to be back at its own value before `draw` returns.
        if (mirrored) relation = mirrorRelation(relation);
        if (second) first.uniteBand(*second);
        if (!outer) {
            if (view->beginDrawing(getColorObject(), {1, 1}, dashStyle, fillPatternObject(), 0)) first.fill(*view);
        } else {
            // With an enclosing band, the region narrows that band instead of being shaded here.
            outer->intersectBand(first);
        }
        // `first` and `second` end with this block, so regionSink_ must not go on pointing at
        // them.
        regionSink_ = outer;
    }
    view->endDrawing();
    tMin = tMax = 0;
}

MString HyperbolaStatement::getAttribute(AttributeTag tag) const {
    if (tag == AttributeTag::TypeWord) return "hyperbola";
    if (tag == AttributeTag::Form) return formWord(kHyperbolaForms, form);
    return ParametricStatement::getAttribute(tag);
}

} // namespace quillet
