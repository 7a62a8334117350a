#include "calc/expression/WholeFactors.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quillet {
namespace {

// The shapes that trial division alone finds only after millions of steps: two primes near 2^32, a square of one
// times a third prime, three primes near the cube root of 2^64, and composites that pass the prime test for the first
// few bases.
TEST(WholeFactorsTest, TheLargestRootFactorOfAnyWordIsFound) {
    const struct {
        std::uint64_t n;
        std::uint64_t index;
        std::uint64_t root;
    } cases[] = {
        {72, 2, 6},
        {54, 3, 3},
        {0, 2, 1},
        {1, 2, 1},
        {97, 1, 97},
        {1ULL << 63, 2, 1ULL << 31},
        {1ULL << 63, 3, 1ULL << 21},
        {UINT64_MAX, 2, 1},
        {18446744073709551557ULL, 2, 1},
        {4294967291ULL * 4294967291ULL, 2, 4294967291ULL},
        {4294967291ULL * 4294967279ULL, 2, 1},
        {1000003ULL * 1000003 * 18446629, 2, 1000003},
        {2097143ULL * 2097143 * 2097143, 3, 2097143},
        {2097143ULL * 2097143 * 2097143, 2, 2097143},
        {2642239ULL * 2642231 * 2642257, 2, 1},
        {3215031751ULL * 151, 2, 151},
        {3215031751ULL * 151, 3, 1},
    };
    for (const auto& [n, index, root] : cases) EXPECT_EQ(largestRootFactor(n, index), root) << n << " " << index;
}

} // namespace
} // namespace quillet
