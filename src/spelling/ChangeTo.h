#pragma once

#include "util/MString.h"

#include <vector>

namespace quillet::spelling {

/// The suggestions for a rejected word in the order a teacher should meet them: those that keep every letter of the
/// word, only in another order (a British "metre", an American "meter"), before the rest, which keep the engine's
/// order. Letter case does not count.
[[nodiscard]] std::vector<MString> closestFirst(const MString& word, std::vector<MString> suggestions);

/// What "Change to" proposes for a rejected word: the first suggestion, or the word itself when there is none or when
/// the word reads as a name inside a sentence, a capital and small letters as typed or behind an elided particle
/// ("d'Arc"), which another word must not silently replace.
[[nodiscard]] MString proposedChange(const MString& word, const std::vector<MString>& suggestions, bool startsSentence);

/// Whether the word at `offset` of `text` is the first of its sentence: nothing but blanks, quotation marks and
/// opening brackets stands between it and the start of the text or a full stop, question or exclamation mark.
[[nodiscard]] bool startsSentence(const MString& text, int offset);

} // namespace quillet::spelling
