#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quillet::spelling {

/// The sounds that the scanner hears in letter groups.
enum Sound : std::uint8_t {
    kSoundB = 1,
    kSoundCh = 2,
    kSoundD = 3,
    kSoundF = 4,
    kSoundHardG = 5,
    kSoundH = 6,
    kSoundJ = 7,
    kSoundK = 8,
    kSoundL = 10,
    kSoundM = 11,
    kSoundN = 12,
    kSoundP = 13,
    kSoundR = 14,
    kSoundS = 15,
    kSoundSh = 16,
    kSoundT = 17,
    kSoundTs = 18,
    kSoundV = 19,
    kSoundW = 20,
    kSoundZ = 21,
    kSoundVowel = 22,
    kSoundFinalE = 23,
    kSoundFinalA = 24,
    kSoundEnd = 25,
};

/// The first-sound code of a word that begins with a vowel.
inline constexpr std::uint16_t kVowelStart = 26;

/// Reads a lower-case word letter group by letter group, each group read as one or more alternative sounds at
/// successive positions. Building over a rejected word records every (sound, position) it may have; comparing a
/// candidate asks whether each of its groups has one of its sounds at the same position and whether it ends where the
/// rejected word does.
class PhoneticScanner {
public:
    /// Records the word's sounds, and answers the code of its first sound (0 when it has none).
    std::uint16_t buildKey(std::string_view word);
    /// Whether `candidate` sounds like the word of the last key.
    [[nodiscard]] bool compare(std::string_view candidate);

    /// The spellings with which the words of a first sound may begin; empty for a code that has none.
    [[nodiscard]] static std::span<const std::string_view> startPrefixes(std::uint16_t firstSound);

private:
    enum class Mode { Build, Compare };
    [[nodiscard]] int scan(std::string_view word, Mode mode);

    std::array<std::uint8_t, 1024> key_{};
    std::uint16_t firstSound_ = 0;
};

} // namespace quillet::spelling
