#include "richtext/drawing/StyleFont.h"

#include "platform/os/Fixed.h"
#include "richtext/document/Document.h"
#include "richtext/document/Fonts.h"
#include "richtext/document/Globals.h"
#include "richtext/drawing/Device.h"
#include "richtext/drawing/DrawingDefaults.h"
#include "richtext/drawing/runs/ShownStyle.h"
#include "richtext/format/Lookup.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace quillet {
namespace {

constexpr std::int32_t kFullSize = 12;
/// The first items of a style are its faces, bit for bit.
constexpr std::size_t kFaceItemCount = 7;

/// Set in the record of a font that is shown by a family which was only its substitute.
constexpr std::uint16_t kTookNameFamily = 0x0008;
constexpr std::uint16_t kResolutionFlags = RtFontFlag::FamilyResolved | RtFontFlag::DrawByName | kTookNameFamily |
                                           RtFontFlag::ReportAltName | RtFontFlag::DrawByFamily;

struct EngineFonts {
    gfx::FontFamily own = gfx::findFontFamily(u"Quillet Regular");
    gfx::FontFamily arial = gfx::findFontFamily(u"Arial");
    /// Other fonts fall back to our own first, which has the symbols and accents of question texts.
    std::array<gfx::FontFamily, 3> behindOthers{own, gfx::findFontFamily(u"Symbol"),
                                                gfx::findFontFamily(u"Lucida Grande")};
    std::array<gfx::FontFamily, 3> behindOwn{gfx::findFontFamily(u"Palatino"), gfx::findFontFamily(u"Book Antiqua"),
                                             arial};
};

const EngineFonts& engineFonts() {
    static const EngineFonts fonts;
    return fonts;
}

struct Resolution {
    gfx::FontFamily family;
    std::uint16_t flag;
};

/// Always by name: the numbers in a record may come from a stream, and so from another machine.
Resolution resolveByNames(const RtFontInfo& font) {
    if (const gfx::FontFamily family = gfx::findFontFamily(font.name)) return {family, RtFontFlag::DrawByName};
    if (rtFontAvailable(font, RtFontName::Alternate))
        return {gfx::findFontFamily(font.altName), RtFontFlag::ReportAltName};
    return {engineFonts().arial, RtFontFlag::DrawByFamily};
}

/// What a pair of names comes to: how the record is resolved, and the family that shows its text in the faces asked
/// for so far.
struct NamedFont {
    std::u16string name;
    std::u16string altName;
    Resolution resolution;
    gfx::FontFamily shown;
    mutable std::vector<gfx::Font> faces;

    [[nodiscard]] const gfx::Font& inFace(gfx::Face face) const {
        for (const gfx::Font& font : faces) {
            if (font.face() == face) return font;
        }
        const EngineFonts& fonts = engineFonts();
        return faces.emplace_back(shown, kFullSize, face, shown == fonts.own ? fonts.behindOwn : fonts.behindOthers);
    }
};

struct NamesHash {
    using is_transparent = void;
    std::size_t operator()(const RtFontInfo& font) const { return hashOf(font.name, font.altName); }
    std::size_t operator()(const NamedFont& font) const { return hashOf(font.name, font.altName); }

    static std::size_t hashOf(std::u16string_view name, std::u16string_view altName) {
        constexpr std::size_t kMix = 0x9E3779B97F4A7C15;
        const std::hash<std::u16string_view> hash;
        const std::size_t first = hash(name);
        return first ^ (hash(altName) + kMix + (first << 6) + (first >> 2));
    }
};

/// Unit for unit. Names run to thirty units, which a byte comparison takes a few words at a time.
bool sameUnits(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

struct SameNames {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return sameUnits(a.name, b.name) && sameUnits(a.altName, b.altName);
    }
};

constexpr SameNames sameNames;

/// Every style that is measured or drawn asks for its font, and texts name the same few fonts over and over. The family
/// table never changes once it is made, so what a pair of names comes to, and the typeface of each of its faces, holds
/// for the life of the program. The names are outside input, so the memory is bounded.
class RememberedFonts {
public:
    const NamedFont& named(const RtFontInfo& font) {
        // Runs in a row nearly always name the same font, which is then compared before any hash is taken.
        if (last_ == nullptr || !sameNames(*last_, font)) last_ = &find(font);
        return *last_;
    }

private:
    static constexpr std::size_t kMaxRemembered = 4096;

    const NamedFont& find(const RtFontInfo& font) {
        auto found = fonts_.find(font);
        if (found == fonts_.end()) {
            if (fonts_.size() >= kMaxRemembered) fonts_.clear();
            const Resolution resolution = resolveByNames(font);
            const gfx::FontFamily shown = rtIsPalatino(font) ? engineFonts().own : resolution.family;
            found = fonts_.insert({font.name, font.altName, resolution, shown}).first;
        }
        return *found;
    }

    std::unordered_set<NamedFont, NamesHash, SameNames> fonts_;
    const NamedFont* last_ = nullptr; ///< in `fonts_`
};

const NamedFont& named(const RtFontInfo& font) {
    thread_local RememberedFonts remembered;
    return remembered.named(font);
}

RtSubrefSizeProc subrefSizeProc = nullptr;

bool isResized(const RtStyleInfo& style) {
    return style.has(RtStyleItem::RelativeSize) || style.has(RtStyleItem::Nested);
}

Fixed statedSize(const RtStyleInfo& style) {
    return style.pointSize != 0 ? style.pointSize : toFixed(kFullSize);
}

/// A bit for each of the four 16-bit lanes of `lanes` that is not zero, the first lane's lowest.
std::uint32_t nonZeroLanes(std::uint64_t lanes) {
    constexpr std::uint64_t kLowBits = 0x7FFF'7FFF'7FFF'7FFF;
    // The low fifteen bits of a lane, if any is set, carry into its top bit, and no further.
    const std::uint64_t tops = (((lanes & kLowBits) + kLowBits) | lanes) & ~kLowBits;
    // Moved to bit 16k, the top of lane k lands alone at bit 45 + k when multiplied by 2^(15 (3 - k)); no other
    // product of the four comes near bits 45 to 48.
    constexpr std::uint64_t kGather = 1 | std::uint64_t{1} << 15 | std::uint64_t{1} << 30 | std::uint64_t{1} << 45;
    constexpr int kGathered = 45;
    constexpr std::uint64_t kFourBits = 0xF;
    return static_cast<std::uint32_t>(((tops >> 15) * kGather) >> kGathered & kFourBits);
}

/// Underlines are drawn as lines of their own.
gfx::Face faceOf(const RtStyleInfo& style) {
    std::uint32_t bits = 0;
    // Every run that is measured or drawn asks; unrolled, the seven tests cost no more than a branch.
    [&]<std::size_t... k>(std::index_sequence<k...>) {
        ((bits |= std::uint32_t{style.styleItems[k] != 0} << k), ...);
    }
    (std::make_index_sequence<kFaceItemCount>{});
    return static_cast<gfx::Face>(bits & ~gfx::kUnderline);
}

} // namespace

std::uint32_t rtStyleItemsToBits(const RtStyleInfo& style) {
    std::uint32_t bits = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Every style that is stored is measured, and measuring asks for these bits more than once: four items at a
        // time, each of them a 16-bit lane of a word.
        constexpr std::size_t kLanes = sizeof(std::uint64_t) / sizeof(std::int16_t);
        static_assert(kRtStyleItemCount % kLanes == 0);
        for (std::size_t k = 0; k < kRtStyleItemCount; k += kLanes) {
            std::uint64_t lanes = 0;
            std::memcpy(&lanes, &style.styleItems[k], sizeof lanes);
            bits |= nonZeroLanes(lanes) << k;
        }
    } else {
        for (std::size_t k = 0; k < kRtStyleItemCount; ++k) bits |= std::uint32_t{style.styleItems[k] != 0} << k;
    }
    return bits;
}

void rtBitsToStyleItems(std::uint32_t bits, RtStyleInfo& style) {
    for (std::size_t k = 0; k < kRtStyleItemCount; ++k) style.styleItems[k] = (bits >> k & 1) ? kRtItemOn : 0;
}

std::uint32_t rtDecorationBits(const RtStyleInfo& style) {
    constexpr std::pair<RtStyleItem, std::uint32_t> kDecorations[] = {
        {RtStyleItem::Underline, RtDecoration::Underline},
        {RtStyleItem::WordUnderline, RtDecoration::Underline | RtDecoration::ByWord},
        {RtStyleItem::DoubleUnderline, RtDecoration::Double},
        {RtStyleItem::DottedUnderline, RtDecoration::Dotted},
        {RtStyleItem::Overline, RtDecoration::Overline},
        {RtStyleItem::Strikeout, RtDecoration::Strikeout},
        {RtStyleItem::ExtraDecoration, RtDecoration::Wavy},
    };
    std::uint32_t bits = 0;
    for (const auto& [item, decoration] : kDecorations) {
        if (style.has(item)) bits |= decoration;
    }
    if (style.styleFlags & RtStyleFlag::AsianScript) rtClearFlag(bits, RtDecoration::ByWord);
    return bits;
}

std::int32_t rtEnclosingDepth(const RtDocument& doc) {
    return doc.subrefDepth;
}

std::int32_t rtNestedPointSize(const RtDocument& doc, const RtStyleInfo& style) {
    constexpr std::int32_t kTwelfthsAtDepth[] = {12, 10, 9};
    std::int32_t twelfths = style.has(RtStyleItem::RelativeSize) ? style.item(RtStyleItem::RelativeSize) : kFullSize;
    if (const std::int32_t depth = rtEnclosingDepth(doc); depth > 0 && style.has(RtStyleItem::Nested))
        twelfths = std::min(twelfths, kTwelfthsAtDepth[std::min<std::size_t>(depth, std::size(kTwelfthsAtDepth)) - 1]);
    return fixedFloor(saturate32(std::int64_t{statedSize(style)} * twelfths / kFullSize));
}

void rtSetSubrefSizeProc(RtSubrefSizeProc proc) {
    subrefSizeProc = proc;
}

bool rtIsTextShrunk(const RtDocument& doc) {
    if (!doc.currentSubref || !subrefSizeProc) return false;
    // Asked for every style shown, and the same for all of them, where the answer walks up the enclosing texts.
    if (doc.shownTwelfths < 0) doc.shownTwelfths = subrefSizeProc(*doc.currentSubref);
    return doc.shownTwelfths < kFullSize;
}

void rtShrinkStyle(const RtDocument& doc, RtStyleInfo& shown) {
    if (!rtIsTextShrunk(doc)) return;
    const auto twelfths = static_cast<std::int16_t>(doc.shownTwelfths);
    std::int16_t& relative = shown.item(RtStyleItem::RelativeSize);
    relative = relative > 0 ? std::min(relative, twelfths) : twelfths;
}

gfx::Font rtStyleFont(const RtDocument& doc, const RtStyleInfo& style, const RtFontInfo& font) {
    const double size = isResized(style) ? rtNestedPointSize(doc, style) : fixedToDouble(statedSize(style));
    return named(font).inFace(faceOf(style)).withSize(size);
}

void rtResolveFont(RtDocument&, RtFontInfo& font) {
    if (font.name.empty()) return;
    if (font.name.size() > kRtMaxNameLength) font.name.resize(kRtMaxNameLength);
    if (font.charset == 0) font.charset = 1;

    const auto [family, flag] = named(font).resolution;
    font.fontFlags = static_cast<std::uint16_t>((font.fontFlags & ~kResolutionFlags) | flag);
    (flag == RtFontFlag::ReportAltName ? font.drawFamily : font.familyNumber) = family;
    font.scriptCode = 0; // every family is a Unicode font and has no script of its own
}

void rtInitDefaultFont(RtFontInfo& font) {
    const gfx::FontFamily family = gfx::defaultFontFamily();
    font = {
        .name = gfx::fontFamilyName(family), .fontFlags = RtFontFlag::DrawByName, .familyNumber = family, .charset = 1};
}

void rtSetDrawingStyle(RtDocument& doc, const RtStyleInfo& style, const RtFontInfo& font, RtStyleInfo* used, int mark) {
    if (!used && !doc.globals.currentDevice) return;
    const RtShownStyle shown{doc, style, font, mark};
    if (doc.globals.currentDevice)
        shown.applyTo(rtDevicePort(*doc.globals.currentDevice), shown.font(), shown.spacing());
    if (used) *used = shown.style();
}

std::int32_t rtMeasureStyledChar(RtDocument& doc, const RtStyleInfo& style, char16_t character) {
    const RtShownStyle shown{doc, style, rtGetFontRecord(doc, style.fontIndex), 0};
    return shown.font().width({&character, 1}, shown.spacing());
}

} // namespace quillet
