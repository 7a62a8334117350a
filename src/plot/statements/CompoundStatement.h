#pragma once

#include "plot/statements/ClonedStatement.h"
#include "plot/statements/PlotStatement.h"

#include <vector>

namespace quillet {

/// Inequalities of the same plot joined by AND: the components draw their boundaries and narrow one band, which the
/// compound then shades in its own pattern, so that only where all of them hold is shaded. Deleting a component
/// deletes the compound.
class CompoundStatement final : public ClonedStatement<CompoundStatement, PlotStatement> {
public:
    static constexpr int kMostComponents = 15;

    explicit CompoundStatement(StatementType type = StatementType::Compound);
    /// Reads the slots of the components; `isComplete` finds them once the whole plot is read.
    CompoundStatement(PlotStreamReader& stream, StatementType type);
    ~CompoundStatement() override;

    void write(PlotStreamWriter& stream) const override;
    void addStoredSize(std::uint32_t& total) const override;
    void draw() override;
    bool isComplete() override;
    [[nodiscard]] MString getText() const override;
    [[nodiscard]] std::pair<double, double> getXRange(bool ofCanvas) const override;
    [[nodiscard]] PlotPoint pointAt(double x) const override;
    [[nodiscard]] StatementKind getKind() const override { return StatementKind::Compound; }
    PlotStatement& nextTracePart() override;
    [[nodiscard]] MString getAttribute(AttributeTag tag) const override;
    void removeDependent(PlotStatement* statement) override;
    void setColor(std::int32_t code) override;

    /// False when it is one already, or the compound is full.
    bool addComponent(PlotStatement* statement);
    void clearComponents();
    [[nodiscard]] bool hasComponent(const PlotStatement* statement) const;
    [[nodiscard]] PlotStatement* componentAt(int index) const;
    [[nodiscard]] int componentCount() const { return static_cast<int>(components_.size()); }
    [[nodiscard]] bool isResolved() const { return resolved_; }
    /// Whether drawing it would come back to itself through its components.
    [[nodiscard]] bool containsItself() const;
    [[nodiscard]] bool equals(const CompoundStatement& other) const;

private:
    friend ClonedStatement;
    CompoundStatement(const CompoundStatement& other);
    void detachFromComponents();

    std::vector<PlotStatement*> components_;
    std::vector<int> componentSlots_;
    bool resolved_ = true;
    int tracePart_ = 0;
    bool drawing_ = false;
};

} // namespace quillet
