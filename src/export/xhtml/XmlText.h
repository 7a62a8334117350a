#pragma once

#include "util/MString.h"

#include <cstdint>

/// Texts made fit for XML documents, XML names and the identifiers of the packages that learning systems import.
namespace quillet {

/// Escapes "&", "<", ">" and the double quote, and writes every code point above 127 as one decimal character
/// reference, so that the text survives in any encoding the target declares. A surrogate pair is one reference; a
/// surrogate without its partner becomes U+FFFD.
[[nodiscard]] MString xmlEscape(const MString& text);

/// Makes the text an XML name: what is not a name character becomes "_", a first character that is no letter too,
/// and letters above 127 become character references, as an attribute value carries them.
[[nodiscard]] MString makeXmlName(const MString& text);

/// The character classes of XML 1.0, for code points of the basic plane.
[[nodiscard]] bool isXmlBaseChar(char32_t unit);
[[nodiscard]] bool isXmlIdeographic(char32_t unit);
[[nodiscard]] bool isXmlCombiningChar(char32_t unit);
[[nodiscard]] bool isXmlDigit(char32_t unit);
[[nodiscard]] bool isXmlExtender(char32_t unit);
[[nodiscard]] bool isXmlLetter(char32_t unit);
/// A letter, digit, ".", "-", "_", combining character or extender; ":" is not one here.
[[nodiscard]] bool isXmlNameChar(char32_t unit);

/// A new random UUID as upper-case hexadecimal text, in its 36-character form or, `withoutDashes`, its 32 digits.
[[nodiscard]] MString newUuidText(bool withoutDashes);

/// From `position`, finds `="` ignoring case and gives the text up to the next double quote; empty when either is
/// missing.
[[nodiscard]] MString quotedValueAfter(const MString& text, int position);

} // namespace quillet
