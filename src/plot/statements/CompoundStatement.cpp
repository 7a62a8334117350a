/*
 * Keeps a list of pointers to other statements of the plot and shades the region where all of them
 * hold. A compound read from a stream knows its parts only by slot number until isComplete looks
 * them up in the statement list; until then it is not drawn, and it is written back with the same
 * numbers. The link runs both ways, through components_ here and the dependents of each part, so
 * both sides change together. In a drawing all parts work on one band, which the outermost
 * compound creates and fills.
 */
#include "plot/statements/CompoundStatement.h"

#include "plot/PlotStatementList.h"
#include "plot/stream/PlotStream.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr PlotColour kCompoundColour = PlotColour::Blue;

// Walks depth first through nested compounds, looking for the address of `start`. The depth limit
// ends the walk on a loop that does not pass through `start`; anything nested more than
// kMostComponents levels deep therefore counts as reaching itself too.
bool reachesItself(const CompoundStatement& start, const PlotStatement& at, int depth) {
    if (depth > CompoundStatement::kMostComponents) return true;
    const auto* compound = dynamic_cast<const CompoundStatement*>(&at);
    if (!compound) return false;
    for (int i = 0; i < compound->componentCount(); ++i) {
        const PlotStatement* component = compound->componentAt(i);
        if (component == &start || (component && reachesItself(start, *component, depth + 1))) return true;
    }
    return false;
}

} // namespace

CompoundStatement::CompoundStatement(StatementType type) : ClonedStatement(type) {
    PlotStatement::setColorObject(plotColour(kCompoundColour));
    setPatternBits(compoundPatternBits());
}

CompoundStatement::CompoundStatement(PlotStreamReader& stream, StatementType type) : ClonedStatement(stream, type) {
    PlotStatement::setColorObject(plotColour(kCompoundColour));
    setPatternBits(compoundPatternBits());
    const int count = stream.i16();
    if (count < 0 || count > kMostComponents) throw PlotDataError("A compound inequality has too many parts.");
    for (int i = 0; i < count; ++i) componentSlots_.push_back(stream.i16());
    resolved_ = false;
}

// The copy points to the same parts as the original, not to copies of them. drawing_ is left at
// false, so a copy is not blocked by a drawing in progress.
CompoundStatement::CompoundStatement(const CompoundStatement& other)
    : ClonedStatement(other), components_(other.components_), componentSlots_(other.componentSlots_),
      resolved_(other.resolved_), tracePart_(other.tracePart_) {}

CompoundStatement::~CompoundStatement() {
    detachFromComponents();
}

// The base version is named outright so that a part which is itself a compound just drops the link
// and does not run its own override, which can delete it. components_ keeps its pointers, so a
// caller that lives on clears it afterwards.
void CompoundStatement::detachFromComponents() {
    for (PlotStatement* component : components_)
        if (component) component->PlotStatement::removeDependent(this);
}

void CompoundStatement::write(PlotStreamWriter& stream) const {
    PlotStatement::write(stream);
    const PlotStatementList* list = statementList();
    if (!resolved_) {
        stream.i16(static_cast<std::int32_t>(componentSlots_.size()));
        for (const int slot : componentSlots_) stream.i16(slot);
        return;
    }
    stream.i16(componentCount());
    for (const PlotStatement* component : components_) stream.i16(list ? list->indexOf(component) : -1);
}

// Has to agree with `write`: two bytes for the count and two per part, so three parts add 8 bytes
// to the base size.
void CompoundStatement::addStoredSize(std::uint32_t& total) const {
    PlotStatement::addStoredSize(total);
    const std::size_t count = resolved_ ? components_.size() : componentSlots_.size();
    total += 2 + 2 * static_cast<std::uint32_t>(count);
}

// One missing slot leaves the compound unresolved but keeps the parts already found, and a later
// call tries every slot again. hasComponent stops such a retry, or a slot listed twice, from
// adding a part a second time.
bool CompoundStatement::isComplete() {
    if (!resolved_) {
        const PlotStatementList* list = statementList();
        bool found = list != nullptr;
        for (const int slot : componentSlots_) {
            PlotStatement* component = list ? list->statementAt(slot) : nullptr;
            if (!component) {
                found = false;
                continue;
            }
            if (!hasComponent(component)) {
                components_.push_back(component);
                component->addDependent(this);
            }
        }
        resolved_ = found;
    }
    return resolved_ && !components_.empty();
}

MString CompoundStatement::getText() const {
    MString text;
    const PlotStatementList* list = statementList();
    for (const PlotStatement* component : components_) {
        if (!text.isEmpty()) text += " AND ";
        text += MString((list ? list->indexOf(component) : -1) + 1);
    }
    return text;
}

std::pair<double, double> CompoundStatement::getXRange(bool ofCanvas) const {
    const PlotStatement* part = componentAt(tracePart_);
    return part ? part->getXRange(ofCanvas) : std::pair{0.0, 0.0};
}

PlotPoint CompoundStatement::pointAt(double x) const {
    const PlotStatement* part = componentAt(tracePart_);
    return part ? part->pointAt(x) : PlotPoint{};
}

PlotStatement& CompoundStatement::nextTracePart() {
    tracePart_ = components_.empty() ? 0 : (tracePart_ + 1) % componentCount();
    return *this;
}

MString CompoundStatement::getAttribute(AttributeTag tag) const {
    return tag == AttributeTag::TypeWord ? MString("compound") : PlotStatement::getAttribute(tag);
}

void CompoundStatement::setColor(std::int32_t code) {
    PlotStatement::setColor(code);
    PlotStatement::setColorObject(plotColour(kCompoundColour));
}

// A statement that is not a part is merely unlinked on both sides. For a part, the links and
// components_ are cleared first, so the destructor has nothing left to detach if the list destroys
// this compound; no member is touched after that call.
void CompoundStatement::removeDependent(PlotStatement* statement) {
    PlotStatement::removeDependent(statement);
    if (!hasComponent(statement)) {
        if (statement) statement->PlotStatement::removeDependent(this);
        return;
    }
    // A compound does not outlive any of its parts.
    detachFromComponents();
    components_.clear();
    if (PlotStatementList* list = statementList(); list && list->indexOf(this) >= 0)
        list->deleteStatement(list->indexOf(this));
}

bool CompoundStatement::addComponent(PlotStatement* statement) {
    if (!statement || hasComponent(statement) || componentCount() >= kMostComponents) return false;
    if (!statement->addDependent(this)) return false;
    components_.push_back(statement);
    return true;
}

void CompoundStatement::clearComponents() {
    detachFromComponents();
    components_.clear();
}

bool CompoundStatement::hasComponent(const PlotStatement* statement) const {
    return std::ranges::find(components_, statement) != components_.end();
}

// Tracing relies on the null for an index out of range, since tracePart_ is not reset when the
// components are cleared.
PlotStatement* CompoundStatement::componentAt(int index) const {
    return index >= 0 && index < componentCount() ? components_[static_cast<std::size_t>(index)] : nullptr;
}

bool CompoundStatement::containsItself() const {
    return reachesItself(*this, *this, 0);
}

bool CompoundStatement::equals(const CompoundStatement& other) const {
    return components_ == other.components_;
}

void CompoundStatement::draw() {
    PlotView* view = plot();
    if (!shown || !resolved_ || !view || drawing_ || containsItself()) return;
    // A null regionSink_ marks the outermost compound, which makes the band; a nested one narrows
    // the band it was given.
    const bool topLevel = regionSink_ == nullptr;
    if (!view->beginDrawing(getColorObject(), {1, 1}, dashStyle, compoundPatternBits(), 0)) return;
    view->setCoarseStep(true);
    drawing_ = true;
    std::optional<PlotBand> band;
    if (topLevel) {
        double start = view->topLeftInPlot(false).x.value;
        double end = view->bottomRightInPlot(false).x.value;
        // Only YEquals parts limit the domain. On a view from -10 to 10, parts over 0 to 5 and 3
        // to 8 leave 3 to 5; parts over 0 to 5 and 5 to 8 merely touch and leave an empty range.
        for (const PlotStatement* component : components_) {
            if (component->type() != StatementType::YEquals) continue;
            const auto [first, last] = component->getXRange(true);
            if (first < end && last > start) {
                start = std::max(start, first);
                end = std::min(end, last);
            } else {
                // Domains that do not meet leave nothing where all hold.
                end = start;
            }
        }
        band.emplace(start, end, view->stepSize(), true);
        regionSink_ = &*band;
    }
    PlotBand& sink = *regionSink_;
    for (PlotStatement* component : components_) {
        // A hidden part still has to narrow the region, so it counts as shown just for this call.
        const bool wasShown = std::exchange(component->shown, true);
        component->drawIntoRegion(sink);
        component->shown = wasShown;
    }
    if (topLevel) {
        // Parts may set up drawing for themselves, as a hyperbola does, so the compound's colour
        // and pattern are set again before the fill.
        if (view->beginDrawing(getColorObject(), {1, 1}, dashStyle, compoundPatternBits(), 0)) {
            band->fill(*view);
            view->endDrawing();
        }
        // `band` is a local, so the pointer to it must not survive this call.
        regionSink_ = nullptr;
    }
    drawing_ = false;
}

} // namespace quillet
