#pragma once

#include "platform/os/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

/// Packing of the large blocks that persistent objects keep. The formats are described in docs/packing.md.
namespace quillet {

/// Stored beside the packed bytes by whoever keeps them.
enum class PackMode : std::int32_t { Raw = 0, Rdc1 = 1, Zlib = 2 };

struct PackedData {
    Bytes bytes;
    PackMode mode = PackMode::Raw; ///< The mode really used.
};

/// No block of `size` bytes packs to more than this.
[[nodiscard]] std::size_t packedSizeBound(std::size_t size, PackMode mode);

/// Blocks under 25 bytes stay raw; an unknown mode packs as RDC1.
[[nodiscard]] PackedData packData(ByteSpan data, PackMode mode);

/// The size that the block claims to unpack to. It comes from the file: do not allocate on its word alone.
[[nodiscard]] std::size_t unpackedSize(ByteSpan packed, PackMode mode);

/// True when the block unpacks to exactly the size of `destination`.
[[nodiscard]] bool unpackData(ByteSpan packed, std::span<std::uint8_t> destination, PackMode mode);

/// The unpacked block; nothing when it is damaged, claims more than it can hold or has an unknown mode.
[[nodiscard]] std::optional<Bytes> unpackData(ByteSpan packed, PackMode mode);

} // namespace quillet
