#pragma once

#include <algorithm>
#include <cstdint>

/// How far a packed file may unpack: no further than it declares, at most `kUnpackRatio` times its own size (or
/// `kUnpackFloor`, for a small file), and never past the largest database file. Beyond that it is taken for a bomb
/// that would fill the disk, and refused with `kUnpackedTooLarge` before the disk fills.
namespace quillet {

inline constexpr std::int32_t kUnpackedTooLarge = -105;

inline constexpr std::uint64_t kUnpackRatio = 200;
inline constexpr std::uint64_t kUnpackFloor = std::uint64_t{64} << 20;
inline constexpr std::uint64_t kLargestUnpacked = std::uint64_t{2} << 30;

constexpr std::uint64_t unpackLimit(std::uint64_t packedSize) {
    return std::min(kLargestUnpacked, std::max(kUnpackFloor, packedSize * kUnpackRatio));
}

} // namespace quillet
