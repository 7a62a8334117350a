/*
 * Translates stored colour codes to toolkit colours and names, and back. One table serves all four
 * directions, and lookups by code go through selectorOf, so the high bytes do not disturb a named
 * colour. What the table lacks falls back to an Rgb code or to black.
 */
#include "model/text/ColorCode.h"

namespace quillet {
namespace {

struct NamedColor {
    ColorCode code;
    std::uint32_t rgb;
    const char* name;
};

constexpr NamedColor kNamedColors[] = {
    {ColorCode::White, 0xFFFFFF, "White"},     {ColorCode::Black, 0x000000, "Black"},
    {ColorCode::Gray, 0x808080, "Gray"},       {ColorCode::Red, 0xFF0000, "Red"},
    {ColorCode::Green, 0x00FF00, "Green"},     {ColorCode::Blue, 0x0000FF, "Blue"},
    {ColorCode::Yellow, 0xFFFF00, "Yellow"},   {ColorCode::Cyan, 0x00FFFF, "Cyan"},
    {ColorCode::Magenta, 0xFF00FF, "Magenta"}, {ColorCode::LightGray, 0xC0C0C0, "Light Gray"},
};

ColorCode selectorOf(ColorCode code) {
    return static_cast<ColorCode>(static_cast<std::uint8_t>(code));
}

} // namespace

std::optional<gfx::Color> colorCodeToKitColor(ColorCode code) {
    if (selectorOf(code) == ColorCode::Transparent) return std::nullopt;
    // Drops the selector byte: 0x123456FF becomes 0x123456.
    if (selectorOf(code) == ColorCode::Rgb) return gfx::Color::fromRgb(static_cast<std::uint32_t>(code) >> 8);
    for (const NamedColor& color : kNamedColors)
        if (color.code == selectorOf(code)) return gfx::Color::fromRgb(color.rgb);
    return gfx::kBlack;
}

// The match is exact: 0xFF0000 gives Red, while 0xFE0000 gives the Rgb code 0xFE0000FF.
ColorCode kitColorToColorCode(gfx::Color color) {
    for (const NamedColor& named : kNamedColors)
        if (named.rgb == color.rgb()) return named.code;
    return makeRGBColorCode(color);
}

MString colorCodeName(ColorCode code) {
    for (const NamedColor& color : kNamedColors)
        if (color.code == selectorOf(code)) return color.name;
    return selectorOf(code) == ColorCode::Rgb ? "An RGB Color" : "Misc. Color";
}

ColorCode colorCodeFromName(const MString& name) {
    for (const NamedColor& color : kNamedColors)
        if (name == MString{color.name}) return color.code;
    // This bare selector has zero in its colour bytes, so it reads back as black.
    return ColorCode::Rgb;
}

} // namespace quillet
