#include "render/devices/ChildListRoom.h"

#include "render/devices/OutputDevice.h"

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace quillet {
namespace {

/// The room of a list of as many children as a device gets room for at first, which is the room kept.
constexpr std::size_t kKeptBytes = OutputDevice::kFewChildren * sizeof(std::unique_ptr<OutputDevice>);
/// Enough for the lists of the deepest page; more would only hold memory that nothing uses.
constexpr std::size_t kMostKept = 1024;

class KeptListRoom final : public std::pmr::memory_resource {
public:
    KeptListRoom() { kept_.reserve(kMostKept); } // so that keeping room never allocates

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        if (alignment > alignof(std::max_align_t)) return ::operator new (bytes, std::align_val_t{alignment});
        if (bytes != kKeptBytes || kept_.empty()) return ::operator new(bytes);
        void* const block = kept_.back();
        kept_.pop_back();
        return block;
    }

    void do_deallocate(void* block, std::size_t bytes, std::size_t alignment) override {
        // Unsized, for compilers that do not declare the sized forms unless asked to.
        if (alignment > alignof(std::max_align_t)) return ::operator delete (block, std::align_val_t{alignment});
        if (bytes != kKeptBytes || kept_.size() >= kMostKept) return ::operator delete(block);
        kept_.push_back(block);
    }

    [[nodiscard]] bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

    std::vector<void*> kept_;
};

} // namespace

std::pmr::memory_resource& childListRoom() {
    // Never destroyed: a device may be dropped at exit after the statics have gone.
    static auto& room = *new KeptListRoom;
    return room;
}

} // namespace quillet
