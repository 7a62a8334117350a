#pragma once

#include <string_view>

namespace quillet::spelling {

/// Words of a science text that no dictionary spells, and that a suggestion would corrupt.

/// Element symbols and counts, such as NaCl, CaCO3, Fe2O3 or H2O: every capital begins a symbol of the periodic
/// table, and the word has a small letter or a figure, so that a word in capitals (CO, BIN) is still spelt.
[[nodiscard]] bool isChemicalFormula(std::u16string_view word);

/// A unit of measure as science writes it, case and all: kPa, mL, mmHg, kJ, °C, or cm3 and m2 with their power.
[[nodiscard]] bool isUnitOfMeasure(std::u16string_view word);

} // namespace quillet::spelling
