#pragma once

#include "platform/os/Bytes.h"

#include <cstdint>
#include <span>
#include <string>

/// Keeps stored passwords from being read at a glance. It is reversible and keeps the length: not a cipher.
namespace quillet {

/// The numbers that every scrambled text depends on. Text scrambled with other settings cannot be read back.
struct ScramblerSettings {
    std::int32_t multiplier = 125;
    std::int32_t modulus = 2796203;
    std::int32_t startValue = 100001;
    std::int32_t offsetScale = 251;
};

/// False, and nothing changes, unless all are positive, multiplier x modulus is below 2^31, the start value is below
/// the modulus and the scale at most 256.
[[nodiscard]] bool setScramblerSettings(const ScramblerSettings& settings);
[[nodiscard]] ScramblerSettings scramblerSettings();

/// Only the low 16 bits of the key matter.
void scrambleBytes(std::span<std::uint8_t> bytes, std::int32_t key);
void unscrambleBytes(std::span<std::uint8_t> bytes, std::int32_t key);

/// Two letters from A to P for each byte, the low four bits first.
[[nodiscard]] std::string bytesToLetters(ByteSpan bytes);

} // namespace quillet
