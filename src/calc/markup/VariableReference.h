#pragma once

#include "calc/expression/TextCursor.h"
#include "calc/expression/ValueFormat.h"
#include "calc/formula/CalcEngine.h"

#include <string_view>

namespace quillet {

/// `\v12:$`, `\v$3`, or either in group form, `\v\o12:$\v`. In place of the number there may be another reference,
/// whose value then names the variable.
struct VariableReference {
    std::u16string_view sign; ///< Only the group form can hold one; it may have a blank behind it.
    CalcKind kind = CalcKind::Number;
    int number = 0;       ///< As written, so that of the innermost reference.
    int indirections = 0; ///< How many references stand inside this one.
    std::u16string_view options;

    /// The number of the variable that it names with the engine's present values.
    int resolve(const CalcEngine& engine) const;
};

/// With the cursor on `\v`.
VariableReference readVariableReference(TextCursor& text);

/// Reads options such as ":$:8" into a format that is reset first; it stops at one that it does not know.
void readFormatOptions(TextCursor& text, CalcFormat& format);

} // namespace quillet
