/*
 * Works out the line measures of a text style from its font, and answers questions about font
 * names for the insertion point, RTF and HTML. `rtDefaultStyleMetrics` looks in a per-thread cache
 * first; on a miss `measureStyle` fills in the style, and the result is stored under all that it
 * depended on. The symbol font, known by the start of its name, gets special care: typing moves
 * off it to the font of earlier text, and the RTF font table lists it as Palatino.
 */
#include "richtext/document/Fonts.h"

#include "platform/os/Fixed.h"
#include "richtext/document/Document.h"
#include "richtext/drawing/StyleFont.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/Records.h"
#include "richtext/layout/Invalidate.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/stream/TextBytes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <utility>

namespace quillet {
namespace {

constexpr std::u16string_view kPalatino = u"Palatino";

/// Ignoring case. `start` is ASCII letters alone, which a unit matches ignoring case exactly when the two are equal
/// with the lower-case bit set: every style that is measured asks about its font's name.
bool beginsWith(std::u16string_view name, std::u16string_view start) {
    constexpr char16_t kLowerCaseBit = 0x20;
    if (name.size() < start.size()) return false;
    for (std::size_t i = 0; i < start.size(); ++i)
        if ((name[i] | kLowerCaseBit) != (start[i] | kLowerCaseBit)) return false;
    return true;
}

std::int16_t rounded(double points) {
    return static_cast<std::int16_t>(std::lround(points));
}

void add(std::int16_t& measure, std::int32_t amount) {
    measure = static_cast<std::int16_t>(measure + amount);
}

/// Palatino's own line is far taller than its letters, so up to 24 points its height is laid down here.
void applyPalatinoMetrics(RtStyleInfo& style, std::int32_t size) {
    struct Rule {
        std::int32_t upToSize;
        std::int16_t belowSize;
        std::int16_t descent;
    };
    constexpr Rule kRules[] = {{9, 0, 2}, {12, 0, 3}, {16, 0, 4}, {20, 0, 6}, {23, 1, 6}, {24, 1, 7}};
    const auto rule = std::ranges::find_if(kRules, [&](const Rule& r) { return size <= r.upToSize; });
    if (rule == std::end(kRules)) return;
    style.ascent = static_cast<std::int16_t>(size - rule->belowSize);
    style.descent = rule->descent;
}

// Codes whose low twelve bits are below 4 count as Asian, and a negative code means right to left.
// Code 0 would pass the Asian test as well, hence the separate check that there is a script. All
// three flags are set or cleared, so nothing remains from an earlier font.
void applyScript(RtStyleInfo& style, const RtFontInfo& font) {
    constexpr int kScriptMask = 0x0FFF;
    constexpr int kFirstAlphabeticScript = 4;
    const bool hasScript = font.scriptCode != 0;
    rtSetFlag(style.styleFlags, RtStyleFlag::HasScript, hasScript);
    rtSetFlag(style.styleFlags, RtStyleFlag::AsianScript,
              hasScript && (font.scriptCode & kScriptMask) < kFirstAlphabeticScript);
    rtSetFlag(style.styleFlags, RtStyleFlag::RightToLeft, font.scriptCode < 0);
}

std::int32_t overhangOf(const RtStyleInfo& style) {
    // In 32nds of the line's height.
    constexpr std::int32_t kItalicSlant = 8;
    constexpr std::int32_t kShadowDepth = 2;
    const std::int32_t reach =
        (style.has(RtStyleItem::Italic) ? kItalicSlant : 0) + (style.has(RtStyleItem::Shadow) ? kShadowDepth : 0);
    // Adding 16 rounds to the nearest unit. An italic style with ascent 12 and descent 3 gets (14
    // * 8 + 16) / 32 = 4.
    return ((style.ascent + style.descent - 1) * reach + 16) / 32;
}

// Enlarges the line so that raised and lowered text fits. A shift is either a plain amount or a
// percentage of the line's height: 33 percent of ascent 12 plus descent 3 is 495 / 100, cut to 4,
// which makes the ascent 16. Since the height is read at each call, a subscript percentage already
// includes the room made for a superscript.
void makeRoomForShifts(RtStyleInfo& style) {
    const auto distance = [&](RtStyleItem item) {
        const std::int32_t amount = style.item(item);
        return style.shiftInPercent == 1 ? (style.ascent + style.descent) * amount / 100 : amount;
    };
    add(style.ascent, distance(RtStyleItem::Superscript));
    add(style.descent, distance(RtStyleItem::Subscript));
}

// Reads the `AsianScript` flag, so `applyScript` must have run before. The room goes above the
// letters when the style also has an overline, otherwise into the leading.
void makeRoomForUnderlines(const RtDocument& doc, RtStyleInfo& style) {
    if (doc.has(RtAttr::NoWrap)) return;
    const bool underlined = style.has(RtStyleItem::Underline) || style.has(RtStyleItem::WordUnderline) ||
                            style.has(RtStyleItem::DottedUnderline);
    const std::int32_t room = (underlined && (style.styleFlags & RtStyleFlag::AsianScript) ? 1 : 0) +
                              (style.has(RtStyleItem::DoubleUnderline) ? 2 : 0);
    add(style.has(RtStyleItem::Overline) ? style.ascent : style.leading, room);
}

/// The font of the nearest text at or before `offset` that is not in the symbol font.
std::int16_t textFontBefore(RtDocument& doc, RtOffset offset) {
    // Walks back run by run. The first run is exempt from the skip below because no text comes
    // before it, and when only symbol runs are found the answer is font 0.
    for (std::int32_t run = rtFindRunIndex(doc.styleRuns, offset); run >= 0; --run) {
        // A run that starts at the offset lies after it.
        if (run > 0 && doc.styleRuns[run].offset == offset) continue;
        const std::int16_t font = rtGetStyleRecord(doc, doc.styleRuns[run].index).fontIndex;
        if (!rtIsSymbolFont(rtGetFontRecord(doc, font))) return font;
    }
    return 0;
}

// The order matters. Ascent, descent and leading are first assigned afresh, so that measuring a
// style again does not add the extra room twice. The overhang is taken before `makeRoomForShifts`,
// which keeps it in proportion to the letters and not to the enlarged line. Even with `NoLeading`
// the leading can end above 0, through the room for underlines.
void measureStyle(RtDocument& doc, RtStyleInfo& style, const RtFontInfo& font) {
    style.faceBits = rtStyleItemsToBits(style);
    if (rtDecorationBits(style) != 0) rtClearFlag(style.faceBits, gfx::kUnderline);

    const gfx::FontMetrics metrics = rtStyleFont(doc, style, font).metrics();
    style.ascent = rounded(metrics.ascent);
    style.descent = rounded(metrics.descent);
    style.leading = doc.has(RtAttr::NoLeading) ? 0 : rounded(metrics.leading);
    if (rtIsPalatino(font)) applyPalatinoMetrics(style, rtNestedPointSize(doc, style));

    applyScript(style, font);
    style.overhang = overhangOf(style);
    makeRoomForShifts(style);
    makeRoomForUnderlines(doc, style);
}

/// All that `measureStyle` reads but the font's names: the table of font families, and so what a font's names come
/// to, never changes once it is made.
struct MetricsKey {
    // Masking with the bits that are tested here lets documents that differ only in other
    // attributes share their entries.
    static constexpr std::uint32_t kAttributes = RtAttr::NoLeading | RtAttr::NoWrap;

    std::array<std::int16_t, kRtStyleItemCount> items;
    std::int32_t pointSize;
    std::int32_t depth; ///< Of the sub-documents entered, which shrink a nested style.
    std::uint32_t attributes;
    std::int16_t shiftInPercent;
    std::int16_t scriptCode;

    static MetricsKey of(const RtDocument& doc, const RtStyleInfo& style, const RtFontInfo& font) {
        return {style.styleItems,     style.pointSize, doc.subrefDepth, doc.attributes & kAttributes,
                style.shiftInPercent, font.scriptCode};
    }
    bool operator==(const MetricsKey&) const = default;
};

/// What `measureStyle` sets.
struct StyleMeasures {
    static constexpr std::uint32_t kScriptFlags =
        RtStyleFlag::HasScript | RtStyleFlag::AsianScript | RtStyleFlag::RightToLeft;

    std::uint32_t faceBits = 0;
    std::int32_t overhang = 0;
    std::uint32_t scriptFlags = 0;
    std::int16_t ascent = 0, descent = 0, leading = 0;

    static StyleMeasures of(const RtStyleInfo& style) {
        return {style.faceBits, style.overhang, style.styleFlags & kScriptFlags,
                style.ascent,   style.descent,  style.leading};
    }
    // Replaces just the three script flags and leaves the style's other flags as they are.
    void applyTo(RtStyleInfo& style) const {
        style.faceBits = faceBits;
        style.overhang = overhang;
        style.styleFlags = (style.styleFlags & ~kScriptFlags) | scriptFlags;
        style.ascent = ascent;
        style.descent = descent;
        style.leading = leading;
    }
};

/// Every style that a text stores is measured, some twenty-five for each text that is read from HTML, and texts store
/// the same few styles over and over: the measures of the styles measured last, found by all they depend on. Bounded.
class RememberedMetrics {
public:
    /// The style's measures, if they are remembered.
    [[nodiscard]] const StyleMeasures* find(const MetricsKey& key, const RtFontInfo& font) {
        const auto set = setOf(key, font);
        for (auto way = set.begin(); way != set.end(); ++way) {
            if (way->holds(key, font)) {
                std::rotate(set.begin(), way, way + 1); // the most recent first
                return &set.front().measures;
            }
        }
        return nullptr;
    }

    // Does not look for an equal entry, so call it only after `find` has failed; otherwise
    // duplicates would take up the set.
    void remember(const MetricsKey& key, const RtFontInfo& font, const StyleMeasures& measures) {
        const auto set = setOf(key, font);
        std::rotate(set.begin(), set.end() - 1, set.end()); // the least recent goes
        set.front() = {true, key, font.name, font.altName, measures};
    }

private:
    static constexpr std::size_t kSets = 32, kWays = 4;

    struct Entry {
        bool filled = false;
        MetricsKey key{};
        std::u16string name, altName;
        StyleMeasures measures;

        [[nodiscard]] bool holds(const MetricsKey& other, const RtFontInfo& font) const {
            // The names are compared in full because the key does not contain them. Fonts that
            // differ only in `altName` share a set and are told apart here.
            return filled && key == other && name == font.name && altName == font.altName;
        }
    };

    std::span<Entry, kWays> setOf(const MetricsKey& key, const RtFontInfo& font) {
        constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15;
        std::uint64_t hash = std::hash<std::u16string_view>{}(font.name);
        const auto mix = [&](std::uint64_t value) { hash = (hash ^ value) * kMix; };
        constexpr std::size_t kItemsPerWord = sizeof(std::uint64_t) / sizeof(std::int16_t);
        for (std::size_t k = 0; k < key.items.size(); k += kItemsPerWord) {
            std::uint64_t lanes = 0;
            // Takes four 16-bit items at a time, so the number of items must be a multiple of four
            // for the last copy to stay within the array.
            std::memcpy(&lanes, &key.items[k], sizeof lanes);
            mix(lanes);
        }
        mix(static_cast<std::uint32_t>(key.pointSize) | std::uint64_t{static_cast<std::uint32_t>(key.depth)} << 32);
        // The casts to unsigned types stop a negative value from spreading its sign over the
        // neighbouring fields: a script code of -1 fills the top 16 bits and no others.
        mix(key.attributes | std::uint64_t{static_cast<std::uint16_t>(key.shiftInPercent)} << 32 |
            std::uint64_t{static_cast<std::uint16_t>(key.scriptCode)} << 48);
        // Multiplication carries differences upwards, so the set is chosen from the upper half of
        // the hash.
        const std::size_t set = static_cast<std::size_t>(hash >> 32) % kSets;
        return std::span<Entry, kWays>{entries_.data() + set * kWays, kWays};
    }

    std::array<Entry, kSets * kWays> entries_{};
};

RememberedMetrics& rememberedMetrics() {
    // One table for each thread, so lookups need no lock.
    thread_local RememberedMetrics remembered;
    return remembered;
}

void appendRtfName(std::string& out, std::u16string_view name) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    for (const char16_t unit : name) {
        const auto byte = static_cast<unsigned char>(unit);
        // A backslash would start a control word and a semicolon would end the table entry.
        // Stopping at 'z' also escapes the braces that delimit groups: '{' is 0x7B and becomes
        // \'7b.
        if (byte >= ' ' && byte <= 'z' && byte != '\\' && byte != ';')
            out += static_cast<char>(byte);
        else
            out += {'\\', '\'', kDigits[byte >> 4], kDigits[byte & 0xF]};
    }
}

} // namespace

bool rtIsSymbolFont(const RtFontInfo& font) {
    return beginsWith(font.name, u"Quillet");
}

bool rtIsPalatino(const RtFontInfo& font) {
    return beginsWith(font.name, kPalatino);
}

bool rtFindSystemFont(std::u16string_view name) {
    return gfx::findFontFamily(name) != gfx::kNoFontFamily;
}

bool rtFontAvailable(const RtFontInfo& font, RtFontName which) {
    switch (which) {
    case RtFontName::Name: return rtFindSystemFont(font.name);
    case RtFontName::Alternate:
        // An alternate name counts only if it is present, does not start with this prefix and
        // names an installed family.
        return !font.altName.empty() && !beginsWith(font.altName, u"DUDU") && rtFindSystemFont(font.altName);
    case RtFontName::Fallback: return rtFindSystemFont(u"Arial");
    }
    return false;
}

void rtDefaultStyleMetrics(RtDocument& doc, RtStyleInfo& style, const RtFontInfo& font) {
    const MetricsKey key = MetricsKey::of(doc, style, font);
    RememberedMetrics& remembered = rememberedMetrics();
    if (const StyleMeasures* measures = remembered.find(key, font)) return measures->applyTo(style);
    measureStyle(doc, style, font);
    remembered.remember(key, font, StyleMeasures::of(style));
}

// Works on a copy, since a stored record may be shared by other users, and adds the result as a
// record of its own. The style's hook can decline, and then nothing changes.
void rtCheckInsertionFont(RtDocument& doc) {
    RtStyleInfo style = rtGetStyleRecord(doc, doc.insertStyle);
    if (!style.procs.prepareInsertion(doc, style)) return;
    if (rtIsSymbolFont(rtGetFontRecord(doc, style.fontIndex)))
        style.fontIndex = textFontBefore(doc, rtGetInsertionOffset(doc));
    doc.insertStyle = rtAddStyle(doc, std::move(style));

    RtRun& first = doc.styleRuns.front();
    // Once there is text, the runs describe that text and must stay. In an empty document the sole
    // run follows the insertion style, so the use counts move from the old record to the new one.
    if (doc.textSize > 0 || first.index == doc.insertStyle) return;
    rtAdjustStyleUse(doc, doc.insertStyle, 1);
    rtAdjustStyleUse(doc, std::exchange(first.index, doc.insertStyle), -1);
    rtInvalidateRange(doc, 0, 0);
}

// `numbers` gets one entry for each font given, in the same order, so a font index can be
// translated directly. A symbol font reuses the latest Palatino entry or, if there is none yet, is
// written as one. For Arial, Quillet, Quillet Bold, Times the numbers are 0, 1, 1, 3, and the
// group has no entry for 2.
RtRtfFontTable rtWriteRtfFontTable(std::span<const RtFontInfo> fonts,
                                   std::string_view (*familyWordOf)(const RtFontInfo&)) {
    RtRtfFontTable table{"{\\fonttbl", {}};
    std::optional<std::int32_t> palatino;
    for (RtFontInfo font : fonts) {
        const auto number = static_cast<std::int32_t>(table.numbers.size());
        if (rtIsSymbolFont(font)) {
            if (palatino) {
                table.numbers.push_back(*palatino);
                continue;
            }
            font.name = kPalatino;
        }
        if (rtIsPalatino(font)) palatino = number;
        table.numbers.push_back(number);
        table.group += "{\\f" + std::to_string(number) + '\\' + std::string(familyWordOf(font)) + " \\fcharset1 ";
        appendRtfName(table.group, font.name);
        table.group += ";}";
    }
    table.group += '}';
    return table;
}

// An index outside the list counts as the default too, so callers may pass one that names no font.
// Palatino is the default unless `namePalatino` asks for it to be named.
bool rtIsDefaultHtmlFont(std::span<const RtFontInfo> fonts, std::int32_t index, bool namePalatino) {
    if (index < 0 || index >= std::ssize(fonts)) return true;
    return rtIsSymbolFont(fonts[index]) || (!namePalatino && rtIsPalatino(fonts[index]));
}

} // namespace quillet
