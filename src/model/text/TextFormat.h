#pragma once

#include <cstdint>

namespace quillet {

/// The forms into which rich text is translated. The first four can be imported as well.
enum class TextFormat : std::int16_t {
    Text = 1,       ///< Equations as linear mathematics.
    Rtf = 2,        ///< Equations and graphics as pictures inside it.
    Native = 3,     ///< The engine's own stream.
    Html = 4,       ///< A page whose pictures go to the export's images folder.
    Gif = 5,        ///< The text is drawn into a file there, and the output is that file's reference.
    MathML = 6,     ///< The body of an XHTML page, with equations as MathML.
    Evaluation = 7, ///< What the answer evaluator reads.
    Markup = 8,     ///< The markup of formulas and variable definitions.
    Jpeg = 9,       ///< Like `Gif`.
};

/// Whether the output is big-endian UTF-16 after the bytes FF FE.
[[nodiscard]] constexpr bool isUnicodeFormat(TextFormat format) {
    return format == TextFormat::Text || format == TextFormat::MathML || format == TextFormat::Evaluation ||
           format == TextFormat::Markup;
}

} // namespace quillet
