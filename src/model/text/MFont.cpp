/*
 * Describes a character style and turns it into a toolkit font, through which it is also measured.
 * Names are shared between copies, with a null pointer for the default one, so copying a style
 * allocates no text. Sizes are whole points, and metrics are rounded to match.
 */
#include "model/text/MFont.h"

#include <cmath>
#include <cstring>
#include <string_view>

namespace quillet {
namespace {

// The style word may hold other bits, which are masked off before it becomes a face.
constexpr std::uint32_t kFaceBits =
    gfx::kBold | gfx::kItalic | gfx::kUnderline | gfx::kOutline | gfx::kShadow | gfx::kCondense | gfx::kExtend;

int rounded(double points) {
    return static_cast<int>(std::lround(points));
}

} // namespace

MFont::Name::Name(const MString& text)
    : text_(text == kDefaultFontName ? nullptr : std::make_shared<const MString>(text)) {}

MFont::MFont(const MString& name, int size, std::uint32_t style, ColorCode color, ColorCode backColor)
    : fontName_(name), displayName_(fontName_), size_(static_cast<std::uint16_t>(size)), style_(style), color_(color),
      backColor_(backColor) {}

void MFont::setFontName(const MString& name) {
    // The number went with the earlier name, so it returns to its initial value.
    fontNumber_ = 0;
    fontName_ = displayName_ = Name{name};
}

gfx::Font MFont::getKitFont() const {
    // Read in place: a copy of a long name would cost an allocation on every run of text that is drawn.
    const std::u16string_view name =
        displayName_.isEmpty() ? std::u16string_view{kDefaultFontName} : displayName_.view();
    return {name, static_cast<double>(size_), static_cast<gfx::Face>(style_ & kFaceBits)};
}

bool MFont::operator==(const MFont& other) const {
    // Pages compare styles by the thousand: the numbers first, then the names a block of memory at a time.
    const auto sameName = [](const Name& a, const Name& b) {
        const std::u16string_view x = a.view(), y = b.view();
        // Equal lengths are checked first, as memcmp reads the same number of bytes from both
        // names.
        return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(char16_t)) == 0;
    };
    return size_ == other.size_ && style_ == other.style_ && color_ == other.color_ && backColor_ == other.backColor_ &&
           fontNumber_ == other.fontNumber_ && options_ == other.options_ && sameName(fontName_, other.fontName_) &&
           sameName(displayName_, other.displayName_);
}

void MFont::setFromKitFont(const gfx::Font& font, gfx::Color color) {
    setFontName(gfx::fontFamilyName(font.family()));
    setSize(rounded(font.size()));
    // Replaces the whole style word, including bits outside the face. The back colour and the
    // options stay.
    style_ = font.face();
    color_ = kitColorToColorCode(color);
}

int MFont::getFontAscent() const {
    return rounded(getKitFont().metrics().ascent);
}

int MFont::getFontHeight() const {
    // The parts are rounded separately: 9.4 and 2.4 give 9 + 2 = 11, although their sum would
    // round to 12.
    return getFontAscent() + rounded(getKitFont().metrics().descent);
}

int MFont::getLineHeight() const {
    return getFontHeight() + rounded(getKitFont().metrics().leading);
}

} // namespace quillet
