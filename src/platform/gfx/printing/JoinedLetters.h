#pragma once

#include "platform/os/Bytes.h"

/// The text that a PDF keeps of joined Arabic letters.
///
/// A PDF reader reads each glyph as the text that its font's ToUnicode map gives it, and the writer makes that map from
/// the font's character map, which knows a joined letter only by its presentation form (U+FB50 to U+FDFF, U+FE70 to
/// U+FEFF). Copied or searched, such text would not match what the teacher typed.
namespace quillet::gfx {

/// The document with every ToUnicode map that gives a glyph a presentation form giving it the letters that the form
/// shows instead: a lam-alef ligature reads as lam and alef. Like the glyphs of right-to-left text, a ligature's
/// letters stand in the order they show, so that a reader, turning the line around, reads them as they were written.
/// The pages look as they did. A document that holds no such glyph comes back as it was; so does one that is not laid
/// out as the PDF writer lays out its files (one cross-reference table after all the objects, maps as uncompressed
/// streams of a given length), with a line in the maintenance log saying why, and a map of another form is passed
/// over with such a line.
[[nodiscard]] Bytes withLettersOfJoinedForms(Bytes pdf);

} // namespace quillet::gfx
