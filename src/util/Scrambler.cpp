#include "util/Scrambler.h"

namespace quillet {
namespace {

ScramblerSettings current;

/// The amounts by which successive bytes are shifted under one key.
class Offsets {
public:
    explicit Offsets(std::int32_t key) {
        for (int step = static_cast<std::uint16_t>(key); step > 0; --step) scrambleRandom();
    }
    int next() { return static_cast<int>(scrambleRandom() * current.offsetScale); }

private:
    double scrambleRandom() {
        state_ = state_ * current.multiplier % current.modulus;
        return static_cast<double>(state_) / current.modulus;
    }

    std::int32_t state_ = current.startValue;
};

void shiftBytes(std::span<std::uint8_t> bytes, std::int32_t key, int direction) {
    Offsets offsets(key);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(byte + direction * offsets.next());
}

} // namespace

bool setScramblerSettings(const ScramblerSettings& settings) {
    const bool usable = settings.multiplier > 0 && settings.startValue > 0 && settings.startValue < settings.modulus &&
                        std::int64_t{settings.multiplier} * settings.modulus <= INT32_MAX && settings.offsetScale > 0 &&
                        settings.offsetScale <= 256;
    if (usable) current = settings;
    return usable;
}

ScramblerSettings scramblerSettings() {
    return current;
}

void scrambleBytes(std::span<std::uint8_t> bytes, std::int32_t key) {
    shiftBytes(bytes, key, 1);
}

void unscrambleBytes(std::span<std::uint8_t> bytes, std::int32_t key) {
    shiftBytes(bytes, key, -1);
}

std::string bytesToLetters(ByteSpan bytes) {
    std::string letters;
    for (const std::uint8_t byte : bytes) {
        letters += static_cast<char>('A' + (byte & 0x0F));
        letters += static_cast<char>('A' + (byte >> 4));
    }
    return letters;
}

} // namespace quillet
