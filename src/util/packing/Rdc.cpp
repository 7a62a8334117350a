#include "util/packing/Rdc.h"

#include "platform/os/Failure.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace quillet {
namespace {

constexpr std::string_view kSignature = "RDC1";
constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kLongestUncodedBlock = 18;
constexpr int kItemsPerGroup = 16;
/// The most room for coding that is kept for the next call: texts fit in it, and a file gives its room back.
constexpr std::size_t kLargestKeptRoom = 4 * kRdcBlockSize;

/// The high four bits of a command; from 3 up they are the length of a short copy.
enum Command : std::uint8_t { ShortRun = 0, LongRun = 1, LongCopy = 2 };

constexpr std::size_t kShortestItem = 3;
constexpr std::size_t kShortestLongRun = 19;
constexpr std::size_t kLongestRun = 4114;
constexpr std::size_t kShortestLongCopy = 16;
constexpr std::size_t kLongestCopy = 271;
constexpr std::size_t kNearestCopy = 3;
constexpr std::size_t kFarthestCopy = 4098;

void putLittle16(std::uint8_t* out, std::size_t value) {
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}

/// The most that coding `size` bytes can give: no item is longer than the bytes it stands for, and each group of items
/// adds its control word.
constexpr std::size_t mostCodedBytes(std::size_t size) {
    return size + 2 * (size / kItemsPerGroup + 1);
}

/// How many bytes the two have in common at their start, compared eight at a time.
std::size_t matchLength(ByteSpan a, ByteSpan b) {
    const std::size_t limit = std::min(a.size(), b.size());
    std::size_t length = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; length + sizeof(std::uint64_t) <= limit; length += sizeof(std::uint64_t)) {
            std::uint64_t left = 0;
            std::uint64_t right = 0;
            std::memcpy(&left, a.data() + length, sizeof left);
            std::memcpy(&right, b.data() + length, sizeof right);
            if (left != right) return length + static_cast<std::size_t>(std::countr_zero(left ^ right)) / 8;
        }
    }
    while (length < limit && a[length] == b[length]) ++length;
    return length;
}

/// Codes one block into room of `mostCodedBytes` of its size.
class BlockCoder {
public:
    BlockCoder(ByteSpan input, std::uint8_t* output) : input_(input), start_(output), output_(output) {
        lastSeen_.fill(kNever);
    }

    /// Answers how many bytes it wrote.
    std::size_t code() && {
        while (position_ < input_.size()) {
            if (!codeRun() && !codeCopy()) {
                beginItem(false);
                put(input_[position_++]);
            }
        }
        return static_cast<std::size_t>(output_ - start_);
    }

private:
    static constexpr std::uint16_t kNever = 0xFFFF;

    bool codeRun() {
        const std::uint8_t value = input_[position_];
        // Most bytes begin no run: their next two tell.
        if (input_.size() - position_ < kShortestItem || input_[position_ + 1] != value ||
            input_[position_ + 2] != value)
            return false;
        const ByteSpan ahead = input_.subspan(position_, std::min(kLongestRun, input_.size() - position_));
        const auto length = static_cast<std::size_t>(
            std::ranges::find_if(ahead, [value](std::uint8_t byte) { return byte != value; }) - ahead.begin());
        if (length < kShortestItem) return false;
        beginItem(true);
        if (length < kShortestLongRun)
            put(length - kShortestItem);
        else
            putCommand(LongRun, length - kShortestLongRun);
        put(value);
        position_ += length;
        return true;
    }

    bool codeCopy() {
        const ByteSpan ahead = input_.subspan(position_);
        if (ahead.size() < kShortestItem) return false;
        const std::size_t hash = (((ahead[0] & 0x0F) << 8 | ahead[1]) ^ (ahead[2] << 4 | ahead[0] >> 4)) & 0xFFF;
        const std::size_t earlier = std::exchange(lastSeen_[hash], static_cast<std::uint16_t>(position_));
        const std::size_t distance = position_ - earlier;
        if (earlier == kNever || distance > kFarthestCopy) return false;

        const ByteSpan source = input_.subspan(earlier, std::min(distance, kLongestCopy));
        const std::size_t length = matchLength(source, ahead);
        if (length < kShortestItem) return false;
        beginItem(true);
        if (length < kShortestLongCopy) {
            putCommand(length, distance - kNearestCopy);
        } else {
            putCommand(LongCopy, distance - kNearestCopy);
            put(length - kShortestLongCopy);
        }
        position_ += length;
        return true;
    }

    void beginItem(bool isCommand) {
        const int slot = items_++ % kItemsPerGroup;
        if (slot == 0) {
            controlWord_ = output_;
            controlWord_[0] = controlWord_[1] = 0;
            output_ += 2;
        }
        if (isCommand) controlWord_[slot < 8 ? 1 : 0] |= static_cast<std::uint8_t>(0x80 >> slot % 8);
    }

    void putCommand(std::size_t command, std::size_t twelveBits) {
        put(command << 4 | (twelveBits & 0x0F));
        put(twelveBits >> 4);
    }

    void put(std::size_t byte) { *output_++ = static_cast<std::uint8_t>(byte); }

    ByteSpan input_;
    std::size_t position_ = 0;
    std::array<std::uint16_t, 4096> lastSeen_;
    std::uint8_t* start_;
    std::uint8_t* output_;
    std::uint8_t* controlWord_ = nullptr;
    int items_ = 0;
};

/// Its length, negative for a block stored as it is, then its bytes, into room of 2 + `mostCodedBytes` of its size.
/// Answers how many bytes it wrote.
std::size_t writeBlock(std::uint8_t* out, ByteSpan block) {
    if (block.size() > kLongestUncodedBlock) {
        const std::size_t coded = BlockCoder(block, out + 2).code();
        if (coded <= block.size()) {
            putLittle16(out, coded);
            return 2 + coded;
        }
    }
    putLittle16(out, static_cast<std::uint16_t>(-std::ssize(block)));
    std::ranges::copy(block, out + 2);
    return 2 + block.size();
}

/// The output of one block. Whatever would leave it throws.
class BlockOutput {
public:
    explicit BlockOutput(std::span<std::uint8_t> room) : room_(room) {}

    bool isFull() const { return size_ == room_.size(); }
    std::size_t size() const { return size_; }

    void append(ByteSpan bytes) { std::ranges::copy(bytes, claim(bytes.size())); }
    void repeat(std::uint8_t value, std::size_t count) { std::fill_n(claim(count), count, value); }
    void copy(std::size_t distance, std::size_t count) {
        if (distance > size_) throw Failure(os::BadParameter);
        std::uint8_t* target = claim(count);
        const std::uint8_t* source = target - distance;
        for (std::size_t i = 0; i < count; ++i) target[i] = source[i];
    }

private:
    std::uint8_t* claim(std::size_t count) {
        if (count > room_.size() - size_) throw Failure(os::BadParameter);
        return room_.data() + std::exchange(size_, size_ + count);
    }

    std::span<std::uint8_t> room_;
    std::size_t size_ = 0;
};

void decodeCommand(ByteReader& in, BlockOutput& out) {
    const std::uint8_t first = in.u8();
    const std::size_t command = first >> 4;
    const std::size_t lowBits = first & 0x0F;
    if (command == ShortRun) return out.repeat(in.u8(), lowBits + kShortestItem);

    const std::size_t twelveBits = lowBits + 16 * std::size_t{in.u8()};
    if (command == LongRun) return out.repeat(in.u8(), twelveBits + kShortestLongRun);
    out.copy(twelveBits + kNearestCopy, command == LongCopy ? in.u8() + kShortestLongCopy : command);
}

void decodeBlock(ByteReader in, BlockOutput& out) {
    while (!in.atEnd() && !out.isFull()) {
        const std::uint16_t control = in.u16();
        for (int item = 0; item < kItemsPerGroup && !in.atEnd() && !out.isFull(); ++item) {
            if (control & 0x8000 >> item)
                decodeCommand(in, out);
            else
                out.repeat(in.u8(), 1);
        }
    }
}

} // namespace

Bytes rdcPack(ByteSpan data) {
    // Coded in room that the next call reuses, then copied out at its size: one allocation a call. The room is only
    // made, and cleared, when it grows.
    thread_local Bytes room;
    const std::size_t blocks = (data.size() + kRdcBlockSize - 1) / kRdcBlockSize;
    const std::size_t most = kHeaderSize + 2 * blocks + mostCodedBytes(data.size()) + 2 * blocks + 2;
    if (room.size() < most) room.resize(most);
    ByteWriter header(ByteOrder::Little);
    header.text(kSignature).u32(static_cast<std::uint32_t>(data.size()));
    std::ranges::copy(header.data(), room.begin());
    std::size_t used = header.data().size();
    for (std::size_t start = 0; start < data.size(); start += kRdcBlockSize)
        used += writeBlock(room.data() + used, data.subspan(start, std::min(kRdcBlockSize, data.size() - start)));
    // The end: a block of no length.
    putLittle16(room.data() + used, 0);
    used += 2;
    Bytes packed(room.begin(), room.begin() + static_cast<std::ptrdiff_t>(used));
    if (room.size() > kLargestKeptRoom) Bytes{}.swap(room);
    return packed;
}

bool isRdcContainer(ByteSpan bytes) {
    return asText(bytes).starts_with(kSignature);
}

std::size_t rdcUnpackedSize(ByteSpan container) {
    if (!isRdcContainer(container) || container.size() < kHeaderSize) return 0;
    return ByteReader(container.subspan(kSignature.size()), ByteOrder::Little).u32();
}

bool rdcUnpack(ByteSpan container, std::span<std::uint8_t> destination) {
    if (!isRdcContainer(container)) return false;
    try {
        ByteReader in(container, ByteOrder::Little);
        in.skip(kHeaderSize);
        while (!destination.empty()) {
            const int length = in.i16();
            if (length == 0) return false;
            BlockOutput out(destination);
            if (length < 0)
                out.append(in.bytes(static_cast<std::size_t>(-length)));
            else
                decodeBlock(in.slice(static_cast<std::size_t>(length)), out);
            destination = destination.subspan(out.size());
        }
        return true;
    } catch (const Failure&) {
        return false;
    }
}

} // namespace quillet
