/*
 * Turns object-creation records into plain pen, brush and font values, files them by handle, and
 * copies the chosen one into the selection that drawing uses. Stock objects take no slot in the
 * table: they are built on demand when a handle carries the stock bit. Because selecting copies,
 * what is selected does not depend on its slot afterwards. Font faces stay as the record spells
 * them until a text font is built, and only then are they matched to an installed family.
 */
#include "richtext/metafile/MetaObjects.h"

#include "richtext/stream/FilterSupport.h"

#include <algorithm>

namespace quillet {
namespace {

/// Windows names and the families that stand in for them; a '*' makes the name a prefix. Sorted.
constexpr std::u16string_view kFontMapping[] = {
    u"Arial*[Helvetica]",
    u"Book*[Bookman]",
    u"Century Gothic[Avant Garde]",
    u"Century Sch*[New Century Schoolbook]",
    u"Courie*[Courier]",
    u"FixedSys[Chicago]",
    u"Hel*[Helvetica]",
    u"Monotype Cors*[Zapf Chancery]",
    u"MS S*[Geneva]",
    u"Roman[New York]",
    u"Script[Zapf Chancery]",
    u"Small Fonts[Monaco]",
    u"Terminal[Monaco]",
    u"Times*[Times]",
    u"Tms Rmn[Times]",
    u"WingDings[Zapf Dingbats]",
};
// Returned without a check that it is installed, so it ends every lookup that found nothing
// better.
constexpr std::u16string_view kFallbackFamily = u"Geneva";
constexpr std::size_t kLongestFamilyName = 63;

// A hatch value that turns a hatched brush into a solid one of the same colour.
constexpr std::uint32_t kHatchedAsSolid = 0xFFFFFFFF;

RtMetaFont stockFont(std::uint8_t charSet, std::uint8_t pitchAndFamily, std::u16string face) {
    return {.weight = 400, .charSet = charSet, .pitchAndFamily = pitchAndFamily, .face = std::move(face)};
}

bool familyExists(std::u16string_view name) {
    return !name.empty() && gfx::findFontFamily(name) != gfx::kNoFontFamily;
}

} // namespace

// Offsets count from the start of the record, whose first eight bytes are its type and size. A
// negative width becomes 0, the thinnest pen.
RtMetaPen rtReadMetaPen(const RtMetaRecord& record) {
    return {.style = static_cast<std::uint16_t>(record.word(12)),
            .width = std::max(0, record.signedWord(16)),
            .color = rtColorRef(record.word(24))};
}

RtMetaPen rtReadMetaExtendedPen(const RtMetaRecord& record) {
    constexpr std::uint32_t kStyleBits = 0xF, kGeometric = 0x00010000, kHollowBrush = 1;
    const std::uint32_t style = record.word(28);
    // A hollow brush overrides whatever style the pen names, since such a pen leaves no mark.
    const bool hollow = record.word(36) == kHollowBrush;
    // Only the low four bits are the line style. A style word of 0x00010002 gives style 2 and,
    // with the geometric bit set, keeps its width; 0x00000002 gives the same style with width 0.
    return {.style = static_cast<std::uint16_t>(hollow ? std::uint32_t{RtMetaPen::Null} : style & kStyleBits),
            .width = (style & kGeometric) != 0 ? std::max(0, record.signedWord(32)) : 0,
            .color = rtColorRef(record.word(40))};
}

RtMetaBrush rtReadMetaBrush(const RtMetaRecord& record) {
    RtMetaBrush brush{.style = static_cast<std::uint16_t>(record.word(12)),
                      .color = rtColorRef(record.word(16)),
                      .hatch = record.word(20)};
    // Starting again from the defaults also clears the hatch, so the result compares equal to a
    // brush that was solid from the start.
    if (brush.style == RtMetaBrush::Hatched && brush.hatch == kHatchedAsSolid) brush = {.color = brush.color};
    return brush;
}

RtMetaFont rtReadMetaFont(const RtMetaRecord& record) {
    constexpr std::size_t kFontAt = 12;
    // Five 32-bit fields come first, then eight single bytes, then the face: the bytes start at 32
    // and the face at 40.
    constexpr std::size_t kBytesAt = kFontAt + 20;
    constexpr std::size_t kFaceAt = kBytesAt + 8;
    // A record that ends early yields 0 for the bytes it lacks.
    const auto byte = [&](std::size_t i) {
        return kBytesAt + i < record.bytes.size() ? record.bytes[kBytesAt + i] : std::uint8_t{0};
    };
    RtMetaFont font{.height = record.signedWord(kFontAt),
                    .width = record.signedWord(kFontAt + 4),
                    .escapement = record.signedWord(kFontAt + 8),
                    .orientation = record.signedWord(kFontAt + 12),
                    .weight = record.signedWord(kFontAt + 16),
                    .italic = byte(0),
                    .underline = byte(1),
                    .strikeOut = byte(2),
                    .charSet = byte(3),
                    .outPrecision = byte(4),
                    .clipPrecision = byte(5),
                    .quality = byte(6),
                    .pitchAndFamily = byte(7)};
    // Stops at the first zero unit or after 32 units, because a name that fills the field has no
    // terminator.
    for (std::size_t unit = 0; unit < RtMetaFont::kFaceLength; ++unit) {
        const char16_t character = rtGetLE16(record.bytes, kFaceAt + 2 * unit);
        if (character == 0) break;
        font.face += character;
    }
    return font;
}

// The grey stock brushes, as the system that writes these pictures paints them.
constexpr gfx::Color kLightGrey{0xC0, 0xC0, 0xC0};
constexpr gfx::Color kGrey{0x80, 0x80, 0x80};
constexpr gfx::Color kDarkGrey{0x40, 0x40, 0x40};

std::optional<RtMetaObject> rtEmfStockObject(std::uint32_t index) {
    switch (index) {
    case 0: return RtMetaBrush{.color = gfx::kWhite};
    case 1: return RtMetaBrush{.color = kLightGrey};
    case 2: return RtMetaBrush{.color = kGrey};
    case 3: return RtMetaBrush{.color = kDarkGrey};
    case 4: return RtMetaBrush{.color = gfx::kBlack};
    case 5: return RtMetaBrush{.style = RtMetaBrush::Null};
    case 6: return RtMetaPen{.color = gfx::kWhite};
    case 7: return RtMetaPen{.color = gfx::kBlack};
    case 8: return RtMetaPen{.style = RtMetaPen::Null};
    case 10: return stockFont(255, 0x11, u"Times");
    case 11: return stockFont(0, 0x11, u"Times");
    case 12: return stockFont(0, 0x12, u"Times");
    case 13: return stockFont(1, 0, u"System");
    case 14: return stockFont(1, 0, u"");
    case 15: return RtMetaPalette{255};
    case 16: return stockFont(1, 1, u"System");
    default: return std::nullopt;
    }
}

bool RtMetaHandles::create(std::uint32_t handle, RtMetaObject object) {
    // With a header count of 4, handles 1 to 3 are accepted. The limit comes from a 16-bit count,
    // so adding one below cannot overflow.
    if (handle == 0 || handle >= limit_) return false;
    if (objects_.size() <= handle) objects_.resize(handle + 1);
    objects_[handle] = std::move(object);
    return true;
}

void RtMetaHandles::free(std::uint32_t handle) {
    if (handle < objects_.size()) objects_[handle].reset();
}

// The pointer refers into the table: a later create may move the objects, and freeing the handle
// destroys this one.
const RtMetaObject* RtMetaHandles::find(std::uint32_t handle) const {
    return handle < objects_.size() && objects_[handle] ? &*objects_[handle] : nullptr;
}

void RtMetaHandles::select(std::uint32_t handle, RtMetaSelection& selection) const {
    // Declared outside the branch because the pointer below may refer to it until the copy is
    // made.
    std::optional<RtMetaObject> stock;
    const RtMetaObject* object = nullptr;
    if (handle & kStockBit) {
        stock = rtEmfStockObject(handle & ~kStockBit);
        object = stock ? &*stock : nullptr;
    } else {
        object = find(handle);
    }
    if (!object) return;
    if (const auto* pen = std::get_if<RtMetaPen>(object)) {
        selection.pen = *pen;
    } else if (const auto* brush = std::get_if<RtMetaBrush>(object)) {
        // The null stock brush keeps the colour of the brush it replaces.
        selection.brush = brush->style == RtMetaBrush::Null && stock
                              ? RtMetaBrush{.style = RtMetaBrush::Null, .color = selection.brush.color}
                              : *brush;
    } else if (const auto* font = std::get_if<RtMetaFont>(object)) {
        selection.font = *font;
    }
}

std::u16string rtEmfFontFamilyName(std::u16string_view face) {
    if (face.empty()) return std::u16string{kFallbackFamily};
    if (familyExists(face)) return std::u16string{face};
    for (const std::u16string_view entry : kFontMapping) {
        // The table is sorted, so once an entry's first letter passes that of the face, nothing
        // later can match. A face starting with D stops at "FixedSys".
        if (entry.front() > face.front()) break;
        if (const auto family = rtMatchFontPattern(face, entry)) {
            // The first matching entry decides: if its family is not installed, the fallback is
            // used and no later entry is tried.
            const std::u16string_view name = family->substr(0, kLongestFamilyName);
            return familyExists(name) ? std::u16string{name} : std::u16string{kFallbackFamily};
        }
    }
    return std::u16string{kFallbackFamily};
}

// The logical height plays no part here, as the caller has already worked out the size in points.
gfx::Font rtEmfTextFont(const RtMetaFont& font, double size) {
    gfx::Face face = gfx::kPlain;
    if (font.weight == RtMetaFont::kBoldWeight) face |= gfx::kBold;
    if (font.italic) face |= gfx::kItalic;
    if (font.underline) face |= gfx::kUnderline;
    return gfx::Font{rtEmfFontFamilyName(font.face), size, face};
}

} // namespace quillet
