#include "richtext/metafile/MetaPlayer.h"

#include "platform/os/Unicode.h"
#include "richtext/metafile/MetaSymbolFonts.h"
#include "util/Errors.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace quillet {
namespace {

/// The bits of the text alignment that say where the reference point lies on the text: on its baseline or below it,
/// and at its right end or its middle rather than its left.
enum TextAlign : std::uint32_t {
    kAlignRight = 2,
    kAlignCentre = 6,
    kAlignAcross = kAlignCentre | kAlignRight,
    kAlignBottom = 8,
    kAlignBaseline = 24,
};

/// A turn of text smaller than this, in degrees, leaves it upright.
constexpr double kUpright = 0.05;

/// How far above the baseline the line through struck-out text lies, and how thick it is, in sizes of the text.
constexpr double kStrikeRise = 0.26;
constexpr double kStrikeThickness = 0.05;

} // namespace

std::u16string RtMetaPlayer::textOf(const RtMetaRecord& record, std::uint32_t count, std::size_t offset,
                                    TextUnits units) const {
    const std::optional<RtSymbolFont> symbols = rtSymbolFontOf(selection_.font.face);
    std::u16string text;
    if (units == TextUnits::Bytes) {
        for (std::uint32_t i = 0; i < count && offset + i < record.bytes.size(); ++i) {
            const std::uint8_t byte = record.bytes[offset + i];
            text += symbols ? char16_t{byte} : decodeByte(CodePage::Windows1252, byte);
        }
    } else {
        for (std::uint32_t i = 0; i < count && offset + 2 * std::size_t{i} + 1 < record.bytes.size(); ++i)
            text += static_cast<char16_t>(rtGetLE16(record.bytes, offset + 2 * std::size_t{i}));
    }
    return symbols ? rtSymbolText(*symbols, text) : text;
}

void RtMetaPlayer::noteMissingCharacters(const gfx::Font& font, std::u16string_view text) {
    if (missedCharacters_) return;
    for (std::size_t at = 0; at < text.size();) {
        if (!font.lacksGlyph(nextCodePoint(text, at))) continue;
        missedCharacters_ = true;
        appendErrorLog("A picture holds characters that no installed font has; they are drawn as boxes.\n");
        return;
    }
}

std::optional<std::int32_t> RtMetaPlayer::advanceToLast(const RtMetaRecord& record, std::uint32_t count) const {
    constexpr std::size_t kOptionsAt = 52, kAdvancesAt = 72;
    constexpr std::uint32_t kVerticalAdvancesToo = 0x2000;
    const std::size_t step = (record.word(kOptionsAt) & kVerticalAdvancesToo) != 0 ? 8 : 4;
    const std::size_t first = record.word(kAdvancesAt);
    if (count == 0 || first == 0 || first > record.bytes.size() || (record.bytes.size() - first) / step < count)
        return std::nullopt;
    std::int64_t sum = 0;
    for (std::size_t i = 0; i + 1 < count; ++i) sum += record.signedWord(first + i * step);
    // Advances of nothing at all say nothing of the text.
    if (sum == 0 && record.signedWord(first + (count - 1) * step) == 0) return std::nullopt;
    return mapping_.width(static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, INT32_MAX)));
}

gfx::Shape RtMetaPlayer::textBox(const RtMetaRecord& record, std::size_t at) const {
    const auto [left, top, right, bottom] = boxAt(record, at);
    if (mapping_.keepsAxes()) return rectAt(record, at);
    return gfx::Polygon{mapping_.mapCorners(left, top, right, bottom)};
}

void RtMetaPlayer::drawText(const RtMetaRecord& record, TextUnits units) {
    constexpr std::size_t kTextAt = 36, kOptionsAt = kTextAt + 16, kBoxAt = kTextAt + 20;
    drew_ = true;
    const Point reference = pointAt(record, kTextAt);
    const std::uint32_t count = record.word(kTextAt + 8);
    const std::u16string text = textOf(record, count, record.word(kTextAt + 12), units);
    const std::uint32_t options = record.word(kOptionsAt);
    // With no characters at all, this is how its writer paints a background.
    if (options & OpaqueBox) port_.fill(textBox(record, kBoxAt), backColor_);

    std::int32_t size = mapping_.height(selection_.font.height);
    if (selection_.font.underline) size += 2;
    if (text.empty() || size <= 0) return;

    const gfx::SavedPortState saved{port_};
    if (options & ClippedToBox) port_.clipTo(gfx::Region{rectAt(record, kBoxAt)});
    // A face wider than the writer's would run into what it drew beside the text. The last advance is the room
    // after the text, which some writers give as the next run's place rather than the last character's width.
    gfx::Font font = textFont(size);
    if (const std::optional<std::int32_t> toLast = advanceToLast(record, count)) {
        std::size_t last = 0;
        for (std::size_t at = 0; at < text.size(); nextCodePoint(text, at)) last = at;
        const double recorded = *toLast + font.exactWidth(std::u16string_view{text}.substr(last));
        if (const double natural = font.exactWidth(text); natural > recorded)
            font = font.withSize(size * recorded / natural);
    }
    port_.setFont(font);
    port_.setForeColor(textColor_);
    noteMissingCharacters(font, text);

    // Where the baseline starts, from the reference point, along the text and down from it.
    const bool onBaseline = (textAlign_ & (kAlignBaseline | kAlignBottom)) != 0;
    std::uint32_t across = textAlign_ & kAlignAcross;
    if (mapping_.reversesText() && across != kAlignCentre)
        across = across == kAlignRight ? 0U : std::uint32_t{kAlignRight};
    const std::int32_t width = port_.textWidth(text);
    const double along = across == kAlignCentre ? -(width / 2) : across == kAlignRight ? -width : 0;
    const double down = onBaseline ? 0 : size;
    const gfx::FinePoint at = mapping_.fine(reference.x, reference.y);
    double degrees = std::remainder(mapping_.textAngle(selection_.font.escapement / 10.0), 360);
    if (std::abs(degrees) < kUpright) degrees = 0;
    const double radians = degrees * std::numbers::pi / 180;
    const double cos = std::cos(radians), sin = std::sin(radians);
    const gfx::FinePoint baseline{at.x + along * cos + down * sin, at.y - along * sin + down * cos};
    if (degrees == 0)
        port_.drawText(rtRounded(baseline), text);
    else
        port_.drawTurnedText(rtRounded(baseline), text, degrees);
    if (selection_.font.strikeOut) strikeOut(baseline, width, font.size(), degrees);
}

void RtMetaPlayer::strikeOut(gfx::FinePoint baseline, double width, double size, double degrees) {
    const double radians = degrees * std::numbers::pi / 180;
    // Along the text, and up from its baseline.
    const gfx::FinePoint forward{std::cos(radians), -std::sin(radians)}, up{forward.y, -forward.x};
    const double low = size * kStrikeRise, high = low + std::max(1.0, size * kStrikeThickness);
    const auto corner = [&](double ahead, double rise) {
        return rtRounded({baseline.x + forward.x * ahead + up.x * rise, baseline.y + forward.y * ahead + up.y * rise});
    };
    port_.fill(gfx::Polygon{{corner(0, low), corner(width, low), corner(width, high), corner(0, high), corner(0, low)}},
               textColor_);
}

} // namespace quillet
