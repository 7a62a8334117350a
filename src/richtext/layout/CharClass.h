#pragma once

#include <cstdint>

namespace quillet {

/// What a style's character-information procedure can tell about a character. Callers pass the bits they care about
/// and get only those back. The measuring procedure writes the low 16 bits into a block's class array.
namespace RtCharClass {
inline constexpr std::uint32_t Blank = 0x1;       ///< a space or a control character
inline constexpr std::uint32_t WordBreak = 0x2;   ///< a line may break here
inline constexpr std::uint32_t Punctuation = 0x4; ///< ends a word
inline constexpr std::uint32_t OptionalHyphen = 0x8;
inline constexpr std::uint32_t BreakAfter = 0x10; ///< stays on the line that breaks at it
inline constexpr std::uint32_t WordChar = 0x20;
inline constexpr std::uint32_t Control = 0x40;
inline constexpr std::uint32_t ForwardDelete = 0x80;
inline constexpr std::uint32_t ParagraphBreak = 0x100;
inline constexpr std::uint32_t LineBreak = 0x200;
inline constexpr std::uint32_t Tab = 0x400;
inline constexpr std::uint32_t FirstUnit = 0x800; ///< a high surrogate, or the first unit of a group
inline constexpr std::uint32_t LastUnit = 0x1000; ///< a low surrogate, or the last unit of a group
inline constexpr std::uint32_t MiddleUnit = 0x2000;
inline constexpr std::uint32_t AreaBreak = 0x4000;
inline constexpr std::uint32_t PageBreak = 0x8000;
inline constexpr std::uint32_t NotAtLineEnd = 0x10000;
inline constexpr std::uint32_t NotAtLineStart = 0x20000;
inline constexpr std::uint32_t Digit = 0x40000;
inline constexpr std::uint32_t DecimalPoint = 0x80000;
inline constexpr std::uint32_t UpperCase = 0x100000;
inline constexpr std::uint32_t Ordinary = 0x200000; ///< none of the special classes
inline constexpr std::uint32_t Symbol = 0x400000;
inline constexpr std::uint32_t DoubleByteScript = 0x1000000;
inline constexpr std::uint32_t ObjectPart = 0x2000000; ///< a unit of an embedded object
inline constexpr std::uint32_t StraightQuote = 0x04000000;
inline constexpr std::uint32_t SingleQuote = 0x08000000; ///< added to one of the other three quote bits
inline constexpr std::uint32_t LeftQuote = 0x10000000;
inline constexpr std::uint32_t RightQuote = 0x20000000;

inline constexpr std::uint32_t Continuation = LastUnit | MiddleUnit;
inline constexpr std::uint32_t AnyUnit = FirstUnit | Continuation;
inline constexpr std::uint32_t AnyBreak = ParagraphBreak | LineBreak | AreaBreak | PageBreak;
inline constexpr std::uint32_t AsianRules = NotAtLineEnd | NotAtLineStart;
inline constexpr std::uint32_t AnyQuote = StraightQuote | SingleQuote | LeftQuote | RightQuote;
/// In a class array, both bits together mark the anchor of a sub-document.
inline constexpr std::uint32_t Object = Control | ForwardDelete;
} // namespace RtCharClass

} // namespace quillet
