#pragma once

#include "platform/os/Bytes.h"
#include "richtext/document/Memory.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

/// Packed data, the payload of the stream's records: a sequence of numbers and data items (docs/text-stream.md).
namespace quillet {

/// The code byte that opens an item. A short and a long differ in nothing else: both carry 32 bits.
enum class RtPackCode : std::uint8_t { Data = 0, Short = 1, Long = 2, End = 3 };

/// Builds the payload of one record.
class RtPacker {
public:
    RtPacker() = default;
    /// Packs into `room`, emptied first: a writer that packs many records lends each the bytes of the one before.
    explicit RtPacker(RtBytes room) : bytes_(std::move(room)) { bytes_.clear(); }

    void number(RtPackCode code, std::int32_t value);
    void data(ByteSpan bytes);
    /// A data item of the byte-order mark and the units. An empty text is no item at all.
    void text(std::u16string_view units);

    /// The payload, closed by the end code; empty when nothing was packed.
    [[nodiscard]] RtBytes finish() &&;

private:
    void flushRepeats();

    RtBytes bytes_;
    std::int32_t lastValue_ = 0;
    std::uint8_t repeatCode_ = 0;
    std::uint8_t repeats_ = 0;
};

/// The items of one record as they were given, before they are spelled: two recordings are equal exactly when the
/// payloads that they spell are, and comparing them costs less than spelling them. Same calls as `RtPacker`.
class RtPackRecording {
public:
    /// An item: its code, and its number or the length of its data. A text is kept as its units, under a code of
    /// its own, and spelled as data. Equal items have equal bytes.
    struct Item {
        std::int32_t code = 0;
        std::int32_t value = 0;
    };

    /// The bytes that a recording lends the next one.
    struct Room {
        std::vector<Item> items;
        std::vector<std::uint8_t> data;
    };

    RtPackRecording() = default;
    /// Records into `room`.
    explicit RtPackRecording(Room room) : room_(std::move(room)) { room_.data.clear(); }

    void number(RtPackCode code, std::int32_t value) {
        if (count_ == room_.items.size()) grow();
        room_.items[count_++] = {static_cast<std::int32_t>(code), value};
    }
    void data(ByteSpan bytes);
    void text(std::u16string_view units);

    [[nodiscard]] std::span<const Item> items() const { return std::span{room_.items}.first(count_); }
    /// The bytes of the data items and the units of the texts, one after the other.
    [[nodiscard]] ByteSpan data() const { return room_.data; }
    [[nodiscard]] bool operator==(const RtPackRecording& other) const;

    /// The payload that an `RtPacker` given the same items would finish with.
    [[nodiscard]] RtBytes spell() const;
    /// Gives the bytes back for another recording.
    [[nodiscard]] Room take() && { return std::move(room_); }

private:
    void grow();

    /// Its items are those recorded, then room for more.
    Room room_;
    std::size_t count_ = 0;
};

/// Reads the payload of one record, which must outlive it. Asking for an item that is not next consumes nothing and
/// gives zero or no bytes: that is how a record written by an older version reads.
class RtUnpacker {
public:
    /// Throws the not-a-stream failure when a data item is longer than the payload.
    explicit RtUnpacker(ByteSpan payload);

    [[nodiscard]] std::int32_t number();
    [[nodiscard]] ByteSpan data();

    /// `count`, if the rest of the payload can hold that many entries of at least `itemsEach` items (the last entry
    /// may be cut short); throws the not-a-stream failure if not. Call it before allocating by a stored count.
    [[nodiscard]] std::int32_t checkedCount(std::int32_t count, std::int32_t itemsEach) const;

    [[nodiscard]] bool atEnd() const { return itemsLeft_ == 0; }

    /// What is left, counting 2 for a short, 4 for a long and its length for a data item.
    [[nodiscard]] std::int64_t unpackedSizeLeft() const { return sizeLeft_; }

    /// From here on, numbers read as zero once `size` has been consumed.
    void limitTo(std::int64_t size) { limit_ = sizeLeft_ - size; }

private:
    struct Item {
        RtPackCode code = RtPackCode::End;
        std::int32_t value = 0;
        std::int32_t times = 1;
        ByteSpan bytes{};
    };

    static Item parse(ByteSpan& rest, std::int32_t lastValue);
    void consume();

    ByteSpan rest_;
    Item next_;
    std::int32_t lastValue_ = 0;
    std::int64_t itemsLeft_ = 0;
    std::int64_t sizeLeft_ = 0;
    std::optional<std::int64_t> limit_;
};

/// The value of an upper-case hexadecimal digit.
[[nodiscard]] std::optional<std::uint32_t> rtHexDigitValue(std::uint8_t digit);

/// Appends `value` in upper-case hexadecimal, padded with zeros to at least `width` digits.
void rtAppendHex(RtBytes& bytes, std::uint32_t value, int width);

/// Throws the failure that says that the data is not a native stream.
[[noreturn]] void rtFailNotAStream();

} // namespace quillet
