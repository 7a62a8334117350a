#pragma once

#include "model/fields/Fields.h"

/// The fields of a testbank's headers and footers that show the chapter number.
namespace quillet {

/// What they show while the text is edited.
inline constexpr int kNumberFieldPlaceholder = 99;

[[nodiscard]] std::vector<FieldHandle> collectNumberFields(MFormattedText& text);
void setNumberFields(MFormattedText& text, int number);
/// In place of the selection, and undoable. Every number field of the text then shows `kNumberFieldPlaceholder`.
void insertNumberField(MFormattedText& text);

} // namespace quillet
