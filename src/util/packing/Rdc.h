#pragma once

#include "platform/os/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <span>

/// RDC1: run-length and copy coding of blocks of 16384 bytes, and the container that holds such blocks.
namespace quillet {

inline constexpr std::size_t kRdcBlockSize = 16384;

[[nodiscard]] Bytes rdcPack(ByteSpan data);

[[nodiscard]] bool isRdcContainer(ByteSpan bytes);

/// The length that a container claims for its data; 0 when the bytes do not start like a container.
[[nodiscard]] std::size_t rdcUnpackedSize(ByteSpan container);

/// True when the container fills `destination` exactly. Nothing is ever written outside it.
[[nodiscard]] bool rdcUnpack(ByteSpan container, std::span<std::uint8_t> destination);

} // namespace quillet
