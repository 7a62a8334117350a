/*
 * Connects the widgets of the table dialogs with plain values and refuses to close while a checked
 * number is out of range. The main dialog copies the given settings and binds its widgets to the
 * members of that copy; settings() stores the widgets into it before returning it. The insert and
 * delete dialogs hold no data and read their buttons when asked. The colour functions translate
 * between colour codes and the engine's packed colours for the table commands.
 */
#include "editor/dialogs/DTableDialog.h"

#include "platform/gfx/Screen.h"

#include <algorithm>
#include <cmath>

namespace quillet {
namespace {

// The limits are spelled out in these texts, so they must change together with
// TableSettings::kMaxRows and kRtMaxTabs.
constexpr const char* kRowsComplaint = "Rows out of range. Must be from 1 to 99.";
constexpr const char* kColumnsComplaint = "Columns out of range. Must be from 1 to 32.";

constexpr int kSizePage = 0, kBordersPage = 2;
constexpr int kInchPlaces = 3;
constexpr int kHeaviestLine = 5;

/// In the order of the style boxes' items.
constexpr std::uint8_t kLineStyles[] = {RtBorderStyle::Solid, RtBorderStyle::Bevelled, RtBorderStyle::Dotted,
                                        RtBorderStyle::Double, RtBorderStyle::Shadowed};
// The names are the tails of the check boxes' names: "CCBut", "Table" and "Top" make
// "CCButTableTop".
constexpr std::pair<const char*, RtBorderSide> kSides[] = {
    {"Top", RtBorderSide::Top}, {"Lt", RtBorderSide::Left}, {"Rt", RtBorderSide::Right}, {"Bot", RtBorderSide::Bottom}};

bool holdsNumber(const kit::TextField& field, double least, double most) {
    const std::optional<double> number = field.decimal();
    return number && *number >= least && *number <= most;
}

} // namespace

std::uint32_t colorCodeToEngineColor(ColorCode code) {
    const gfx::Color color = colorCodeToKitColor(code).value_or(gfx::Color{});
    // The engine wants blue in the high byte, so blue and red trade places before packing.
    return gfx::Color{color.blue, color.green, color.red}.rgb();
}

ColorCode engineColorToColorCode(std::uint32_t packed) {
    const auto [blue, green, red] = gfx::Color::fromRgb(packed);
    // An exact match counts up to LightGray, the last colour the boxes list. Otherwise one primary
    // must be strictly the largest: 0x00203040 has blue 0x20, green 0x30 and red 0x40 and gives
    // Red, while a tie for the largest gives Transparent.
    if (const ColorCode code = kitColorToColorCode({red, green, blue}); code <= ColorCode::LightGray) return code;
    if (red > std::max(green, blue)) return ColorCode::Red;
    if (green > std::max(red, blue)) return ColorCode::Green;
    if (blue > std::max(red, green)) return ColorCode::Blue;
    return ColorCode::Transparent;
}

DTableDialog::DTableDialog(Mode mode, const TableSettings& settings)
    : DModalDialog("VEditTbl"), mode_(mode), settings_(settings) {
    map("CSTEdNumOfRow", settings_.rows);
    map("CSTEdNumOfCol", settings_.columns);
    mapInches("CSTEdRowHeight", settings_.rowHeight);
    mapInches("CSTEdColWidth", settings_.columnWidth);
    mapInches("CSTEdCellPad", settings_.cellPadding);
    mapBorders("Table", settings_.tableBorders);
    mapBorders("Cell", settings_.cellBorders);
    mapColor("CCBoxTableLineColor", settings_.lineColor);
    mapColor("CCBoxCellFillColor", settings_.fillColor);
    mapChoice(settings_.inRow, {{"CRButAlignRowTop", RtCellAlignment::Top},
                                {"CRButAlignRowCntr", RtCellAlignment::Center},
                                {"CRButAlignRowBot", RtCellAlignment::Bottom},
                                {"CRButAlignRowBase", RtCellAlignment::Baseline}});
    mapChoice(settings_.inColumn, {{"CRButAlignColLt", RtTabKind::Left},
                                   {"CRButAlignColCntr", RtTabKind::Center},
                                   {"CRButAlignColRt", RtTabKind::Right}});

    setTitle(mode == Mode::Insert ? "Insert Table" : "Modify Table");
    button("CPButApply").setEnabled(mode == Mode::Modify);
    if (mode == Mode::Modify) {
        // An existing table keeps its row and column counts, so the page with those fields is
        // hidden and canClose skips them.
        notebook("CNBookOptions").setPageShown(kSizePage, false);
        notebook("CNBookOptions").selectPage(kBordersPage);
    }
}

TableSettings DTableDialog::settings() {
    storeToData();
    return settings_;
}

/// All sides that have a line share one style and weight.
void DTableDialog::mapBorders(const std::string& prefix, std::uint32_t& borders) {
    kit::ComboBox& style = comboBox("CCBox" + prefix + "Pattern");
    kit::ComboBox& weight = comboBox("CCBox" + prefix + "Weight");

    std::uint8_t line = 0;
    // Sides without a line add no bits, so a border with a top line alone still shows the style
    // and weight of that line.
    for (const auto& [name, side] : kSides) line |= rtBorderSideByte(borders, side);
    const auto* found = std::ranges::find(kLineStyles, line & ~RtBorderStyle::WidthMask);
    style.select(found == std::end(kLineStyles) ? 0 : static_cast<int>(found - kLineStyles));
    // Weights start at 1 and items at 0. With no line at all the weight 0 is clamped to 1 and
    // selects item 0.
    weight.select(std::clamp(line & RtBorderStyle::WidthMask, 1, kHeaviestLine) - 1);

    for (const auto& [name, side] : kSides) {
        const std::uint32_t mask = rtBorderSideMask(side);
        // The mask is copied because it is local to this turn of the loop, while the lambdas run
        // later; the border word is captured by reference so that the result lands in the
        // settings.
        mapMark(
            "CCBut" + prefix + name, [&borders, mask] { return (borders & mask) != 0; },
            [&, mask](bool checked) {
                const auto chosen =
                    static_cast<std::uint8_t>(kLineStyles[style.selectedIndex()] | (weight.selectedIndex() + 1));
                // Replaces the bits of this side alone, so the four boxes can be stored in any
                // order.
                borders = (borders & ~mask) | (checked ? rtUniformBorder(chosen) & mask : 0);
            });
    }
}

void DTableDialog::mapColor(std::string_view name, ColorCode& color) {
    // The items are added before the box is bound, so that the current colour has an item to
    // match.
    for (auto code = static_cast<int>(ColorCode::White); code <= static_cast<int>(ColorCode::LightGray); ++code)
        comboBox(name).addItem(colorCodeName(static_cast<ColorCode>(code)), code);
    map(name, color);
}

void DTableDialog::mapInches(std::string_view name, int& points) {
    kit::TextField& inches = field(name);
    inches.setDecimal(static_cast<double>(points) / gfx::kPointsPerInch, kInchPlaces);
    mapText(
        name, [&inches] { return kit::Text{inches.text()}; },
        [&](const std::u16string&) {
            // Rounding undoes the loss from showing three decimals: 1 point is shown as 0.014
            // inch, which is 1.008 points and becomes 1 again. An empty field gives 0.
            points = static_cast<int>(std::lround(inches.decimal().value_or(0) * gfx::kPointsPerInch));
        });
}

bool DTableDialog::canClose() {
    // The checks are chained with &&, so the first field that fails is the one complained about
    // and the rest are not looked at.
    const auto check = [&](std::string_view name, double least, double most, const char* complaint) {
        return holdsNumber(field(name), least, most) || refuse(name, complaint);
    };
    const bool sized = mode_ == Mode::Modify || (check("CSTEdNumOfRow", 1, TableSettings::kMaxRows, kRowsComplaint) &&
                                                 check("CSTEdNumOfCol", 1, kRtMaxTabs, kColumnsComplaint));
    return sized && check("CSTEdRowHeight", 0, 6, "Row height out of range. Must be from 0 to 6.") &&
           check("CSTEdColWidth", 0, 6, "Column width out of range. Must be from 0 to 6.") &&
           check("CSTEdCellPad", 0, 3, "Cell padding out of range. Must be from 0 to 3.");
}

DCellInsertDialog::DCellInsertDialog() : DModalDialog("DInsCell") {
    const auto followKind = [this] {
        enableWidgets({"CRButRowAbove", "CRButRowBelow"}, getKind() == Kind::Rows);
        enableWidgets({"CRButColLt", "CRButColRt"}, getKind() == Kind::Columns);
    };
    window().onChange(followKind);
    // Called once by hand, since the buttons must match the initial choice before anything
    // changes.
    followKind();
}

DCellInsertDialog::Kind DCellInsertDialog::getKind() const {
    return radio("CRButInsRow").isChecked() ? Kind::Rows : Kind::Columns;
}

bool DCellInsertDialog::insertBefore() const {
    return radio(getKind() == Kind::Rows ? "CRButRowAbove" : "CRButColLt").isChecked();
}

int DCellInsertDialog::count() const {
    // An empty field counts as 0, for which insertCells inserts nothing.
    return field("CSTEdNum").number().value_or(0);
}

bool DCellInsertDialog::canClose() {
    if (getKind() == Kind::Rows) return count() <= TableSettings::kMaxRows || refuse("CSTEdNum", kRowsComplaint);
    return count() <= kRtMaxTabs || refuse("CSTEdNum", kColumnsComplaint);
}

DCellDeleteDialog::Kind DCellDeleteDialog::getKind() const {
    if (radio("CRButDelCol").isChecked()) return Kind::Columns;
    return radio("CRButDelTable").isChecked() ? Kind::Table : Kind::Rows;
}

} // namespace quillet
