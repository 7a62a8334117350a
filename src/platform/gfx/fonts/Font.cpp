/*
 * Measures text by pairing a Typeface, whose metrics are in ems, with a size and a face.
 * exactWidth, measure and advances all take their advances from walkRun, so they agree on the same
 * text and spacing. Sums are kept in double, and only a finished position is rounded.
 */
#include "platform/gfx/Font.h"

#include "platform/gfx/fonts/Typeface.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace quillet::gfx {
namespace {

constexpr double kMaxSize = 4096;

// Zero, negative sizes and NaN all fail the comparison and give 0; 9000 gives 4096.
double usableSize(double size) {
    return size > 0 ? std::min(size, kMaxSize) : 0;
}

} // namespace

// Halves round up: 2.5 gives 3 and -2.5 gives -2. The clamp comes before the cast, as converting a
// double beyond the integer's range is undefined.
std::int32_t roundPosition(double x) {
    constexpr double kLimit = 0x7FFF0000;
    return static_cast<std::int32_t>(std::floor(std::clamp(x, -kLimit, kLimit) + 0.5));
}

Font::Font(FontFamily family, double size, Face face, std::span<const FontFamily> fallbacks)
    : typeface_(&Typeface::get(family != kNoFontFamily ? family : defaultFontFamily(), face, fallbacks)),
      size_(usableSize(size)), face_(face) {}

// A name that is not found arrives as kNoFontFamily, which the other constructor turns into the
// default family.
Font::Font(std::u16string_view familyName, double size, Face face) : Font(findFontFamily(familyName), size, face) {}

// A Font that holds no typeface yet is looked up in the default family at each call.
const Typeface& Font::typeface() const {
    return typeface_ ? *typeface_ : Typeface::get(defaultFontFamily(), face_, {});
}

FontFamily Font::family() const {
    return typeface().family();
}

Font Font::withSize(double size) const {
    Font font = *this;
    font.size_ = usableSize(size);
    return font;
}

Font Font::withFace(Face face) const {
    return {family(), size_, face, typeface().fallbacks()};
}

FontMetrics Font::metrics() const {
    const FontMetrics& ems = typeface().metrics();
    return {ems.ascent * size_, ems.descent * size_, ems.leading * size_, ems.maxWidth * size_};
}

bool Font::isFixedPitch() const {
    return typeface().glyph(U'i').advance == typeface().glyph(U'W').advance;
}

// Not simply the opposite of lacksGlyph: for a glyph of a kind that neither names, both are false.
bool Font::hasGlyph(char32_t character) const {
    const Glyph::Kind kind = typeface().glyph(character).kind;
    return kind == Glyph::Kind::FromFont || kind == Glyph::Kind::Drawn;
}

bool Font::lacksGlyph(char32_t character) const {
    return typeface().glyph(character).kind == Glyph::Kind::Missing;
}

double Font::exactWidth(std::u16string_view text, TextSpacing spacing) const {
    double width = 0;
    walkRun(*this, text, spacing, [&](char32_t, const Glyph&, std::size_t, double advance) { width += advance; });
    return width;
}

std::int32_t Font::width(std::u16string_view text, TextSpacing spacing) const {
    // Rounds the sum, not its parts: three advances of 2.4 give 7, not 6.
    return roundPosition(exactWidth(text, spacing));
}

double Font::measure(std::u16string_view text, std::span<std::int32_t> positions, TextSpacing spacing,
                     double start) const {
    // There is one position before each unit and one after the last, so n units need n + 1.
    assert(positions.size() > text.size());
    auto position = positions.begin();
    *position = roundPosition(start);
    double x = start;
    walkRun(*this, text, spacing, [&](char32_t, const Glyph&, std::size_t units, double advance) {
        // The place inside a surrogate pair gets the character's left edge: a pair 10 wide from 0
        // gives 0, 0, 10.
        if (units == 2) *++position = roundPosition(x);
        x += advance;
        *++position = roundPosition(x);
    });
    return x;
}

void Font::advances(std::u16string_view text, std::span<double> widths, TextSpacing spacing) const {
    assert(widths.size() >= text.size());
    auto width = widths.begin();
    walkRun(*this, text, spacing, [&](char32_t, const Glyph&, std::size_t units, double advance) {
        // The first half of a pair gets 0 and the second the whole advance, so the widths still
        // add up and each unit keeps its own entry.
        if (units == 2) *width++ = 0;
        *width++ = advance;
    });
}

} // namespace quillet::gfx
