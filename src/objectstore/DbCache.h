#pragma once

#include "objectstore/DbTypes.h"

#include <cstddef>
#include <functional>

namespace quillet {

/// One stretch of a database file, as a forced or compacting commit reports it.
struct DbRecordTrace {
    ClassID classID; ///< DbClass::None for the bytes of a blob.
    ObjectID id;     ///< For blob bytes, the owner's.
    FileMark mark;
    std::uint32_t length; ///< Rounded up to 8.
};

/// What the program may set for all stores.
struct DbStoreSettings {
    /// The bytes that cached objects and their loaded blobs may take together.
    std::size_t cacheLimit = 1 << 20;
    /// Called after each object that a conversion or an index rebuild has dealt with.
    std::function<void()> progress;
    /// Asked to free the given number of bytes when the system allocator fails; answers whether it freed any.
    std::function<bool(std::size_t)> memoryShortage;
    /// Hears of every record during a forced or compacting commit.
    std::function<void(const DbRecordTrace&)> commitTrace;
};

DbStoreSettings& dbStoreSettings();

/// How far a purge goes. Neither kind ever loses a change.
enum class DbPurgeDepth {
    Unused, ///< Only objects that nobody holds. Views into the blobs of held objects stay valid.
    Held,   ///< Also the unchanged blob bytes of held objects, unless they are marked busy.
};

/// The one budget against which all persistent objects and the loaded blobs of stored objects count.
class DbCache {
public:
    [[nodiscard]] static std::size_t bytesInUse();

    /// Charges `bytes`, purging the stores first if they would not fit. Raises OutOfMemory after five passes
    /// that released nothing.
    static void reserve(std::size_t bytes);
    /// Charges without purging or failing.
    static void charge(std::size_t bytes) noexcept;
    static void credit(std::size_t bytes) noexcept;

    /// The passes of the running `reserve` that have released nothing so far.
    [[nodiscard]] static int failedPasses();

    /// While one lives, `reserve` neither purges nor fails: for work that must keep all it loads until it is done.
    class Waiver {
    public:
        Waiver();
        ~Waiver();
        Waiver(const Waiver&) = delete;
        Waiver& operator=(const Waiver&) = delete;
    };
};

/// Makes dbMemoryShortage the system allocator's handler, once.
void dbInstallMemoryHandler();

/// Frees memory for the system allocator, or raises OutOfMemory when nothing can go.
void dbMemoryShortage();

} // namespace quillet
