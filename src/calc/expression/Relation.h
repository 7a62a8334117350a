#pragma once

#include <cstdint>
#include <string_view>

namespace quillet {

/// Both kinds are stored by number, and a stored number may be none of these.
enum class Relation : std::int32_t { NotEqual, Equal, Less, LessOrEqual, Greater, GreaterOrEqual };
enum class Connective : std::int32_t { And = 1, Or, ExclusiveOr };

/// False for an unknown relation.
bool relationHolds(Relation relation, double left, double right);

/// Each is "?" for an unknown kind.
char16_t comparisonSymbol(Relation relation);
std::u16string_view comparisonText(Relation relation);
char comparisonSymbolRoman(Relation relation);
char16_t connectiveSymbol(Connective connective);

} // namespace quillet
