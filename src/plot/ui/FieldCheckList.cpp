/*
 * Judges the texts of a dialog's fields and finds the words to explain a formula that fails.
 * Registering stores the addresses of controls together with a kind, a constant or a second field;
 * isValid and problem read the controls afresh at each call, so no result can go stale. All texts
 * are read through fieldText, and the kind then decides between evaluating a number and compiling
 * a formula. A bound or comparison works on values alone and does not depend on the field being
 * registered with addField too.
 */
#include "plot/ui/FieldCheckList.h"

#include "calc/expression/ExpressionCompiler.h"
#include "platform/kit/Controls.h"
#include "platform/kit/TextField.h"

#include <algorithm>
#include <string_view>

namespace quillet {

namespace {

// Empty for the two number kinds, by which problem knows that there is no formula to explain. The
// views point at string literals, so they stay valid.
std::u16string_view variableOf(FieldKind kind) {
    switch (kind) {
    case FieldKind::EquationInX: return u"x";
    case FieldKind::EquationInY: return u"y";
    case FieldKind::EquationInT: return u"t";
    case FieldKind::EquationInTheta: return u"\u03B8";
    case FieldKind::FiniteNumber:
    case FieldKind::NumberOrInfinity: break;
    }
    return {};
}

bool passes(const kit::TextField& field, FieldKind kind) {
    return isAcceptableFieldText(FieldCheckList::fieldText(field), kind);
}

// The text is evaluated, so a field with 2*5 is compared as 10.
PlotValue valueOf(const kit::TextField& field) {
    return evaluatePlotValue(FieldCheckList::fieldText(field));
}

} // namespace

bool comparisonHolds(const PlotValue& a, ComparisonCode code, const PlotValue& b) {
    using Status = PlotValue::Status;
    // Undefined values are sorted out before the comparison, because an unordered result would
    // make `order != 0` true and NotEqual would hold.
    if (a.status == Status::Undefined || b.status == Status::Undefined) return false;
    // For 10 against 24 the order is less, so NotEqual, Less and LessOrEqual hold and the other
    // three fail.
    const std::partial_ordering order = a <=> b;
    switch (code) {
    case ComparisonCode::NotEqual: return order != 0;
    case ComparisonCode::Equal: return order == 0;
    case ComparisonCode::Less: return order < 0;
    case ComparisonCode::LessOrEqual: return order <= 0;
    case ComparisonCode::Greater: return order > 0;
    case ComparisonCode::GreaterOrEqual: return order >= 0;
    }
    // Reached only by a code outside the six, and then only with both values defined.
    return true;
}

// The variable of the kind is set into the examples: an equation in t is shown sin(t), ln(t) and
// sqrt(t). Only the first letter decides on the extra sentence, so a name such as "exp" gets it
// too.
MString unknownNameMessage(const MString& name, FieldKind kind) {
    const std::u16string_view v = variableOf(kind);
    MString message = MString::concat(u"Formulas do not know \u201C", name, u"\u201D: the variable is ", v,
                                      u", and functions are written as sin(", v, u"), ln(", v, u") or sqrt(", v, u").");
    // Euler's number has a sign of its own, so that the letter stays free for a variable.
    if (name.view().starts_with(u"e") || name.view().starts_with(u"E"))
        message += MString::concat(u" For the number e, type \u212F (Ctrl+E), as in \u212F^", v, u".");
    return message;
}

// Infinity fails as FiniteNumber and passes as NumberOrInfinity. A formula has only to compile in
// its variable; its values are not looked at.
bool isAcceptableFieldText(const MString& text, FieldKind kind) {
    switch (kind) {
    case FieldKind::FiniteNumber: return evaluatePlotValue(text).isFinite();
    case FieldKind::NumberOrInfinity: return evaluatePlotValue(text).status != PlotValue::Status::Undefined;
    case FieldKind::EquationInX:
    case FieldKind::EquationInY:
    case FieldKind::EquationInT:
    case FieldKind::EquationInTheta: return expressionToEquation(text, variableOf(kind)).has_value();
    }
    return true;
}

void FieldCheckList::addField(const kit::TextField& field, FieldKind kind) {
    // The condition always holds, so that required and optional fields can share one type and one
    // test.
    fields_.push_back({&field, [] { return true; }, kind});
}

void FieldCheckList::addOptionalField(const kit::TextField& field, const kit::CheckBox& checkBox, FieldKind kind) {
    // The check box is captured by reference and asked at each check, so switching it counts from
    // the next check on. It must outlive the list, as the field must.
    optionalFields_.push_back({&field, [&checkBox] { return checkBox.isChecked(); }, kind});
}

void FieldCheckList::addOptionalField(const kit::TextField& field, const kit::RadioButton& button, FieldKind kind) {
    optionalFields_.push_back({&field, [&button] { return button.isChecked(); }, kind});
}

void FieldCheckList::addBound(const kit::TextField& field, ComparisonCode code, PlotValue constant) {
    bounds_.push_back({&field, code, constant});
}

void FieldCheckList::addComparison(const kit::TextField& a, ComparisonCode code, const kit::TextField& b) {
    comparisons_.push_back({&a, code, &b});
}

// A group without entries passes, so a list with nothing registered is valid; empty tells that
// case apart.
bool FieldCheckList::isValid() const {
    const auto checkedPasses = [](const Checked& entry) {
        return !entry.applies() || passes(*entry.field, entry.kind);
    };
    return std::ranges::all_of(fields_, checkedPasses) && std::ranges::all_of(optionalFields_, checkedPasses) &&
           std::ranges::all_of(
               bounds_,
               [](const Bound& bound) { return comparisonHolds(valueOf(*bound.field), bound.code, bound.constant); }) &&
           std::ranges::all_of(comparisons_, [](const Comparison& comparison) {
               return comparisonHolds(valueOf(*comparison.a), comparison.code, valueOf(*comparison.b));
           });
}

// Looks only at the first two groups, so it can be empty while isValid is false, as when a number
// or a bound fails.
MString FieldCheckList::problem() const {
    for (const std::vector<Checked>* group : {&fields_, &optionalFields_})
        for (const Checked& entry : *group) {
            const std::u16string_view variable = variableOf(entry.kind);
            if (variable.empty() || !entry.applies() || passes(*entry.field, entry.kind)) continue;
            // A formula may fail without an unknown name; the search then goes on to the next
            // field.
            if (const MString name = unknownNameIn(fieldText(*entry.field), variable); !name.isEmpty())
                return unknownNameMessage(name, entry.kind);
        }
    return {};
}

bool FieldCheckList::empty() const {
    return fields_.empty() && optionalFields_.empty() && bounds_.empty() && comparisons_.empty();
}

MString FieldCheckList::fieldText(const kit::TextField& field) {
    return MString{field.text()};
}

} // namespace quillet
