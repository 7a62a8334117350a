#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quillet {

/// Both kinds are stored by number, and a stored number may be none of these.
enum class Relation : std::int32_t { NotEqual, Equal, Less, LessOrEqual, Greater, GreaterOrEqual };
enum class Connective : std::int32_t { And = 1, Or, ExclusiveOr };

/// Whether the unit is one of '<', '=' and '>', of which comparison operators are written.
bool isRelationUnit(char16_t unit);
/// The relation written with one or two relation units. Each names an outcome that makes the comparison hold, so "=<"
/// is "<=", "><" is "<>" and "==" is "=". A `second` that is no relation unit is not part of it. Nothing when `first`
/// is no relation unit.
std::optional<Relation> relationNamedBy(char16_t first, char16_t second = 0);

/// False for an unknown relation. For doubles and for exact numbers alike.
template <typename Value>
bool relationHolds(Relation relation, const Value& left, const Value& right) {
    switch (relation) {
    case Relation::NotEqual: return left != right;
    case Relation::Equal: return left == right;
    case Relation::Less: return left < right;
    case Relation::LessOrEqual: return left <= right;
    case Relation::Greater: return left > right;
    case Relation::GreaterOrEqual: return left >= right;
    }
    return false;
}

/// Each is "?" for an unknown kind.
char16_t comparisonSymbol(Relation relation);
std::u16string_view comparisonText(Relation relation);
char comparisonSymbolRoman(Relation relation);
char16_t connectiveSymbol(Connective connective);

} // namespace quillet
