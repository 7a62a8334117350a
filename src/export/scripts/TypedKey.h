#pragma once

#include "util/MString.h"

/// The keys that students type, and the items that stand in for questions a target cannot hold, as the writers of
/// learning-system packages write and report them.
namespace quillet {

class CExportCommand;
class MFormattedText;

/// The key as a student types it: the plain text that the text export writes for it, where a power or a fraction
/// of a lone number or name loses the brackets that only keep it apart ("2^2 × 3 × 7", "4 g/cm^3", "1/6"), a minus
/// sign is the hyphen that a keyboard types ("-135"), and every other character stays the character it is. Not
/// escaped.
[[nodiscard]] MString typedKeyText(MFormattedText& key);

/// Why no typed answer can match the key that `written` is written as (a picture, or a character reference in it);
/// empty when one can. `source` is the key's own text, whose pictures are seen before any is written.
[[nodiscard]] MString whyKeyCannotBeTyped(const MString& written, MFormattedText* source);

/// Logs that the current question's key cannot be typed, and why.
void logUntypableKey(CExportCommand& command, const MString& why);

/// Logs that the current question is written as an item that says it cannot be used, and why.
void logPlaceholder(CExportCommand& command, const MString& why);

/// The reason of `logPlaceholder` for the members after the first of a matching run, which the one matching item
/// of the run's first question holds.
[[nodiscard]] MString matchingMemberReason(int firstNumber);

} // namespace quillet
