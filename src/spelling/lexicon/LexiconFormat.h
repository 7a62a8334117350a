#pragma once

#include <cstdint>

/// The lexicon file. Numbers are 32-bit, least significant byte first.
///
/// | offset | field |
/// |---|---|
/// | 0 | first magic number |
/// | 4, 8 | size and offset of the filter's bits |
/// | 12, 16 | offset and size of the block index |
/// | 20 | number of blocks |
/// | 24 | reserved |
/// | 28 | offset of block 0 |
/// | 32 | second magic number |
/// | 36 | reserved |
/// | 512 | the 256-byte decode table |
///
/// The block index is the first word of each block, each ended by a 0; empty strings are passed over. Each block is
/// 2048 bytes of 4-bit units, the high half of a byte first. A word is one unit telling how many leading characters it
/// shares with the word before it (at most 15; the first word of a block shares none), then its other characters, each
/// as r units of 1 followed by one unit v from 2 to 15, meaning decodeTable[14 r + v - 2], then a 0. A word that
/// shares nothing and is empty ends the block.
namespace quillet::spelling::lexicon {

inline constexpr std::uint32_t kMagic1 = 0x00679DF3;
inline constexpr std::uint32_t kMagic2 = 0x0110FB06;

enum HeaderField : std::uint32_t {
    kFieldMagic1 = 0,
    kFieldFilterSize = 4,
    kFieldFilterOffset = 8,
    kFieldIndexOffset = 12,
    kFieldIndexSize = 16,
    kFieldBlockCount = 20,
    kFieldReserved1 = 24,
    kFieldFirstBlock = 28,
    kFieldMagic2 = 32,
    kFieldReserved2 = 36,
};

inline constexpr std::uint32_t kDecodeTableOffset = 512;
inline constexpr std::uint32_t kDecodeTableSize = 256;
inline constexpr std::uint32_t kHeaderSize = kDecodeTableOffset + kDecodeTableSize;
inline constexpr std::uint32_t kBlockSize = 2048;
inline constexpr std::uint32_t kNibblesPerBlock = kBlockSize * 2;

/// The characters of one row of the decode table.
inline constexpr std::uint32_t kCodesPerRow = 14;
inline constexpr std::uint8_t kEndCode = 0;
inline constexpr std::uint8_t kEscapeCode = 1;
inline constexpr std::uint8_t kFirstCharCode = 2;
/// The most leading characters that one unit can say a word shares.
inline constexpr std::uint32_t kLongestSharedPrefix = 15;
inline constexpr std::uint32_t kLongestWord = 40;

/// The filter's hashes, and the bits it has for each word.
inline constexpr std::uint32_t kFilterHashes = 17;
inline constexpr std::uint32_t kFilterBitsPerWord = 25;

/// The entry that tells a lexicon of English, which has phonetic suggestions.
inline constexpr const char* kEnglishMarker = "ENGLISH";

} // namespace quillet::spelling::lexicon
