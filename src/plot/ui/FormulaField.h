#pragma once

#include "util/MString.h"

namespace quillet {

namespace kit {
class TextField;
} // namespace kit

/// A formula field is a one-line text field of a plot dialog into which the symbols of mathematics are typed with
/// Ctrl and a letter, ahead of any menu shortcut of the window: E or L types ℯ, I types ∞, O or T types θ, P types π,
/// each replacing the selection. Whatever else changes the text passes the field's length filter: at its maximum
/// length with nothing selected, a typed character is refused with a beep, while Backspace, Delete and the arrows
/// still work. It takes any character, so that 3/4 or 2π may be typed; the dialog judges the value.
void makeFormulaField(kit::TextField& field);

/// Replaces the whole text.
void setFormulaFieldText(kit::TextField& field, const MString& text);
[[nodiscard]] MString getFormulaFieldText(const kit::TextField& field);
/// Types it at the caret, replacing nothing, so that the field's checks and its change notice follow.
void insertFormulaFieldText(kit::TextField& field, const MString& text);
/// The end of the selection.
[[nodiscard]] int getFormulaFieldCaret(const kit::TextField& field);
/// Collapses the selection there.
void setFormulaFieldCaret(kit::TextField& field, int position);

/// Whether a typed character may go in: not when the field holds `maxLength` units (0 is no limit) and nothing is
/// selected. The signed and unsigned number fields of the dialogs keep the same rule.
[[nodiscard]] bool formulaLengthFilter(const kit::TextField& field, int maxLength, char16_t character);

/// The symbol that Ctrl and `letter` type into a formula field, or 0 for none.
[[nodiscard]] char16_t formulaSymbolKey(char16_t letter);

} // namespace quillet
