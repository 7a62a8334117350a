/*
 * Keeps count of the bytes the engine holds and finds more room when they run short.
 * `rtAllocateBytes` asks `rtPurgeMemory` for room when the limit is passed or the system has none,
 * and adds to the total that `rtFreeBytes` lowers again. The reserve lies outside that total and
 * is given up before the purge that follows a failed system allocation.
 */
#include "richtext/document/Memory.h"

#include "richtext/document/Errors.h"

#include <cstdlib>

namespace quillet {
namespace {

constexpr std::size_t kReserveBytes = 0x20000;

/// Held while memory is plentiful, so that there is room to purge and to report when it is not.
void* reserve = nullptr;
bool wantsReserve = false;
/// A free-memory procedure may allocate; that must not start another purge.
bool purging = false;

void* systemAllocate(const RtMemoryGlobals& memory, std::size_t bytes) {
    return memory.systemAllocator ? memory.systemAllocator(bytes) : std::malloc(bytes);
}

void releaseReserve() {
    std::free(reserve);
    reserve = nullptr;
}

} // namespace

RtMemoryGlobals& rtMemoryGlobals() {
    // Never destroyed: other static objects give their engine memory back while the program exits.
    static RtMemoryGlobals& memory = *new RtMemoryGlobals;
    return memory;
}

std::size_t rtAllocatedBytes() {
    return rtMemoryGlobals().allocatedBytes;
}

std::int32_t rtNewOwnerID() {
    return ++rtMemoryGlobals().lastOwnerID;
}

void rtStartupMemory(std::size_t limit) {
    rtMemoryGlobals().allocationLimit = limit == 0 ? RtMemoryGlobals::kNoLimit : limit;
    if (!reserve) reserve = systemAllocate(rtMemoryGlobals(), kReserveBytes);
    if (!reserve) rtFailure(RtError::OutOfMemory);
    wantsReserve = true;
}

void rtShutdownMemory() {
    RtMemoryGlobals& memory = rtMemoryGlobals();
    memory.freeMemoryProc = nullptr;
    memory.alternateFreeMemoryProc = nullptr;
    memory.allocationLimit = RtMemoryGlobals::kNoLimit;
    wantsReserve = false;
    releaseReserve();
}

bool rtPurgeMemory(std::size_t wanted) {
    if (purging) return false;
    // The destructor clears the flag, so a procedure that throws does not leave purging switched
    // off.
    struct Purging {
        Purging() { purging = true; }
        ~Purging() { purging = false; }
    } const scope;

    const RtMemoryGlobals& memory = rtMemoryGlobals();
    if (memory.alternateFreeMemoryProc) return memory.alternateFreeMemoryProc(wanted);
    return memory.freeMemoryProc && memory.freeMemoryProc(wanted) >= wanted;
}

void* rtAllocateBytes(std::size_t bytes) {
    RtMemoryGlobals& memory = rtMemoryGlobals();
    // With a limit of 1000000 and 990000 bytes held, a request for 20000 asks for the excess of
    // 10000 plus the default margin of 65536, so 75536. The answer is not looked at.
    if (memory.allocatedBytes + bytes > memory.allocationLimit)
        rtPurgeMemory(memory.allocatedBytes + bytes - memory.allocationLimit + memory.purgeMargin);

    void* block = nullptr;
    while (!(block = systemAllocate(memory, bytes))) {
        releaseReserve();
        if (!rtPurgeMemory(bytes + memory.purgeMargin)) rtFailure(RtError::PurgeFailed);
    }
    memory.allocatedBytes += bytes;
    // Takes the reserve again after a success. If that fails, `reserve` stays null and the next
    // allocation tries once more.
    if (wantsReserve && !reserve) reserve = systemAllocate(memory, kReserveBytes);
    return block;
}

// `bytes` must be the count the block was allocated with, since the block does not record it.
void rtFreeBytes(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    rtMemoryGlobals().allocatedBytes -= bytes;
    std::free(block);
}

} // namespace quillet
