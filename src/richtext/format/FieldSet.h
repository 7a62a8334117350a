/*
 * Packs a set of enumerators into one 64-bit word, with the enumerator's value as its bit number,
 * so that whole sets can be merged as plain integers.
 */
#pragma once

#include <cstdint>
#include <initializer_list>

namespace quillet {

/// A set of the enumerators of `Field`, whose values lie below 64.
template <class Field>
class RtFieldSet {
public:
    constexpr RtFieldSet() = default;
    constexpr RtFieldSet(std::initializer_list<Field> fields) {
        for (const Field field : fields) set(field);
    }

    [[nodiscard]] static constexpr RtFieldSet fromBits(std::uint64_t bits) {
        RtFieldSet result;
        result.bits_ = bits;
        return result;
    }
    // Sets bits that have no enumerator too, so it differs from a set that lists each enumerator.
    [[nodiscard]] static constexpr RtFieldSet all() { return fromBits(~std::uint64_t{0}); }

    [[nodiscard]] constexpr bool has(Field field) const { return (bits_ & bit(field)) != 0; }
    [[nodiscard]] constexpr bool empty() const { return bits_ == 0; }
    [[nodiscard]] constexpr std::uint64_t bits() const { return bits_; }
    constexpr void set(Field field, bool on = true) { bits_ = on ? bits_ | bit(field) : bits_ & ~bit(field); }

    bool operator==(const RtFieldSet&) const = default;

private:
    // The shift is done in 64 bits and is undefined for values of 64 and above.
    static constexpr std::uint64_t bit(Field field) { return std::uint64_t{1} << static_cast<unsigned>(field); }

    std::uint64_t bits_ = 0;
};

} // namespace quillet
