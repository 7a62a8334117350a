#pragma once

#include "export/ExportSettings.h"
#include "util/MString.h"

#include <vector>

/// The keys that students type, the items that stand in for questions a target cannot hold, and the matching
/// questions that another item holds, as the writers of learning-system packages write and report them.
namespace quillet {

class CExportCommand;
class MFormattedText;

/// The key as a student types it: the plain text that the text export writes for it, where a power or a fraction
/// of a lone number or name loses the brackets that only keep it apart ("2^2 × 3 × 7", "4 g/cm^3", "1/6"), a minus
/// sign is the hyphen that a keyboard types ("-135"), a number loses the separators that group its digits ("363168"
/// for "363,168"), a number that prints in exponent form is written in plain digits ("65853984176" for
/// "6.5853984176e+10") unless it would take more than twenty, and every other character stays the character it is.
/// Not escaped.
[[nodiscard]] MString typedKeyText(MFormattedText& key);

/// Every form of the key that a student may type for it, for a target that takes several: `typedKeyText` first, then
/// "x" for "×", no blanks beside an operator ("2^2×3×7"), both, and those four with the digits grouped as printed
/// ("363,168"). A number that prints in exponent form ("6.5853984176e+10") is written in plain digits
/// ("65853984176"), and also grouped ("65,853,984,176"), unless it would take more than twenty digits. Each once.
[[nodiscard]] std::vector<MString> typedKeyForms(MFormattedText& key);

/// The key with each "*" escaped as "\*", for a target that takes a "*" in a typed key as any run of characters.
[[nodiscard]] MString withoutWildcards(const MString& key);
/// Whether the target's readers take a "*" in a typed key as any run of characters, and "\*" as the character.
[[nodiscard]] bool takesWildcards(ExportFormat format);

/// Logs the characters of a typed key that no form of it spells with a keyboard's own characters, such as "°"; none
/// when one form has only those.
void logUntypableCharacters(CExportCommand& command, const std::vector<MString>& forms);

/// Logs a key that holds a number that only its exponent form shows, which a student must type as it stands.
void logExponentKey(CExportCommand& command, const std::vector<MString>& forms);

/// Why no typed answer can match the key that `written` is written as (a picture, or a character reference in it);
/// empty when one can. `source` is the key's own text, whose pictures are seen before any is written.
[[nodiscard]] MString whyKeyCannotBeTyped(const MString& written, MFormattedText* source);

/// Logs that the current question's key cannot be typed, and why.
void logUntypableKey(CExportCommand& command, const MString& why);

/// Logs that the current question is written as an item that says it cannot be used, and why.
void logPlaceholder(CExportCommand& command, const MString& why);

/// Logs that the current question, a member after the first of a matching run, gets no item of its own: the one
/// matching item of question `firstNumber` holds its pair. The questions after it keep their printed numbers.
void logMatchingMemberLeftOut(CExportCommand& command, int firstNumber);

} // namespace quillet
