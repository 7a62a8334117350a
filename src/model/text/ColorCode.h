#pragma once

#include "platform/gfx/Geometry.h"
#include "util/MString.h"

#include <cstdint>
#include <optional>

namespace quillet {

/// A stored colour. The low byte selects it; with `Rgb` there, the three high bytes hold red, green and blue.
enum class ColorCode : std::uint32_t {
    Transparent = 1,
    White,
    Black,
    Gray,
    Red,
    Green,
    Blue,
    Yellow,
    Cyan,
    Magenta,
    LightGray,
    Rgb = 255,
};

constexpr ColorCode makeRGBColorCode(gfx::Color color) {
    return static_cast<ColorCode>(color.rgb() << 8 | static_cast<std::uint32_t>(ColorCode::Rgb));
}

/// Nothing for `Transparent`; black for an unknown code.
std::optional<gfx::Color> colorCodeToKitColor(ColorCode code);
/// The named code when there is one.
ColorCode kitColorToColorCode(gfx::Color color);

MString colorCodeName(ColorCode code);
/// `Rgb` for anything but the exact name of a colour.
ColorCode colorCodeFromName(const MString& name);

} // namespace quillet
