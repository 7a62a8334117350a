/*
 * Edits a normal curve in one form: mean, deviation and an optional shaded stretch whose two ends
 * depend on a check box. The constructor fills the controls from the working copy and keeps the
 * end fields in step with the box. canStore compares the ends by value; readControls writes each
 * text together with its value, and sets the domain and the sampling mode, which are fixed here
 * rather than read from a control.
 */
#include "plot/ui/statements/NormalCurveDialog.h"

#include "platform/kit/Alerts.h"
#include "platform/kit/ComboBox.h"
#include "platform/kit/Controls.h"
#include "platform/kit/TextField.h"
#include "plot/statements/NormalCurveStatement.h"
#include "plot/ui/FormulaField.h"
#include "plot/ui/statements/StatementDialog.h"
#include "plot/ui/statements/StylePickers.h"

namespace quillet {

namespace {

constexpr const char* kMean = "TEdMean";
constexpr const char* kDeviation = "TEdStndDev";
constexpr const char* kShading = "PanelShading.CButShading";
constexpr const char* kFrom = "PanelShading.TEdMin";
constexpr const char* kTo = "PanelShading.TEdMax";

class DNormalCurveDialog final : public DStatementDialog {
public:
    explicit DNormalCurveDialog(PlotStatement& statement) : DStatementDialog("GetNorm", statement) {
        NormalCurveStatement& curve = normal();
        // The area under the curve is what the relation says; it is shown and cannot be changed.
        fillComparisonCombo(comboBox("CBoxRelation"), curve.relation);
        comboBox("CBoxRelation").disable();
        // Here the pattern box holds the dash of the curve, and the shading box the pattern of the area.
        fillPatternCombo(comboBox("CBoxShading"), curve);
        connectPatternCombo(comboBox("CBoxShading"), curve);
        fillDashStyleCombo(comboBox("CBoxPattern"), curve);
        connectDashStyleCombo(comboBox("CBoxPattern"), curve);
        fillColourCombo(comboBox("CBoxColor"), curve);
        connectColourCombo(comboBox("CBoxColor"), curve);

        setFormulaFieldText(formulaField(kMean), curve.meanText);
        setFormulaFieldText(formulaField(kDeviation), curve.deviationText);
        // Both are prepared although they may stay blank: the ends are written in only if the
        // curve is shaded, so old ends of an unshaded curve do not appear.
        formulaField(kFrom);
        formulaField(kTo);
        checkBox(kShading).setChecked(curve.shading);
        if (curve.shading) {
            setFormulaFieldText(field(kFrom), curve.shadingMinText);
            setFormulaFieldText(field(kTo), curve.shadingMaxText);
        }
        // Called once directly, since the handler below runs on a change and the first state needs
        // setting too.
        enableShadingFields();
        checkBox(kShading).onChange([this] {
            if (!checkBox(kShading).isChecked()) {
                // The ends of a stretch that is no longer shaded are wiped, so ticking the box
                // again starts from blank fields.
                field(kFrom).setText(u"");
                field(kTo).setText(u"");
            }
            enableShadingFields();
        });

        checks().addField(field(kMean), FieldKind::NumberOrInfinity);
        checks().addField(field(kDeviation), FieldKind::NumberOrInfinity);
        // Tied to the check box, because blank ends are acceptable as long as nothing is shaded.
        checks().addOptionalField(field(kFrom), checkBox(kShading), FieldKind::NumberOrInfinity);
        checks().addOptionalField(field(kTo), checkBox(kShading), FieldKind::NumberOrInfinity);
    }

private:
    // Const, yet it gives write access: what it returns is the working copy, not a part of the
    // dialog.
    [[nodiscard]] NormalCurveStatement& normal() const { return dynamic_cast<NormalCurveStatement&>(working()); }

    void enableShadingFields() {
        const bool shaded = checkBox(kShading).isChecked();
        field(kFrom).setEnabled(shaded);
        field(kTo).setEnabled(shaded);
    }

    /// The ends of the shaded area are compared by their values, so that 3/4 or π stand where they belong.
    bool canStore() override {
        if (!checkBox(kShading).isChecked()) return true;
        const PlotValue from = evaluatePlotValue(getFormulaFieldText(field(kFrom)));
        const PlotValue to = evaluatePlotValue(getFormulaFieldText(field(kTo)));
        // With 3/4 and 0.5 the test 0.5 < 0.75 holds and the values are refused; with π and 4 it
        // fails and they pass.
        if (!comparisonHolds(to, ComparisonCode::Less, from)) return true;
        kit::inform(u"The minimum shading value must be less than the maximum shading value.");
        return false;
    }

    void readControls() override {
        NormalCurveStatement& curve = normal();
        curve.meanText = getFormulaFieldText(field(kMean));
        curve.mean = evaluatePlotValue(curve.meanText).value;
        curve.deviationText = getFormulaFieldText(field(kDeviation));
        curve.deviation = evaluatePlotValue(curve.deviationText).value;
        curve.shading = checkBox(kShading).isChecked();
        // Unticking the box emptied both fields, so for a curve that is no longer shaded these
        // lines replace the former ends with blanks.
        curve.shadingMinText = getFormulaFieldText(field(kFrom));
        curve.shadingMaxText = getFormulaFieldText(field(kTo));
        curve.shadingMin = evaluatePlotValue(curve.shadingMinText);
        curve.shadingMax = evaluatePlotValue(curve.shadingMaxText);
        // The curve spans the whole axis, whatever was stored before. Evaluating the texts keeps
        // each text and its value in agreement, as for typed bounds.
        curve.domainMinText = u"-\u221E";
        curve.domainMaxText = u"\u221E";
        curve.domainMin = evaluatePlotValue(curve.domainMinText);
        curve.domainMax = evaluatePlotValue(curve.domainMaxText);
        curve.samplingMode = kPerPixel;
    }

    bool redrawsInFull() const override {
        return !dynamic_cast<const NormalCurveStatement&>(target()).expressionText.isEmpty();
    }
};

} // namespace

int runNormalCurveDialog(PlotStatement& statement) {
    return DNormalCurveDialog{statement}.runStatementDialog();
}

} // namespace quillet
