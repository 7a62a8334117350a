#pragma once

#include <cstdint>

/// The program's one source of chance: scrambling, picking questions and generating variables.
namespace quillet {

/// Restarts the sequence. The same seed gives the same draws on every machine.
void seedRandom(std::uint64_t seed);
/// Restarts the sequence at a place that no other run is likely to have used; called at start-up.
void seedRandom();

/// Uniform in [0, 1).
[[nodiscard]] double randomUnit();
/// Uniform from 1 to `n`; 1 when `n` is smaller.
[[nodiscard]] std::int32_t randomInt(std::int32_t n);

} // namespace quillet
