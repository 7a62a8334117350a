#pragma once

#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Pen.h"
#include "richtext/metafile/MetaStream.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

/// The graphics objects that a metafile creates, selects and deletes, and the stock objects it may name.
namespace quillet {

struct RtMetaPen {
    enum Style : std::uint16_t { Solid = 0, Null = 5 }; ///< Every other style draws as solid.

    std::uint16_t style = Solid;
    /// In logical units, scaled when the pen is used; 0 is one point wide under any mapping.
    std::int32_t width = 0;
    gfx::Color color = gfx::kBlack;

    [[nodiscard]] bool isNull() const { return style == Null; }
    friend bool operator==(const RtMetaPen&, const RtMetaPen&) = default;
};

struct RtMetaBrush {
    enum Style : std::uint16_t { Solid = 0, Null = 1, Hatched = 2, Pattern = 3 };

    std::uint16_t style = Solid;
    gfx::Color color = gfx::kWhite;
    std::uint32_t hatch = 0;
    gfx::Pattern pattern{}; ///< Of a pattern brush.

    friend bool operator==(const RtMetaBrush&, const RtMetaBrush&) = default;
};

/// The fields of the format's logical font, in its order.
struct RtMetaFont {
    static constexpr std::size_t kFaceLength = 32;
    static constexpr std::int32_t kBoldWeight = 700;

    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    /// Up to its first zero unit; a name that fills all 32 units has none.
    std::u16string face;

    friend bool operator==(const RtMetaFont&, const RtMetaFont&) = default;
};

/// A created palette is only counted: its entries change nothing that is drawn.
struct RtMetaPalette {
    std::uint16_t number = 0;
    friend bool operator==(const RtMetaPalette&, const RtMetaPalette&) = default;
};

using RtMetaObject = std::variant<RtMetaPen, RtMetaBrush, RtMetaFont, RtMetaPalette>;

/// What a record reads of the object it creates.
[[nodiscard]] RtMetaPen rtReadMetaPen(const RtMetaRecord& record);
/// An extended pen is drawn as a plain one: its style, the width of a geometric pen (a cosmetic pen is as thin as can
/// be drawn) and the colour of its brush, which, when hollow, makes a null pen.
[[nodiscard]] RtMetaPen rtReadMetaExtendedPen(const RtMetaRecord& record);
[[nodiscard]] RtMetaBrush rtReadMetaBrush(const RtMetaRecord& record);
[[nodiscard]] RtMetaFont rtReadMetaFont(const RtMetaRecord& record);

/// The object that a stock number stands for: brushes 0 to 5, pens 6 to 8, fonts 10 to 14 and 16, palette 15. None
/// for 9 and numbers above 16.
[[nodiscard]] std::optional<RtMetaObject> rtEmfStockObject(std::uint32_t index);

/// What is selected while a metafile plays.
struct RtMetaSelection {
    RtMetaPen pen;
    RtMetaBrush brush;
    RtMetaFont font;
};

/// The objects by the handles that their creating records name. A handle is checked against the count that the
/// metafile's header gives, so a record cannot make the table grow without bound.
class RtMetaHandles {
public:
    static constexpr std::uint32_t kStockBit = 0x80000000;

    explicit RtMetaHandles(std::uint16_t handleCount) : limit_(handleCount) {}

    /// Files the object under `handle`, replacing what was there; false for a handle out of range.
    bool create(std::uint32_t handle, RtMetaObject object);
    /// The handle names no object afterwards. A stock handle is never freed.
    void free(std::uint32_t handle);
    /// Copies the named object, or the stock object, into the selection; a handle that names nothing, or a palette,
    /// changes nothing.
    void select(std::uint32_t handle, RtMetaSelection& selection) const;
    [[nodiscard]] const RtMetaObject* find(std::uint32_t handle) const;

private:
    std::uint32_t limit_;
    std::vector<std::optional<RtMetaObject>> objects_;
};

/// The family for a face that the metafile names: the installed one of that name, else the one that the table of
/// common names gives, else "Geneva".
[[nodiscard]] std::u16string rtEmfFontFamilyName(std::u16string_view face);
/// The font that text of this logical font is drawn in, at `size` points.
[[nodiscard]] gfx::Font rtEmfTextFont(const RtMetaFont& font, double size);

} // namespace quillet
