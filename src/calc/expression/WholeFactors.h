#pragma once

#include <cstdint>

/// Factors of the whole numbers of a word, as simplified roots and the `factor` operation need them.
namespace quillet {

/// The largest whole number whose `index`-th power divides `n`, for an index of 1 or more: 6 for 72 and 2, 3 for
/// -54's magnitude 54 and 3, `n` itself for an index of 1. 0 has no largest such number and gives 1. Found from the
/// prime factors of `n` in well under a millisecond for any number of a word, the product of two primes near 2^32
/// among them.
std::uint64_t largestRootFactor(std::uint64_t n, std::uint64_t index);

} // namespace quillet
