#pragma once

#include "embed/fields/Fields.h"

/// The fields of a testbank's headers and footers that show the chapter number.
namespace quillet {

[[nodiscard]] std::vector<FieldHandle> collectNumberFields(MFormattedText& text);
void setNumberFields(MFormattedText& text, int number);

} // namespace quillet
