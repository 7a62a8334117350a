/*
 * Turns sequences of numbers and byte runs into compact payloads and back. A number equal to the
 * one before is packed as a repeat, so packer and unpacker must both start from zero and track the
 * last value alike. A recording holds the same items unspelled and replays them through a packer
 * when the payload is wanted. The unpacker walks the whole payload once to check and count it,
 * then hands out items one at a time.
 */
#include "richtext/stream/Pack.h"

#include "richtext/document/Errors.h"
#include "richtext/stream/Medium.h"
#include "richtext/stream/TextBytes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

namespace quillet {
namespace {

constexpr std::uint8_t kKindBits = 0x0F;
constexpr std::uint8_t kRepeatBit = 0x80;
constexpr std::uint8_t kCountBit = 0x40;
constexpr std::uint8_t kLongestRun = 127;
// Two repeats take two bytes either way; from three on, a code and a count are shorter than a code
// for each.
constexpr std::uint8_t kShortestCountedRun = 3;

bool skip(ByteSpan& rest, std::uint8_t wanted) {
    if (rest.empty() || rest.front() != wanted) return false;
    rest = rest.subspan(1);
    return true;
}

std::uint32_t takeHex(ByteSpan& rest) {
    std::uint32_t value = 0;
    // Stops at the first byte that is not an upper-case digit. No digits read as zero, and beyond
    // eight the highest are shifted out.
    for (; !rest.empty(); rest = rest.subspan(1)) {
        const auto digit = rtHexDigitValue(rest.front());
        if (!digit) break;
        value = value << 4 | *digit;
    }
    return value;
}

std::int64_t unpackedSize(RtPackCode code, ByteSpan bytes) {
    return code == RtPackCode::Data ? std::ssize(bytes) : code == RtPackCode::Short ? 2 : 4;
}

} // namespace

std::optional<std::uint32_t> rtHexDigitValue(std::uint8_t digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return std::nullopt;
}

void rtAppendHex(RtBytes& bytes, std::uint32_t value, int width) {
    constexpr int kMostDigits = 8;
    // Rounds the bits up to whole digits: 0x1F has five bits and needs two. Zero has none, so with
    // a width of 0 it appends nothing.
    const int digits = std::max(width, static_cast<int>(std::bit_width(value) + 3) / 4);
    // The array holds eight digits; a width of 10 puts the two extra zeros in front.
    if (digits > kMostDigits) bytes.insert(bytes.end(), digits - kMostDigits, '0');
    std::array<std::uint8_t, kMostDigits> hex{};
    const int shown = std::min(digits, kMostDigits);
    for (int i = shown - 1; i >= 0; --i, value >>= 4)
        hex[i] = static_cast<std::uint8_t>("0123456789ABCDEF"[value & 0xF]);
    bytes.insert(bytes.end(), hex.begin(), hex.begin() + shown);
}

void rtFailNotAStream() {
    rtFailure(RtError::BadStream);
}

void RtPacker::number(RtPackCode code, std::int32_t value) {
    const auto codeByte = static_cast<std::uint8_t>(code);
    // A leading zero is already a repeat, as `lastValue_` starts at zero. Long 5 four times
    // becomes 02 '5', then C2 03 for the three repeats.
    if (value == lastValue_) {
        if (codeByte != repeatCode_ || repeats_ == kLongestRun) flushRepeats();
        repeatCode_ = codeByte;
        ++repeats_;
        return;
    }
    flushRepeats();
    lastValue_ = value;
    bytes_.push_back(codeByte);
    if (value < 0) bytes_.push_back('-');
    const auto bits = static_cast<std::uint32_t>(value);
    // Negated as unsigned because the lowest value has no positive counterpart: it is spelled as
    // '-' and 80000000.
    rtAppendHex(bytes_, value < 0 ? 0 - bits : bits, 1);
}

void RtPacker::data(ByteSpan bytes) {
    // Pending repeats go out first to keep the items in order. The last value stays, so a number
    // after the data can still repeat the one before it.
    flushRepeats();
    bytes_.push_back(static_cast<std::uint8_t>(RtPackCode::Data));
    rtAppendHex(bytes_, static_cast<std::uint32_t>(bytes.size()), 0);
    // The comma ends the length, since the data may itself begin with bytes that look like digits.
    bytes_.push_back(',');
    rtAppendBytes(bytes_, bytes);
}

void RtPacker::text(std::u16string_view units) {
    if (!units.empty()) data(rtMarkedBytes(units));
}

RtBytes RtPacker::finish() && {
    // Must precede the emptiness test: a record of one short zero exists only as a pending repeat,
    // and ends up as 81 03.
    flushRepeats();
    if (!bytes_.empty()) bytes_.push_back(static_cast<std::uint8_t>(RtPackCode::End));
    return std::move(bytes_);
}

void RtPacker::flushRepeats() {
    if (repeats_ == 0) return;
    if (repeats_ >= kShortestCountedRun) {
        bytes_.push_back(repeatCode_ | kRepeatBit | kCountBit);
        bytes_.push_back(repeats_);
    } else {
        bytes_.insert(bytes_.end(), repeats_, repeatCode_ | kRepeatBit);
    }
    repeats_ = 0;
}

namespace {

/// The code under which a recording keeps a text.
constexpr std::int32_t kRecordedText = 0x10;

} // namespace

void RtPackRecording::grow() {
    constexpr std::size_t kFirstItems = 256;
    // Resized, not reserved: slots past `count_` are real items to assign to, and a lent room
    // keeps them for the next recording.
    room_.items.resize(std::max(kFirstItems, 2 * room_.items.size()));
}

void RtPackRecording::data(ByteSpan bytes) {
    number(RtPackCode::Data, static_cast<std::int32_t>(bytes.size()));
    room_.data.insert(room_.data.end(), bytes.begin(), bytes.end());
}

void RtPackRecording::text(std::u16string_view units) {
    if (units.empty()) return;
    if (count_ == room_.items.size()) grow();
    room_.items[count_++] = {kRecordedText, static_cast<std::int32_t>(units.size())};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(units.data());
    room_.data.insert(room_.data.end(), bytes, bytes + units.size() * sizeof(char16_t));
}

bool RtPackRecording::operator==(const RtPackRecording& other) const {
    static_assert(std::has_unique_object_representations_v<Item>);
    const auto mine = items();
    const auto theirs = other.items();
    // Comparing raw bytes is valid because an item has no padding, as asserted above. The empty
    // case is kept away from `memcmp`, whose pointers could be null.
    return mine.size() == theirs.size() && std::ranges::equal(data(), other.data()) &&
           (mine.empty() || std::memcmp(mine.data(), theirs.data(), mine.size_bytes()) == 0);
}

RtBytes RtPackRecording::spell() const {
    RtPacker packer;
    ByteSpan data = room_.data;
    for (const auto& [code, value] : items()) {
        const auto length = static_cast<std::size_t>(value);
        if (code == kRecordedText) {
            std::u16string units(length, u'\0');
            // Copied out because units that follow a data item of odd length are not aligned for
            // `char16_t`.
            std::memcpy(units.data(), data.data(), length * sizeof(char16_t));
            packer.text(units);
            data = data.subspan(length * sizeof(char16_t));
        } else if (code == static_cast<std::int32_t>(RtPackCode::Data)) {
            packer.data(data.first(length));
            data = data.subspan(length);
        } else {
            packer.number(static_cast<RtPackCode>(code), value);
        }
    }
    return std::move(packer).finish();
}

RtUnpacker::RtUnpacker(ByteSpan payload) : rest_(payload) {
    // Works on the parameter and leaves `rest_` at the start. A malformed item before the end code
    // therefore throws before anything is handed out. Values do not matter here, only counts: C2
    // 03 adds three items and a size of 12.
    for (Item item = parse(payload, 0); item.code != RtPackCode::End; item = parse(payload, 0)) {
        itemsLeft_ += item.times;
        sizeLeft_ += item.times * unpackedSize(item.code, item.bytes);
    }
    next_ = parse(rest_, 0);
}

RtUnpacker::Item RtUnpacker::parse(ByteSpan& rest, std::int32_t lastValue) {
    if (rest.empty()) return {};
    const std::uint8_t codeByte = rest.front();
    rest = rest.subspan(1);
    Item item{.code = static_cast<RtPackCode>(codeByte & kKindBits), .value = lastValue};

    if (item.code == RtPackCode::Data) {
        const std::size_t length = takeHex(rest);
        if (!skip(rest, ',') || length > rest.size()) rtFailNotAStream();
        item.bytes = rest.first(length);
        rest = rest.subspan(length);
    } else if (item.code != RtPackCode::Short && item.code != RtPackCode::Long) {
        // An unknown code ends the payload just as the end code does, and what follows is ignored.
        return {};
    } else if ((codeByte & kRepeatBit) == 0) {
        const bool negative = skip(rest, '-');
        const std::uint32_t magnitude = takeHex(rest);
        item.value = static_cast<std::int32_t>(negative ? 0 - magnitude : magnitude);
    } else if ((codeByte & kCountBit) != 0) {
        // A count of zero is refused because `consume` decrements before it compares, and would
        // step past zero.
        if (rest.empty() || rest.front() == 0) rtFailNotAStream();
        item.times = rest.front();
        rest = rest.subspan(1);
    }
    return item;
}

void RtUnpacker::consume() {
    --itemsLeft_;
    sizeLeft_ -= unpackedSize(next_.code, next_.bytes);
    lastValue_ = next_.value;
    // The last value must be set before parsing, as a repeat takes its value from it. A counted
    // run stays in `next_` until its last use.
    if (--next_.times == 0) next_ = parse(rest_, lastValue_);
}

std::int32_t RtUnpacker::number() {
    if (next_.code != RtPackCode::Short && next_.code != RtPackCode::Long) return 0;
    // With 20 left, `limitTo(8)` sets the limit to 12: two longs are read, and later calls give
    // zero and consume nothing.
    if (limit_ && sizeLeft_ <= *limit_) return 0;
    consume();
    return lastValue_;
}

ByteSpan RtUnpacker::data() {
    if (next_.code != RtPackCode::Data) return {};
    // Taken before `consume`, which replaces `next_`.
    const ByteSpan bytes = next_.bytes;
    consume();
    return bytes;
}

std::int32_t RtUnpacker::checkedCount(std::int32_t count, std::int32_t itemsEach) const {
    // All entries but the last must be whole, with at least one item over. With 7 items left and 3
    // each, a count of 3 passes (6 < 7) and 4 fails (9). The 64-bit product cannot overflow.
    if (count < 0 || std::int64_t{count - 1} * itemsEach >= itemsLeft_) rtFailNotAStream();
    return count;
}

} // namespace quillet
