#pragma once

#include "objectstore/DbTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace quillet {

class CDbBlobData;
class CDbPersist;

/// The value of a field in the field's own type. Text is 8-bit; blobs and objects are borrowed from the object asked.
using DbValue = std::variant<bool, std::int16_t, std::uint16_t, std::int32_t, std::uint32_t, float, double, std::string,
                             const CDbBlobData*, CDbPersist*>;

/// The types that a value can be asked in.
enum class DbType : std::uint32_t {
    Boolean = fourCC("bool"),
    Short = fourCC("shor"),
    UnsignedShort = fourCC("ushr"),
    Long = fourCC("long"),
    UnsignedLong = fourCC("ulng"),
    Float = fourCC("sing"),
    Double = fourCC("doub"),
    Extended = fourCC("exte"),     ///< Held as a double.
    NativeString = fourCC("TEXT"), ///< Text of at most 255 characters.
    Text = fourCC("text"),
    String = fourCC("strp"), ///< Text that is text already: numbers are not formatted.
    Blob = fourCC("blob"),
    Pointer = fourCC("ptr "),
};

/// Converts a value. Integers wrap, floating values are cut toward zero, and only "TRUE", "true", "T", "t" and "1"
/// are true texts. Raises BadData or UnknownType for a pair that has no conversion.
[[nodiscard]] DbValue dbConvertValue(const DbValue& value, DbType type);

/// Copies another blob's bytes, or a text and its terminating zero, into `destination`.
void dbConvertValue(const DbValue& value, CDbBlobData& destination);

/// dbConvertValue by C++ type: bool, the 16- and 32-bit integers, float, double or std::string.
template <class T>
[[nodiscard]] T dbValueAs(const DbValue& value) {
    constexpr DbType kTypeOfAlternative[] = {DbType::Boolean,      DbType::Short, DbType::UnsignedShort, DbType::Long,
                                             DbType::UnsignedLong, DbType::Float, DbType::Double,        DbType::Text};
    if (const T* same = std::get_if<T>(&value)) return *same;
    return std::get<T>(dbConvertValue(value, kTypeOfAlternative[DbValue{std::in_place_type<T>}.index()]));
}

/// Orders 8-bit texts by their ASCII upper-case forms, like strcmp.
[[nodiscard]] int dbCompareNoCase(std::string_view a, std::string_view b);

} // namespace quillet
