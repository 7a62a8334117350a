#pragma once

#include "calc/formula/CalcEngine.h"
#include "platform/os/Bytes.h"

#include <span>
#include <vector>

namespace quillet {

/// One generated variable as a file keeps it.
struct StoredValue {
    static constexpr std::uint32_t kFileLength = 12;
    static constexpr int kStringOffset = 60;

    std::uint16_t number = 0; ///< Raised by `kStringOffset` for a string.
    float value = 0;          ///< Among the values, a string has its choice here.
    std::int16_t choice = 0;  ///< Among the definitions only.

    bool isString() const { return number > kStringOffset; }
    bool operator==(const StoredValue&) const = default;
};

using StoredValues = std::vector<StoredValue>;

/// What tells one draw from another.
StoredValues valuesOf(const CalcEngine& engine);
/// The same variables with the choices of their lists.
StoredValues definitionsOf(const CalcEngine& engine);

/// The generated numbers exactly, one for each of `valuesOf`'s entries: what a draw is while the program holds it, of
/// which a file keeps only the singles.
std::vector<Number> drawnNumbersOf(const CalcEngine& engine);

/// Resets the engine and fills its table, ready for `CalcDraw::KeepValues`. Definitions that disagree with the values
/// are left over from another draw, and are ignored. A number gets the exact value that `drawn`, as `drawnNumbersOf`
/// gave it with these entries, holds for it; without one (values read from a file) it gets its single's, from which
/// generation recovers the decimal of its range's places.
void loadStoredValues(CalcEngine& engine, const StoredValues& values, const StoredValues& definitions,
                      std::span<const Number> drawn = {});

/// Equal bit for bit, as a file keeps them: unlike `==`, a NaN matches itself and 0 does not match -0.
bool sameStoredBits(const StoredValues& one, const StoredValues& other);

/// Big-endian.
Bytes encodeStoredValues(const StoredValues& entries);
/// Also reads what little-endian machines wrote.
StoredValues decodeStoredValues(ByteSpan bytes);

} // namespace quillet
