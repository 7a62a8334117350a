/*
 * Edits a polynomial given in one of four ways, each with its grid, texts and extra fields taken
 * from a table. The data live in rows_, not in the grids: cell edits and attribute buttons change
 * a row there and have it redrawn, and the drawing and checking code reads it from there. Choosing
 * another way goes through setUpMode, which empties the rows and refills the fields from the
 * working copy. On storing, canStore closes an open cell and looks for faults, and readControls
 * rebuilds the statement's points from the rows that have an x.
 */
#include "plot/ui/statements/PolynomialDialog.h"

#include "platform/gfx/Port.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/Canvas.h"
#include "platform/kit/ComboBox.h"
#include "platform/kit/Controls.h"
#include "platform/kit/ListBox.h"
#include "platform/kit/Panel.h"
#include "platform/kit/TextField.h"
#include "plot/statements/PolynomialStatement.h"
#include "plot/ui/FormulaField.h"
#include "plot/ui/statements/StatementDialog.h"
#include "plot/ui/statements/StylePickers.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

namespace {

/// What a row of the grid holds, kept to the lengths that the grid has always taken.
struct DataRow {
    // Kept as text, so that an entry like 3/4 appears again as typed; canStore evaluates it.
    MString x;
    MString y;
    std::int32_t style = PointStatement::NoMarker;
    std::int32_t labelKind = PointStatement::NoLabel;
    MString label;
    std::int32_t angle = 0;
};

// Longer coordinates are cut to this many characters, both when typed and when a stored point is
// loaded.
constexpr std::size_t kCoordinateLength = 15;
constexpr std::size_t kLabelLength = 9;
constexpr int kDegreesPerDirection = 45;
constexpr int kDotSize = 8;

/// One data mode: its grid, how many rows it takes, how rows are named and what it says.
struct Mode {
    // Also decides which list box is live: all three are connected from the start, and handlers
    // compare their own list with the one of this name.
    const char* grid;
    /// What is shown or hidden with the grid.
    const char* panel;
    // Counts the data rows, which the grid numbers from 1. It must not exceed kMostPoints, the
    // size of rows_, because rows are looked up by this count without a further test.
    int rows;
    const char* rowPrefix;
    const char16_t* instruction;
    const char16_t* attributes;
    /// Scale, vertical shift, slope.
    std::array<bool, 3> extras;
};

// Indexed by mode_, which is also the selection of the choice box and the statement's
// construction, so the order of the entries has to match both. The first two share a grid with a y
// column.
constexpr std::array<Mode, 4> kModes{{
    {"LBoxData5x9",
     "PanelData5x9",
     8,
     "P",
     u"Enter coordinates for points in the grid below.",
     u"Enter attributes for\nthe highlighted\npoint.",
     {false, false, false}},
    {"LBoxData5x9",
     "PanelData5x9",
     8,
     "Z",
     u"Enter zeros of the curve in the grid below.",
     u"Enter attributes for\nthe highlighted\nzero.",
     {true, false, false}},
    {"LBoxData4x8",
     "PanelData4x8",
     7,
     "CP",
     u"Enter x-coordinates for critical points in the grid below.",
     u"Enter attributes for\nthe highlighted\ncritical points.",
     {true, true, false}},
    {"LBoxData4x7",
     "PanelData4x7",
     6,
     "Z",
     u"Enter zeros of the second derivative in the grid below.",
     u"Enter attributes for\nthe highlighted\nzero of the second\nderivative.",
     {true, true, true}},
}};
// In the order of Mode::extras: entry 0 is Scale, 1 is VertShift and 2 is Slope.
constexpr std::array<const char*, 3> kExtraFields{"Scale", "VertShift", "Slope"};
constexpr std::array<const char*, 3> kGridPanels{"PanelData5x9", "PanelData4x8", "PanelData4x7"};
// A button's position here is stored as the row's style, and its position in the next array as the
// label kind, so both orders must follow the numeric values in PointStatement.
constexpr const char* kStyleButtons[] = {"PanelStyle.RButNone", "PanelStyle.RButOpen", "PanelStyle.RButClosed"};
constexpr const char* kLabelButtons[] = {"PanelLabel.RButNone", "PanelLabel.RButXY", "PanelLabel.RButLetter"};

enum Column { NameColumn = 1, XColumn = 2 };

// The button names carry degrees rather than a position: direction 3 is RBut135.
std::string angleButton(int direction) {
    return "PanelLabLoc.RBut" + std::to_string(direction * kDegreesPerDirection);
}

// A shorter or empty text comes back unchanged, since substr from 0 takes what is there.
MString limited(const std::u16string& text, std::size_t length) {
    return MString{text.substr(0, length)};
}

class DPolynomialDialog final : public DStatementDialog {
public:
    explicit DPolynomialDialog(PlotStatement& statement) : DStatementDialog("GetPoly", statement) {
        for (const char* name : {"MinX", "MaxX", "Scale", "VertShift", "Slope"}) formulaField(name);
        comboBox("CBoxRelation").disable();
        comboBox("CBoxShading").disable();
        // The pattern box holds the curve's dash here.
        fillDashStyleCombo(comboBox("CBoxPattern"), working());
        connectDashStyleCombo(comboBox("CBoxPattern"), working());
        fillColourCombo(comboBox("CBoxColor"), working());
        connectColourCombo(comboBox("CBoxColor"), working());
        // All three grids are connected now, though one is in use at a time; a change of mode does
        // not connect them again.
        for (const char* grid : {"LBoxData5x9", "LBoxData4x8", "LBoxData4x7"}) connectGrid(listBox(grid));
        connectAttributePanels();

        const PolynomialStatement& polynomial = this->polynomial();
        // A construction outside 0 to 3 opens as ThroughPoints, because the number is used as an
        // index into kModes.
        const int construction = polynomial.construction >= 0 && polynomial.construction < 4
                                     ? polynomial.construction
                                     : PolynomialStatement::ThroughPoints;
        kit::ComboBox& modes = comboBox("CBoxPolyChoice");
        modes.select(construction);
        // Must come before the rows are filled, because setUpMode empties them. It also shows them
        // while still empty, which is why rows and attributes are shown again below.
        setUpMode(construction, polynomial);
        for (int i = 0; i < polynomial.pointCount() && i < PolynomialStatement::kMostPoints; ++i) {
            const PointStatement& point = *polynomial.pointAtIndex(i);
            rows_[static_cast<std::size_t>(i)] = {limited(point.xText.str(), kCoordinateLength),
                                                  limited(point.yText.str(), kCoordinateLength),
                                                  point.markerStyle,
                                                  point.labelKind,
                                                  limited(point.labelText.str(), kLabelLength),
                                                  point.labelAngle};
        }
        showRows();
        showAttributes();
        // Connected after the first selection, so that filling the dialog cannot set off a second
        // setUpMode and lose the rows just loaded. An index below 0 means that nothing is
        // selected.
        modes.onChange([this, &modes] {
            if (modes.selectedIndex() >= 0) setUpMode(modes.selectedIndex(), this->polynomial());
        });
    }

private:
    [[nodiscard]] PolynomialStatement& polynomial() const { return dynamic_cast<PolynomialStatement&>(working()); }
    [[nodiscard]] const Mode& mode() const { return kModes[static_cast<std::size_t>(mode_)]; }
    [[nodiscard]] kit::ListBox& grid() const { return listBox(mode().grid); }
    // Relies on the modes with a y column being the first two.
    [[nodiscard]] bool hasYColumn() const { return mode_ <= PolynomialStatement::ByZeros; }
    // With a y column the order is name, x, y, style, label; without it, name, x, style, label.
    // The style is thus column 4 or 3, and the label follows it.
    [[nodiscard]] int styleColumn() const { return hasYColumn() ? 4 : 3; }
    [[nodiscard]] int labelColumn() const { return styleColumn() + 1; }
    /// The row under the cell cursor, counting from 0; none outside the data.
    [[nodiscard]] std::optional<std::size_t> currentRow() const {
        // Grid row 1 is data row 0. With the cursor outside the data there is no row, and the
        // attribute buttons then change nothing.
        const int row = grid().focusCell().row;
        if (row < 1 || row > mode().rows) return std::nullopt;
        return static_cast<std::size_t>(row - 1);
    }

    void connectGrid(kit::ListBox& list) {
        list.instead(kit::Msg::DrawCell, [this, &list](kit::Message& message) {
            // A grid that is not in use draws itself, because rows_ and the column numbers fit the
            // live one.
            if (&list != &grid()) return message.passOn();
            drawCell(message);
        });
        list.instead(kit::Msg::EditBegin, [this](kit::Message& message) {
            // Not passing the message on is what keeps a cell closed: names and attributes cannot
            // be typed in, nor can y in the mode of zeros.
            if (isEditable(message.cell)) message.passOn();
        });
        list.after(kit::Msg::EditEnd, [this, &list](kit::Message& message) { takeEdit(list, message.cell); });
        list.after(kit::Msg::CellClicked, [this, &list](kit::Message& click) {
            if (isEditable(click.cell)) list.beginEdit(click.cell);
        });
        list.onSelect([this] { showAttributes(); });
    }

    [[nodiscard]] bool isEditable(kit::Cell cell) const {
        if (cell.row < 1 || cell.row > mode().rows) return false;
        if (cell.column == XColumn) return true;
        // In the mode of zeros the y column is visible too, but takeEdit fills it.
        return cell.column == XColumn + 1 && mode_ == PolynomialStatement::ThroughPoints;
    }

    void takeEdit(kit::ListBox& list, kit::Cell cell) {
        // An edit that ends in a grid not in use must not land in a row of the live one.
        if (&list != &grid() || cell.row < 1 || cell.row > mode().rows) return;
        DataRow& row = rows_[static_cast<std::size_t>(cell.row - 1)];
        const MString typed = limited(list.cellText(cell), kCoordinateLength);
        (cell.column == XColumn ? row.x : row.y) = typed;
        // A zero of the curve has y = 0. Clearing x clears y again, so that canStore sees the row
        // as empty.
        if (mode_ == PolynomialStatement::ByZeros) row.y = row.x.isEmpty() ? MString() : MString(u"0");
        // Writes the kept text back, so a cell that was typed longer than 15 characters shows what
        // was really taken.
        showRow(cell.row);
    }

    void drawCell(kit::Message& message) {
        const kit::Cell cell = message.cell;
        // Names and coordinates are ordinary cell texts and left to the grid; style and label are
        // drawn from rows_ below.
        if (cell.row < 1 || cell.row > mode().rows || cell.column < styleColumn()) return message.passOn();
        const DataRow& row = rows_[static_cast<std::size_t>(cell.row - 1)];
        kit::ListBox& list = grid();
        if (cell.column == labelColumn()) {
            const std::u16string shown = row.labelKind == PointStatement::Coordinates ? u"(x,y)"
                                         : row.labelKind == PointStatement::OwnText   ? row.label.str()
                                                                                      : u"none";
            return list.drawCellText(message, shown);
        }
        if (row.style == PointStatement::NoMarker) return list.drawCellText(message, u"none");
        gfx::Port& port = *message.port;
        // Five in from the left and centred in height: in a cell 18 high the dot begins (18 - 8) /
        // 2 = 5 below the top.
        const gfx::Rect dot = gfx::Rect::at(
            {message.rect.left + 5, message.rect.top + (message.rect.height() - kDotSize) / 2}, {kDotSize, kDotSize});
        port.resetPen();
        port.setForeColor(gfx::kBlack);
        if (row.style == PointStatement::FilledCircle)
            port.paint(gfx::Oval{dot});
        else
            port.frame(gfx::Oval{dot});
    }

    void showRow(int row) {
        kit::ListBox& list = grid();
        const DataRow& data = rows_[static_cast<std::size_t>(row - 1)];
        // Row 3 in the mode of zeros is named Z3.
        list.setCellText({row, NameColumn}, MString::fromUtf8(mode().rowPrefix + std::to_string(row)).str());
        list.setCellText({row, XColumn}, data.x.str());
        if (hasYColumn()) list.setCellText({row, XColumn + 1}, data.y.str());
        // The style and label cells are given no text here, so the row is redrawn explicitly to
        // bring them up to date.
        list.invalidateRow(row);
    }

    void showRows() {
        for (int row = 1; row <= mode().rows; ++row) showRow(row);
    }

    /// Discards the grid, shows the mode's grid and fields, and fills the fields from `source`.
    void setUpMode(int mode, const PolynomialStatement& source) {
        // Has to precede the change of mode_: closing a cell leads to takeEdit, which goes by the
        // mode in force, and that must still be the one in which the cell was opened.
        for (const char* name : {"LBoxData5x9", "LBoxData4x8", "LBoxData4x7"}) listBox(name).endEdit();
        mode_ = mode;
        label("TAreaInstruct").setText(this->mode().instruction);
        label("TAreaInstruct2").setText(this->mode().attributes);
        for (std::size_t i = 0; i < kExtraFields.size(); ++i) field(kExtraFields[i]).setShown(this->mode().extras[i]);
        for (const char* panel : kGridPanels)
            this->panel(panel).setShown(panel == std::string_view{this->mode().panel});
        // Rows entered in one mode do not carry over to another, nor do they come back on
        // returning to the first.
        rows_ = {};
        kit::ListBox& list = grid();
        list.setRowCount(this->mode().rows);
        showRows();
        list.deselectAll();
        // Puts the cursor on the first data row, so the attribute buttons have a row to act on and
        // showAttributes below finds one.
        list.selectCell({1, NameColumn});
        // Taken from the source, so text typed into these fields but not yet read into the working
        // copy is replaced as well.
        setFormulaFieldText(field("MinX"), source.domainMinText);
        setFormulaFieldText(field("MaxX"), source.domainMaxText);
        setFormulaFieldText(field("Scale"), source.leadingFactorText);
        setFormulaFieldText(field("VertShift"), source.constantText);
        setFormulaFieldText(field("Slope"), source.linearText);
        registerChecks();
        updateButtons();
        showAttributes();
    }

    void registerChecks() {
        // Built anew, since the checks of the former mode would otherwise still apply to extra
        // fields that are now hidden.
        checks() = FieldCheckList{};
        checks().addField(field("MinX"), FieldKind::NumberOrInfinity);
        checks().addField(field("MaxX"), FieldKind::NumberOrInfinity);
        for (std::size_t i = 0; i < kExtraFields.size(); ++i)
            if (mode().extras[i]) checks().addField(field(kExtraFields[i]), FieldKind::FiniteNumber);
    }

    void connectAttributePanels() {
        for (std::size_t i = 0; i < std::size(kStyleButtons); ++i)
            radio(kStyleButtons[i]).onClick([this, i] {
                changeRow([i](DataRow& row) { row.style = static_cast<std::int32_t>(i); });
            });
        for (std::size_t i = 0; i < std::size(kLabelButtons); ++i)
            radio(kLabelButtons[i]).onClick([this, i] {
                const MString letter = limited(field("PanelLabel.STEdLetter").text(), kLabelLength);
                changeRow([i, letter](DataRow& row) {
                    row.labelKind = static_cast<std::int32_t>(i);
                    // The other two buttons leave the row's own label as it is.
                    if (i == PointStatement::OwnText) row.label = letter;
                });
            });
        kit::TextField& letter = field("PanelLabel.STEdLetter");
        letter.after(kit::Msg::FocusLost, [this, &letter] {
            const MString text = limited(letter.text(), kLabelLength);
            if (const auto row = currentRow()) {
                // Keeps the text without switching the label kind: the grid goes on showing none
                // or (x,y) until the letter button is clicked.
                rows_[*row].label = text;
                grid().invalidateRow(static_cast<int>(*row) + 1);
            }
        });
        for (int direction = 0; direction < 8; ++direction)
            radio(angleButton(direction)).onClick([this, direction] {
                changeRow([direction](DataRow& row) { row.angle = direction * kDegreesPerDirection; });
            });
        get<kit::Canvas>("PanelLabLoc.CnvCross").onDraw([](gfx::Port& port, const gfx::Rect& area) {
            drawPointCross(port, {area.left + area.width() / 2 - 1, area.top + area.height() / 2 - 1});
        });
    }

    template <class Change>
    void changeRow(Change change) {
        // The attribute buttons alter a row through this method, so each of them does nothing
        // without a current row, and otherwise redraws the row and gives the focus back to the
        // grid.
        const auto row = currentRow();
        if (!row) return;
        change(rows_[*row]);
        grid().invalidateRow(static_cast<int>(*row) + 1);
        grid().setFocus();
    }

    // Brings the buttons and the letter field in line with the row under the cursor; outside the
    // data they keep what they showed.
    void showAttributes() {
        const auto row = currentRow();
        if (!row) return;
        const DataRow& data = rows_[*row];
        for (std::size_t i = 0; i < std::size(kStyleButtons); ++i)
            radio(kStyleButtons[i]).setChecked(static_cast<std::int32_t>(i) == data.style);
        field("PanelLabel.STEdLetter").setText(data.labelKind == PointStatement::OwnText ? data.label.str() : u"");
        for (std::size_t i = 0; i < std::size(kLabelButtons); ++i)
            radio(kLabelButtons[i]).setChecked(static_cast<std::int32_t>(i) == data.labelKind);
        // 135 gives direction 3. An angle outside the turn or between the steps, such as 360 or
        // 100, shows direction 0, while the row keeps its own angle until a button is clicked.
        const int direction = data.angle % kDegreesPerDirection == 0 && data.angle > 0 && data.angle < 360
                                  ? data.angle / kDegreesPerDirection
                                  : 0;
        radio(angleButton(direction)).setChecked();
    }

    /// The first fault of the data, told to the user; true when there is none.
    bool canStore() override {
        // Without this, text still being typed in a cell would not yet be in rows_ and would
        // escape the checks.
        grid().endEdit();
        const int rows = mode().rows;
        int xs = 0;
        int ys = 0;
        // Blank rows may stand anywhere and do not count. xs and ys count the filled cells, and
        // xValues holds the numbers for the comparison further down.
        std::vector<double> xValues;
        for (int i = 0; i < rows; ++i) {
            const DataRow& row = rows_[static_cast<std::size_t>(i)];
            if (!row.x.isEmpty()) {
                const PlotValue x = evaluatePlotValue(row.x);
                if (!x.isFinite()) return refuse(u"There is an X value that is not a valid number.");
                xValues.push_back(x.value);
                ++xs;
            }
            if (!row.y.isEmpty()) {
                if (!evaluatePlotValue(row.y).isFinite())
                    return refuse(u"There is a Y value that is not a valid number.");
                ++ys;
            }
            if (hasYColumn() && !row.x.isEmpty() && row.y.isEmpty()) return refuse(u"There is a missing X or Y value.");
        }
        const bool severalNeeded = mode_ <= PolynomialStatement::ByZeros;
        if (severalNeeded && xs < 3) return refuse(u"You must have at least 3 X value entries.");
        if (!severalNeeded && xs < 1) return refuse(u"You must have at least 1 X value entry.");
        if (hasYColumn() && ys < 3) return refuse(u"You must have at least 3 Y value entries.");
        // Catches what the test within the loop leaves over, a y without an x: with x in rows 1 to
        // 3 and y in rows 1 to 4, xs is 3 and ys is 4.
        if (hasYColumn() && xs != ys) return refuse(u"There is a missing X or Y value.");
        // Compared as numbers: 1 and 1.0 are the same x, which no curve passes through twice.
        if (mode_ == PolynomialStatement::ThroughPoints)
            for (std::size_t i = 0; i < xValues.size(); ++i)
                for (std::size_t j = i + 1; j < xValues.size(); ++j)
                    if (xValues[i] == xValues[j]) return refuse(u"The x-coordinates must be distinct.");
        // The domain is compared by value, so a maximum of 0.4 is refused against a minimum of
        // 1/2.
        const PlotValue low = evaluatePlotValue(getFormulaFieldText(field("MinX")));
        const PlotValue high = evaluatePlotValue(getFormulaFieldText(field("MaxX")));
        if (comparisonHolds(high, ComparisonCode::Less, low))
            return refuse(u"The minimum of the domain must be less than the maximum of the domain.");
        return true;
    }

    // Answers false so that canStore can report a fault and leave in one statement.
    static bool refuse(const char16_t* fault) {
        kit::inform(fault);
        return false;
    }

    void readControls() override {
        PolynomialStatement& polynomial = this->polynomial();
        // The points are rebuilt from nothing and blank rows are skipped: filled rows 1 and 3
        // become points 0 and 1, and open as rows 1 and 2 next time.
        polynomial.deletePoints();
        for (int i = 0; i < mode().rows; ++i) {
            const DataRow& row = rows_[static_cast<std::size_t>(i)];
            // The test for a blank x comes first, so that such a row adds no point. A row for
            // which addPoint answers false is left out.
            if (row.x.isEmpty() || !polynomial.addPoint()) continue;
            // The point just added is the last one; it takes the colour chosen for the curve.
            PointStatement& point = *polynomial.pointAtIndex(polynomial.pointCount() - 1);
            point.setColor(polynomial.colourCode());
            point.xText = row.x;
            point.yText = row.y;
            point.markerStyle = row.style;
            point.labelKind = row.labelKind;
            point.labelText = row.label;
            point.labelAngle = row.angle;
        }
        polynomial.construction = mode_;
        polynomial.domainMinText = getFormulaFieldText(field("MinX"));
        polynomial.domainMaxText = getFormulaFieldText(field("MaxX"));
        polynomial.domainMin = evaluatePlotValue(polynomial.domainMinText);
        polynomial.domainMax = evaluatePlotValue(polynomial.domainMaxText);
        // Values that this mode does not use stay as they are in the statement, since their hidden
        // fields were not checked.
        if (mode().extras[0]) {
            polynomial.leadingFactorText = getFormulaFieldText(field("Scale"));
            polynomial.leadingFactor = evaluatePlotValue(polynomial.leadingFactorText).value;
        }
        if (mode().extras[1]) {
            polynomial.constantText = getFormulaFieldText(field("VertShift"));
            polynomial.constant = evaluatePlotValue(polynomial.constantText).value;
        }
        if (mode().extras[2]) {
            polynomial.linearText = getFormulaFieldText(field("Slope"));
            polynomial.linearCoefficient = evaluatePlotValue(polynomial.linearText).value;
        }
        polynomial.samplingMode = kPerPixel;
    }

    /// The curve of a polynomial changes wherever a point moves.
    bool redrawsInFull() const override { return true; }

    int mode_ = PolynomialStatement::ThroughPoints;
    // Counted from 0, while the rows of the grid count from 1; conversions between the two add or
    // subtract 1.
    std::array<DataRow, PolynomialStatement::kMostPoints> rows_{};
};

} // namespace

int runPolynomialDialog(PlotStatement& statement) {
    return DPolynomialDialog{statement}.runStatementDialog();
}

} // namespace quillet
