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

std::int32_t RtMetaPlayer::recordedWidth(const RtMetaRecord& record, std::uint32_t count) const {
    constexpr std::size_t kOptionsAt = 52, kAdvancesAt = 72;
    constexpr std::uint32_t kVerticalAdvancesToo = 0x2000;
    const std::size_t step = (record.word(kOptionsAt) & kVerticalAdvancesToo) != 0 ? 8 : 4;
    const std::size_t first = record.word(kAdvancesAt);
    if (first == 0 || first > record.bytes.size() || (record.bytes.size() - first) / step < count) return 0;
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += record.signedWord(first + i * step);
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
    // A face wider than the writer's would run into what it drew beside the text.
    gfx::Font font = textFont(size);
    const std::int32_t recorded = recordedWidth(record, count);
    if (const double natural = font.exactWidth(text); recorded > 0 && natural > recorded)
        font = font.withSize(size * static_cast<double>(recorded) / natural);
    port_.setFont(font);
    port_.setForeColor(textColor_);
    noteMissingCharacters(font, text);

    // Where the baseline starts, from the reference point, along the text and down from it.
    const bool onBaseline = (textAlign_ & (kAlignBaseline | kAlignBottom)) != 0;
    std::uint32_t across = textAlign_ & kAlignAcross;
    if (mapping_.reversesText() && across != kAlignCentre)
        across = across == kAlignRight ? 0U : std::uint32_t{kAlignRight};
    const std::int32_t width = across == kAlignRight || across == kAlignCentre ? port_.textWidth(text) : 0;
    const double along = -(across == kAlignCentre ? width / 2 : width);
    const double down = onBaseline ? 0 : size;
    const gfx::FinePoint at = mapping_.fine(reference.x, reference.y);
    const double degrees = std::remainder(mapping_.textAngle(selection_.font.escapement / 10.0), 360);
    if (std::abs(degrees) < kUpright) return port_.drawText(rtRounded({at.x + along, at.y + down}), text);
    const double radians = degrees * std::numbers::pi / 180;
    const double cos = std::cos(radians), sin = std::sin(radians);
    port_.drawTurnedText(rtRounded({at.x + along * cos + down * sin, at.y - along * sin + down * cos}), text, degrees);
}

} // namespace quillet
