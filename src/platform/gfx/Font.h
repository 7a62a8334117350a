#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::gfx {

class Typeface;

/// A family that text can be shown in. Numbers are handed out per process and mean nothing in a file.
using FontFamily = std::int16_t;
inline constexpr FontFamily kNoFontFamily = 0;

/// The family of that name in any letter case; `kNoFontFamily` when it is neither installed nor aliased.
[[nodiscard]] FontFamily findFontFamily(std::u16string_view name);
/// The family's own name (an alias keeps its name); empty for an unknown number.
[[nodiscard]] std::u16string fontFamilyName(FontFamily family);
/// The family of text that names none, and of text whose family is missing.
[[nodiscard]] FontFamily defaultFontFamily();
/// Every name that `findFontFamily` knows and a font menu should offer, sorted.
[[nodiscard]] std::vector<std::u16string> fontFamilyNames();

/// Face bits, with the values that documents store.
using Face = std::uint16_t;
inline constexpr Face kPlain = 0;
inline constexpr Face kBold = 1;
inline constexpr Face kItalic = 2;
inline constexpr Face kUnderline = 4;
inline constexpr Face kOutline = 8;
inline constexpr Face kShadow = 16;
inline constexpr Face kCondense = 32;
inline constexpr Face kExtend = 64;

/// In points; the descent is positive.
struct FontMetrics {
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    double maxWidth = 0;
};

/// Room added after characters, in points.
struct TextSpacing {
    double perCharacter = 0; ///< after every visible character but the space
    double perSpace = 0;     ///< after every space

    friend bool operator==(const TextSpacing&, const TextSpacing&) = default;
};

/// A measured position or width to the whole point it is drawn at, as `Font::width` rounds `Font::exactWidth`.
[[nodiscard]] std::int32_t roundPosition(double x);

/// A family at a size and in a face; cheap to make and to copy.
///
/// Text measures the same on every port: design advances without hinting, kerning or ligatures are summed as
/// fractions and only positions are rounded. Control characters have no width and no glyph.
class Font {
public:
    /// The default family at 12 points.
    Font() = default;
    /// Characters that `family` lacks come from `fallbacks` in order, then from any installed font.
    Font(FontFamily family, double size, Face face = kPlain, std::span<const FontFamily> fallbacks = {});
    Font(std::u16string_view familyName, double size, Face face = kPlain);

    [[nodiscard]] FontFamily family() const;
    [[nodiscard]] double size() const { return size_; }
    [[nodiscard]] Face face() const { return face_; }
    [[nodiscard]] Font withSize(double size) const;
    [[nodiscard]] Font withFace(Face face) const;

    [[nodiscard]] FontMetrics metrics() const;
    [[nodiscard]] bool isFixedPitch() const;
    /// Whether the character shows as something other than the box of a missing glyph.
    [[nodiscard]] bool hasGlyph(char32_t character) const;
    /// Whether the character shows as the box of a missing glyph, because no installed font has it.
    [[nodiscard]] bool lacksGlyph(char32_t character) const;

    [[nodiscard]] double exactWidth(std::u16string_view text, TextSpacing spacing = {}) const;
    [[nodiscard]] std::int32_t width(std::u16string_view text, TextSpacing spacing = {}) const;
    /// Stores `start` plus the width of the first i units in `positions[i]`, which holds one more entry than `text`
    /// has units, and answers the last of them unrounded. A surrogate pair's width follows its second unit.
    double measure(std::u16string_view text, std::span<std::int32_t> positions, TextSpacing spacing = {},
                   double start = 0) const;
    /// Stores the exact width of each unit of `text`; a surrogate pair's width goes to its second unit.
    void advances(std::u16string_view text, std::span<double> widths, TextSpacing spacing = {}) const;

    /// For the platform layer's own use.
    [[nodiscard]] const Typeface& typeface() const;

    friend bool operator==(const Font&, const Font&) = default;

private:
    const Typeface* typeface_ = nullptr;
    double size_ = 12;
    Face face_ = kPlain;
};

} // namespace quillet::gfx
