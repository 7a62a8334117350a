#pragma once

#include "model/question/MCalcVariant.h"

#include <vector>

namespace quillet {

/// Gathers the variables that formulas and texts refer to, by their short names: "12", or "$3" for a string.
class VariableUses {
public:
    explicit VariableUses(MCalcVariant& variables) : variables_(variables) {}

    /// Those that the rules, statements and clauses of the last run name, with every variable inside a statistic's
    /// range, each but the variable that a rule or statement defines: building on its own value is no use of it.
    /// What stands in a list or a string counts only when a text shows it.
    void addFormulaReferences();
    /// Those of the markup, and those that their present values refer to in turn. True when another draw could lead
    /// to others: through a list, or a reference that takes its number from a variable.
    bool addDependencies(const MString& markup);

    /// In the order in which they were found.
    const std::vector<MString>& names() const { return names_; }
    bool contains(const MString& name) const;

private:
    void addReferences(const MString& formula, const MString& owner = {});
    void add(const MString& name);

    MCalcVariant& variables_;
    std::vector<MString> names_;
};

} // namespace quillet
