#include "objectstore/DbCache.h"

#include "objectstore/CDbStore.h"
#include "objectstore/DbFailure.h"

#include <new>
#include <string>
#include <thread>

namespace quillet {
namespace {

constexpr int kMaxFailedPasses = 5;
/// A pass that only makes objects let go of each other frees nothing, so one failure proves little.
constexpr int kPassesBeforeHeldBlobsGo = 2;
constexpr std::size_t kShortageRequest = 518144;
constexpr std::size_t kKilobyte = 1 << 10, kMegabyte = 1 << 20;

std::size_t bytesCharged = 0;
int passesFailed = 0;
int waivers = 0;

std::new_handler previousHandler = nullptr;
std::thread::id storeThread;

std::string sizeText(std::size_t bytes) {
    return bytes >= kMegabyte ? std::to_string(bytes / kMegabyte) + " MB" : std::to_string(bytes / kKilobyte) + " KB";
}

/// Only objects in use and changes not yet saved stay in the cache, so those are what was too large.
[[noreturn]] void reportFullCache(std::size_t limit) {
    dbThrow(DbError::OutOfMemory, "The object cache is full: the objects in use and the changes not yet saved need "
                                  "more than its " +
                                      sizeText(limit) + ".");
}

bool relieveShortage() {
    if (const auto& handler = dbStoreSettings().memoryShortage) return handler(kShortageRequest);
    for (int pass = 0; pass < kMaxFailedPasses; ++pass)
        if (CDbStore::purgeCache(1)) return true;
    return false;
}

} // namespace

DbStoreSettings& dbStoreSettings() {
    static DbStoreSettings& settings = *new DbStoreSettings;
    return settings;
}

std::size_t DbCache::bytesInUse() {
    return bytesCharged;
}

void DbCache::reserve(std::size_t bytes) {
    const std::size_t limit = dbStoreSettings().cacheLimit;
    for (int failed = 0; waivers == 0 && bytesCharged + bytes > limit;) {
        if (failed == kMaxFailedPasses) reportFullCache(limit);
        const std::size_t before = bytesCharged;
        passesFailed = failed;
        CDbStore::purgeCache(bytesCharged + bytes - limit,
                             failed < kPassesBeforeHeldBlobsGo ? DbPurgeDepth::Unused : DbPurgeDepth::Held);
        passesFailed = 0;
        if (bytesCharged >= before) ++failed;
    }
    charge(bytes);
}

void DbCache::charge(std::size_t bytes) noexcept {
    bytesCharged += bytes;
}

void DbCache::credit(std::size_t bytes) noexcept {
    bytesCharged -= bytes;
}

int DbCache::failedPasses() {
    return passesFailed;
}

DbCache::Waiver::Waiver() {
    ++waivers;
}

DbCache::Waiver::~Waiver() {
    --waivers;
}

void dbInstallMemoryHandler() {
    if (storeThread != std::thread::id{}) return;
    storeThread = std::this_thread::get_id();
    previousHandler = std::set_new_handler([] {
        // The stores belong to one thread, and a waiver means that one of them must not be disturbed.
        if (std::this_thread::get_id() != storeThread || waivers > 0) throw std::bad_alloc{};
        dbMemoryShortage();
    });
}

void dbMemoryShortage() {
    if (relieveShortage()) return;
    if (!previousHandler) dbThrow(DbError::OutOfMemory, "There is not enough memory.");
    previousHandler();
}

} // namespace quillet
