#pragma once

#include "calc/expression/PlotValue.h"
#include "util/MString.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace quillet {

namespace kit {
class CheckBox;
class RadioButton;
class TextField;
} // namespace kit

/// What a field of a plot dialog must hold.
enum class FieldKind : std::int32_t {
    FiniteNumber = 0,
    NumberOrInfinity = 1,
    EquationInX = 2,
    EquationInY = 3,
    EquationInT = 4,
    EquationInTheta = 5,
};

/// How a field compares with a constant or with another field: the codes that `comparisonSymbol` shows as ≠ = < ≤ > ≥.
/// A code above `GreaterOrEqual` always holds.
enum class ComparisonCode : std::int32_t { NotEqual, Equal, Less, LessOrEqual, Greater, GreaterOrEqual };

/// The checks of a plot dialog's fields, which the dialog registers once when it opens and runs after every change
/// to keep OK and Apply enabled only while all of them pass together. They run in four groups, each in the order
/// of registration: checked fields, optional fields, bounds, comparisons of two fields; the first failure decides.
///
/// The fields must outlive the list.
class FieldCheckList {
public:
    void addField(const kit::TextField& field, FieldKind kind);
    /// Checked only while the check box, or the radio button, is on.
    void addOptionalField(const kit::TextField& field, const kit::CheckBox& checkBox, FieldKind kind);
    void addOptionalField(const kit::TextField& field, const kit::RadioButton& button, FieldKind kind);
    /// The field's value must stand in that relation to `constant`; an undefined value fails.
    void addBound(const kit::TextField& field, ComparisonCode code, PlotValue constant);
    /// `a` must stand in that relation to `b`; an undefined value on either side fails.
    void addComparison(const kit::TextField& a, ComparisonCode code, const kit::TextField& b);

    [[nodiscard]] bool isValid() const;
    /// What the user must be told so that the checks can pass: for the first formula that names something formulas
    /// do not know, a sentence that names it; empty otherwise, when a field's state shows well enough what is wrong.
    [[nodiscard]] MString problem() const;
    /// Whether nothing was registered.
    [[nodiscard]] bool empty() const;

    /// The text of a field as the checks read it.
    [[nodiscard]] static MString fieldText(const kit::TextField& field);

private:
    struct Checked {
        const kit::TextField* field;
        std::function<bool()> applies;
        FieldKind kind;
    };
    struct Bound {
        const kit::TextField* field;
        ComparisonCode code;
        PlotValue constant;
    };
    struct Comparison {
        const kit::TextField* a;
        ComparisonCode code;
        const kit::TextField* b;
    };

    std::vector<Checked> fields_;
    std::vector<Checked> optionalFields_;
    std::vector<Bound> bounds_;
    std::vector<Comparison> comparisons_;
};

/// Whether `a` stands in that relation to `b`, the infinities ordered round the finite values. Nothing holds for an
/// undefined value.
[[nodiscard]] bool comparisonHolds(const PlotValue& a, ComparisonCode code, const PlotValue& b);

/// The sentence that tells the user that a formula in that variable uses `name`, which formulas do not know.
[[nodiscard]] MString unknownNameMessage(const MString& name, FieldKind kind);

/// Whether `text` is acceptable as a field of that kind.
[[nodiscard]] bool isAcceptableFieldText(const MString& text, FieldKind kind);

} // namespace quillet
