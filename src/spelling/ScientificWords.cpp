/*
 * Decides from the characters alone whether a word is a chemical formula or a unit of measure. The
 * formula test reads the word once from left to right against the element table. The unit test
 * takes off a power, looks for a bare unit, and then for a decimal prefix joined to one. Both
 * compare case exactly, because case is what tells Co from CO. Neither keeps any state between
 * calls.
 */
#include "spelling/ScientificWords.h"

#include <algorithm>
#include <array>

namespace quillet::spelling {
namespace {

constexpr std::array<std::u16string_view, 118> kElements = {
    u"H",  u"He", u"Li", u"Be", u"B",  u"C",  u"N",  u"O",  u"F",  u"Ne", u"Na", u"Mg", u"Al", u"Si", u"P",
    u"S",  u"Cl", u"Ar", u"K",  u"Ca", u"Sc", u"Ti", u"V",  u"Cr", u"Mn", u"Fe", u"Co", u"Ni", u"Cu", u"Zn",
    u"Ga", u"Ge", u"As", u"Se", u"Br", u"Kr", u"Rb", u"Sr", u"Y",  u"Zr", u"Nb", u"Mo", u"Tc", u"Ru", u"Rh",
    u"Pd", u"Ag", u"Cd", u"In", u"Sn", u"Sb", u"Te", u"I",  u"Xe", u"Cs", u"Ba", u"La", u"Ce", u"Pr", u"Nd",
    u"Pm", u"Sm", u"Eu", u"Gd", u"Tb", u"Dy", u"Ho", u"Er", u"Tm", u"Yb", u"Lu", u"Hf", u"Ta", u"W",  u"Re",
    u"Os", u"Ir", u"Pt", u"Au", u"Hg", u"Tl", u"Pb", u"Bi", u"Po", u"At", u"Rn", u"Fr", u"Ra", u"Ac", u"Th",
    u"Pa", u"U",  u"Np", u"Pu", u"Am", u"Cm", u"Bk", u"Cf", u"Es", u"Fm", u"Md", u"No", u"Lr", u"Rf", u"Db",
    u"Sg", u"Bh", u"Hs", u"Mt", u"Ds", u"Rg", u"Cn", u"Nh", u"Fl", u"Mc", u"Lv", u"Ts", u"Og",
};

struct Unit {
    std::u16string_view symbol;
    bool takesPrefix; ///< kilo-, milli- and the other decimal prefixes
};

// An entry marked false counts only when it stands bare: min is a unit, but kmin is not.
constexpr Unit kUnits[] = {
    {u"m", true},        {u"g", true},        {u"s", true},       {u"A", true},     {u"K", true},    {u"mol", true},
    {u"cd", true},       {u"L", true},        {u"l", true},       {u"Hz", true},    {u"N", true},    {u"Pa", true},
    {u"J", true},        {u"W", true},        {u"Wh", true},      {u"C", true},     {u"V", true},    {u"F", true},
    {u"\u03A9", true},   {u"S", true},        {u"Wb", true},      {u"T", true},     {u"H", true},    {u"eV", true},
    {u"Da", true},       {u"M", true},        {u"Bq", true},      {u"Gy", true},    {u"Sv", true},   {u"cal", true},
    {u"bar", true},      {u"atm", false},     {u"mmHg", false},   {u"Torr", false}, {u"min", false}, {u"h", false},
    {u"\u00B0C", false}, {u"\u00B0F", false}, {u"\u00B0", false}, {u"ppm", false},  {u"ppb", false},
};

/// Decimal prefixes, the two-letter one first.
constexpr std::u16string_view kPrefixes[] = {u"da", u"Y", u"Z", u"E",      u"P",      u"T", u"G", u"M", u"k", u"h",
                                             u"d",  u"c", u"m", u"\u00B5", u"\u03BC", u"n", u"p", u"f", u"a"};

bool isDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

bool isSmall(char16_t unit) {
    return unit >= u'a' && unit <= u'z';
}

bool isElement(std::u16string_view symbol) {
    return std::ranges::find(kElements, symbol) != kElements.end();
}

// With `prefixed` set, the word is what remains after a prefix, so units that take none are passed
// over.
bool isUnit(std::u16string_view word, bool prefixed) {
    return std::ranges::any_of(
        kUnits, [&](const Unit& unit) { return unit.symbol == word && (!prefixed || unit.takesPrefix); });
}

} // namespace

bool isChemicalFormula(std::u16string_view word) {
    int symbols = 0;
    bool hasSmallOrFigure = false;
    for (std::size_t at = 0; at < word.size();) {
        if (isDigit(word[at])) {
            // Figures are taken wherever they stand, in front too, so 2H2O passes as well as H2O.
            hasSmallOrFigure = true;
            ++at;
            continue;
        }
        // A symbol is a capital and at most one small letter; a small letter that no symbol takes ends the hope.
        if (at + 1 < word.size() && isSmall(word[at + 1]) && isElement(word.substr(at, 2))) {
            // The pair is tried before the single capital, so Co is one symbol and not C with a
            // letter left over. Nothing is lost by this, since a small letter on its own matches
            // no symbol and the word would fail at the next step.
            hasSmallOrFigure = true;
            at += 2;
        } else if (isElement(word.substr(at, 1))) {
            ++at;
        } else {
            return false;
        }
        ++symbols;
    }
    // A lone symbol needs a figure, because many look like ordinary words: O2 passes, but He and
    // In do not. NaCl passes with two symbols and a small letter; CO has neither small letter nor
    // figure and fails, and 12 fails for want of a symbol.
    return symbols > 0 && hasSmallOrFigure && (symbols > 1 || std::ranges::any_of(word, isDigit));
}

bool isUnitOfMeasure(std::u16string_view word) {
    // A power follows the unit: cm3, m2.
    if (word.size() > 1 && (word.back() == u'2' || word.back() == u'3')) word.remove_suffix(1);
    if (isUnit(word, false)) return true;
    // The rest after the prefix must not be empty, so k alone is no unit. For cm3 the power is
    // already gone; cm is no bare unit, but c leaves m, which takes a prefix. Micro is listed both
    // as the micro sign and as the Greek letter, as texts use either.
    return std::ranges::any_of(kPrefixes, [&](std::u16string_view prefix) {
        return word.size() > prefix.size() && word.starts_with(prefix) && isUnit(word.substr(prefix.size()), true);
    });
}

} // namespace quillet::spelling
