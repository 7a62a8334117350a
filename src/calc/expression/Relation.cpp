/*
 * Translates between comparison operators and the characters that write them. Reading turns each
 * unit into an outcome bit and joins the bits, while writing looks the relation up in one table
 * that serves all three spellings.
 */
#include "calc/expression/Relation.h"

#include <iterator>

namespace quillet {
namespace {

struct Spelling {
    char16_t symbol;
    std::u16string_view text;
    char macRoman;
};

Spelling spellingOf(Relation relation) {
    // The rows stand in the order of the `Relation` values, which index them.
    constexpr Spelling kSpellings[] = {
        {u'≠', u"<>", '?'},    {u'=', u"=", '='}, {u'<', u"<", '<'},
        {u'≤', u"<=", '\xB2'}, {u'>', u">", '>'}, {u'≥', u">=", '\xB3'},
    };
    // A negative stored number turns into a huge index here, so the one bound check catches it
    // too.
    const auto index = static_cast<std::size_t>(relation);
    return index < std::size(kSpellings) ? kSpellings[index] : Spelling{u'?', u"?", '?'};
}

/// The outcomes of comparing two numbers, which relation units name.
enum Outcome { Greater = 1, Equal = 2, Less = 4 };

int outcomeOf(char16_t unit) {
    switch (unit) {
    case u'>': return Greater;
    case u'=': return Equal;
    case u'<': return Less;
    default: return 0;
    }
}

} // namespace

bool isRelationUnit(char16_t unit) {
    return outcomeOf(unit) != 0;
}

std::optional<Relation> relationNamedBy(char16_t first, char16_t second) {
    if (!isRelationUnit(first)) return std::nullopt;
    // '<' is 4 and '=' is 2, so "<=" and "=<" both give 6. A unit that is no relation adds 0: "<5"
    // stays 4, which is Less.
    switch (outcomeOf(first) | outcomeOf(second)) {
    case Greater: return Relation::Greater;
    case Equal: return Relation::Equal;
    case Greater | Equal: return Relation::GreaterOrEqual;
    case Less: return Relation::Less;
    case Less | Greater: return Relation::NotEqual;
    case Less | Equal: return Relation::LessOrEqual;
    }
    return std::nullopt;
}

char16_t comparisonSymbol(Relation relation) {
    return spellingOf(relation).symbol;
}

std::u16string_view comparisonText(Relation relation) {
    return spellingOf(relation).text;
}

char comparisonSymbolRoman(Relation relation) {
    return spellingOf(relation).macRoman;
}

char16_t connectiveSymbol(Connective connective) {
    switch (connective) {
    case Connective::And: return u'&';
    case Connective::Or: return u'|';
    case Connective::ExclusiveOr: return u'!';
    }
    return u'?';
}

} // namespace quillet
