#pragma once

#include <string_view>

namespace quillet {

struct EmbedSelection;
struct RtDocument;
struct RtSubref;

/// What showing a value's new numbers came to.
enum class NewNumbers {
    NotShown,  ///< The value has another shape, and nothing changed.
    Unchanged, ///< It shows those numbers already.
    Changed,   ///< They are in place, and the field is marked for measuring anew.
};

/// Shows `markup` in the value that a field shows by changing only the numbers in it, when that value already has the
/// shape the markup describes: the same text and fractions, with digits that may differ. This is what a field's
/// value becomes each time its question is regenerated, and the fractions keep their layout instead of being built
/// again. Only plain text and fractions are matched; for any other markup, or a value that differs in anything but its
/// numbers, nothing changes.
///
/// `place`, the user's place that is given back afterwards, moves with the digits when it lies in a text that takes
/// new ones, as the insertion point moves with typing: before and among the digits that stay it stays, and past them it
/// follows, so that a caret after a number is after it still.
NewNumbers showNewNumbers(RtDocument& doc, RtSubref& field, std::u16string_view markup, EmbedSelection& place);

} // namespace quillet
