/*
 * Builds plots for tests in two ways: as definition bytes appended field by field, and as live
 * plots filled through their statement objects. Each byte writer returns its own object, so that
 * calls chain, and the larger records are composed of the small writers, which share one buffer. A
 * live plot is created with its kind first, then takes its statements, and at the end every
 * statement in its list is asked whether it is complete. A plot so made can be drawn into an image
 * for comparison.
 */
#include "support/PlotFixtures.h"

#include "platform/gfx/ImagePort.h"
#include "plot/PlotHooks.h"
#include "plot/statements/CompoundStatement.h"
#include "plot/statements/ConicStatements.h"
#include "plot/statements/NormalCurveStatement.h"
#include "plot/statements/PolarStatement.h"
#include "plot/statements/PolynomialStatement.h"
#include "plot/statements/SegmentStatement.h"
#include "plot/statements/XEqualsStatement.h"

#include <bit>

namespace quillet::test {

// Shifts the value instead of copying its memory, so the low byte comes first on any machine:
// 0x01020304 is laid down as 04 03 02 01.
DefinitionBytes& DefinitionBytes::u32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return *this;
}

// Keeps only the low 16 bits. The wide parameter takes signed numbers and UTF-16 units alike: -1
// gives FF FF, and 0x03C0 gives C0 03.
DefinitionBytes& DefinitionBytes::i16(std::int32_t value) {
    bytes_.push_back(static_cast<std::uint8_t>(value));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    return *this;
}

DefinitionBytes& DefinitionBytes::u8(std::uint8_t value) {
    bytes_.push_back(value);
    return *this;
}

// Stores the bit pattern, not a converted number: 1.0 is 0x3F800000 and is laid down as 00 00 80
// 3F.
DefinitionBytes& DefinitionBytes::f32(float value) {
    return u32(std::bit_cast<std::uint32_t>(value));
}

// The text "x" becomes FF FE 78 00 00 00. An empty text still takes four bytes, the marker and the
// closing zero unit.
DefinitionBytes& DefinitionBytes::text(std::u16string_view text) {
    u8(0xFF).u8(0xFE);
    for (const char16_t unit : text) i16(unit);
    return i16(0);
}

// The text "x" becomes 78 00. There is no marker and no conversion, so bytes above 0x7F go in as
// they are.
DefinitionBytes& DefinitionBytes::oldText(std::string_view bytes) {
    for (const char byte : bytes) u8(static_cast<std::uint8_t>(byte));
    return u8(0);
}

DefinitionBytes& DefinitionBytes::value(std::int16_t status, float number) {
    return i16(status).f32(number);
}

// Later versions only append to the record, so the checks must stay in rising order. With a label
// of one letter it takes 28 bytes before version 5, 34 in version 5 and 38 from version 6 on.
DefinitionBytes& DefinitionBytes::axis(std::uint32_t version, std::u16string_view label) {
    i16(20).i16(1).text(u"1").f32(1).text(label).i16(1).i16(1).i16(1).i16(1);
    if (version >= 5) text(u"1");
    if (version >= 6) i16(1).i16(1);
    return *this;
}

// The same version must go to both axis records and to the checks here, or the fields would no
// longer line up. The two axes are not laid out alike: y has one more byte between its number and
// its bounds. Each bound is written twice, as text and as a single, and the two must agree.
DefinitionBytes& DefinitionBytes::cartesianView(std::uint32_t version) {
    i16(0).i16(0).i16(225).i16(225).text(u"2").u8(10).i16(0);
    axis(version, u"x").i16(1).text(u"-5").f32(-5).text(u"0").f32(0);
    if (version >= 6) text(u"").i16(1);
    axis(version, u"y").i16(2).u8(4).text(u"-5").f32(-5).text(u"0").f32(0);
    if (version >= 6) text(u"").i16(0);
    return *this;
}

DefinitionBytes& DefinitionBytes::common(std::int16_t colour, std::int16_t dash, std::int16_t pattern) {
    return i16(1).i16(colour).i16(dash).i16(pattern);
}

namespace {

// The list takes the statement over, so the reference is good only while the list keeps it. The
// answer of isComplete is dropped here.
template <class Statement>
Statement& add(FunctionPlot& plot, std::unique_ptr<Statement> statement) {
    Statement& added = addShown(plot, std::move(statement));
    added.isComplete();
    return added;
}

} // namespace

// The texts are set through the references after add has already asked each statement for
// completeness, which is why the loop at the end asks them all again.
std::unique_ptr<FunctionPlot> cartesianPlotOfEveryType() {
    auto plot = std::make_unique<FunctionPlot>();
    plot->createPlot(PlotKind::Cartesian);
    auto& line = add(*plot, std::make_unique<YEqualsStatement>(StatementType::YEquals));
    line.expressionText = "x";
    line.relation = Relation::Greater;
    line.domainMinText = "-4";
    auto& sideways = add(*plot, std::make_unique<XEqualsStatement>());
    sideways.expressionText = "y^2";
    auto& lissajous = add(*plot, std::make_unique<ParametricStatement>(StatementType::Parametric));
    lissajous.fText = "3sin(t)";
    lissajous.gText = "2cos(3t)";
    auto& point = add(*plot, std::make_unique<PointStatement>(StatementType::Point, 2));
    point.xText = "1";
    point.yText = "2";
    point.labelKind = PointStatement::Coordinates;
    auto& polarPoint = add(*plot, std::make_unique<PointStatement>(StatementType::PolarPoint, 2));
    polarPoint.xText = "2";
    polarPoint.yText = u"\u03C0/4";
    auto& parabola = add(*plot, std::make_unique<ParabolaStatement>());
    parabola.pText = "1";
    parabola.form = 0;
    auto& circle = add(*plot, std::make_unique<CircleStatement>());
    circle.aText = circle.bText = "2";
    circle.relation = Relation::Less;
    auto& ellipse = add(*plot, std::make_unique<EllipseStatement>());
    ellipse.aText = "3";
    ellipse.bText = "1";
    auto& hyperbola = add(*plot, std::make_unique<HyperbolaStatement>());
    hyperbola.aText = hyperbola.bText = "1";
    auto& segment = add(*plot, std::make_unique<SegmentStatement>(StatementType::Segment, 2));
    segment.start().xText = "-3";
    segment.start().yText = "-3";
    segment.end().xText = "3";
    segment.end().yText = "-1";
    auto& rose = add(*plot, std::make_unique<PolarStatement>());
    rose.rText = u"2sin(2\u03B8)";
    // The compound is given the addresses of two statements that are already in the plot, the line
    // and the circle, the two that were given an inequality above. Both must therefore be added
    // before it.
    auto& compound = add(*plot, std::make_unique<CompoundStatement>());
    compound.addComponent(&line);
    compound.addComponent(&circle);
    auto& polynomial = add(*plot, std::make_unique<PolynomialStatement>());
    polynomial.construction = PolynomialStatement::ByZeros;
    // Each pass appends a point and then fills the last one, so the index is right however many
    // points the statement began with. The result is (-1, 0) and (2, 0).
    for (const char* zero : {"-1", "2"}) {
        polynomial.addPoint();
        polynomial.pointAtIndex(polynomial.pointCount() - 1)->xText = zero;
        polynomial.pointAtIndex(polynomial.pointCount() - 1)->yText = "0";
    }
    auto& normal = add(*plot, std::make_unique<NormalCurveStatement>());
    normal.shadingMinText = "-1";
    normal.shadingMaxText = "1";
    auto& label = add(*plot, std::make_unique<PointStatement>(StatementType::Label, 2));
    label.xText = "-4";
    label.yText = "4";
    label.markerStyle = PointStatement::NoMarker;
    label.labelKind = PointStatement::OwnText;
    label.labelText = "A";
    PlotStatementList& list = *plot->getStatementList();
    // A slot can be empty, so null is passed over.
    for (int slot = 0; slot < PlotStatementList::kSlotCount; ++slot)
        if (PlotStatement* statement = list.statementAt(slot)) statement->isComplete();
    return plot;
}

// Unlike in the cartesian plot, the segment and the ray get their texts before they are added, so
// add already sees them filled in.
std::unique_ptr<FunctionPlot> numberLineOfEveryType() {
    auto plot = std::make_unique<FunctionPlot>();
    plot->createPlot(PlotKind::NumberLine);
    auto& point = add(*plot, std::make_unique<PointStatement>(StatementType::NumberLinePoint, 1));
    point.xText = "-4";
    auto segment = makeStatement(StatementType::NumberLineSegment);
    // The cast is unchecked and relies on makeStatement building a SegmentStatement for this type.
    // The same holds for the ray below.
    auto& piece = static_cast<SegmentStatement&>(*segment);
    piece.start().xText = "-2";
    piece.start().markerStyle = PointStatement::EmptyCircle;
    piece.end().xText = "1";
    piece.end().markerStyle = PointStatement::Bracket;
    add(*plot, std::move(segment));
    auto ray = makeStatement(StatementType::NumberLineRay);
    static_cast<SegmentStatement&>(*ray).start().xText = "3";
    add(*plot, std::move(ray));
    add(*plot, makeStatement(StatementType::NumberLine));
    PlotStatementList& list = *plot->getStatementList();
    for (int slot = 0; slot < PlotStatementList::kSlotCount; ++slot)
        if (PlotStatement* statement = list.statementAt(slot)) statement->isComplete();
    return plot;
}

// Only the size of the plot's frame is used. The drawing starts at the origin, so a frame that
// lies elsewhere still fills the image exactly.
gfx::Image drawnPlot(FunctionPlot& plot) {
    const gfx::Rect frame = gfx::Rect::at({}, plot.getPlot()->frame().size());
    gfx::ImagePort port(frame.size());
    drawPlot(plot, port, frame);
    return port.image();
}

} // namespace quillet::test
