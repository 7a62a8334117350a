/*
 * Runs the dialogs of points, segments and number-line statements with one class, driven by tables
 * that name each form and the controls of its ends. For each listed end, setUpEnd shows
 * coordinates, marker, label and label direction, and readEnd takes them back by the same control
 * names; endPoint hides whether the end is the statement itself or part of a segment. Marker
 * buttons are numbered by position in the marker arrays, so those arrays and the forms must agree.
 * A ray's far end has no fields and is held as an infinite x, chosen by two direction buttons.
 */
#include "plot/ui/statements/PointDialogs.h"

#include "platform/kit/Canvas.h"
#include "platform/kit/Controls.h"
#include "platform/kit/TextField.h"
#include "plot/statements/SegmentStatement.h"
#include "plot/ui/FormulaField.h"
#include "plot/ui/statements/StatementDialog.h"
#include "plot/ui/statements/StylePickers.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace quillet {

namespace {

using Marker = PointStatement::Marker;
using LabelKind = PointStatement::LabelKind;

/// The markers that a marker panel's buttons stand for, in order.
constexpr Marker kPointMarkers[] = {PointStatement::FilledCircle, PointStatement::EmptyCircle};
// No marker comes first here, so the filled circle is button 1, whereas it is button 0 in the
// other two arrays.
constexpr Marker kEndMarkers[] = {PointStatement::NoMarker, PointStatement::FilledCircle, PointStatement::EmptyCircle};
constexpr Marker kIntervalMarkers[] = {PointStatement::FilledCircle, PointStatement::EmptyCircle,
                                       PointStatement::Parenthesis, PointStatement::Bracket};
/// The label kinds that a label panel's buttons stand for.
constexpr LabelKind kPlaneLabels[] = {PointStatement::NoLabel, PointStatement::Coordinates, PointStatement::OwnText};
// On the number line no coordinate label is offered.
constexpr LabelKind kLineLabels[] = {PointStatement::NoLabel, PointStatement::OwnText};

/// A label button is named for its kind.
const char* labelButton(LabelKind kind) {
    switch (kind) {
    case PointStatement::Coordinates: return "RButXY";
    case PointStatement::OwnText: return "RButLetter";
    case PointStatement::NoLabel: break;
    }
    // Also the answer for a value outside the three kinds, so the caller gets a usable button name
    // in that case too.
    return "RButNone";
}

// Eight steps of 45 degrees make the full turn: direction 7 is 315, and 360 is direction 0 again.
constexpr int kLabelDirections = 8;
constexpr int kDegreesPerDirection = 45;

/// The controls of one end point; the second coordinate and the panels may be absent.
struct EndControls {
    const char* x;
    // Null on the number line, where an end has one coordinate.
    const char* y;
    /// Panel names end in the end's number, when there are two.
    std::string suffix;
    // A view of one of the constant arrays above, which outlive the dialog. Empty means that the
    // end has no marker, label or direction panel: setUpEnd and readEnd stop after the
    // coordinates.
    std::span<const Marker> markers;
    std::span<const LabelKind> labels;
};

struct PointShape {
    const char* resource;
    std::vector<EndControls> ends;
};

// Panel PanelMarker2 and index 1 give PanelMarker2.RBut1.
std::string buttonOf(const std::string& panel, std::size_t index) {
    return panel + ".RBut" + std::to_string(index);
}

class DPointDialog final : public DStatementDialog {
public:
    DPointDialog(const PointShape& shape, PlotStatement& statement) : DStatementDialog(shape.resource, statement) {
        checksCompleteness_ = false;
        copiesAtFirstStore_ = statement.type() == StatementType::NumberLine;
        ends_ = shape.ends;
        // A segment yields a null pointer here and keeps the form's own wording.
        if (auto* point = dynamic_cast<PointStatement*>(&working()); point && point->polar) showPolarTexts();
        setUpStyleCombos(false);
        for (std::size_t end = 0; end < ends_.size(); ++end) setUpEnd(end);
        if (statement.type() == StatementType::NumberLineRay) {
            // The far end of a ray is kept as text: exactly ∞ means right, and whatever else it
            // holds shows as left.
            const bool right = endPoint(1).xText == MString(u"\u221E");
            radio(right ? "PanelDirection.RButRight" : "PanelDirection.RButLeft").setChecked();
        }
    }

private:
    /// The point of end `index`: the statement itself, or one end of a segment.
    [[nodiscard]] PointStatement& endPoint(std::size_t index) const {
        // The pointer cast tests for a point; the reference cast after it throws std::bad_cast for
        // a statement that is neither a point nor a segment.
        if (auto* point = dynamic_cast<PointStatement*>(&working())) return *point;
        auto& segment = dynamic_cast<SegmentStatement&>(working());
        return index == 0 ? segment.start() : segment.end();
    }

    void showPolarTexts() {
        label("TAreaInstruct").setText(u"Enter coordinates for point (r, \u03B8):");
        label("LblX").setText(u"r =");
        label("TAREA4").setText(u"\u03B8 =");
        radio("PanelLabel.RButXY").setText(u"(r, \u03B8)");
    }

    void setUpEnd(std::size_t index) {
        const EndControls& end = ends_[index];
        const PointStatement& point = endPoint(index);
        for (const char* name : {end.x, end.y}) {
            if (!name) continue;
            // Tells x from y by comparing the name pointers, which works because the loop variable
            // is a copy of one of them.
            setFormulaFieldText(formulaField(name), name == end.x ? point.xText : point.yText);
            checks().addField(field(name), FieldKind::FiniteNumber);
        }
        if (end.markers.empty()) return;
        const std::string markers = "PanelMarker" + end.suffix;
        // Starts at the first button in case the stored marker is not offered. A bracket at an end
        // with kEndMarkers leaves 0, which is no marker, and the second search then moves it to 1,
        // the filled circle.
        std::size_t marker = 0;
        for (std::size_t i = 0; i < end.markers.size(); ++i)
            if (end.markers[i] == point.markerStyle) marker = i;
        // A point of another marker shows the filled circle, the usual one.
        if (end.markers[marker] != point.markerStyle)
            for (std::size_t i = 0; i < end.markers.size(); ++i)
                if (end.markers[i] == PointStatement::FilledCircle) marker = i;
        radio(buttonOf(markers, marker)).setChecked();

        const std::string labels = "PanelLabel" + end.suffix;
        // A kind that this end does not offer stays at the first entry, no label; coordinates on
        // the number line are such a case.
        std::size_t kind = 0;
        for (std::size_t i = 0; i < end.labels.size(); ++i)
            if (end.labels[i] == point.labelKind) kind = i;
        radio(labels + "." + labelButton(end.labels[kind])).setChecked();
        setFormulaFieldText(formulaField(labels + ".TEdLabel"), point.labelText);

        const std::string directions = "PanelLabLoc" + end.suffix;
        // 135 degrees gives 3 and so button RBut3; an angle between the steps, such as 100, shows
        // direction 0.
        const int angle = point.labelAngle % 360 == 0 || point.labelAngle % kDegreesPerDirection != 0
                              ? 0
                              : point.labelAngle / kDegreesPerDirection;
        radio(buttonOf(directions, static_cast<std::size_t>(angle))).setChecked();
        get<kit::Canvas>(directions + ".CnvCross").onDraw([](gfx::Port& port, const gfx::Rect& area) {
            drawPointCross(port, {area.left + area.width() / 2 - 1, area.top + area.height() / 2 - 1});
        });
    }

    // The reverse of setUpEnd. A fallback shown there is stored here as if chosen, so a marker
    // that was not offered becomes the filled circle and an angle of 100 becomes 0.
    void readEnd(std::size_t index) {
        const EndControls& end = ends_[index];
        PointStatement& point = endPoint(index);
        point.xText = getFormulaFieldText(field(end.x));
        if (end.y) point.yText = getFormulaFieldText(field(end.y));
        if (end.markers.empty()) return;
        for (std::size_t i = 0; i < end.markers.size(); ++i)
            if (radio(buttonOf("PanelMarker" + end.suffix, i)).isChecked()) point.markerStyle = end.markers[i];
        const std::string labels = "PanelLabel" + end.suffix;
        for (std::size_t i = 0; i < end.labels.size(); ++i)
            if (radio(labels + "." + labelButton(end.labels[i])).isChecked()) point.labelKind = end.labels[i];
        point.labelText = getFormulaFieldText(field(labels + ".TEdLabel"));
        for (int i = 0; i < kLabelDirections; ++i)
            if (radio(buttonOf("PanelLabLoc" + end.suffix, static_cast<std::size_t>(i))).isChecked())
                point.labelAngle = i * kDegreesPerDirection;
    }

    void readControls() override {
        // Noted here so that redrawsInFull answers with the state that the statement had while the
        // values were being read.
        shownBefore_ = target().shown;
        for (std::size_t end = 0; end < ends_.size(); ++end) readEnd(end);
        const StatementType type = working().type();
        // The form has no y fields, so both ends are put on the line itself.
        if (type == StatementType::NumberLineSegment) endPoint(0).yText = endPoint(1).yText = MString(u"0");
        // The table lists just the near end of a ray, so the loop above leaves the far end alone
        // and it is set here.
        if (type == StatementType::NumberLineRay)
            endPoint(1).xText = radio("PanelDirection.RButRight").isChecked() ? u"\u221E" : u"-\u221E";
    }

    bool redrawsInFull() const override { return shownBefore_; }

    std::vector<EndControls> ends_;
    bool shownBefore_ = false;
};

const PointShape kPoint{"GetPnt", {{"XCoord", "YCoord", "", kPointMarkers, kPlaneLabels}}};
const PointShape kSegment{
    "GetSeg",
    {{"XCoord1", "YCoord1", "1", kEndMarkers, kPlaneLabels}, {"XCoord2", "YCoord2", "2", kEndMarkers, kPlaneLabels}}};
const PointShape kLinePoint{"GetNlnPt", {{"XCoord", nullptr, "", kEndMarkers, kLineLabels}}};
const PointShape kLineSegment{"GetNlnSg",
                              {{"XCoord1", nullptr, "1", kIntervalMarkers, kLineLabels},
                               {"XCoord2", nullptr, "2", kIntervalMarkers, kLineLabels}}};
// One entry although the statement has two ends; the suffix 1 belongs to the near end's panels.
const PointShape kRay{"GetNlnRy", {{"XCoord1", nullptr, "1", kIntervalMarkers, kLineLabels}}};
// Without ends the loops over them do nothing, and the style boxes are what remains to edit.
const PointShape kWholeLine{"GetNlnLn", {}};

// The dialog copies the list of ends, so the shared table is not changed by a run.
int run(const PointShape& shape, PlotStatement& statement) {
    return DPointDialog{shape, statement}.runStatementDialog();
}

} // namespace

int runPointDialog(PlotStatement& statement) {
    return run(kPoint, statement);
}

int runSegmentDialog(PlotStatement& statement) {
    return run(kSegment, statement);
}

int runNumberLinePointDialog(PlotStatement& statement) {
    return run(kLinePoint, statement);
}

int runNumberLineSegmentDialog(PlotStatement& statement) {
    return run(kLineSegment, statement);
}

int runNumberLineRayDialog(PlotStatement& statement) {
    return run(kRay, statement);
}

int runNumberLineDialog(PlotStatement& statement) {
    return run(kWholeLine, statement);
}

} // namespace quillet
