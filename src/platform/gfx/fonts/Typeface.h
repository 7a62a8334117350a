#pragma once

#include "platform/gfx/Font.h"

#include <QRawFont>
#include <QStringList>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quillet::gfx {

/// A rectangle in ems, kept small because every glyph drawn on paper has one.
struct EmBox {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    [[nodiscard]] bool isNull() const { return left == right && top == bottom; }
};

/// One installed font in one weight and slant.
class GlyphSource {
public:
    explicit GlyphSource(const QRawFont& font);

    /// 0 when the font lacks the character.
    [[nodiscard]] std::uint32_t glyphIndex(char32_t character) const;
    /// In ems, as designed.
    [[nodiscard]] double advance(std::uint32_t glyphIndex) const;
    /// In ems.
    [[nodiscard]] FontMetrics metrics() const;
    [[nodiscard]] const QRawFont& atPixelSize(double size) const;
    /// Down from the baseline; null for a glyph without ink. At any size, the box that Qt gives the glyph lies within
    /// a pixel of this one scaled to that size.
    [[nodiscard]] EmBox inkBox(std::uint32_t glyphIndex) const {
        if (glyphIndex < inks_.size() && inks_[glyphIndex]) return *inks_[glyphIndex];
        return measureInk(glyphIndex);
    }

private:
    EmBox measureInk(std::uint32_t glyphIndex) const;

    QRawFont font_;
    mutable std::map<double, QRawFont> sized_;
    mutable std::vector<std::optional<EmBox>> inks_; ///< by glyph index
};

/// How one character shows.
struct Glyph {
    enum class Kind : std::uint8_t { Unknown, Invisible, FromFont, Drawn, Missing };

    double advance = 0; ///< in ems
    const GlyphSource* source = nullptr;
    std::uint32_t index = 0;
    Kind kind = Kind::Unknown;
};

/// A family in one weight and slant together with its fallbacks, at no particular size. Typefaces live as long as the
/// process and look each character up once.
class Typeface {
public:
    /// Only the bold and italic bits of `face` count.
    [[nodiscard]] static const Typeface& get(FontFamily family, Face face, std::span<const FontFamily> fallbacks);

    Typeface(FontFamily family, Face face, std::span<const FontFamily> fallbacks);

    [[nodiscard]] FontFamily family() const { return family_; }
    [[nodiscard]] Face face() const { return face_; }
    [[nodiscard]] std::span<const FontFamily> fallbacks() const { return fallbacks_; }
    /// In ems.
    [[nodiscard]] const FontMetrics& metrics() const { return metrics_; }

    [[nodiscard]] const Glyph& glyph(char32_t character) const {
        Glyph& known = character < common_.size() ? common_[character] : others_[character];
        if (known.kind == Glyph::Kind::Unknown) known = lookUp(character);
        return known;
    }

private:
    [[nodiscard]] Glyph lookUp(char32_t character) const;

    FontFamily family_;
    Face face_;
    std::vector<FontFamily> fallbacks_;
    QStringList searchOrder_;
    FontMetrics metrics_;
    mutable std::array<Glyph, 0x400> common_; // Latin and Greek
    mutable std::unordered_map<char32_t, Glyph> others_;
};

/// Walks a run character by character. Measuring and drawing both go through here, so they cannot disagree.
///
/// Calls `visit(character, glyph, units, advance)`, the advance in points.
template <class Visit>
void walkRun(const Font& font, std::u16string_view text, TextSpacing spacing, Visit visit) {
    constexpr double kCondensedEms = -0.04;
    constexpr double kExtendedEms = 0.08;
    const Typeface& typeface = font.typeface();
    const double size = font.size();
    const double tracking =
        size * (((font.face() & kCondense) ? kCondensedEms : 0) + ((font.face() & kExtend) ? kExtendedEms : 0));

    for (std::size_t i = 0; i < text.size();) {
        char32_t character = text[i];
        std::size_t units = 1;
        if (QChar::isHighSurrogate(character) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1])) {
            character = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        const Glyph& glyph = typeface.glyph(character);
        double advance = 0;
        if (glyph.advance > 0) {
            advance = glyph.advance * size + tracking + (character == U' ' ? spacing.perSpace : spacing.perCharacter);
        }
        visit(character, glyph, units, advance);
        i += units;
    }
}

} // namespace quillet::gfx
