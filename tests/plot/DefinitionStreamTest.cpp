/*
 * Checks the binary form in which a plot definition is stored, in both directions. Plots from the
 * fixtures are written, read and written again, and the bytes are compared, so a field lost on
 * either side shows up. Older and damaged definitions are put together by hand with
 * DefinitionBytes, field by field in stored order, and go through the same read() helper. Reading
 * yields a plot even when it fails: a placeholder that holds on to the original bytes until a new
 * kind of plot is chosen.
 */
#include "plot/stream/DefinitionStream.h"
#include "plot/FunctionPlot.h"
#include "plot/statements/CompoundStatement.h"
#include "plot/statements/ParametricStatement.h"
#include "plot/statements/PointStatement.h"
#include "plot/statements/PolarStatement.h"
#include "plot/stream/PlotStream.h"
#include "plot/views/TwoAxisPlotView.h"
#include "support/PlotFixtures.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using test::DefinitionBytes;

/// Where two definitions part, for a failure message.
std::string firstDifference(const Bytes& a, const Bytes& b) {
    // The form of std::mismatch with both ends is needed because the two may differ in length. If
    // a is a prefix of b, or equal to it, the reported position is a's size, as in "byte 12 of
    // 12".
    const auto [at, other] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return "they part at byte " + std::to_string(at - a.begin()) + " of " + std::to_string(a.size());
}

// Returns whatever plot the reader left, on failure too, so that tests can look at the
// placeholder. Pass `result` where success or failure matters.
std::unique_ptr<FunctionPlot> read(const Bytes& bytes, bool* result = nullptr) {
    std::unique_ptr<FunctionPlot> plot;
    const bool ok = readPlotDefinition(bytes, plot);
    if (result) *result = ok;
    return plot;
}

// Comparing bytes covers fields the test doesn't name. The predicted size is checked before and
// after the round trip, since plotDefinitionSize has to agree with what writePlotDefinition really
// produces.
TEST(DefinitionStreamTest, EveryStatementTypeIsReadBackAndWrittenAgainByteForByte) {
    for (const bool numberLine : {false, true}) {
        const auto plot = numberLine ? test::numberLineOfEveryType() : test::cartesianPlotOfEveryType();
        const Bytes written = writePlotDefinition(*plot);
        EXPECT_EQ(plotDefinitionSize(*plot), written.size());
        bool readable = false;
        const auto again = read(written, &readable);
        ASSERT_TRUE(readable);
        EXPECT_EQ(again->getStatementList()->count(), plot->getStatementList()->count());
        const Bytes rewritten = writePlotDefinition(*again);
        EXPECT_EQ(rewritten, written) << firstDifference(rewritten, written);
        EXPECT_EQ(plotDefinitionSize(*again), written.size());
    }
}

TEST(DefinitionStreamTest, AnEmptyPolarPlotIsVersionKindViewAndEnd) {
    FunctionPlot plot;
    plot.createPlot(PlotKind::Polar);
    const Bytes bytes = writePlotDefinition(plot);
    EXPECT_EQ(bytes.size(), plotDefinitionSize(plot));
    // The version is a little-endian 32-bit 6. The kind follows as UTF-16 with a byte order mark
    // in front and a zero unit behind, which makes 4 + 2 + 10 + 2 = 18 bytes.
    const Bytes head{6, 0, 0, 0, 0xFF, 0xFE, 'p', 0, 'o', 0, 'l', 0, 'a', 0, 'r', 0, 0, 0};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    const Bytes end{0xFF, 0xFE, '.', 0, 'E', 0, 'N', 0, 'D', 0, 0, 0};
    // Compares backwards from the last byte, so the test fixes the end marker without depending on
    // the length of the view record before it.
    EXPECT_TRUE(std::equal(end.rbegin(), end.rend(), bytes.rbegin()));
}

// A compound refers to its parts by slot, so closing the gaps on writing must also renumber those
// references. Otherwise the compound would come back joined to the wrong statements.
TEST(DefinitionStreamTest, SlotsAreCompactedAndACompoundFindsItsPartsAgain) {
    auto plot = test::cartesianPlotOfEveryType();
    PlotStatementList& list = *plot->getStatementList();
    list.deleteStatement(2);
    list.deleteStatement(4);
    const int compoundSlot = 11;
    ASSERT_NE(dynamic_cast<CompoundStatement*>(list.statementAt(compoundSlot)), nullptr);
    const auto again = read(writePlotDefinition(*plot));
    const PlotStatementList& readList = *again->getStatementList();
    EXPECT_EQ(readList.count(), 13);
    // Looking up null finds the first empty slot. That it is 13, the same as the count, shows that
    // the statements fill slots 0 to 12 without a gap.
    EXPECT_EQ(readList.indexOf(nullptr), 13);
    // Two slots below the compound were emptied, so it moves from 11 to 9.
    const auto* compound = dynamic_cast<const CompoundStatement*>(readList.statementAt(compoundSlot - 2));
    ASSERT_NE(compound, nullptr);
    ASSERT_TRUE(compound->isResolved());
    EXPECT_EQ(compound->componentAt(0), readList.statementAt(0));
    EXPECT_EQ(compound->componentAt(1)->type(), StatementType::Circle);
    // The text counts statements from one: the part in slot 0 reads as 1.
    EXPECT_EQ(compound->getText(), "1 AND 5");
}

TEST(DefinitionStreamTest, APolarPointComesBackAsAPointThatKnowsItIsPolar) {
    auto plot = test::cartesianPlotOfEveryType();
    const auto again = read(writePlotDefinition(*plot));
    const auto* point = dynamic_cast<const PointStatement*>(again->getStatementList()->statementAt(4));
    ASSERT_NE(point, nullptr);
    // The type is plain Point although the point was given in polar form; only the flag tells the
    // two apart, so it has to survive the round trip.
    EXPECT_EQ(point->type(), StatementType::Point);
    EXPECT_TRUE(point->polar);
}

/// A version 1 cartesian plot: an old axis record, y = x^2 without stored domain values, and a point whose label is
/// one byte.
Bytes versionOnePlot() {
    DefinitionBytes bytes;
    bytes.u32(1).oldText("cartesian").cartesianView(1);
    bytes.text(u".Y_EQUAL").common(3).i16(1).u32(1).i16(1);
    bytes.oldText("x^2").text(u"(\u001651e2^)").oldText("-\xC4").oldText("\xC4");
    bytes.text(u".FPOINT").common().i16(2).text(u"1").text(u"1").text(u"1").text(u"1").u8('P');
    bytes.i16(45).f32(0).i16(2).i16(2);
    bytes.text(u".END");
    return bytes.bytes();
}

/// A version 4 plot: a parametric circle with its stored bounds, and an axis without unit expression or arrows.
Bytes versionFourPlot() {
    DefinitionBytes bytes;
    bytes.u32(4).text(u"cartesian").cartesianView(4);
    bytes.text(u".PARAM").common(2).i16(2).u32(10).i16(1);
    bytes.text(u"2cos(t)").text(u"2sin(t)");
    bytes.text(compileExpression(u"2cos(t)", u"t")).text(compileExpression(u"2sin(t)", u"t"));
    bytes.text(u"-4").text(u"4");
    // The stored bounds, -3.2 and 3.2, deliberately differ from the texts -4 and 4 above, so that
    // a test can tell which of the two a value came from.
    bytes.f32(0).f32(0).i16(1).f32(-3.2f).f32(3.2f);
    bytes.text(u".END");
    return bytes.bytes();
}

TEST(DefinitionStreamTest, HandMadeOlderVersionsReadWithTheirOwnFieldsAndDraw) {
    bool readable = false;
    const auto one = read(versionOnePlot(), &readable);
    ASSERT_TRUE(readable);
    const auto& curve = dynamic_cast<const YEqualsStatement&>(*one->getStatementList()->statementAt(0));
    EXPECT_EQ(curve.domainMin.status, PlotValue::Status::MinusInfinity);
    EXPECT_EQ(curve.domainMaxText, u"\u221E");
    const auto& point = dynamic_cast<const PointStatement&>(*one->getStatementList()->statementAt(1));
    EXPECT_EQ(point.labelText, "P");
    EXPECT_FALSE(point.polar);
    const auto& view = dynamic_cast<const TwoAxisPlotView&>(*one->getPlot());
    EXPECT_EQ(view.horizontalAxis.unitExpression, "1");
    EXPECT_TRUE(view.horizontalAxis.lowArrow && view.verticalAxis.highArrow);

    const auto four = read(versionFourPlot(), &readable);
    ASSERT_TRUE(readable);
    auto& circle = dynamic_cast<ParametricStatement&>(*four->getStatementList()->statementAt(0));
    // This has to be checked before isComplete(), which works the bounds out again from their
    // texts and changes tMin from -3.2 to -4. The tolerance is there because -3.2 has no exact
    // 32-bit float; -4 has one and is compared as a double below.
    EXPECT_NEAR(circle.tMin, -3.2, 1e-6) << "the stored bound, not the text";
    EXPECT_TRUE(circle.isComplete());
    EXPECT_DOUBLE_EQ(circle.tMin, -4);

    for (const Bytes& bytes : {versionOnePlot(), versionFourPlot()}) {
        const auto plot = read(bytes);
        const gfx::Image image = test::drawnPlot(*plot);
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const gfx::Color c = gfx::toColor(image.pixel(x, y));
                // Counts clearly red or clearly blue pixels. Black fails for want of red and blue,
                // and white fails because its green and red are too high, so axes, labels and
                // background don't add to the count.
                coloured += (c.red > 150 && c.green < 100) || (c.blue > 150 && c.red < 100);
            }
        EXPECT_GT(coloured, 40) << "the red parabola or the blue circle is drawn";
    }
}

// Each definition is broken in a different way, yet all must give the same placeholder and come
// back out byte for byte, so that opening and saving a document doesn't destroy a plot it can't
// show.
TEST(DefinitionStreamTest, AnUnreadableDefinitionShowsThePlaceholderAndIsWrittenBackUnchanged) {
    const Bytes good = writePlotDefinition(*test::cartesianPlotOfEveryType());
    DefinitionBytes newer;
    newer.u32(7).text(u"cartesian").text(u".END");
    DefinitionBytes unknownKind;
    unknownKind.u32(6).text(u"spiral").text(u".END");
    DefinitionBytes unknownKeyword;
    unknownKeyword.u32(6).text(u"cartesian").cartesianView(6).text(u".SPLINE").text(u".END");
    DefinitionBytes tooManyParts;
    tooManyParts.u32(6).text(u"cartesian").cartesianView(6).text(u".COMPOUND").common().i16(16);
    // Writes as many part numbers as the count announces, so that the count itself is what is
    // wrong and not a record that ends too soon.
    for (int i = 0; i < 16; ++i) tooManyParts.i16(0);
    tooManyParts.text(u".END");
    DefinitionBytes containsItself;
    // The compound is the first statement, so it sits in slot 0, and its only part is number 0:
    // itself.
    containsItself.u32(6).text(u"cartesian").cartesianView(6).text(u".COMPOUND").common().i16(1).i16(0);
    containsItself.text(u".END");
    const Bytes cutOff(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));

    // The unknown kind must stay first. The last check in the loop recognises it by its address,
    // as the one definition for which reading reports success.
    const std::vector<Bytes> unreadable{unknownKind.bytes(),  newer.bytes(),          unknownKeyword.bytes(),
                                        tooManyParts.bytes(), containsItself.bytes(), cutOff};
    for (const Bytes& bytes : unreadable) {
        SCOPED_TRACE(firstDifference(bytes, good));
        bool readable = true;
        const auto plot = read(bytes, &readable);
        EXPECT_EQ(plot->getPlot()->kind(), PlotKind::Unsupported);
        EXPECT_EQ(writePlotDefinition(*plot), bytes);
        EXPECT_EQ(plotDefinitionSize(*plot), bytes.size());
        // A kind it does not know still ends at ".END".
        EXPECT_EQ(readable, &bytes == &unreadable.front());
    }
}

TEST(DefinitionStreamTest, ChoosingANewKindGivesUpTheUnreadableBytes) {
    DefinitionBytes newer;
    newer.u32(7).text(u"cartesian").text(u".END");
    auto plot = read(newer.bytes());
    // Creating a plot drops the kept bytes. If they stayed, the next write would give back the old
    // definition and not the number line.
    plot->createPlot(PlotKind::NumberLine);
    const auto again = read(writePlotDefinition(*plot));
    EXPECT_EQ(again->getPlot()->kind(), PlotKind::NumberLine);
}

// The same string() call reads one-byte and UTF-16 texts. In the old ones, byte B8 becomes pi and
// C4 becomes infinity.
TEST(DefinitionStreamTest, OldTextsGetTheirSymbolsAndOverlongTextsAreCut) {
    DefinitionBytes bytes;
    bytes.oldText("2\xB8+\xC4").oldText("").text(std::u16string(1100, u'a')).u8(7);
    PlotStreamReader stream(bytes.bytes());
    EXPECT_EQ(stream.string(), u"2\u03C0+\u221E");
    EXPECT_EQ(stream.string(), "");
    EXPECT_EQ(stream.string().length(), 1022);
    // The 7 was written straight after the 1100 characters. Reading it here shows that the 78 cut
    // characters were consumed too; otherwise each later field would be read from the wrong place.
    EXPECT_EQ(stream.u8(), 7) << "the rest of the long text is read past";
}

TEST(DefinitionStreamTest, StoredZeroesThatWouldDivideAreRaisedToOne) {
    DefinitionBytes bytes;
    bytes.u32(6).text(u"cartesian");
    // Written field by field and not with cartesianView(), so that the horizontal axis can hold
    // zeros for its tick spacing, label spacing and unit value. The curve further down has a zero
    // sampling factor.
    bytes.i16(0).i16(0).i16(225).i16(225).text(u"2").u8(10).i16(0);
    bytes.i16(0).i16(0).text(u"1").f32(0).text(u"x").i16(1).i16(1).i16(1).i16(1).text(u"1").i16(1).i16(1);
    bytes.i16(1).text(u"-5").f32(-5).text(u"0").f32(0).text(u"").i16(1);
    bytes.axis(6, u"y").i16(2).u8(4).text(u"-5").f32(-5).text(u"0").f32(0).text(u"").i16(0);
    bytes.text(u".Y_EQUAL").common().i16(2).u32(0).i16(1).text(u"x").text(u"(\u001651)").text(u"-\u221E");
    bytes.text(u"\u221E").value(0).value(2).text(u".END");
    // The bytes are read once for the checks and again for the closing draw, which only has to
    // finish: it shows that the raised values get through the drawing code as well.
    const auto plot = read(bytes.bytes());
    const auto& view = dynamic_cast<const TwoAxisPlotView&>(*plot->getPlot());
    EXPECT_EQ(view.horizontalAxis.pixelsPerTick, 1);
    EXPECT_EQ(view.horizontalAxis.labelSpacing, 1);
    EXPECT_EQ(view.horizontalAxis.unitValue, 1);
    EXPECT_EQ(dynamic_cast<const CurveStatement&>(*plot->getStatementList()->statementAt(0)).fineSamplingFactor, 1);
    (void)test::drawnPlot(*read(bytes.bytes()));
}

} // namespace
} // namespace quillet
