/*
 * Builds the text of a polynomial from a few owned points and a construction rule, then has it
 * compiled and drawn as an ordinary y = f(x) curve. Control runs through isComplete(): it
 * completes the points, evaluates the typed factors, asks formula() for the text and compiles
 * that. Texts are what is stored; the numbers beside them are evaluated again on loading and in
 * isComplete(). The statement owns its points and hands its plot on to them, and draw() puts them
 * on top of the curve.
 */
#include "plot/statements/PolynomialStatement.h"

#include "plot/statements/FormulaText.h"
#include "plot/stream/PlotStream.h"

#include <array>

namespace quillet {
namespace {

/// How finely a new polynomial is sampled.
constexpr std::int32_t kNewSampling = 10;

// Indexed by the value of Construction, like the words below, so the order must follow the enum.
constexpr std::array kConstructionTexts{"Polynomial by Pts", "Polynomial by Zeros", "Polynomial by CPts",
                                        "Polynomial by Zeros 2/D"};
constexpr std::array kConstructionWords{"Points", "Zeros", "CriticalPoints", "SecondDerivativeZeros"};
/// The coefficient table of the antiderivatives: a guard entry and the coefficients of x^0 to x^7.
constexpr std::size_t kCoefficientEntries = 9;

double valueOf(const MString& text) {
    return evaluatePlotValue(text, true).value;
}

std::unique_ptr<PointStatement> planePoint() {
    auto point = std::make_unique<PointStatement>(StatementType::Point, 2);
    point->shown = true;
    return point;
}

} // namespace

PolynomialStatement::PolynomialStatement(StatementType type) : ClonedStatement(type) {
    fineSamplingFactor = kNewSampling;
}

PolynomialStatement::PolynomialStatement(PlotStreamReader& stream, StatementType type) : ClonedStatement(stream, type) {
    const int count = stream.i16();
    // The count is checked before any point is read, so a negative or oversized one ends loading
    // with an exception.
    if (count < 0 || count > kMostPoints) throw PlotDataError("A polynomial curve has too many points.");
    for (int i = 0; i < count; ++i) points_.push_back(std::make_unique<PointStatement>(stream, StatementType::Point));
    construction = stream.i16();
    leadingFactorText = stream.string();
    constantText = stream.string();
    linearText = stream.string();
    domainMinText = stream.string();
    domainMaxText = stream.string();
    leadingFactor = valueOf(leadingFactorText);
    constant = valueOf(constantText);
    linearCoefficient = valueOf(linearText);
    domainMin = evaluatePlotValue(domainMinText, true);
    domainMax = evaluatePlotValue(domainMaxText, true);
}

// The points are held by unique_ptr, so each is cloned and the copy owns its own set; changing a
// point of one statement leaves the other alone.
PolynomialStatement::PolynomialStatement(const PolynomialStatement& other)
    : ClonedStatement(other), construction(other.construction), leadingFactor(other.leadingFactor),
      leadingFactorText(other.leadingFactorText), constant(other.constant), constantText(other.constantText),
      linearCoefficient(other.linearCoefficient), linearText(other.linearText) {
    for (const auto& point : other.points_)
        points_.emplace_back(static_cast<PointStatement*>(point->clone().release()));
}

void PolynomialStatement::write(PlotStreamWriter& stream) const {
    YEqualsStatement::write(stream);
    stream.i16(pointCount());
    for (const auto& point : points_) point->write(stream);
    stream.i16(construction);
    for (const MString* text : {&leadingFactorText, &constantText, &linearText, &domainMinText, &domainMaxText})
        stream.string(*text);
}

// Mirrors write(): two bytes for the point count, the points, two bytes for the construction, then
// the five texts.
void PolynomialStatement::addStoredSize(std::uint32_t& total) const {
    YEqualsStatement::addStoredSize(total);
    total += 2;
    for (const auto& point : points_) point->addStoredSize(total);
    total += 2;
    for (const MString* text : {&leadingFactorText, &constantText, &linearText, &domainMinText, &domainMaxText})
        total += streamStringSize(*text);
}

PointStatement* PolynomialStatement::pointAtIndex(int index) const {
    return index >= 0 && index < pointCount() ? points_[static_cast<std::size_t>(index)].get() : nullptr;
}

bool PolynomialStatement::addPoint() {
    if (pointCount() >= kMostPoints) return false;
    points_.push_back(planePoint());
    // A point added later has missed setPlot() on the statement, so it gets the current plot here.
    points_.back()->setPlot(plot());
    return true;
}

void PolynomialStatement::setPlot(PlotView* view) {
    YEqualsStatement::setPlot(view);
    for (const auto& point : points_) point->setPlot(view);
}

// The written text uses the coordinates as typed, while the products and coefficients are computed
// from the evaluated xDisplay values.
std::optional<MString> PolynomialStatement::formula() const {
    std::vector<double> xs;
    for (const auto& point : points_) xs.push_back(evaluatePlotValue(point->xDisplay, true).value);
    const std::size_t n = xs.size();
    const MString factor = bracketed(leadingFactorText);
    switch (construction) {
    case ThroughPoints: {
        // Lagrange's form: each term is its point's y at that point and 0 at the others. For (1,
        // 2) and (3, 4) the terms are (x-3)*2/(-2) and (x-1)*4/2, which add up to x + 1. The
        // leading "0" lets every term begin with a plus and is the whole formula when there are no
        // points.
        MString text = "0";
        for (std::size_t i = 0; i < n; ++i) {
            text += "+(1";
            double product = 1;
            for (std::size_t j = 0; j < n; ++j) {
                if (j == i) continue;
                text += "*(x-" + bracketed(points_[j]->xText) + ")";
                product *= xs[i] - xs[j];
            }
            text += "*" + bracketed(points_[i]->yText) + "/" + formulaNumber(product, "%f") + ")";
        }
        return text;
    }
    case ByZeros: {
        MString text = factor;
        for (const auto& point : points_) text += "*(x-" + bracketed(point->xText) + ")";
        return text;
    }
    case ByCriticalPoints:
    case BySecondDerivativeZeros: {
        const bool twice = construction == BySecondDerivativeZeros;
        // The highest entry used is n + 1, or n + 2 after the second integration, and must stay
        // below 9. So critical points work up to seven and zeros of the second derivative up to
        // six, though the statement can hold eight points.
        if (n + (twice ? 3 : 2) > kCoefficientEntries) return std::nullopt;
        // Entry 0 stays 0 so that the constant term can use the same recurrence; the ones serve as
        // the leading coefficient of each successive product.
        std::array<double, kCoefficientEntries> c{0, 1, 1, 1, 1, 1, 1, 1, 1};
        for (std::size_t i = 0; i < n; ++i) {
            // Multiplies the polynomial of the first i points by (x - x_i); entry k holds the coefficient of x^(k-1).
            for (std::size_t k = i + 1; k >= 1; --k) c[k] = c[k - 1] - xs[i] * c[k];
        }
        // Integrates once, after which entry k belongs to x^k. Zeros 1 and 3 give the product 3 -
        // 4x + x^2, held as 3, -4, 1, and the division turns it into 3x - 2x^2 + x^3/3.
        for (std::size_t k = 1; k <= n + 1; ++k) c[k] /= static_cast<double>(k);
        MString text;
        std::size_t first = 1;
        if (twice) {
            // Integrates again, running downwards because each entry is made from the one below
            // it, which must still be unchanged. The example becomes 3/2 x^2 - 2/3 x^3 + 1/12 x^4.
            for (std::size_t m = n + 2; m >= 2; --m) c[m] = c[m - 1] / static_cast<double>(m);
            text = bracketed(linearText) + "*x^1+";
            first = 2;
        }
        // The leading factor scales the integrated terms but not the linear term or the constant.
        // Each term ends in a plus, which the next term or the final constant completes.
        for (std::size_t k = first; k <= n + (twice ? 2 : 1); ++k)
            text += formulaNumber(c[k]) + "*" + factor + "*x^" + MString(static_cast<int>(k)) + "+";
        return text + bracketed(constantText);
    }
    default: return std::nullopt;
    }
}

bool PolynomialStatement::isComplete() {
    // Comes before formula(), which reads the points' texts. Their results are ignored; the
    // outcome depends on whether the formula can be written and compiled.
    for (const auto& point : points_) point->isComplete();
    leadingFactor = valueOf(leadingFactorText);
    constant = valueOf(constantText);
    linearCoefficient = valueOf(linearText);
    const std::optional<MString> text = formula();
    if (!text) {
        // Clears the compiled form so that no curve of an earlier construction survives; the
        // expression text and the domain keep their last values.
        compiledExpression.clear();
        return false;
    }
    expressionText = *text;
    compiledExpression = compileExpression(expressionText, u"x");
    domainMin = evaluatePlotValue(domainMinText, true);
    domainMax = evaluatePlotValue(domainMaxText, true);
    return !compiledExpression.isEmpty();
}

MString PolynomialStatement::getText() const {
    // The construction comes from the stream without a range check, so an unknown value yields an
    // empty text here and no formula in formula().
    return construction >= 0 && construction < 4 ? MString(kConstructionTexts[static_cast<std::size_t>(construction)])
                                                 : MString();
}

void PolynomialStatement::draw() {
    if (shown) {
        drawCurve();
        for (const auto& point : points_) point->draw();
    }
    changed = false;
}

MString PolynomialStatement::getAttribute(AttributeTag tag) const {
    switch (tag) {
    case AttributeTag::TypeWord:
        return construction >= 0 && construction < 4
                   ? MString(kConstructionWords[static_cast<std::size_t>(construction)])
                   : MString();
    case AttributeTag::LinearCoefficient: return MString(linearCoefficient);
    case AttributeTag::Constant: return MString(constant);
    case AttributeTag::LeadingFactor: return MString(leadingFactor);
    case AttributeTag::RightSide: return expressionText;
    default: return YEqualsStatement::getAttribute(tag);
    }
}

bool PolynomialStatement::equals(const PolynomialStatement& other) const {
    if (!CurveStatement::equals(other) || pointCount() != other.pointCount()) return false;
    for (int i = 0; i < pointCount(); ++i)
        if (pointAtIndex(i) != other.pointAtIndex(i)) return false;
    return construction == other.construction && leadingFactor == other.leadingFactor && constant == other.constant &&
           linearCoefficient == other.linearCoefficient && domainMin == other.domainMin && domainMax == other.domainMax;
}

} // namespace quillet
