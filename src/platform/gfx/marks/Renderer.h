#pragma once

#include "platform/gfx/marks/Mapping.h"
#include "platform/gfx/marks/Mark.h"

class QPainter;

namespace quillet::gfx {

/// Draws one mark within the painter's clip and the state's, and leaves the painter as it was. Highlights are the
/// surface's own business. `toDevice` needs no origin.
void render(QPainter& painter, const Mapping& toDevice, const Mark& mark, const PortState& state);

} // namespace quillet::gfx
