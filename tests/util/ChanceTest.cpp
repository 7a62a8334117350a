/*
 * Checks that random draws repeat with a seed and spread evenly, and that scrambled bytes can be
 * restored and written as letters.
 */
#include "platform/os/Bytes.h"
#include "util/Random.h"
#include "util/Scrambler.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>

namespace quillet {
namespace {

TEST(RandomTest, ASeedRepeatsItsDrawsAndTwoStartsDiffer) {
    seedRandom(7);
    const double first = randomUnit();
    seedRandom(7);
    EXPECT_EQ(randomUnit(), first);

    // Two starts without a seed follow at once, so they must differ even within the same moment.
    seedRandom();
    const double oneStart = randomUnit();
    seedRandom();
    EXPECT_NE(randomUnit(), oneStart);
}

TEST(RandomTest, EveryFaceOfADieComesUpAboutEqually) {
    seedRandom(1);
    std::array<int, 6> faces{};
    // The draw runs from 1 to 6; `at` throws if one falls outside.
    for (int i = 0; i < 6000; ++i) ++faces.at(static_cast<std::size_t>(randomInt(6) - 1));
    for (const int count : faces) EXPECT_NEAR(count, 1000, 120);
}

TEST(ScramblerTest, IsReversibleAndDependsOnTheKeysLowHalf) {
    Bytes plain(256);
    std::iota(plain.begin(), plain.end(), 0);
    for (const int key : {0, 1, 65, 65535}) {
        Bytes bytes = plain;
        scrambleBytes(bytes, key);
        EXPECT_NE(bytes, plain);
        // Adding 65536 leaves the low 16 bits alone, so 65537 undoes what 1 did.
        unscrambleBytes(bytes, key + 65536);
        EXPECT_EQ(bytes, plain);
    }
}

TEST(ScramblerTest, StoredPasswordsKeepTheirForm) {
    Bytes bytes = {'p', 'w'};
    scrambleBytes(bytes, 'K');
    EXPECT_EQ(bytesToLetters(bytes), "NIGB");
    // Letters count from A as 0, low half first: C is M, 3 is D.
    EXPECT_EQ(bytesToLetters(Bytes{0x3C}), "MD");
    EXPECT_FALSE(setScramblerSettings({.multiplier = 1000}));
}

} // namespace
} // namespace quillet
