#pragma once

#include "platform/os/Bytes.h"

#include <cstdint>

namespace quillet {

/// Names an object within its store. 0 stands for no object.
using ObjectID = std::uint32_t;
/// Names a persistent class; see CDbClassInfo.
using ClassID = std::int32_t;
/// A position in a database file. 0 stands for "has no space in a file".
using FileMark = std::uint32_t;
/// Names a field of a persistent object, often by four characters.
using DbTag = std::uint32_t;

/// An object of a store by its class and ID, for naming objects without holding them.
struct DbObjectName {
    ClassID classID;
    ObjectID id;
};

inline constexpr DbTag kNullTag = fourCC("null");
inline constexpr DbTag kIDTag = fourCC("ID  ");

/// The classes of the store itself.
struct DbClass {
    static constexpr ClassID None = 0;
    static constexpr ClassID Persist = 1;
    static constexpr ClassID Blob = 2;
    static constexpr ClassID ClassIndex = 3;
    static constexpr ClassID Subclass = 4;
    static constexpr ClassID FreeList = 5;
    static constexpr ClassID Inode = 6;
    static constexpr ClassID IDIndex = 7;
    static constexpr ClassID PartMgr = 10;
    static constexpr ClassID IDList = 11;
    static constexpr ClassID Laundry = -2;
    static constexpr ClassID StringIndex = -6;
    static constexpr ClassID LongIndex = -7;
};

/// Whether a search or count takes in the objects of derived classes.
enum class Subclasses : bool { Excluded, Included };

enum class DbDirection : bool { Backward, Forward };

/// What the next commit has to do about an object.
enum class DirtyLevel : std::uint8_t { Clean, New, Changed, Removed };

/// The first 256 bytes of a database file belong to its header.
inline constexpr FileMark kDbHeaderLength = 256;

/// File space is handed out in multiples of eight bytes.
constexpr std::uint32_t dbRoundUp(std::uint32_t length) {
    return (length + 7) & ~std::uint32_t{7};
}

} // namespace quillet
