#include "util/Random.h"

#include <algorithm>
#include <random>

namespace quillet {
namespace {

std::mt19937_64& generator() {
    static std::mt19937_64 engine;
    return engine;
}

} // namespace

void seedRandom(std::uint64_t seed) {
    generator().seed(seed);
}

void seedRandom() {
    std::random_device device;
    seedRandom(std::uint64_t{device()} << 32 | device());
}

// The standard fixes the engine's output but not what its distributions make of it, hence the arithmetic here.
double randomUnit() {
    return static_cast<double>(generator()() >> 11) * 0x1p-53;
}

std::int32_t randomInt(std::int32_t n) {
    return 1 + static_cast<std::int32_t>(generator()() % static_cast<std::uint64_t>(std::max(n, 1)));
}

} // namespace quillet
