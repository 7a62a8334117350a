#pragma once

#include <cstdint>
#include <string_view>

namespace quillet {

/// The codes that the store raises itself. File errors keep the codes of the platform layer.
enum class DbError : std::int16_t {
    DiskFull = -34,      ///< The file would outgrow 2 GB.
    NotOpen = -38,       ///< The store has no file to work on.
    EndOfFile = -39,     ///< A record or blob does not lie wholly inside the file.
    BadParameter = -50,  ///< A caller broke a contract.
    BadFormat = -84,     ///< The file's format cannot hold what it is asked to.
    BadData = -85,       ///< Not a database, a damaged one, or a value that cannot be converted.
    OutOfMemory = -108,  ///< The cache budget cannot be met, or a class has no factory.
    UnknownType = -3025, ///< Value conversion does not know the type.
};

/// Throws a Failure with the code.
[[noreturn]] void dbThrow(DbError error, std::string_view message);

/// Passes a pointer through; raises OutOfMemory for a null one.
template <class Pointer>
Pointer dbFailNil(Pointer pointer) {
    if (!pointer) dbThrow(DbError::OutOfMemory, "An object that is needed is missing.");
    return pointer;
}

} // namespace quillet
