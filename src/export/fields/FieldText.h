#pragma once

#include "util/MString.h"

#include <cstdint>

/// How the text of a field is written: the bits that the bracket argument of its path names ("TYPE_HTML+TYPE_XML"),
/// and the text in the form they ask for.
namespace quillet {

class MFormattedText;

/// How a text field is converted: the bits that its bracket argument names.
namespace field_flag {
inline constexpr std::uint32_t kText = 0x1;
inline constexpr std::uint32_t kRtf = 0x2;
inline constexpr std::uint32_t kHtml = 0x4;
inline constexpr std::uint32_t kPicture = 0x8;
inline constexpr std::uint32_t kMathML = 0x10;
inline constexpr std::uint32_t kPdf = 0x20;
inline constexpr std::uint32_t kXml = 0x200;
inline constexpr std::uint32_t kLowerCase = 0x20000;
inline constexpr std::uint32_t kLetterLower = 0x120000;
inline constexpr std::uint32_t kLetterUpper = 0x140000;
inline constexpr std::uint32_t kDecimal = 0x200000;
inline constexpr std::uint32_t kModeBits = 0xFFFF;
} // namespace field_flag

/// The text form of the export that is running, plain text when none is: what a field gets whose argument names none.
[[nodiscard]] std::uint32_t exportTextFlags();

/// The flags of a bracket argument; the export's text form when it names none. `number` receives the number right
/// after a "[" inside the argument, -1 when there is none.
[[nodiscard]] std::uint32_t parseFieldModifiers(const MString& argument, int* number = nullptr);

/// The text in the form the flags ask for: plain, RTF or an HTML fragment, lower-cased with `kLowerCase`, and
/// escaped for XML exactly once with `kXml`. Plain text is escaped for XML as well whenever the flags ask for XML.
[[nodiscard]] MString convertFieldText(MFormattedText* text, std::uint32_t flags);
[[nodiscard]] MString convertPlainField(const MString& text, std::uint32_t flags);

} // namespace quillet
