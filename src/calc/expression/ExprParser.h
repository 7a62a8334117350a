#pragma once

#include "calc/expression/ExprNode.h"

#include <string_view>

namespace quillet {

/// The tree of a postfix text; null unless the text makes exactly one tree. Reading stops at what `endsExpression`.
/// "(condition ? then : else" is a conditional, and takes the rest of the text. `fault`, when given, receives the
/// reason for a null answer.
ExprTree parseExpression(std::u16string_view postfix, MString* fault = nullptr);

} // namespace quillet
