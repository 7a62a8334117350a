/*
 * Holds the state that plot statements share: colour, fill pattern, dash, editor dialog, and the
 * links to view, list and dependent compounds. Colour and pattern codes pass through setters that
 * force them into range, which lets getAttribute index its text tables directly. The stream
 * constructor and write use the same order of four fields. Destruction deals with the dependent
 * compounds first and then leaves the list.
 */
#include "plot/statements/PlotStatement.h"

#include "plot/FunctionPlot.h"
#include "plot/PlotStatementList.h"
#include "plot/stream/PlotStream.h"

#include <algorithm>
#include <array>
#include <map>

namespace quillet {
namespace {

/// A plot has 15 slots, so 14 compound statements at most can be built on one statement.
constexpr std::size_t kMostDependents = 15;

// Indexed by fill code minus one, so the order has to follow the FillPattern codes and
// kPatternTexts; fillPatternBits falls back on the last entry.
constexpr std::array<gfx::Pattern, 7> kFillPatterns{{
    {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}}, // dotted fine
    {{0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}}, // dotted ultra fine
    {{0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88}}, // vertical
    {{0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}}, // horizontal
    {{0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88}}, // forward diagonal
    {{0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11}}, // backward diagonal
    gfx::kSolidPattern,
}};
constexpr gfx::Pattern kCompoundPattern{{0x88, 0x55, 0x22, 0x55, 0x88, 0x55, 0x22, 0x55}};

struct ColourEntry {
    PlotColour colour;
    const char* text;
};
// Picked by position, colour code minus one; the lookup does not consult the colour member.
constexpr std::array kColourTexts{
    ColourEntry{PlotColour::Black, "0xFFFFFF"}, ColourEntry{PlotColour::Blue, "0x0000FF"},
    ColourEntry{PlotColour::Red, "0xFF0000"},   ColourEntry{PlotColour::Green, "0x00FF00"},
    ColourEntry{PlotColour::Cyan, "0x00FFFF"},
};
constexpr std::array kPatternTexts{"dotted fine",      "dotted ultra fine", "vertical", "horizontal",
                                   "forward diagonal", "backward diagonal", "solid"};

struct DashEntry {
    std::int32_t code;
    const char* text;
};
constexpr std::array kDashTexts{
    DashEntry{kContinuous, "continuous"},      DashEntry{kUltraFineDashed, "ultra fine dashed"},
    DashEntry{kFineDashed, "fine dashed"},     DashEntry{kMediumFineDashed, "medium fine dashed"},
    DashEntry{kMediumDashed, "medium dashed"}, DashEntry{kDashed, "dashed"},
};

// A function-local static is built on first use, so a dialog can register during static
// initialisation in another source file.
std::map<StatementType, StatementEditor>& editors() {
    static std::map<StatementType, StatementEditor> table;
    return table;
}

} // namespace

const gfx::Pattern& fillPatternBits(std::int32_t code) {
    return code >= kDottedFine && code <= kSolidFill ? kFillPatterns[static_cast<std::size_t>(code - 1)]
                                                     : kFillPatterns.back();
}

const gfx::Pattern& compoundPatternBits() {
    return kCompoundPattern;
}

void setStatementEditor(StatementType type, StatementEditor editor) {
    editors()[type] = std::move(editor);
}

StatementEditor statementEditor(StatementType type) {
    const auto found = editors().find(type);
    return found == editors().end() ? StatementEditor() : found->second;
}

PlotStatement::PlotStatement(StatementType type) : patternBits_(&fillPatternBits(kDottedFine)), type_(type) {
    setColor(1);
    setFillPattern(kDottedFine);
    // The editor is copied here, so a dialog registered later reaches new statements but not
    // existing ones.
    editor_ = statementEditor(type);
}

PlotStatement::PlotStatement(PlotStreamReader& stream, StatementType type) : PlotStatement(type) {
    shown = stream.i16() != 0;
    const std::int32_t colour = stream.i16();
    dashStyle = stream.i16();
    const std::int32_t pattern = stream.i16();
    // The setters check what was read, so a code out of range in the stream becomes black or solid
    // here.
    setColor(colour);
    setFillPattern(pattern);
    changed = true;
}

// Dependents and the region sink are left out: the compounds are built on the original, and a copy
// that listed them would act on them in its destructor.
PlotStatement::PlotStatement(const PlotStatement& other)
    : shown(other.shown), changed(other.changed), dashStyle(other.dashStyle), plot_(other.plot_), list_(other.list_),
      colourIndex_(other.colourIndex_), colour_(other.colour_), fillPattern_(other.fillPattern_),
      patternBits_(other.patternBits_), type_(other.type_), editor_(other.editor_) {}

PlotStatement::~PlotStatement() {
    while (!dependents_.empty()) {
        PlotStatement* compound = dependents_.front();
        // The count shows whether the call took an entry off; the compound may be gone by then and
        // is not touched again. If nothing went, one entry is erased, so the loop moves on.
        const std::size_t before = dependents_.size();
        compound->removeDependent(this);
        // A compound that could not go takes itself off by hand.
        if (dependents_.size() == before) dependents_.erase(dependents_.begin());
    }
    if (list_) list_->removeStatement(this);
}

void PlotStatement::write(PlotStreamWriter& stream) const {
    stream.i16(shown);
    stream.i16(colourIndex_);
    stream.i16(dashStyle);
    stream.i16(fillPattern_);
}

void PlotStatement::addStoredSize(std::uint32_t& total) const {
    // Four 16-bit values, as write puts out: shown, colour, dash and pattern.
    total += 8;
}

int PlotStatement::edit() {
    return runEditor(0);
}

int PlotStatement::runEditor(int fallback) {
    return editor_ ? editor_(*this) : fallback;
}

MString PlotStatement::getAttribute(AttributeTag tag) const {
    switch (tag) {
    case AttributeTag::Text: return getText();
    case AttributeTag::FillPattern:
    case AttributeTag::Relation: return kPatternTexts[static_cast<std::size_t>(fillPattern_ - 1)];
    case AttributeTag::Colour: return kColourTexts[static_cast<std::size_t>(colourIndex_ - 1)].text;
    case AttributeTag::DashStyle: {
        const auto dash = std::ranges::find(kDashTexts, dashStyle, &DashEntry::code);
        // A dash length outside the offered styles, such as 5, gives an empty text.
        return dash == kDashTexts.end() ? MString() : MString(dash->text);
    }
    case AttributeTag::RangeStart: return MString(getXRange(false).first);
    case AttributeTag::RangeEnd: return MString(getXRange(false).second);
    case AttributeTag::Shown: return shown ? "yes" : "no";
    default: return {};
    }
}

void PlotStatement::setColor(std::int32_t code) {
    colourIndex_ = code >= 2 && code <= 5 ? code : 1;
    setColorObject(plotColour(static_cast<PlotColour>(colourIndex_)));
}

void PlotStatement::setFillPattern(std::int32_t code) {
    fillPattern_ = code >= kDottedFine && code < kSolidFill ? code : kSolidFill;
    // This also replaces a pattern that was set through setPatternBits.
    patternBits_ = &fillPatternBits(fillPattern_);
}

// Forgets the pointer and nothing more; an unknown or null statement changes nothing. The
// destructor calls it on the compound, where an override can do more.
void PlotStatement::removeDependent(PlotStatement* statement) {
    const auto found = std::ranges::find(dependents_, statement);
    if (statement && found != dependents_.end()) dependents_.erase(found);
}

void PlotStatement::markPlotChanged() const {
    if (FunctionPlot* holder = plot_ ? plot_->holder() : nullptr) holder->requestFullRedraw();
}

bool PlotStatement::addDependent(PlotStatement* compound) {
    if (dependents_.size() >= kMostDependents) return false;
    dependents_.push_back(compound);
    return true;
}

// The sink is set just for this draw call, so a later ordinary draw shades on the view again.
void PlotStatement::drawIntoRegion(PlotBand& band) {
    regionSink_ = &band;
    draw();
    regionSink_ = nullptr;
}

void PlotStatement::drawIfChanged() {
    if (!changed) return;
    // Cleared before drawing, so a draw that sets the flag again is not overridden.
    changed = false;
    draw();
}

// Callers such as drawParametric skip endDrawing when this answers false, as it does for a
// statement without a view.
bool beginStatementDrawing(const PlotStatement& statement, int dash, int sampleDensity) {
    PlotView* view = statement.plot();
    return view &&
           view->beginDrawing(statement.getColorObject(), {1, 1}, dash, statement.fillPatternObject(), sampleDensity);
}

int relationDash(Relation relation, int ownDash) {
    switch (relation) {
    case Relation::LessOrEqual:
    case Relation::GreaterOrEqual: return kContinuous;
    case Relation::Less:
    case Relation::Greater: return kFineDashed;
    default: return ownDash;
    }
}

} // namespace quillet
