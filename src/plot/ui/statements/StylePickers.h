#pragma once

#include "calc/expression/Relation.h"
#include "platform/gfx/Geometry.h"

#include <cstdint>

namespace quillet {

class PlotStatement;

namespace gfx {
class Port;
} // namespace gfx

namespace kit {
class ComboBox;
} // namespace kit

/// The combo boxes in which every statement dialog shows a statement's style. Each `fill...` gives the box its items,
/// with the IDs 1, 2, 3 ... in order, and selects the statement's; each `connect...` makes a choice of the user's go
/// into the statement at once. A box whose statement has no use for it is disabled by its dialog and never filled.

/// Six dashes, continuous first: the styles 0, 3, 4, 6, 8 and 10. Another style selects nothing.
void fillDashStyleCombo(kit::ComboBox& combo, const PlotStatement& statement);
/// "Black", "Blue", "Red", "Green", "Cyan": colour codes 1 to 5.
void fillColourCombo(kit::ComboBox& combo, const PlotStatement& statement);
/// Seven fill patterns, solid last: pattern codes 1 to 7.
void fillPatternCombo(kit::ComboBox& combo, const PlotStatement& statement);
/// =, <, ≤, >, ≥: relation codes 1 to 5.
void fillComparisonCombo(kit::ComboBox& combo, Relation relation);

/// The dash style of an item ID of the dash style box; 0 for any other ID.
[[nodiscard]] std::int32_t dashStyleForIndex(int id);

void connectDashStyleCombo(kit::ComboBox& combo, PlotStatement& statement);
void connectColourCombo(kit::ComboBox& combo, PlotStatement& statement);
void connectPatternCombo(kit::ComboBox& combo, PlotStatement& statement);

/// A small mark round `centre`, clipped to the port: a diagonal, the horizontal, the other diagonal and the vertical,
/// each 28 pixels long.
void drawPointCross(gfx::Port& port, gfx::Point centre);

} // namespace quillet
