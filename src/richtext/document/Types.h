#pragma once

#include "platform/gfx/Geometry.h"
#include "richtext/document/Memory.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace quillet {

/// A position in a text, counted in UTF-16 units.
using RtOffset = std::int32_t;
/// Stands for the selection (or the insertion point) where an operation accepts it.
inline constexpr RtOffset kRtSelection = -1;

using RtPoint = gfx::Point;
using RtRect = gfx::Rect;
using RtColor = gfx::Color;

/// Streams and messages spell a colour's components in 16 bits.
[[nodiscard]] constexpr RtColor rtColorFrom16(std::uint16_t red, std::uint16_t green, std::uint16_t blue) {
    return {static_cast<std::uint8_t>(red >> 8), static_cast<std::uint8_t>(green >> 8),
            static_cast<std::uint8_t>(blue >> 8)};
}
[[nodiscard]] constexpr std::uint16_t rtComponent16(std::uint8_t component) {
    return static_cast<std::uint16_t>(component * 0x101);
}

/// A coordinate that stands for "no edge on this side".
inline constexpr std::int32_t kRtUnbounded = 0x7FFFFFF0;

/// The units [begin, end).
struct RtRange {
    RtOffset begin = 0;
    RtOffset end = 0;

    [[nodiscard]] constexpr RtOffset length() const { return end - begin; }
    [[nodiscard]] constexpr bool empty() const { return end <= begin; }
    [[nodiscard]] constexpr bool contains(RtOffset offset) const { return offset >= begin && offset < end; }
    bool operator==(const RtRange&) const = default;
};
/// A range, or every selected range when absent.
using RtOptionalRange = std::optional<RtRange>;
using RtRangeList = RtArray<RtRange>;

/// UTF-16 text in engine memory.
using RtText = RtArray<char16_t>;

[[nodiscard]] inline std::u16string_view rtView(const RtText& text) {
    return {text.data(), text.size()};
}
[[nodiscard]] constexpr RtOffset rtLength(std::u16string_view text) {
    return static_cast<RtOffset>(text.size());
}

/// The unit that anchors a sub-document in a text.
inline constexpr char16_t kRtSubrefChar = 0x0007;

/// A scale about an origin. The factor holds a numerator in its high and a denominator in its low 16 bits; 0 means
/// unscaled, and a negative factor is the inverse of its negation.
struct RtScale {
    RtPoint origin{};
    std::int32_t factor = 0;

    bool operator==(const RtScale&) const = default;
};

/// How an operation shows what it changed. It is the last argument of every such operation.
enum class RtDrawMode : std::int16_t {
    None = 0,
    Best = 1, ///< The operation chooses.
    Copy = 2, ///< Draws the lines over what is there, with page backgrounds.
    Or = 3,   ///< Draws the lines without page backgrounds.
    Xor = 4,
    Erase = 5, ///< Erases each line's background first.
    EraseOr = 6,
    EraseXor = 7,
    Scroll = 8, ///< `Copy`, `Or` and `Xor` for the strip that a scroll uncovered.
    ScrollOr = 9,
    ScrollXor = 10,
    PageAreas = -32, ///< The page backgrounds only.
};

/// What most operations make of `Best`.
[[nodiscard]] constexpr RtDrawMode rtResolveDrawMode(RtDrawMode mode) {
    return mode == RtDrawMode::Best ? RtDrawMode::Erase : mode;
}

/// Sets or clears `bits` in a flag word.
template <class Word, class Bits>
constexpr void rtSetFlag(Word& word, Bits bits, bool on = true) {
    word = static_cast<Word>(on ? word | static_cast<Word>(bits) : word & ~static_cast<Word>(bits));
}
template <class Word, class Bits>
constexpr void rtClearFlag(Word& word, Bits bits) {
    rtSetFlag(word, bits, false);
}

/// Sets flag bits while it lives, then gives them back the state they had.
class RtFlagScope {
public:
    RtFlagScope(std::uint32_t& word, std::uint32_t bits) : word_(word), bits_(bits), before_(word & bits) {
        word |= bits;
    }
    ~RtFlagScope() { word_ = (word_ & ~bits_) | before_; }
    RtFlagScope(const RtFlagScope&) = delete;
    RtFlagScope& operator=(const RtFlagScope&) = delete;

private:
    std::uint32_t& word_;
    std::uint32_t bits_;
    std::uint32_t before_;
};

/// The version of the native stream that this engine writes.
inline constexpr std::int32_t kRtVersion = 0x40004;

/// 72 by 72 dots per inch: the horizontal value in the high, the vertical one in the low 16 bits.
inline constexpr std::int32_t kRtScreenResolution = 0x00480048;

/// No style record: the value of `insertStyle` when inserted text simply takes the style of its place.
inline constexpr std::uint16_t kRtNoStyle = 0xFFFF;

struct RtDocument;
struct RtGlobals;

struct RtDocumentDeleter {
    void operator()(RtDocument* document) const noexcept;
};
/// Owns a document; letting go of it disposes the document.
using RtDocumentPtr = std::unique_ptr<RtDocument, RtDocumentDeleter>;

} // namespace quillet
