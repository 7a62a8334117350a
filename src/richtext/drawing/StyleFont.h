#pragma once

#include "platform/gfx/Font.h"
#include "richtext/document/Types.h"

/// From a style to the font that shows it.
namespace quillet {

struct RtFontInfo;
struct RtStyleInfo;
struct RtSubref;

/// Bit k is set for each item k that is on.
[[nodiscard]] std::uint32_t rtStyleItemsToBits(const RtStyleInfo& style);
/// Switches item k on or off by bit k.
void rtBitsToStyleItems(std::uint32_t bits, RtStyleInfo& style);

/// The lines that the engine itself draws under, through and over text.
namespace RtDecoration {
inline constexpr std::uint32_t Double = 0x01;
inline constexpr std::uint32_t Dotted = 0x02;
inline constexpr std::uint32_t ByWord = 0x04;
inline constexpr std::uint32_t Underline = 0x08;
inline constexpr std::uint32_t Overline = 0x10;
inline constexpr std::uint32_t Strikeout = 0x20;
inline constexpr std::uint32_t Wavy = 0x40;
} // namespace RtDecoration

/// `RtDecoration` bits.
[[nodiscard]] std::uint32_t rtDecorationBits(const RtStyleInfo& style);

/// The entered sub-documents that make nested text smaller.
[[nodiscard]] std::int32_t rtEnclosingDepth(const RtDocument& doc);
/// The size in whole points, after the style's relative size and the nesting of the current text.
[[nodiscard]] std::int32_t rtNestedPointSize(const RtDocument& doc, const RtStyleInfo& style);

/// Answers in twelfths how large the text of a sub-document is shown: less than 12 for an exponent, say.
using RtSubrefSizeProc = std::int32_t (*)(const RtSubref&);
/// Null shows every text at its own size.
void rtSetSubrefSizeProc(RtSubrefSizeProc proc);
/// Whether the current text is shown smaller than its styles say, and how a copy of one of them is made so.
[[nodiscard]] bool rtIsTextShrunk(const RtDocument& doc);
void rtShrinkStyle(const RtDocument& doc, RtStyleInfo& shown);

/// The unscaled font of a style, with the engine's fallbacks and without underline.
[[nodiscard]] gfx::Font rtStyleFont(const RtDocument& doc, const RtStyleInfo& style, const RtFontInfo& font);

/// The default `initFont` hook: notes in the record which family shows it. That is the family of its name, else of
/// its alternate name, else Arial.
void rtResolveFont(RtDocument& doc, RtFontInfo& font);

/// The default `prepare` of a style: gives the port that is being drawn on the style's font, colour and spacing.
void rtSetDrawingStyle(RtDocument& doc, const RtStyleInfo& style, const RtFontInfo& font, RtStyleInfo* used, int mark);

/// The width of one character in a style of the document.
[[nodiscard]] std::int32_t rtMeasureStyledChar(RtDocument& doc, const RtStyleInfo& style, char16_t character);

} // namespace quillet
