#pragma once

#include "model/text/ColorCode.h"
#include "platform/gfx/Font.h"
#include "util/MString.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace quillet {

inline constexpr const char16_t* kDefaultFontName = u"Palatino";

/// One character style.
class MFont {
public:
    static constexpr int kDefaultSize = 10;

    MFont() = default;
    MFont(const MString& name, int size, std::uint32_t style = 0, ColorCode color = ColorCode::Black,
          ColorCode backColor = ColorCode::White);

    MString getFontName() const { return displayName_.isEmpty() ? MString{kDefaultFontName} : displayName_.get(); }
    void setFontName(const MString& name);
    /// In points.
    int getSize() const { return size_; }
    void setSize(int size) { size_ = static_cast<std::uint16_t>(size); }
    /// The program's style word, whose low bits are a `gfx::Face`.
    std::uint32_t getStyle() const { return style_; }
    void setStyle(std::uint32_t style) { style_ = style; }
    ColorCode getColor() const { return color_; }
    void setColor(ColorCode color) { color_ = color; }
    /// Not stored.
    ColorCode getBackColor() const { return backColor_; }
    void setBackColor(ColorCode color) { backColor_ = color; }

    gfx::Font getKitFont() const;
    /// Takes the font's family, size and face, and the colour.
    void setFromKitFont(const gfx::Font& font, gfx::Color color = gfx::kBlack);
    int getFontAscent() const;
    /// Ascent and descent; the line height adds the leading.
    int getFontHeight() const;
    int getLineHeight() const;

    /// Every member alike.
    bool operator==(const MFont& other) const;

private:
    friend class MStoredFont;

    /// A name that copies without memory of its own, since pages copy styles by the thousand: the default name is no
    /// text at all, and any other is shared by the copies of the font that it was given to.
    class Name {
    public:
        Name() = default;
        explicit Name(const MString& text);

        [[nodiscard]] std::u16string_view view() const {
            return text_ ? text_->view() : std::u16string_view{kDefaultFontName};
        }
        [[nodiscard]] bool isEmpty() const { return text_ && text_->isEmpty(); }
        [[nodiscard]] MString get() const { return MString{view()}; }

    private:
        std::shared_ptr<const MString> text_; ///< null for the default name
    };

    Name fontName_;
    Name displayName_;
    std::int32_t fontNumber_ = 0;
    std::uint16_t size_ = kDefaultSize;
    std::uint32_t style_ = 0;
    ColorCode color_ = ColorCode::Black;
    ColorCode backColor_ = ColorCode::White;
    std::array<std::int16_t, 3> options_{};
};

} // namespace quillet
