#pragma once

#include "util/MString.h"

#include <cstdint>

/// Question parts as XHTML with MathML, the text form of the targets that regenerate a question themselves.
namespace quillet {

class MFormattedText;

/// Field conversion bits that only this form reads, beside the text modes of the field resolver.
namespace xhtml_flag {
/// Variables show their values.
inline constexpr std::uint32_t kVariablesAsValues = 0x1000;
/// Variables are written as `variable` elements that the target fills in, not as their values.
inline constexpr std::uint32_t kVariablesAsDefinitions = 0x2000;
/// Every picture is named "verify.jpg" and none is written: the text is converted only to be checked.
inline constexpr std::uint32_t kVerifyPlaceholders = 0x10000;
} // namespace xhtml_flag

/// The text drawn as XHTML with MathML, with no line breaks left. Floating graphics travel with the lines they lie
/// over, grouped in a copy: the text itself is never changed.
[[nodiscard]] MString convertXhtmlFieldText(MFormattedText& text, std::uint32_t flags);

/// Question markup as XHTML with MathML, each picture it names written to the export's images folder with its size in
/// pixels. With `leaveVariablesOpen` the `variable` start tags are left for the caller to close.
[[nodiscard]] MString convertToXhtml(const MString& markup, bool leaveVariablesOpen);

/// Converts every markup segment that the translators leave between "<qlml>" and "</qlml>", and drops the tags.
[[nodiscard]] MString convertEmbeddedMarkup(MString text);

/// An underline element that holds only blanks becomes two underscores a blank, as blanks to fill in.
[[nodiscard]] MString underlinedBlanksToUnderscores(MString text);

} // namespace quillet
