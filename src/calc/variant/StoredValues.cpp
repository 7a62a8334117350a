/*
 * Carries generated variables between the engine's table and the fixed-length entries of a file.
 * Definitions are taken from the table, and values are derived from them by one projection, which
 * loading uses again to test whether the two lists belong together. Loading then refills the
 * table, preferring exact numbers to singles where they agree. Encoding and decoding deal with the
 * bytes alone and need no engine.
 */
#include "calc/variant/StoredValues.h"

#include "calc/expression/ExprMath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <span>

namespace quillet {
namespace {

// Bounds the first entry's number when decoding: a larger one means that its two bytes are the
// other way round.
constexpr std::uint16_t kLargestNumber = 255;
constexpr std::size_t kPadding = 2;

// Turns a definition into its entry among the values. String 3 with choice 2 is {63, 0, 2} as a
// definition and {63, 2, 0} as a value; a number keeps its value and loses its choice.
StoredValue valueOf(StoredValue definition) {
    if (definition.isString()) definition.value = definition.choice;
    definition.choice = 0;
    return definition;
}

/// Whether `single` is what a file keeps of `exact`.
bool keptAs(const Number& exact, float single) {
    return std::bit_cast<std::uint32_t>(static_cast<float>(exact.toDouble())) == std::bit_cast<std::uint32_t>(single);
}

} // namespace

StoredValues definitionsOf(const CalcEngine& engine) {
    const auto variables = std::span{engine.table}.first(engine.variableCount);
    StoredValues definitions;
    definitions.reserve(variables.size());
    for (const CalcValue& variable : variables) {
        const bool isString = variable.kind == CalcKind::String;
        definitions.push_back(
            {static_cast<std::uint16_t>(variable.number + (isString ? StoredValue::kStringOffset : 0)),
             isString ? 0 : static_cast<float>(variable.value.toDouble()), static_cast<std::int16_t>(variable.choice)});
    }
    return definitions;
}

// Strings get an element too, so that an index here is the same variable's index in `valuesOf`.
std::vector<Number> drawnNumbersOf(const CalcEngine& engine) {
    const auto variables = std::span{engine.table}.first(engine.variableCount);
    std::vector<Number> drawn;
    drawn.reserve(variables.size());
    for (const CalcValue& variable : variables) drawn.push_back(variable.value);
    return drawn;
}

StoredValues valuesOf(const CalcEngine& engine) {
    StoredValues values = definitionsOf(engine);
    std::ranges::transform(values, values.begin(), valueOf);
    return values;
}

void loadStoredValues(CalcEngine& engine, const StoredValues& values, const StoredValues& definitions,
                      std::span<const Number> drawn) {
    // Lists of different lengths disagree, and so does a NaN, which is not equal to itself. The
    // values are then loaded, and number variables get the choice those entries hold.
    const bool agree = std::ranges::equal(values, definitions, {}, {}, valueOf);
    if (drawn.size() != values.size()) drawn = {};
    calcReset(engine);
    engine.variableCount = static_cast<int>(values.size());
    engine.table.reserve(values.size());
    for (std::size_t index = 0; const StoredValue& entry : agree ? definitions : values) {
        // The index moves on for strings as well, which keeps the exact numbers in step with the
        // entries.
        const Number* exact = drawn.empty() ? nullptr : &drawn[index++];
        CalcValue& variable = engine.table.emplace_back();
        if (entry.isString()) {
            variable.kind = CalcKind::String;
            variable.number = static_cast<std::int16_t>(entry.number - StoredValue::kStringOffset);
            variable.choice = agree ? entry.choice : truncateToShort(entry.value);
        } else {
            variable.kind = CalcKind::Number;
            variable.number = static_cast<std::int16_t>(entry.number);
            // An exact 0.1 passes when the entry holds the single nearest to 0.1. If the entry
            // holds another single, the exact number is not this entry's and the single is used.
            if (exact && keptAs(*exact, entry.value)) {
                variable.value = variable.current = *exact;
            } else {
                // A file's bytes may hold no number at all.
                variable.value = std::isfinite(entry.value) ? Number::ofDouble(entry.value) : Number{};
                // A single widened to double shows its error, as 0.1 becomes 0.10000000149;
                // rounding removes such digits beyond the stored places. `value` keeps them.
                variable.current = variable.value.roundToPlaces(kStoredDecimals);
            }
            variable.choice = entry.choice;
        }
    }
}

bool sameStoredBits(const StoredValues& one, const StoredValues& other) {
    const auto same = [](const StoredValue& a, const StoredValue& b) {
        return a.number == b.number && std::bit_cast<std::uint32_t>(a.value) == std::bit_cast<std::uint32_t>(b.value) &&
               a.choice == b.choice;
    };
    return std::ranges::equal(one, other, same);
}

Bytes encodeStoredValues(const StoredValues& entries) {
    ByteWriter writer;
    // Room for all of them at once; the entries then write over it.
    writer.seek(entries.size() * StoredValue::kFileLength);
    writer.seek(0);
    for (const StoredValue& entry : entries)
        writer.u16(entry.number).zeros(kPadding).f32(entry.value).i16(entry.choice).zeros(kPadding);
    return writer.take();
}

StoredValues decodeStoredValues(ByteSpan bytes) {
    // Bytes after the last whole entry of 12 are ignored: 30 bytes give two entries.
    StoredValues entries(bytes.size() / StoredValue::kFileLength);
    // The first number decides the order for the whole list. Number 5 written little-endian is 05
    // 00, which reads as 1280 and is above 255; written big-endian it reads as 5.
    const bool swapped = !entries.empty() && ByteReader{bytes}.u16() > kLargestNumber;
    ByteReader reader{bytes, swapped ? ByteOrder::Little : ByteOrder::Big};
    for (StoredValue& entry : entries) {
        entry.number = reader.u16();
        reader.skip(kPadding);
        entry.value = reader.f32();
        entry.choice = reader.i16();
        reader.skip(kPadding);
    }
    return entries;
}

} // namespace quillet
