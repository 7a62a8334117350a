#pragma once

#include "model/text/MFormattedText.h"

namespace quillet {

class MDocument;

/// What is to take the place of `current`, a text of `owner`, when `given` is set there: null for null, after deleting
/// the current text; `given` itself when it is stored; else a stored text, the current one if there is one, filled
/// with a copy of it.
MRefPtr<MFormattedText> successorText(CDbPersist& owner, MRefPtr<MFormattedText> current,
                                      MRefPtr<MFormattedText> given);

/// A new, empty text in the store of `owner`.
MRefPtr<MFormattedText> newTextBeside(CDbPersist& owner);

/// An empty text for `owner` to show where a damaged file names a text that it does not hold: a new one in the
/// owner's store when that can change, so that what the teacher writes there is kept (the caller links it), else one
/// that belongs to no store.
MRefPtr<MFormattedText> textInPlaceOfMissing(CDbPersist& owner);

/// A copy of `text` in `target`, with the resources it uses; made in `reused` when that is given.
MRefPtr<MFormattedText> copyTextInto(MDocument& target, MFormattedText& text, MDocument* source,
                                     MRefPtr<MFormattedText> reused = nullptr);

/// Null for a text that is missing or empty.
MRefPtr<MFormattedText> unlessEmpty(MRefPtr<MFormattedText> text);

} // namespace quillet
