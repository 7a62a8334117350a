/*
 * Packs single blocks in memory and unpacks them again, choosing the coder by `PackMode`.
 * `packData` may use another mode than the one asked for, so the mode it returns has to be handed
 * back for unpacking. The unpacking that returns a vector takes the size from the block, checks
 * that claim and then fills a destination of just that size.
 */
#include "util/packing/Packing.h"

#include "util/packing/Rdc.h"

#include <zlib.h>

#include <algorithm>

namespace quillet {
namespace {

constexpr std::size_t kSmallestPackedBlock = 25;
// Marks a block header, not a gzip file: what follows the 12 header bytes is a zlib stream from
// `compress`.
constexpr std::string_view kZlibSignature = "GZIP";
constexpr std::size_t kZlibHeaderSize = 12;
/// Neither coder gets more out of a packed byte: RDC1's best is 4114 bytes from 3, deflate's 1032 from 1.
constexpr std::size_t kGreatestExpansion = 1372;

std::optional<Bytes> zlibPack(ByteSpan data) {
    uLongf size = compressBound(data.size());
    Bytes stream(size);
    if (compress(stream.data(), &size, data.data(), data.size()) != Z_OK) return std::nullopt;
    stream.resize(size);
    ByteWriter out(ByteOrder::Little);
    out.text(kZlibSignature).u32(static_cast<std::uint32_t>(data.size()));
    // The last field counts the header too: 1000 bytes that deflate to 300 are stored with the
    // sizes 1000 and 312.
    return out.u32(static_cast<std::uint32_t>(kZlibHeaderSize + size)).bytes(stream).take();
}

bool zlibUnpack(ByteSpan packed, std::span<std::uint8_t> destination) {
    if (packed.size() < kZlibHeaderSize) return false;
    const ByteSpan stream = packed.subspan(kZlibHeaderSize);
    uLongf size = destination.size();
    // A stream longer than the destination fails in `uncompress`; the size comparison refuses one
    // that is shorter.
    return uncompress(destination.data(), &size, stream.data(), stream.size()) == Z_OK && size == destination.size();
}

} // namespace

std::size_t packedSizeBound(std::size_t size, PackMode mode) {
    switch (mode) {
    case PackMode::Raw: return size;
    case PackMode::Rdc1: return size + 2 * (size / kRdcBlockSize) + 60;
    case PackMode::Zlib: return size + size / 10 + 24;
    }
    // For a value outside the enum, which `packData` codes as RDC1: 25 bytes get 50, and RDC1
    // needs at most 8 + 2 + 25 + 2 = 37.
    return 2 * size;
}

PackedData packData(ByteSpan data, PackMode mode) {
    if (mode != PackMode::Raw && data.size() >= kSmallestPackedBlock) {
        if (mode != PackMode::Zlib) return {rdcPack(data), PackMode::Rdc1};
        if (auto packed = zlibPack(data)) return {std::move(*packed), PackMode::Zlib};
    }
    return {Bytes(data.begin(), data.end()), PackMode::Raw};
}

std::size_t unpackedSize(ByteSpan packed, PackMode mode) {
    if (mode == PackMode::Rdc1) return rdcUnpackedSize(packed);
    if (mode != PackMode::Zlib) return packed.size();
    if (packed.size() < kZlibHeaderSize) return 0;
    return ByteReader(packed.subspan(kZlibSignature.size()), ByteOrder::Little).u32();
}

bool unpackData(ByteSpan packed, std::span<std::uint8_t> destination, PackMode mode) {
    switch (mode) {
    case PackMode::Raw:
        if (packed.size() != destination.size()) return false;
        std::ranges::copy(packed, destination.begin());
        return true;
    case PackMode::Rdc1: return rdcUnpack(packed, destination);
    case PackMode::Zlib: return zlibUnpack(packed, destination);
    }
    return false;
}

std::optional<Bytes> unpackData(ByteSpan packed, PackMode mode) {
    const std::size_t size = unpackedSize(packed, mode);
    // Before the allocation, so a small block cannot demand a huge buffer: 100 packed bytes may
    // claim up to 137200.
    if (size > packed.size() * kGreatestExpansion) return std::nullopt;
    Bytes plain(size);
    if (!unpackData(packed, plain, mode)) return std::nullopt;
    return plain;
}

} // namespace quillet
