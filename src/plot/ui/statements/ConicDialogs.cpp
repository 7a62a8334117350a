/*
 * Edits circles, ellipses, hyperbolas and parabolas through one shared frame, driven by a table
 * for each conic that names its fields, forms and codes. Each dialog's constructor first puts the
 * statement's texts into the fields and then calls setUpConic, which selects the form and
 * registers the checks. On the way back readControls stores the texts and the code of the chosen
 * form. The relation takes another path: it is written as soon as it is selected.
 */
#include "plot/ui/statements/ConicDialogs.h"

#include "platform/kit/ComboBox.h"
#include "platform/kit/Controls.h"
#include "platform/kit/TextField.h"
#include "plot/statements/ConicStatements.h"
#include "plot/ui/FormulaField.h"
#include "plot/ui/statements/StatementDialog.h"
#include "plot/ui/statements/StylePickers.h"

#include <array>
#include <string>
#include <vector>

namespace quillet {

namespace {

/// One standard form: its button's equation, with ρ where the relation goes, and the code the statement stores.
struct Form {
    // labelForms looks for the ρ in each equation, so a form without one would make the
    // replacement throw.
    const char16_t* equation;
    std::int32_t code;
    /// How many of the dialog's fields, from the first, the form needs.
    int fieldsNeeded;
};

struct ConicShape {
    const char* resource;
    std::vector<const char*> fields;
    std::vector<Form> forms;
    /// The semi-axes, the first two fields, must not be 0.
    bool nonZeroAxes;
};

const ConicShape kCircle{
    "GetCirc", {"TEdR", "TEdH", "TEdK"}, {{u"x² + y² ρ r²", 0, 1}, {u"(x − h)² + (y − k)² ρ r²", 1, 3}}, false};
const ConicShape kEllipse{"GetEll",
                          {"TEdA", "TEdB", "TEdH", "TEdK"},
                          {{u"x²/a² + y²/b² ρ 1", 0, 2}, {u"(x − h)²/a² + (y − k)²/b² ρ 1", 1, 4}},
                          true};
// The buttons do not follow the order of the codes: code 1 is the third button and code 2 the
// second. Buttons are therefore found by position and the code looked up in the table.
const ConicShape kHyperbola{"GetHyp",
                            {"TEdA", "TEdB", "TEdH", "TEdK"},
                            {{u"x²/a² − y²/b² ρ 1", 0, 2},
                             {u"(x − h)²/a² − (y − k)²/b² ρ 1", 2, 4},
                             {u"y²/a² − x²/b² ρ 1", 1, 2},
                             {u"(y − k)²/a² − (x − h)²/b² ρ 1", 3, 4}},
                            true};
const ConicShape kParabola{
    "GetParab",
    {"TEdA", "TEdH", "TEdK"},
    {{u"y² ρ 4ax", 0, 1}, {u"x² ρ 4ay", 1, 1}, {u"(y − k)² ρ 4a(x − h)", 2, 3}, {u"(x − h)² ρ 4a(y − k)", 3, 3}},
    false};

// Counts from 0 by the form's place in the table, not by its code.
std::string formButton(std::size_t index) {
    return "PanelForm.RButForm" + std::to_string(index);
}

/// The frame of the four dialogs; each conic reads and writes its own texts.
class DConicDialog : public DStatementDialog {
protected:
    DConicDialog(const ConicShape& shape, PlotStatement& statement)
        : DStatementDialog(shape.resource, statement), shape_(shape) {
        // The fields become formula fields here, in the base constructor, so they are ready when
        // the derived constructor sets their texts.
        for (const char* name : shape_.fields) formulaField(name);
    }

    /// Selects the form, fills the combo boxes and registers the checks, once the texts are in their fields.
    void setUpConic(std::int32_t code) {
        setUpStyleCombos(true);
        kit::ComboBox& relations = comboBox("CBoxRelation");
        fillComparisonCombo(relations, conic().relation);
        // The relation is part of every button's equation, so a new choice relabels all the forms.
        relations.after(kit::Msg::ItemSelected, [this, &relations] {
            if (const auto id = relations.selectedId()) conic().relation = id->as<Relation>();
            labelForms();
        });
        // The last form stands unless a code matches. For a hyperbola, code 2 selects index 1, and
        // an unknown code selects index 3.
        std::size_t selected = shape_.forms.size() - 1;
        for (std::size_t i = 0; i < shape_.forms.size(); ++i)
            if (shape_.forms[i].code == code) selected = i;
        // A circle or an ellipse of any other code has the shifted form.
        radio(formButton(selected)).setChecked();
        labelForms();

        // A field is registered once for each form that needs it, so its check depends on the
        // chosen button. In a circle the radius is needed by both forms, but h and k only by the
        // shifted one, and may be left unfinished in the other.
        for (std::size_t i = 0; i < shape_.forms.size(); ++i)
            for (int f = 0; f < shape_.forms[i].fieldsNeeded; ++f)
                checks().addOptionalField(field(shape_.fields[static_cast<std::size_t>(f)]), radio(formButton(i)),
                                          FieldKind::FiniteNumber);
        // Holds for the ellipse and the hyperbola only: in the other two tables the second field
        // is h, which may well be 0.
        if (shape_.nonZeroAxes)
            for (const char* axis : {shape_.fields[0], shape_.fields[1]})
                checks().addBound(field(axis), ComparisonCode::NotEqual, PlotValue::finite(0));
    }

    [[nodiscard]] std::int32_t chosenCode() const {
        for (std::size_t i = 0; i < shape_.forms.size(); ++i)
            if (radio(formButton(i)).isChecked()) return shape_.forms[i].code;
        return shape_.forms.back().code;
    }

    [[nodiscard]] MString text(std::size_t index) const { return getFormulaFieldText(field(shape_.fields[index])); }
    void setText(std::size_t index, const MString& text) { setFormulaFieldText(field(shape_.fields[index]), text); }

    // The reference cast throws std::bad_cast for a statement that is not parametric.
    [[nodiscard]] ParametricStatement& conic() const { return dynamic_cast<ParametricStatement&>(working()); }

    /// Drawn before when it had its curve texts: the drawing then has to be erased.
    bool redrawsInFull() const override { return hadCurve_; }
    // Both texts must be present; one alone does not count as a curve. These dialogs only read
    // them, and each readControls notes their state after storing the fields.
    void noteCurve() { hadCurve_ = !conic().fText.isEmpty() && !conic().gText.isEmpty(); }

private:
    void labelForms() {
        const std::u16string symbol{comparisonSymbol(conic().relation)};
        for (std::size_t i = 0; i < shape_.forms.size(); ++i) {
            // Starts from the table's equation each time, as the button's present label no longer
            // has a ρ to replace. With the symbol "=" the first circle button reads "x² + y² =
            // r²".
            std::u16string label = shape_.forms[i].equation;
            label.replace(label.find(u'ρ'), 1, symbol);
            radio(formButton(i)).setText(label);
        }
    }

    const ConicShape& shape_;
    bool hadCurve_ = false;
};

class DCircleDialog final : public DConicDialog {
public:
    explicit DCircleDialog(PlotStatement& statement) : DConicDialog(kCircle, statement) {
        auto& circle = dynamic_cast<CircleStatement&>(working());
        setText(0, circle.aText);
        setText(1, circle.hText);
        setText(2, circle.kText);
        // Maps every code but 0 to the shifted form, which agrees with the fallback in setUpConic.
        setUpConic(circle.form == 0 ? 0 : 1);
    }

private:
    void readControls() override {
        auto& circle = dynamic_cast<CircleStatement&>(working());
        // The one radius goes into both semi-axis texts, which keeps them equal; the constructor
        // reads back only aText.
        circle.aText = circle.bText = text(0);
        circle.hText = text(1);
        circle.kText = text(2);
        circle.form = chosenCode();
        noteCurve();
    }
};

class DEllipseDialog final : public DConicDialog {
public:
    explicit DEllipseDialog(PlotStatement& statement) : DConicDialog(kEllipse, statement) {
        auto& ellipse = dynamic_cast<EllipseStatement&>(working());
        setText(0, ellipse.aText);
        setText(1, ellipse.bText);
        setText(2, ellipse.hText);
        setText(3, ellipse.kText);
        setUpConic(ellipse.form == 0 ? 0 : 1);
    }

private:
    void readControls() override {
        auto& ellipse = dynamic_cast<EllipseStatement&>(working());
        ellipse.aText = text(0);
        ellipse.bText = text(1);
        // The centre is stored even when the centred form is chosen, so h and k are still there if
        // the user returns to the shifted form.
        ellipse.hText = text(2);
        ellipse.kText = text(3);
        ellipse.form = chosenCode();
        noteCurve();
    }
};

class DHyperbolaDialog final : public DConicDialog {
public:
    explicit DHyperbolaDialog(PlotStatement& statement) : DConicDialog(kHyperbola, statement) {
        auto& hyperbola = dynamic_cast<HyperbolaStatement&>(working());
        setText(0, hyperbola.aText);
        setText(1, hyperbola.bText);
        setText(2, hyperbola.hText);
        setText(3, hyperbola.kText);
        // Passed on as it is, since all four codes are in the table.
        setUpConic(hyperbola.form);
    }

private:
    void readControls() override {
        auto& hyperbola = dynamic_cast<HyperbolaStatement&>(working());
        hyperbola.aText = text(0);
        hyperbola.bText = text(1);
        hyperbola.hText = text(2);
        hyperbola.kText = text(3);
        hyperbola.form = chosenCode();
        noteCurve();
    }
};

// The statement names its offsets by the squared and the linear variable, the dialog by h and k,
// so the two are exchanged when x is the squared one.
class DParabolaDialog final : public DConicDialog {
public:
    explicit DParabolaDialog(PlotStatement& statement) : DConicDialog(kParabola, statement) {
        auto& parabola = dynamic_cast<ParabolaStatement&>(working());
        // Field 1 is always h and field 2 always k, whichever variable is squared.
        const bool xSquared = parabola.form == 3;
        // With form 3, a squared offset of 1 and a linear offset of 2, h shows 1 and k shows 2, as
        // in (x − 1)² = 4a(y − 2).
        setText(0, parabola.pText);
        setText(1, xSquared ? parabola.squaredOffsetText : parabola.linearOffsetText);
        setText(2, xSquared ? parabola.linearOffsetText : parabola.squaredOffsetText);
        setUpConic(parabola.form >= 0 && parabola.form <= 2 ? parabola.form : 3);
    }

private:
    void readControls() override {
        auto& parabola = dynamic_cast<ParabolaStatement&>(working());
        // Read before the offsets, because the newly chosen form decides where h and k go.
        // Changing the example above to form 2 stores h = 1 as the linear offset and k = 2 as the
        // squared one.
        parabola.form = chosenCode();
        const bool xSquared = parabola.form == 3;
        parabola.pText = text(0);
        (xSquared ? parabola.squaredOffsetText : parabola.linearOffsetText) = text(1);
        (xSquared ? parabola.linearOffsetText : parabola.squaredOffsetText) = text(2);
        noteCurve();
    }
};

} // namespace

// Here and in the three functions below, the statement must be of the matching conic kind: the
// casts in the constructor throw std::bad_cast otherwise, before the dialog runs.
int runCircleDialog(PlotStatement& statement) {
    return DCircleDialog{statement}.runStatementDialog();
}

int runEllipseDialog(PlotStatement& statement) {
    return DEllipseDialog{statement}.runStatementDialog();
}

int runHyperbolaDialog(PlotStatement& statement) {
    return DHyperbolaDialog{statement}.runStatementDialog();
}

int runParabolaDialog(PlotStatement& statement) {
    return DParabolaDialog{statement}.runStatementDialog();
}

} // namespace quillet
