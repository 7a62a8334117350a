/*
 * Edits a label, which is a PointStatement with its own text and no marker. The constructor fills
 * the controls from the working copy; a click on a place goes into that copy at once, while the
 * texts wait until readControls fetches them. The base class runs the dialog and stores the copy,
 * and registerLabelDialog makes runLabelDialog the editor for this type of statement.
 */
#include "plot/ui/LabelDialog.h"

#include "platform/kit/Canvas.h"
#include "platform/kit/ComboBox.h"
#include "platform/kit/Controls.h"
#include "platform/kit/TextField.h"
#include "plot/statements/PointStatement.h"
#include "plot/ui/FormulaField.h"
#include "plot/ui/statements/StatementDialog.h"
#include "plot/ui/statements/StylePickers.h"

#include <string>

namespace quillet {
namespace {

/// The eight places, each 45 degrees on from the one before, anticlockwise from the right.
constexpr int kPlaces = 8;
constexpr int kDegreesPerPlace = 45;

// The names run from RButPlace0 to RButPlace7 and must match the dialog's controls.
std::string placeButton(int place) {
    return "RButPlace" + std::to_string(place);
}

class DLabelDialog final : public DStatementDialog {
public:
    explicit DLabelDialog(PointStatement& label) : DStatementDialog("PlotLabel", label) {
        PointStatement& copy = edited();
        const int angle = copy.labelAngle;
        // An angle of 135 is place 3. Angles such as 100, -45 or 360 are on no place, and the
        // first button is shown for them.
        const bool onAPlace = angle >= 0 && angle < kPlaces * kDegreesPerPlace && angle % kDegreesPerPlace == 0;
        // Set before the click handlers exist, so showing the first place for an odd angle leaves
        // labelAngle as it was until the user clicks a place.
        radio(placeButton(onAPlace ? angle / kDegreesPerPlace : 0)).setChecked();
        for (int place = 0; place < kPlaces; ++place)
            radio(placeButton(place)).onClick([this, place] { edited().labelAngle = place * kDegreesPerPlace; });
        setUpStyleCombos(false, false);
        for (const char* unused : {"LabelMarker", "CBoxDash", "CBoxPattern"}) widget(unused).setEnabled(false);
        setFormulaFieldText(formulaField("LabelX"), copy.xText);
        setFormulaFieldText(formulaField("LabelY"), copy.yText);
        setFormulaFieldText(formulaField("LabelText"), copy.labelText);
        // Only the coordinates are checked; the text of the label may be empty.
        checks().addField(field("LabelX"), FieldKind::FiniteNumber);
        checks().addField(field("LabelY"), FieldKind::FiniteNumber);
        auto& cross = get<kit::Canvas>("LabelCross");
        cross.onDraw([&cross](gfx::Port& port, const gfx::Rect&) {
            // In a canvas of 40 by 30 the cross is drawn at 19, 14.
            drawPointCross(port, {cross.rect().width() / 2 - 1, cross.rect().height() / 2 - 1});
        });
        // The label is stored at every Apply and OK, even when it is not yet complete.
        checksCompleteness_ = false;
    }

private:
    [[nodiscard]] PointStatement& edited() const { return static_cast<PointStatement&>(working()); }

    void readControls() override {
        PointStatement& copy = edited();
        copy.xText = getFormulaFieldText(field("LabelX"));
        copy.yText = getFormulaFieldText(field("LabelY"));
        copy.labelText = getFormulaFieldText(field("LabelText"));
        // Set at each reading, so a statement that came with another kind of label or with a
        // marker loses it when stored.
        copy.labelKind = PointStatement::OwnText;
        copy.markerStyle = PointStatement::NoMarker;
    }

    [[nodiscard]] bool redrawsInFull() const override { return target().shown; }
};

} // namespace

int runLabelDialog(PlotStatement& statement) {
    auto* label = dynamic_cast<PointStatement*>(&statement);
    // A statement of another type gives 0, the same answer as a dialog that stored nothing.
    if (!label) return 0;
    DLabelDialog dialog{*label};
    return dialog.runStatementDialog();
}

void registerLabelDialog() {
    setStatementEditor(StatementType::Label, runLabelDialog);
}

} // namespace quillet
