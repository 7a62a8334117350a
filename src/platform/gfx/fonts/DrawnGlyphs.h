#pragma once

#include "platform/gfx/Font.h"

#include <QPainterPath>

/// The mathematical signs U+E001 to U+E009, which no installed font has and which look the same in every family.
namespace quillet::gfx {

[[nodiscard]] bool isDrawnCharacter(char32_t character);

/// In ems.
[[nodiscard]] double drawnAdvance(char32_t character);

/// The area to fill, in ems from the pen's place on the baseline, y growing downwards.
[[nodiscard]] QPainterPath drawnOutline(char32_t character, Face face);

} // namespace quillet::gfx
