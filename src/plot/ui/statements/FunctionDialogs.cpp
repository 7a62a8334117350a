/*
 * Edits four kinds of curve given by expressions through one shared base, which a small
 * description of the form adapts to each dialog. A subclass constructor writes the statement's
 * texts into the fields and then calls setUpCurve, which fills the shared controls and registers
 * the checks. While the dialog is open, a chosen relation goes straight to the working copy;
 * texts, bounds and sampling stay in the controls until readControls takes them over. There the
 * subclass stores its expressions and bounds and leaves the sampling to readCurve. The run
 * functions build a dialog for one statement and return the answer of its run.
 */
#include "plot/ui/statements/FunctionDialogs.h"

#include "platform/kit/ComboBox.h"
#include "platform/kit/Controls.h"
#include "platform/kit/ListBox.h"
#include "platform/kit/Panel.h"
#include "platform/kit/TextField.h"
#include "plot/statements/ParametricStatement.h"
#include "plot/statements/PolarStatement.h"
#include "plot/statements/XEqualsStatement.h"
#include "plot/ui/FormulaField.h"
#include "plot/ui/statements/StatementDialog.h"
#include "plot/ui/statements/StylePickers.h"

#include <array>
#include <string>

namespace quillet {

namespace {

constexpr const char* kLowerBound = "PanelBounds.TEdMin";
constexpr const char* kUpperBound = "PanelBounds.TEdMax";
constexpr const char* kRelationSymbol = "LblRelation";
constexpr const char* kRelationCombo = "CBoxRelation";
// The position in this array links button and mode: 0 is kPerPixel, 1 is kByExpression and 2 is
// kFine. setUpCurve and readCurve both rely on this order.
constexpr const char* kSamplingButtons[] = {"PanelSampling.RButPixel", "PanelSampling.RButExpression",
                                            "PanelSampling.RButFine"};

/// What the four dialogs share: the expression fields with the list of ready-made expressions, the bounds of the
/// curve's variable, the density slider and, for curves with a relation, the relation box and its symbol.
class DCurveDialog : public DStatementDialog {
protected:
    // What sets one dialog apart from the others. The subclasses give the values in the order of
    // the members, so a new member in the middle would shift the meaning of their lists.
    struct Shape {
        const char* resource;
        FieldKind kind;
        /// A bound must be finite; else an infinity stands for no bound.
        bool finiteBounds;
        // False for a form without the three sampling buttons; they are then not looked up, and
        // the statement keeps its sampling mode.
        bool sampled;
        bool hasRelation;
    };

    // Prepares the fields and their handlers but fills nothing, since each subclass keeps its
    // texts in members of its own statement type.
    DCurveDialog(const Shape& shape, PlotStatement& statement, std::initializer_list<const char*> expressionFields)
        : DStatementDialog(shape.resource, statement), shape_(shape) {
        for (const char* name : expressionFields) {
            kit::TextField& entry = formulaField(name);
            expressions_.push_back(&entry);
            // The capture refers to the text field itself, not to the loop's reference, so the
            // handler stays valid after the loop has ended.
            entry.after(kit::Msg::FocusGained, [this, &entry] { insertionTarget_ = &entry; });
        }
        // One field alone receives what the list inserts; with two, the one that last had the focus does.
        if (expressions_.size() == 1) insertionTarget_ = expressions_.front();
        // Called for their effect on the two bounds; later code reaches them through field().
        formulaField(kLowerBound);
        formulaField(kUpperBound);
        kit::ListBox& list = listBox("LBoxExpressions");
        list.after(kit::Msg::CellClicked, [this, &list](kit::Message& click) {
            // The second click of a double-click has a count of 2 and is ignored, so a
            // double-click inserts the entry once.
            if (click.clickCount == 1 && click.cell) insertExpression(list.cellText(click.cell));
        });
    }

    /// Fills the controls that every curve has, after the subclass has filled its texts, and registers the checks.
    void setUpCurve(const CurveStatement& curve) {
        setUpStyleCombos(shape_.hasRelation);
        if (shape_.hasRelation) {
            kit::ComboBox& relations = comboBox(kRelationCombo);
            fillComparisonCombo(relations, curve.relation);
            relations.after(kit::Msg::ItemSelected, [this, &relations] {
                if (const auto id = relations.selectedId()) {
                    // Written to the working copy at once, because showRelationSymbol reads it
                    // from there. readCurve therefore does not look at the box.
                    curveOf(working()).relation = id->as<Relation>();
                    showRelationSymbol();
                }
            });
            showRelationSymbol();
        } else if (kit::Widget* relations = getWidget()->findWidget(kRelationCombo)) {
            // A form may contain the box although its curve has no relation, so it is searched for
            // rather than demanded, and greyed if found.
            relations->disable();
        }
        if (shape_.sampled) {
            // Any mode other than the first two selects the third button, so the index stays
            // within the array whatever the statement holds. A kByExpression curve gives 1 and
            // checks RButExpression.
            const std::size_t mode = curve.samplingMode == kPerPixel ? 0 : curve.samplingMode == kByExpression ? 1 : 2;
            radio(kSamplingButtons[mode]).setChecked();
        }
        get<kit::Slider>("SldDensity").setValue(curve.fineSamplingFactor);

        for (const kit::TextField* entry : expressions_) checks().addField(*entry, shape_.kind);
        const FieldKind boundKind = shape_.finiteBounds ? FieldKind::FiniteNumber : FieldKind::NumberOrInfinity;
        checks().addField(field(kLowerBound), boundKind);
        checks().addField(field(kUpperBound), boundKind);
        // Strictly greater: equal bounds, such as 0 and 0, do not pass.
        checks().addComparison(field(kUpperBound), ComparisonCode::Greater, field(kLowerBound));
    }

    /// Reads the controls that every curve has into the working copy.
    void readCurve(CurveStatement& curve) const {
        // Without the buttons the mode stays as it was. With them, kFine is the result when
        // neither of the first two is checked.
        if (shape_.sampled)
            curve.samplingMode = radio(kSamplingButtons[0]).isChecked()   ? kPerPixel
                                 : radio(kSamplingButtons[1]).isChecked() ? kByExpression
                                                                          : kFine;
        curve.fineSamplingFactor = get<kit::Slider>("SldDensity").value();
    }

    [[nodiscard]] MString lowerBoundText() const { return getFormulaFieldText(field(kLowerBound)); }
    [[nodiscard]] MString upperBoundText() const { return getFormulaFieldText(field(kUpperBound)); }
    void setBoundTexts(const MString& lower, const MString& upper) {
        setFormulaFieldText(field(kLowerBound), lower);
        setFormulaFieldText(field(kUpperBound), upper);
    }

    // Throws std::bad_cast if the statement is not a curve.
    static CurveStatement& curveOf(PlotStatement& statement) { return dynamic_cast<CurveStatement&>(statement); }

private:
    void showRelationSymbol() {
        label(kRelationSymbol).setText(std::u16string{comparisonSymbol(curveOf(working()).relation)});
    }

    void insertExpression(std::u16string text) {
        // In a dialog with two expressions there is no target until one of them has had the focus;
        // before that, a click in the list does nothing.
        if (!insertionTarget_) return;
        // Only the parametric dialog keeps the blanks of its list entries.
        if (expressions_.size() == 1) std::erase(text, u' ');
        kit::TextField& entry = *insertionTarget_;
        insertFormulaFieldText(entry, MString{text});
        // One place back from where the insertion left the caret: a caret at 3, just behind an
        // inserted f(), moves to 2, between the parentheses, ready for the argument.
        setFormulaFieldCaret(entry, getFormulaFieldCaret(entry) - 1);
        // The click went to the list; this returns the keyboard to the expression.
        entry.setFocus();
    }

    // A copy, because the subclasses pass a temporary that is gone once the base has been
    // constructed.
    Shape shape_;
    std::vector<kit::TextField*> expressions_;
    kit::TextField* insertionTarget_ = nullptr;
};

class DFunctionDialog final : public DCurveDialog {
public:
    // The flags say that the bounds may be infinite and that the form has both the sampling
    // buttons and a relation.
    explicit DFunctionDialog(PlotStatement& statement)
        : DCurveDialog({"GetF", FieldKind::EquationInX, false, true, true}, statement, {"TEdExpression"}) {
        auto& curve = dynamic_cast<YEqualsStatement&>(working());
        setBoundTexts(curve.domainMinText, curve.domainMaxText);
        setFormulaFieldText(field("TEdExpression"), curve.expressionText);
        setUpCurve(curve);
    }

private:
    void readControls() override {
        auto& curve = dynamic_cast<YEqualsStatement&>(working());
        curve.expressionText = getFormulaFieldText(field("TEdExpression"));
        // The compiled form belongs to the former text and is dropped with it; kept, it would
        // describe an expression that the statement no longer has.
        curve.compiledExpression = {};
        readCurve(curve);
        curve.domainMinText = lowerBoundText();
        curve.domainMaxText = upperBoundText();
        // Stored as whole PlotValues, because these bounds may be infinite. The polar and
        // parametric dialogs, which demand finite bounds, keep just the number.
        curve.domainMin = evaluatePlotValue(curve.domainMinText);
        curve.domainMax = evaluatePlotValue(curve.domainMaxText);
    }
    bool redrawsInFull() const override {
        return !dynamic_cast<const YEqualsStatement&>(target()).expressionText.isEmpty();
    }
};

// The counterpart of the function dialog with y as the variable: the expression is checked as an
// equation in y, and the flags are the same.
class DXFunctionDialog final : public DCurveDialog {
public:
    explicit DXFunctionDialog(PlotStatement& statement)
        : DCurveDialog({"GetX", FieldKind::EquationInY, false, true, true}, statement, {"TEdExpression"}) {
        auto& curve = dynamic_cast<XEqualsStatement&>(working());
        setBoundTexts(curve.lowerBoundText, curve.upperBoundText);
        setFormulaFieldText(field("TEdExpression"), curve.expressionText);
        setUpCurve(curve);
    }

private:
    void readControls() override {
        auto& curve = dynamic_cast<XEqualsStatement&>(working());
        curve.expressionText = getFormulaFieldText(field("TEdExpression"));
        curve.compiledExpression = {};
        readCurve(curve);
        curve.lowerBoundText = lowerBoundText();
        curve.upperBoundText = upperBoundText();
        curve.lowerBound = evaluatePlotValue(curve.lowerBoundText);
        curve.upperBound = evaluatePlotValue(curve.upperBoundText);
    }
    bool redrawsInFull() const override {
        return !dynamic_cast<const XEqualsStatement&>(working()).expressionText.isEmpty();
    }
};

// Differs from the two dialogs above in its flags: the angle needs finite bounds, and there is no
// relation, so a relation box on the form is greyed.
class DPolarDialog final : public DCurveDialog {
public:
    explicit DPolarDialog(PlotStatement& statement)
        : DCurveDialog({"GetR", FieldKind::EquationInTheta, true, true, false}, statement, {"TEdExpression"}) {
        auto& curve = dynamic_cast<PolarStatement&>(working());
        setBoundTexts(curve.thetaMinText, curve.thetaMaxText);
        setFormulaFieldText(field("TEdExpression"), curve.rText);
        setUpCurve(curve);
    }

private:
    void readControls() override {
        auto& curve = dynamic_cast<PolarStatement&>(working());
        curve.rText = getFormulaFieldText(field("TEdExpression"));
        curve.rCompiled = {};
        readCurve(curve);
        curve.thetaMinText = lowerBoundText();
        curve.thetaMaxText = upperBoundText();
        // The field check demands finite bounds, so the plain number is enough here.
        curve.thetaMin = evaluatePlotValue(curve.thetaMinText).value;
        curve.thetaMax = evaluatePlotValue(curve.thetaMaxText).value;
    }
    bool redrawsInFull() const override { return !dynamic_cast<const PolarStatement&>(working()).rText.isEmpty(); }
};

class DParametricDialog final : public DCurveDialog {
public:
    // With two expressions neither is the insertion target at first. The sampling flag is off, so
    // the mode is neither shown nor read, while the density slider still is.
    explicit DParametricDialog(PlotStatement& statement)
        : DCurveDialog({"GetParm", FieldKind::EquationInT, true, false, false}, statement, {"TEdFirst", "TEdSecond"}) {
        auto& curve = dynamic_cast<ParametricStatement&>(working());
        setBoundTexts(curve.tMinText, curve.tMaxText);
        setFormulaFieldText(field("TEdFirst"), curve.fText);
        setFormulaFieldText(field("TEdSecond"), curve.gText);
        setUpCurve(curve);
    }

private:
    void readControls() override {
        auto& curve = dynamic_cast<ParametricStatement&>(working());
        curve.fText = getFormulaFieldText(field("TEdFirst"));
        curve.gText = getFormulaFieldText(field("TEdSecond"));
        // Both compiled forms go, even when just one of the texts changed.
        curve.fCompiled = {};
        curve.gCompiled = {};
        readCurve(curve);
        curve.tMinText = lowerBoundText();
        curve.tMaxText = upperBoundText();
        curve.tMin = evaluatePlotValue(curve.tMinText).value;
        curve.tMax = evaluatePlotValue(curve.tMaxText).value;
    }
    bool redrawsInFull() const override {
        const auto& curve = dynamic_cast<const ParametricStatement&>(working());
        return !curve.fText.isEmpty() && !curve.gText.isEmpty();
    }
};

} // namespace

// The dialog is a temporary that lives until its run has ended, so the handlers that captured it
// stay valid throughout.
int runFunctionDialog(PlotStatement& statement) {
    return DFunctionDialog{statement}.runStatementDialog();
}

int runXFunctionDialog(PlotStatement& statement) {
    return DXFunctionDialog{statement}.runStatementDialog();
}

int runPolarDialog(PlotStatement& statement) {
    return DPolarDialog{statement}.runStatementDialog();
}

int runParametricDialog(PlotStatement& statement) {
    return DParametricDialog{statement}.runStatementDialog();
}

} // namespace quillet
