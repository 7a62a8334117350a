/*
 * Packs and unpacks the input in both modes and passes it through the stored string coding,
 * aborting when a size bound is exceeded or a round trip changes the data.
 */
#include "util/StoredString.h"
#include "util/packing/Packing.h"

#include <cstdlib>

using namespace quillet;

/// Any bytes unpack without harm, and any bytes survive packing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteSpan input(data, size);
    for (const PackMode mode : {PackMode::Rdc1, PackMode::Zlib}) {
        (void)unpackData(input, mode);
        // A claimed size of 1000 gives 1000 % 64 = 40 bytes, so the buffer stays below 64 bytes
        // whatever the input claims.
        Bytes tooSmall(unpackedSize(input, mode) % 64);
        (void)unpackData(input, tooSmall, mode);

        const PackedData packed = packData(input, mode);
        if (packed.bytes.size() > packedSizeBound(size, mode)) std::abort();
        if (unpackData(packed.bytes, packed.mode) != Bytes(input.begin(), input.end())) std::abort();
    }
    const MString text = decodeStoredString(input);
    if (decodeStoredString(encodeStoredString(text)) != text) std::abort();
    return 0;
}
