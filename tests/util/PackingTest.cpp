/*
 * Packs generated and hand-written bytes, unpacks them again and compares. mixedData supplies
 * input that is repeatable for a given size, so a result can be checked against a second call.
 * Later cases damage packed bytes or offer a destination of the wrong size and expect failure, and
 * the last one checks that a MemoryBlock survives such a failure.
 */
#include "util/packing/Packing.h"
#include "util/MemoryBlock.h"
#include "util/Random.h"

#include <gtest/gtest.h>

#include <numeric>

namespace quillet {
namespace {

/// Noise, runs and repeats of every length.
Bytes mixedData(std::size_t size) {
    // Seeding with the size makes equal sizes give equal bytes, which the Rdc1 test needs when it
    // asks for 32768 bytes twice.
    seedRandom(size);
    Bytes data;
    while (data.size() < size) {
        const int kind = randomInt(3);
        // A distance of 1 repeats the previous byte and so makes a run; a larger one copies
        // earlier data. Where it reaches before the start, noise is written instead.
        const auto back = static_cast<std::size_t>(kind == 1 ? 1 : randomInt(5000));
        for (int left = randomInt(randomInt(400)); left > 0; --left)
            data.push_back(kind == 3 || back > data.size() ? randomInt(256) - 1 : data[data.size() - back]);
    }
    data.resize(size);
    return data;
}

TEST(PackingTest, EveryModeRoundTripsWithinItsBound) {
    for (const PackMode mode : {PackMode::Raw, PackMode::Rdc1, PackMode::Zlib}) {
        for (const std::size_t size : {0, 24, 25, 16384, 16385, 32768, 100000}) {
            const Bytes data = mixedData(size);
            const PackedData packed = packData(data, mode);
            // Data under 25 bytes is stored raw whatever was asked for, so unpacking has to use
            // packed.mode, not mode.
            EXPECT_EQ(packed.mode, size < 25 ? PackMode::Raw : mode);
            EXPECT_LE(packed.bytes.size(), packedSizeBound(size, mode));
            EXPECT_EQ(unpackData(packed.bytes, packed.mode), data);
        }
    }
}

TEST(PackingTest, Rdc1WritesTheStoredFormatByteForByte) {
    // Packing codes into room that it keeps: noise packed first must leave none of its bytes.
    ASSERT_EQ(unpackData(packData(mixedData(32768), PackMode::Rdc1).bytes, PackMode::Rdc1), mixedData(32768));
    EXPECT_EQ(packData(Bytes(16384), PackMode::Rdc1).bytes,
              (Bytes{'R',  'D', 'C',  '1',  0, 0x40, 0,    0, 14,   0,    0x00, 0xF0, 0x1F,
                     0xFF, 0,   0x1F, 0xFF, 0, 0x1F, 0xFF, 0, 0x17, 0xFB, 0,    0,    0}));

    // Sixteen literals, then a long copy, a short run and a short copy.
    const std::string letters = "abcdefghijklmnop";
    const Bytes packed = packData(asBytes(letters + letters + "zzzbcde"), PackMode::Rdc1).bytes;
    EXPECT_EQ(Bytes(packed.begin() + 28, packed.end()), (Bytes{0x00, 0xE0, 0x2D, 0, 0, 0x00, 'z', 0x4F, 1, 0, 0}));

    Bytes distinct(25);
    std::iota(distinct.begin(), distinct.end(), 1);
    const Bytes stored = packData(distinct, PackMode::Rdc1).bytes;
    // Distinct bytes offer no repeats: the 25 bytes come out 12 longer, and their length at offset
    // 8 is negative.
    EXPECT_EQ(stored.size(), 37u);
    EXPECT_EQ(ByteReader(ByteSpan(stored).subspan(8), ByteOrder::Little).i16(), -25);
}

TEST(PackingTest, DamagedBlocksAndWrongSizesFail) {
    const Bytes data = mixedData(3000);
    for (const PackMode mode : {PackMode::Rdc1, PackMode::Zlib}) {
        Bytes packed = packData(data, mode).bytes;
        Bytes tooLarge(data.size() + 1);
        EXPECT_FALSE(unpackData(packed, tooLarge, mode));
        EXPECT_FALSE(unpackData(ByteSpan(packed).first(packed.size() / 2), mode));
        EXPECT_FALSE(unpackData(packed, PackMode{3}));
        packed[7] = 0x7F; // Claims two gigabytes.
        EXPECT_FALSE(unpackData(packed, mode));
    }
    Bytes tooSmall(100);
    EXPECT_FALSE(unpackData(packData(data, PackMode::Zlib).bytes, tooSmall, PackMode::Zlib));
    const Bytes copyFromBeforeTheStart = {'R', 'D', 'C', '1', 3, 0, 0, 0, 4, 0, 0x00, 0x80, 0x30, 0, 0, 0};
    EXPECT_FALSE(unpackData(copyFromBeforeTheStart, PackMode::Rdc1));
}

TEST(MemoryBlockTest, AFailedUnpackChangesNothing) {
    const Bytes data = mixedData(5000);
    MemoryBlock block(data);
    block.pack(PackMode::Zlib);
    block.bytes()[20] ^= 0xFF;
    EXPECT_FALSE(block.unpack());
    EXPECT_EQ(block.packMode(), PackMode::Zlib);
    // Flipping the same bits twice restores the byte, so the success below shows that the failed
    // attempt left the packed bytes as they were.
    block.bytes()[20] ^= 0xFF;
    EXPECT_TRUE(block.unpack());
    EXPECT_TRUE(block.equals(MemoryBlock(data)));
}

} // namespace
} // namespace quillet
