/*
 * Turns a function plot into its stored bytes and back, and counts those bytes without producing
 * them. One keyword table serves all three: writing and counting look a row up by statement type,
 * reading looks it up by word and lets the row build the statement from the stream. All three set
 * the global plotStreamVersion before any view or statement record is handled, because the records
 * consult it. Writing and counting walk the same items under the same conditions, so a change to
 * one has to be made in the other. Bytes kept from an unreadable definition bypass both walks.
 */
#include "plot/stream/DefinitionStream.h"

#include "plot/FunctionPlot.h"
#include "plot/statements/CompoundStatement.h"
#include "plot/statements/ConicStatements.h"
#include "plot/statements/NormalCurveStatement.h"
#include "plot/statements/PointStatement.h"
#include "plot/statements/PolarStatement.h"
#include "plot/statements/PolynomialStatement.h"
#include "plot/statements/SegmentStatement.h"
#include "plot/statements/XEqualsStatement.h"
#include "plot/stream/PlotStream.h"
#include "plot/views/TwoAxisPlotView.h"

#include <array>
#include <functional>

namespace quillet {
namespace {

using T = StatementType;
using Reader = std::function<std::unique_ptr<PlotStatement>(PlotStreamReader&, StatementType)>;

// Gives each row a factory with one signature, so the read loop needs no switch over types. The
// statement class must have a constructor taking the stream and the type, and that constructor has
// to consume exactly its own record.
template <class Statement>
Reader reader() {
    return [](PlotStreamReader& stream, StatementType type) { return std::make_unique<Statement>(stream, type); };
}

// The written type selects the row when saving, and the read type is what the factory receives.
// They differ for PolarPoint, which is saved under ".FPOINT" and comes back as Point.
struct Keyword {
    StatementType written;
    const char16_t* keyword;
    StatementType read;
    Reader make;
};

// Built on first use and kept for the rest of the program, so pointers to its rows stay valid. The
// size must match the number of rows: a larger size would add rows with a null keyword, which
// keywordNamed would then compare against. Several rows share PointStatement or SegmentStatement,
// which tell their variants apart by the type passed in.
const std::array<Keyword, 19>& keywords() {
    static const std::array<Keyword, 19> table{{
        {T::YEquals, u".Y_EQUAL", T::YEquals, reader<YEqualsStatement>()},
        {T::XEquals, u".X_EQUAL", T::XEquals, reader<XEqualsStatement>()},
        {T::Parametric, u".PARAM", T::Parametric, reader<ParametricStatement>()},
        {T::Point, u".FPOINT", T::Point, reader<PointStatement>()},
        {T::PolarPoint, u".FPOINT", T::Point, reader<PointStatement>()},
        {T::Parabola, u".PARABOLA", T::Parabola, reader<ParabolaStatement>()},
        {T::Circle, u".CIRCLE", T::Circle, reader<CircleStatement>()},
        {T::Ellipse, u".ELLIPSE", T::Ellipse, reader<EllipseStatement>()},
        {T::Hyperbola, u".HYPERBOLA", T::Hyperbola, reader<HyperbolaStatement>()},
        {T::Segment, u".SEGMENT", T::Segment, reader<SegmentStatement>()},
        {T::Polar, u".R_EQUAL", T::Polar, reader<PolarStatement>()},
        {T::NumberLinePoint, u".NLNPOINT", T::NumberLinePoint, reader<PointStatement>()},
        {T::Compound, u".COMPOUND", T::Compound, reader<CompoundStatement>()},
        {T::NumberLineSegment, u".NLNSEG", T::NumberLineSegment, reader<SegmentStatement>()},
        {T::NumberLineRay, u".NLNRAY", T::NumberLineRay, reader<SegmentStatement>()},
        {T::NumberLine, u".NLNLINE", T::NumberLine, reader<SegmentStatement>()},
        {T::Polynomial, u".CURVE", T::Polynomial, reader<PolynomialStatement>()},
        {T::NormalCurve, u".NORMAL", T::NormalCurve, reader<NormalCurveStatement>()},
        {T::Label, u".LABEL", T::Label, reader<PointStatement>()},
    }};
    return table;
}

constexpr const char16_t* kEndKeyword = u".END";

struct KindName {
    PlotKind kind;
    const char* name;
};
// These names must stay equal to the literals that readView compares, or a saved plot would not
// find its view class again.
constexpr std::array kKindNames{KindName{PlotKind::Cartesian, "cartesian"}, KindName{PlotKind::Polar, "polar"},
                                KindName{PlotKind::NumberLine, "numberline"}};

// Null for a type without a row; writing and counting both leave such a statement out.
const Keyword* keywordOfType(StatementType type) {
    for (const Keyword& entry : keywords())
        if (entry.written == type) return &entry;
    return nullptr;
}

// The first match wins. ".FPOINT" stands in two rows, but both read as Point, so their order does
// not matter.
const Keyword* keywordNamed(const MString& word) {
    for (const Keyword& entry : keywords())
        if (word == entry.keyword) return &entry;
    return nullptr;
}

const char* kindName(PlotKind kind) {
    for (const KindName& entry : kKindNames)
        if (entry.kind == kind) return entry.name;
    return nullptr;
}

// The view's constructor takes its record from the same stream, which leaves the stream at the
// first statement keyword. An unknown name gives null and consumes nothing further.
std::unique_ptr<PlotView> readView(PlotStreamReader& stream, const MString& kind) {
    const std::string name = kind.getCString();
    if (name == "cartesian") return std::make_unique<CartesianPlot>(stream, plotDialogs(PlotKind::Cartesian));
    if (name == "polar") return std::make_unique<PolarPlot>(stream, plotDialogs(PlotKind::Polar));
    if (name == "numberline") return std::make_unique<NumberLinePlot>(stream, plotDialogs(PlotKind::NumberLine));
    return nullptr;
}

/// Resolves the compound statements; false when one contains itself.
bool resolveCompounds(PlotStatementList& list) {
    // All compounds are resolved before any is tested, since a compound in an early slot may
    // depend on one in a later slot that is not resolved yet.
    for (int slot = 0; slot < PlotStatementList::kSlotCount; ++slot)
        if (auto* compound = dynamic_cast<CompoundStatement*>(list.statementAt(slot))) compound->isComplete();
    for (int slot = 0; slot < PlotStatementList::kSlotCount; ++slot)
        if (const auto* compound = dynamic_cast<const CompoundStatement*>(list.statementAt(slot));
            compound && compound->containsItself())
            return false;
    return true;
}

} // namespace

Bytes writePlotDefinition(FunctionPlot& plot) {
    if (!plot.keptDefinition().empty()) return plot.keptDefinition();
    // An earlier read may have left an older version here, such as 4; the records have to see the
    // version that is written in the first word.
    plotStreamVersion = kPlotStreamVersion;
    PlotStreamWriter stream;
    stream.u32(kPlotStreamVersion);
    const PlotView* view = plot.getPlot();
    if (const char* name = view ? kindName(view->kind()) : nullptr) stream.string(name);
    if (view) view->write(stream);
    if (PlotStatementList* list = plot.getStatementList()) {
        list->compact();
        for (int slot = 0; slot < PlotStatementList::kSlotCount; ++slot) {
            const PlotStatement* statement = list->statementAt(slot);
            const Keyword* keyword = statement ? keywordOfType(statement->type()) : nullptr;
            if (!keyword) continue;
            stream.string(keyword->keyword);
            statement->write(stream);
        }
    }
    stream.string(kEndKeyword);
    return stream.take();
}

std::uint32_t plotDefinitionSize(const FunctionPlot& plot) {
    if (!plot.keptDefinition().empty()) return static_cast<std::uint32_t>(plot.keptDefinition().size());
    plotStreamVersion = kPlotStreamVersion;
    // Starts with the four bytes of the version word.
    std::uint32_t total = 4;
    const PlotView* view = plot.getPlot();
    if (const char* name = view ? kindName(view->kind()) : nullptr) total += streamStringSize(name);
    if (view) view->addSize(total);
    // The plot is const here, so nothing is compacted; the order in which slots are added up does
    // not affect the sum.
    if (const PlotStatementList* list = plot.getStatementList())
        for (int slot = 0; slot < PlotStatementList::kSlotCount; ++slot) {
            const PlotStatement* statement = list->statementAt(slot);
            const Keyword* keyword = statement ? keywordOfType(statement->type()) : nullptr;
            if (!keyword) continue;
            total += streamStringSize(keyword->keyword);
            statement->addStoredSize(total);
        }
    // The closing word has four characters, so it takes 2 * 4 + 4 = 12 bytes.
    return total + streamStringSize(kEndKeyword);
}

// Two flags carry the outcome: acceptable falls on a newer version, an unknown keyword, cut-off
// data or a compound that contains itself, while ended is set only by the closing word. The view
// is held locally until parsing is over, whereas statements go straight into the plot's list and
// so survive a later failure.
bool readPlotDefinition(ByteSpan definition, std::unique_ptr<FunctionPlot>& plot) {
    plot = std::make_unique<FunctionPlot>();
    plot->setStatementList(std::make_unique<PlotStatementList>());
    PlotStatementList& list = *plot->getStatementList();
    PlotStreamReader stream(definition);
    std::unique_ptr<PlotView> view;
    bool acceptable = false;
    bool ended = false;
    try {
        plotStreamVersion = stream.u32();
        // With a current version of 6, a stored 7 fails here and the loop below is not entered, so
        // ended stays false as well.
        acceptable = static_cast<std::int32_t>(plotStreamVersion) <= static_cast<std::int32_t>(kPlotStreamVersion);
        const MString kind = stream.string();
        if (acceptable) {
            view = readView(stream, kind);
            const PlotKind readKind = view ? view->kind() : PlotKind::Unsupported;
            list.setDefaultType(defaultStatementType(readKind));
            while (!ended) {
                const MString word = stream.string();
                if (word == kEndKeyword) {
                    ended = true;
                    break;
                }
                const Keyword* keyword = keywordNamed(word);
                // Records carry no length, so there is no way to step over an unknown one and find
                // the next keyword.
                if (!keyword) {
                    acceptable = false;
                    break;
                }
                // A sixteenth statement does not fit, and is dropped.
                (void)list.addStatement(keyword->make(stream, keyword->read));
            }
        }
    } catch (const PlotDataError&) {
        acceptable = false;
        ended = false;
    }
    plot->setView(std::move(view));
    // Compounds are resolved only once the list is read in full, since the slots they refer to may
    // be filled by later records.
    if (acceptable && !resolveCompounds(list)) acceptable = false;
    const bool readable = acceptable && ended && plot->getPlot();
    if (!readable) {
        plot->setView(std::make_unique<PlotVersionUnsupportedView>());
        // The span does not own its bytes, so they are copied. Once kept, they are what
        // writePlotDefinition returns and plotDefinitionSize measures.
        plot->keepDefinition(Bytes(definition.begin(), definition.end()));
    }
    return ended && acceptable;
}

} // namespace quillet
