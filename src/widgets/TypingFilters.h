#pragma once

#include "platform/kit/TextField.h"

#include <string_view>

/// Checks on what is typed into a text field. Most fields ask for one in their resource ("filter", "range") and need no
/// code at all.
namespace quillet {

/// The switch for the filters below; on at first. While it is off they limit only the length.
void setNumericEntryChecking(bool on);
[[nodiscard]] bool isNumericEntryChecking();

/// Applies a KeyTyped message to `field` and answers whether a character went in. A character beyond `maxLength` (0: no
/// limit) with nothing selected, or one that is neither a digit nor in `alsoAllowed`, is dropped with a beep. Anything
/// that is not a character is passed on.
bool numericTypingFilter(kit::TextField& field, int maxLength, kit::Message& message,
                         std::u16string_view alsoAllowed = {});

/// Which characters a number field takes: digits only, or any at all, for fields that hold expressions such as 3/4
/// or 2π and are judged by their value.
enum class NumberEntry { DigitsOnly, AnyCharacter };

/// The same with the switch; `DigitsOnly` is the filter above without further characters. "filter": "expression" in a
/// resource asks for `AnyCharacter`.
bool numericTypingFilter(kit::TextField& field, int maxLength, kit::Message& message, NumberEntry entry);

inline constexpr std::u16string_view kDecimalCharacters = u".";
inline constexpr std::u16string_view kFractionCharacters = u"./";
inline constexpr std::u16string_view kSignedCharacters = u"-./";

/// Keeps `field` a number from `lowest` to `highest`, key by key: the earlier text comes back, with `complaint` when
/// the new one is out of range and silently when it is no number, so the field never becomes empty. What is too small
/// only because more digits are to come may stand; `checkNumberRanges` catches it. Calling again changes the range.
void setNumberRange(kit::TextField& field, double lowest, double highest, const kit::Text& complaint = {});

/// Gives `field` the checks that its attributes ask for.
void installTypingFilter(kit::TextField& field);

/// Complains of the first enabled, shown field at or below `root` that is outside its range, and answers it.
[[nodiscard]] kit::TextField* checkNumberRanges(kit::Widget& root);

} // namespace quillet
