#pragma once

#include "platform/os/Bytes.h"
#include "util/MRefPtr.h"
#include "util/packing/Packing.h"

#include <cstdint>
#include <span>

namespace quillet {

/// A counted block of bytes that can pack and unpack itself.
class MemoryBlock final : public MRefCounted {
public:
    MemoryBlock() = default;
    /// `mode` says how the bytes are packed already.
    explicit MemoryBlock(Bytes bytes, PackMode mode = PackMode::Raw) : bytes_(std::move(bytes)), mode_(mode) {}
    explicit MemoryBlock(ByteSpan bytes, PackMode mode = PackMode::Raw)
        : bytes_(bytes.begin(), bytes.end()), mode_(mode) {}

    [[nodiscard]] ByteSpan bytes() const noexcept { return bytes_; }
    [[nodiscard]] std::span<std::uint8_t> bytes() noexcept { return bytes_; }
    [[nodiscard]] std::size_t size() const noexcept { return bytes_.size(); }
    [[nodiscard]] PackMode packMode() const noexcept { return mode_; }
    [[nodiscard]] bool equals(const MemoryBlock& other) const { return bytes_ == other.bytes_; }

    void setData(ByteSpan bytes, PackMode mode = PackMode::Raw);
    void setSize(std::size_t size) { bytes_.resize(size); }

    /// A block that is packed already stays as it is.
    void pack(PackMode mode);
    /// False, with bytes and mode unchanged, when the packed bytes are damaged.
    [[nodiscard]] bool unpack();

private:
    Bytes bytes_;
    PackMode mode_ = PackMode::Raw;
};

} // namespace quillet
