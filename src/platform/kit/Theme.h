#pragma once

#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"

/// The colours and the font of the program's windows, for widgets that draw themselves.
namespace quillet::kit::theme {

inline constexpr gfx::Color kWindow = gfx::Color::fromRgb(0xF4F5F7);
inline constexpr gfx::Color kText = gfx::Color::fromRgb(0x1F2430);
inline constexpr gfx::Color kNoteText = gfx::Color::fromRgb(0x5F6775);
inline constexpr gfx::Color kDisabledText = gfx::Color::fromRgb(0x9DA3AE);
inline constexpr gfx::Color kProblemText = gfx::Color::fromRgb(0xC02B2B);
inline constexpr gfx::Color kAccent = gfx::Color::fromRgb(0x2566CF);
inline constexpr gfx::Color kBorder = gfx::Color::fromRgb(0xBFC4CD);
inline constexpr gfx::Color kLine = gfx::Color::fromRgb(0xDCDFE5);
inline constexpr gfx::Color kHover = gfx::Color::fromRgb(0xE6EAF1);
/// Behind selected rows and cells; black text reads well on both.
inline constexpr gfx::Color kSelection = gfx::Color::fromRgb(0xCFE1FB);
inline constexpr gfx::Color kInactiveSelection = gfx::Color::fromRgb(0xE1E6EE);
/// Round the pages of a document.
inline constexpr gfx::Color kDesk = gfx::Color::fromRgb(0xD9DCE2);

/// The font of labels and lists.
[[nodiscard]] gfx::Font font();

} // namespace quillet::kit::theme
