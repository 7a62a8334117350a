#pragma once

#include "calc/expression/Relation.h"
#include "plot/geometry/PlotGeometry.h"
#include "plot/views/PlotView.h"
#include "util/MString.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quillet {

class PlotBand;
class PlotStatementList;
class PlotStreamReader;
class PlotStreamWriter;

/// The type codes of statements, as definitions store them. 5 is not used.
enum class StatementType : std::int16_t {
    None = 0,
    YEquals = 1,
    XEquals = 2,
    Parametric = 3,
    Point = 4,
    Parabola = 6,
    Circle = 7,
    Ellipse = 8,
    Hyperbola = 9,
    Segment = 10,
    Polar = 11,
    NumberLinePoint = 12,
    Compound = 13,
    NumberLineSegment = 14,
    NumberLineRay = 15,
    NumberLine = 16,
    PolarPoint = 17,
    Polynomial = 18,
    NormalCurve = 19,
    Label = 20,
};

/// How the list window and compound inequalities see a statement.
enum class StatementKind { EquationCurve = 0, InequalityRegion = 1, Compound = 2, Other = 3 };

/// The dash styles that the dialogs offer, by code; the code is the dash length handed to the view.
enum DashStyle : std::int32_t {
    kContinuous = 0,
    kUltraFineDashed = 3,
    kFineDashed = 4,
    kMediumFineDashed = 6,
    kMediumDashed = 8,
    kDashed = 10,
};

/// The fill patterns, by code.
enum FillPattern : std::int32_t {
    kDottedFine = 1,
    kDottedUltraFine = 2,
    kVerticalHatch = 3,
    kHorizontalHatch = 4,
    kForwardDiagonal = 5,
    kBackwardDiagonal = 6,
    kSolidFill = 7,
};

/// Tags of the attributes that the markup export asks of a statement.
enum class AttributeTag : std::uint32_t {
    Form = 0x45000200,
    TypeWord = 0x45000201,
    Text = 0x45000202,
    FillPattern = 0x45000203,
    Colour = 0x45000204,
    DashStyle = 0x45000205,
    RangeStart = 0x45000206,
    RangeEnd = 0x45000207,
    Shown = 0x45000208,
    Relation = 0x45000209,
    RightSide = 0x4500020A,
    LeftSide = 0x4500020B,
    FirstFunction = 0x4500020C,
    SecondFunction = 0x4500020D,
    Shading = 0x4500020E,
    PointX = 0x45000300,
    PointY = 0x45000301,
    Marker = 0x45000302,
    LabelDirection = 0x45000303,
    PointReserved = 0x45000304,
    PointLabel = 0x45000305,
    LinearCoefficient = 0x45000306,
    Constant = 0x45000307,
    LeadingFactor = 0x45000308,
};

/// The pattern that shades a region of that fill code; a compound statement has a pattern of its own.
[[nodiscard]] const gfx::Pattern& fillPatternBits(std::int32_t code);
[[nodiscard]] const gfx::Pattern& compoundPatternBits();

class PlotStatement;
/// The dialog that edits a statement; answers 1 when its values were stored at least once.
using StatementEditor = std::function<int(PlotStatement& statement)>;
/// The dialogs install themselves by statement type; until then statements have none.
void setStatementEditor(StatementType type, StatementEditor editor);
[[nodiscard]] StatementEditor statementEditor(StatementType type);

/// One statement of a plot: a curve, an inequality region, a point, a piece of a number line, a compound inequality
/// or a label. It knows its view and the list that owns it, and the compound statements that are built on it, which
/// go when it goes.
///
/// `write` and `addStoredSize` always agree: a definition's buffer is sized by the one and filled by the other.
class PlotStatement {
public:
    explicit PlotStatement(StatementType type);
    /// Reads the common record; a statement read from a plot draws at the next incremental update.
    PlotStatement(PlotStreamReader& stream, StatementType type);
    PlotStatement& operator=(const PlotStatement&) = delete;
    /// Deletes the compound statements built on it and leaves its list.
    virtual ~PlotStatement();

    virtual void write(PlotStreamWriter& stream) const;
    virtual void addStoredSize(std::uint32_t& total) const;
    /// Runs the statement's dialog; without one, the class's default.
    virtual int edit();
    virtual void draw() = 0;
    /// Derives what drawing needs from what the user typed; whether the statement can be drawn.
    virtual bool isComplete() = 0;
    /// One line for the statement list; it may hold equation markup.
    [[nodiscard]] virtual MString getText() const = 0;
    /// The first and last x that the statement covers.
    [[nodiscard]] virtual std::pair<double, double> getXRange(bool ofCanvas) const = 0;
    [[nodiscard]] virtual PlotPoint pointAt(double x) const = 0;
    [[nodiscard]] virtual StatementKind getKind() const = 0;
    [[nodiscard]] virtual std::unique_ptr<PlotStatement> clone() const = 0;
    /// The statement the trace follows next; a compound moves on to its next component.
    virtual PlotStatement& nextTracePart() { return *this; }
    /// Empty for a tag the statement does not answer.
    [[nodiscard]] virtual MString getAttribute(AttributeTag tag) const;
    virtual void setPlot(PlotView* view) { plot_ = view; }
    /// Codes outside 1 to 5 become 1 (black).
    virtual void setColor(std::int32_t code);
    virtual void setColorObject(gfx::Color colour) { colour_ = colour; }
    virtual void removeDependent(PlotStatement* statement);

    /// Codes outside 1 to 6 become 7 (solid).
    void setFillPattern(std::int32_t code);
    [[nodiscard]] gfx::Color getColorObject() const { return colour_; }
    /// Asks the plot for a full redraw.
    void markPlotChanged() const;
    /// False when the plot already holds 15 statements that depend on this one.
    bool addDependent(PlotStatement* compound);
    [[nodiscard]] int dependentCount() const { return static_cast<int>(dependents_.size()); }
    /// Draws into a compound statement's band instead of shading on the view.
    void drawIntoRegion(PlotBand& band);
    void drawIfChanged();

    [[nodiscard]] StatementType type() const { return type_; }
    [[nodiscard]] PlotView* plot() const { return plot_; }
    [[nodiscard]] PlotStatementList* statementList() const { return list_; }
    void setStatementList(PlotStatementList* list) { list_ = list; }
    [[nodiscard]] std::int32_t colourCode() const { return colourIndex_; }
    [[nodiscard]] std::int32_t fillPatternCode() const { return fillPattern_; }
    [[nodiscard]] const gfx::Pattern& fillPatternObject() const { return *patternBits_; }
    void setEditor(StatementEditor editor) { editor_ = std::move(editor); }

    bool shown = false;
    bool changed = false;
    std::int32_t dashStyle = kContinuous;

protected:
    PlotStatement(const PlotStatement& other);
    /// Runs the dialog, or answers `fallback` without one.
    int runEditor(int fallback);
    void setPatternBits(const gfx::Pattern& bits) { patternBits_ = &bits; }

    PlotBand* regionSink_ = nullptr;

private:
    PlotView* plot_ = nullptr;
    PlotStatementList* list_ = nullptr;
    std::int32_t colourIndex_ = 1;
    gfx::Color colour_ = gfx::kBlack;
    std::int32_t fillPattern_ = kDottedFine;
    const gfx::Pattern* patternBits_;
    std::vector<PlotStatement*> dependents_;
    StatementType type_;
    StatementEditor editor_;
};

/// Drawing of a statement begins on its view with its colour, the standard pen, a dash and its pattern.
bool beginStatementDrawing(const PlotStatement& statement, int dash, int sampleDensity);

/// The dash that a relation draws its boundary with: continuous where the boundary belongs to the region, fine dashed
/// where it does not, the statement's own otherwise.
[[nodiscard]] int relationDash(Relation relation, int ownDash);

} // namespace quillet
