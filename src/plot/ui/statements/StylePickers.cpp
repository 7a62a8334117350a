/*
 * Fills the style combo boxes of the statement dialogs and stores what the user picks in the
 * statement. Each fill function empties its box, adds items whose IDs are the codes to store, and
 * selects the statement's present one. The dash box differs: its IDs are positions in kDashStyles
 * plus one, and dashStyleForIndex turns them back into styles. The connect functions share one
 * helper that passes the chosen ID to a setter. The point cross is drawn separately from the
 * boxes.
 */
#include "plot/ui/statements/StylePickers.h"

#include "platform/gfx/Port.h"
#include "platform/kit/ComboBox.h"
#include "platform/kit/Icon.h"
#include "plot/statements/PlotStatement.h"

#include <array>
#include <functional>

namespace quillet {

namespace {

// Runs parallel to kDashNames: both need the same length and order, since one index picks the
// name, the icon and the stored style.
constexpr std::array<std::int32_t, 6> kDashStyles{kContinuous,       kUltraFineDashed, kFineDashed,
                                                  kMediumFineDashed, kMediumDashed,    kDashed};
// The order is the colour code: the first name gets ID 1, and that ID goes to setColor unchanged.
constexpr const char16_t* kColourNames[] = {u"Black", u"Blue", u"Red", u"Green", u"Cyan"};
constexpr const char16_t* kPatternNames[] = {u"Fine dots",    u"Sparse dots",   u"Vertical lines", u"Horizontal lines",
                                             u"Rising lines", u"Falling lines", u"Solid"};
constexpr const char16_t* kDashNames[] = {u"Solid", u"Ultra fine", u"Fine", u"Medium fine", u"Medium", u"Coarse"};

constexpr gfx::Size kSwatch{40, 12};
/// The mark of the point cross reaches this far either side of its centre.
constexpr int kCrossReach = 14;

/// A horizontal line of dashes as the plot draws them: `dash` on, `dash` off; 0 is continuous.
kit::Icon dashIcon(std::int32_t dash) {
    return kit::Icon{kSwatch, [dash](gfx::Port& port, const gfx::Rect& frame) {
                         const int y = frame.top + frame.height() / 2;
                         port.setForeColor(gfx::kBlack);
                         port.setPenSize(1, 2);
                         // Must come before the loop, whose step of 2 * dash would be 0 and never
                         // end.
                         if (dash == 0) return port.drawLine({frame.left, y}, {frame.right - 1, y});
                         // In a frame from 0 to 40 a dash of 6 starts at 0, 12, 24 and 36; the
                         // last would end at 41 and is cut to 39.
                         for (int x = frame.left; x < frame.right; x += 2 * dash)
                             port.drawLine({x, y}, {std::min(x + dash - 1, frame.right - 1), y});
                     }};
}

kit::Icon patternIcon(std::int32_t code) {
    return kit::Icon{kSwatch, [code](gfx::Port& port, const gfx::Rect& frame) {
                         port.setForeColor(gfx::kBlack);
                         port.fill(frame, fillPatternBits(code));
                         port.frame(frame);
                     }};
}

// An ID that the box does not hold leaves the selection as it is.
void selectId(kit::ComboBox& combo, int id) {
    if (combo.findId(id) >= 0) combo.selectId(id);
}

// Runs after the box has handled the choice, so selectedId is already the new one; with no
// selection nothing is stored. The combo is captured by reference, and so is the statement in the
// callers' setters, so both must last as long as the handler can run.
void connect(kit::ComboBox& combo, std::function<void(int id)> store) {
    combo.after(kit::Msg::ItemSelected, [&combo, store = std::move(store)] {
        if (const std::optional<kit::Id> id = combo.selectedId()) store(id->value);
    });
}

} // namespace

void fillDashStyleCombo(kit::ComboBox& combo, const PlotStatement& statement) {
    combo.clear();
    for (std::size_t i = 0; i < kDashStyles.size(); ++i)
        combo.addItem(kDashNames[i], static_cast<int>(i) + 1, dashIcon(kDashStyles[i]));
    // A style the box does not offer shows the first item, and stays until the user chooses another.
    combo.select(0);
    // Works back from style to ID: a style found at index 3 selects ID 4.
    for (std::size_t i = 0; i < kDashStyles.size(); ++i)
        if (kDashStyles[i] == statement.dashStyle) selectId(combo, static_cast<int>(i) + 1);
}

void fillColourCombo(kit::ComboBox& combo, const PlotStatement& statement) {
    combo.clear();
    int id = 1;
    for (const char16_t* name : kColourNames) combo.addItem(name, id++);
    selectId(combo, statement.colourCode());
}

void fillPatternCombo(kit::ComboBox& combo, const PlotStatement& statement) {
    combo.clear();
    // Counts up from the first pattern code, so kPatternNames must follow the order of the codes
    // without gaps.
    int id = kDottedFine;
    for (const char16_t* name : kPatternNames) {
        combo.addItem(name, id, patternIcon(id));
        ++id;
    }
    selectId(combo, statement.fillPatternCode());
}

void fillComparisonCombo(kit::ComboBox& combo, Relation relation) {
    combo.clear();
    for (const Relation each :
         {Relation::Equal, Relation::Less, Relation::LessOrEqual, Relation::Greater, Relation::GreaterOrEqual})
        combo.addItem(std::u16string{comparisonSymbol(each)}, static_cast<int>(each));
    selectId(combo, static_cast<int>(relation));
}

// ID 4 gives the style at index 3; 0, 7 or a negative ID gives the continuous line instead of
// reading outside the array.
std::int32_t dashStyleForIndex(int id) {
    return id >= 1 && id <= static_cast<int>(kDashStyles.size()) ? kDashStyles[static_cast<std::size_t>(id - 1)]
                                                                 : kContinuous;
}

void connectDashStyleCombo(kit::ComboBox& combo, PlotStatement& statement) {
    connect(combo, [&statement](int id) { statement.dashStyle = dashStyleForIndex(id); });
}

void connectColourCombo(kit::ComboBox& combo, PlotStatement& statement) {
    connect(combo, [&statement](int id) { statement.setColor(id); });
}

void connectPatternCombo(kit::ComboBox& combo, PlotStatement& statement) {
    connect(combo, [&statement](int id) { statement.setFillPattern(id); });
}

void drawPointCross(gfx::Port& port, gfx::Point centre) {
    port.resetPen();
    port.setForeColor(gfx::kBlack);
    const int r = kCrossReach;
    port.drawLine({centre.x - r, centre.y - r}, {centre.x + r, centre.y + r});
    port.drawLine({centre.x - r, centre.y}, {centre.x + r, centre.y});
    port.drawLine({centre.x - r, centre.y + r}, {centre.x + r, centre.y - r});
    port.drawLine({centre.x, centre.y - r}, {centre.x, centre.y + r});
}

} // namespace quillet
