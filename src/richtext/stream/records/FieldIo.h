#pragma once

#include "richtext/document/Types.h"
#include "richtext/stream/Pack.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

/// The two directions in which the tables of FieldTables.h are run. Both take numbers, enumerations, arrays of them,
/// points (vertical first), rectangles (top, left, bottom, right), ranges and colours.
namespace quillet {

/// A place in a record that no field answers to: written as 0, read and dropped.
struct RtUnusedField {};
inline constexpr RtUnusedField kRtUnused{};

/// The units of a name's field, which a shorter name fills with zeros.
inline constexpr std::size_t kRtNameFieldUnits = 64;

/// Calls `visit` for each of the numbers that `field` is stored as.
template <class Field, class Visit>
void rtForEachNumber(Field& field, Visit visit) {
    using Plain = std::remove_const_t<Field>;
    if constexpr (std::is_same_v<Plain, RtPoint>) {
        for (auto* part : {&field.y, &field.x}) visit(*part);
    } else if constexpr (std::is_same_v<Plain, RtRect>) {
        for (auto* part : {&field.top, &field.left, &field.bottom, &field.right}) visit(*part);
    } else if constexpr (std::is_same_v<Plain, RtRange>) {
        for (auto* part : {&field.begin, &field.end}) visit(*part);
    } else if constexpr (requires { field.begin(); }) {
        for (auto& part : field) visit(part);
    } else {
        visit(field);
    }
}

/// Writes fields into an `RtPacker`, or into an `RtPackRecording` that is spelled later.
template <class Packer = RtPacker>
class RtFieldWriter {
public:
    explicit RtFieldWriter(Packer& packer) : packer_(packer) {}

    [[nodiscard]] static constexpr std::int32_t version() { return kRtVersion; }
    [[nodiscard]] static constexpr bool hasMore() { return true; }

    void shorts(const auto&... fields) { (put(RtPackCode::Short, fields), ...); }
    void longs(const auto&... fields) { (put(RtPackCode::Long, fields), ...); }
    void lengths(const auto&... fields) { longs(fields...); }
    void coordinates(const auto&... fields) { longs(fields...); }
    void longOrData(const auto& field) { longs(field); }
    void halves(std::int16_t high, std::int16_t low) { longs(high << 16 | static_cast<std::uint16_t>(low)); }
    void color(RtColor color) {
        shorts(rtComponent16(color.red), rtComponent16(color.green), rtComponent16(color.blue), kRtUnused);
    }
    void data(ByteSpan bytes) { packer_.data(bytes); }
    /// The length in steps of `unitSize`, then the bytes unless there are none.
    void countedData(RtPackCode code, std::size_t unitSize, ByteSpan bytes) {
        put(code, bytes.size() / unitSize);
        if (!bytes.empty()) data(bytes);
    }
    void text(std::u16string_view units) { packer_.text(units); }
    /// A text that fills a field of `kRtNameFieldUnits` units.
    void name(std::u16string_view units) {
        std::array<char16_t, kRtNameFieldUnits> field{};
        std::ranges::copy(units.substr(0, field.size()), field.begin());
        text({field.data(), field.size()});
    }

private:
    void put(RtPackCode code, RtUnusedField) { packer_.number(code, 0); }
    void put(RtPackCode code, const auto& field) {
        rtForEachNumber(field, [&](auto number) { packer_.number(code, static_cast<std::int32_t>(number)); });
    }

    Packer& packer_;
};

class RtFieldReader {
public:
    /// `unicode` is false for a stream whose names are 8-bit.
    RtFieldReader(ByteSpan payload, std::int32_t version, bool unicode)
        : items(payload), version_(version), unicode_(unicode) {}

    RtUnpacker items;

    [[nodiscard]] std::int32_t version() const { return version_; }
    void setVersion(std::int32_t version) { version_ = version; }
    [[nodiscard]] bool isUnicode() const { return unicode_; }
    [[nodiscard]] bool hasMore() const { return !items.atEnd(); }

    void shorts(auto&&... fields) { (take(fields, kAny), ...); }
    void longs(auto&&... fields) { (take(fields, kAny), ...); }
    /// Sizes within a line, and places on a page, are held to what layout can add up without overflow.
    void lengths(auto&&... fields) { (take(fields, kLongestLength), ...); }
    void coordinates(auto&&... fields) { (take(fields, kFarthestCoordinate), ...); }
    /// One old version stored these longs as data items.
    void longOrData(auto& field) { field = static_cast<std::remove_reference_t<decltype(field)>>(longOrData()); }
    void halves(std::int16_t& high, std::int16_t& low);
    void color(RtColor& color);
    void data(RtBytes& bytes);
    template <std::size_t N>
    void data(std::array<std::uint8_t, N>& bytes) {
        const ByteSpan item = items.data();
        std::ranges::copy(item.first(std::min(item.size(), N)), bytes.begin());
    }
    void countedData(RtPackCode code, std::size_t unitSize, RtBytes& bytes);
    void text(std::u16string& units);
    void name(std::u16string& units);

    /// Reads a count of entries that take at least `itemsEach` items, and checks it.
    [[nodiscard]] std::int32_t count(std::int32_t itemsEach) { return items.checkedCount(items.number(), itemsEach); }

private:
    static constexpr std::int32_t kAny = 0;
    static constexpr std::int32_t kLongestLength = 0xFFFF;
    static constexpr std::int32_t kFarthestCoordinate = 0x8000000;

    std::int32_t longOrData();
    std::int32_t number(std::int32_t limit);

    void take(const RtUnusedField&, std::int32_t limit) { number(limit); }
    template <class Field>
    requires(!std::is_const_v<Field>) void take(Field& field, std::int32_t limit) {
        rtForEachNumber(field, [&]<class Number>(Number& part) { part = static_cast<Number>(number(limit)); });
    }

    std::int32_t version_;
    bool unicode_;
};

} // namespace quillet
