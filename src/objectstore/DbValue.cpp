/*
 * Converts field values between the types a caller may ask for, and compares texts without regard
 * to case. dbConvertValue picks a helper by the wanted type, and the helper visits the variant to
 * pick a rule by the type held. A pair without a rule ends in one of two failures: BadData for an
 * impossible conversion, UnknownType for a type the helper does not handle.
 */
#include "objectstore/DbValue.h"

#include "objectstore/CDbBlobData.h"
#include "objectstore/DbFailure.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <concepts>
#include <type_traits>

namespace quillet {
namespace {

constexpr std::size_t kMaxNativeString = 255;

// Joins several lambdas into one visitor. Where a plain and a generic lambda match equally well,
// the plain one wins.
template <class... Cases>
struct Overloads : Cases... {
    using Cases::operator()...;
};
template <class... Cases>
Overloads(Cases...) -> Overloads<Cases...>;

[[noreturn]] void failImpossible() {
    dbThrow(DbError::BadData, "A value cannot be converted to the type asked for.");
}

[[noreturn]] void failUnknown() {
    dbThrow(DbError::UnknownType, "A value is of a type that the conversion does not know.");
}

bool isTrueText(std::string_view text) {
    constexpr std::string_view kTrueTexts[] = {"TRUE", "true", "T", "t", "1"};
    return std::ranges::find(kTrueTexts, text) != std::end(kTrueTexts);
}

bool toBoolean(const DbValue& value) {
    return std::visit(Overloads{[](const std::string& text) { return isTrueText(text); },
                                [](const CDbBlobData*) -> bool { failUnknown(); },
                                [](auto other) { return static_cast<bool>(other); }},
                      value);
}

/// Wide enough for every 32-bit destination; what lies beyond has no meaningful result, but must have a defined one.
std::int64_t truncate(double value) {
    constexpr double kLimit = 0x1p40;
    // Casting NaN or an outsized double to an integer would be undefined, so both are dealt with
    // first. 3e9 passes unchanged and wraps to -1294967296 as a 32-bit signed integer; 1e15 is cut
    // to 2^40, whose low 32 bits are zero, and so becomes 0.
    return std::isnan(value) ? 0 : static_cast<std::int64_t>(std::clamp(value, -kLimit, kLimit));
}

// Texts are not parsed: a string or an object raises BadData, a blob UnknownType. A floating value
// goes through truncate first, so 40000.7 asked for as a 16-bit signed integer becomes 40000 and
// then wraps to -25536.
template <class Number>
Number toNumber(const DbValue& value) {
    return std::visit(
        []<class Source>(const Source& source) -> Number {
            if constexpr (std::floating_point<Source> && std::integral<Number>)
                return static_cast<Number>(truncate(source));
            else if constexpr (std::is_arithmetic_v<Source>)
                return static_cast<Number>(source);
            else if constexpr (std::same_as<Source, const CDbBlobData*>)
                failUnknown();
            else
                failImpossible();
        },
        value);
}

std::string scientific(double value) {
    std::array<char, 32> text;
    // Gives six decimals whatever the locale, so 0.5 becomes "5.000000e-01". The longest finite
    // result has 14 characters, which is why the outcome is not checked for lack of room.
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific, 6);
    return {text.data(), result.ptr};
}

std::string toText(const DbValue& value) {
    // A bool is integral too; this plain lambda keeps it from being printed as 0 or 1.
    return std::visit(Overloads{[](bool flag) -> std::string { return flag ? "TRUE" : "FALSE"; },
                                [](std::integral auto number) { return std::to_string(number); },
                                [](std::floating_point auto number) { return scientific(number); },
                                [](const std::string& text) { return text; },
                                [](const CDbBlobData* blob) { return blob ? blob->asText() : std::string{}; },
                                [](CDbPersist*) -> std::string { failUnknown(); }},
                      value);
}

bool isTextual(const DbValue& value) {
    return std::holds_alternative<std::string>(value) || std::holds_alternative<const CDbBlobData*>(value);
}

} // namespace

DbValue dbConvertValue(const DbValue& value, DbType type) {
    switch (type) {
    case DbType::Boolean: return toBoolean(value);
    case DbType::Short: return toNumber<std::int16_t>(value);
    case DbType::UnsignedShort: return toNumber<std::uint16_t>(value);
    case DbType::Long: return toNumber<std::int32_t>(value);
    case DbType::UnsignedLong: return toNumber<std::uint32_t>(value);
    case DbType::Float: return toNumber<float>(value);
    case DbType::Double:
    case DbType::Extended: return toNumber<double>(value);
    case DbType::NativeString: return toText(value).substr(0, kMaxNativeString);
    case DbType::Text: return toText(value);
    case DbType::String:
        // The number 5 raises BadData here, while Text gives "5".
        if (!isTextual(value)) failImpossible();
        return toText(value);
    case DbType::Blob:
        if (!std::holds_alternative<const CDbBlobData*>(value)) failImpossible();
        return value;
    case DbType::Pointer:
        // The value comes back as it was, so a caller may receive a string, a blob or an object.
        if (!isTextual(value) && !std::holds_alternative<CDbPersist*>(value)) failImpossible();
        return value;
    }
    // Reached only by a number cast to DbType that names none of its types.
    failUnknown();
}

void dbConvertValue(const DbValue& value, CDbBlobData& destination) {
    if (const auto* text = std::get_if<std::string>(&value))
        destination.setDataCopy(asBytes({text->c_str(), text->size() + 1}));
    else if (const CDbBlobData* blob = std::get<const CDbBlobData*>(dbConvertValue(value, DbType::Blob)))
        destination.copyFrom(*blob);
}

int dbCompareNoCase(std::string_view a, std::string_view b) {
    const auto upperAt = [](std::string_view text, std::size_t index) {
        // Past its end a text counts as zeros, so "ab" sorts before "abc". Going through unsigned
        // char puts bytes from 0x80 up after ASCII instead of making them negative.
        const int c = index < text.size() ? static_cast<unsigned char>(text[index]) : 0;
        return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
    };
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i)
        if (const int difference = upperAt(a, i) - upperAt(b, i)) return difference;
    return 0;
}

} // namespace quillet
