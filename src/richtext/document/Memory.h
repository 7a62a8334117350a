#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <vector>

namespace quillet {

/// The engine's memory accounts. Everything a document owns is allocated through them, so the program can tell how
/// much the loaded texts cost and drop some when there are too many. One per process; not thread-safe.
struct RtMemoryGlobals {
    static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

    std::size_t allocatedBytes = 0;
    /// A soft limit: passing it asks for a purge but never fails an allocation.
    std::size_t allocationLimit = kNoLimit;
    /// Added to every purge request, so that one purge serves several allocations.
    std::size_t purgeMargin = 0x10000;
    /// The engine's own way to give memory back. Takes the bytes wanted and answers the bytes released.
    std::function<std::size_t(std::size_t)> freeMemoryProc;
    /// The program's way, used instead of `freeMemoryProc` when set. Answers whether anything was released.
    std::function<bool(std::size_t)> alternateFreeMemoryProc;
    /// Where bytes come from: answers a block that `std::free` takes, or null. Null stands for `std::malloc`.
    void* (*systemAllocator)(std::size_t) = nullptr;
    std::int32_t lastOwnerID = 1;
};

[[nodiscard]] RtMemoryGlobals& rtMemoryGlobals();

/// The bytes the engine holds now.
[[nodiscard]] std::size_t rtAllocatedBytes();

/// A number that no other text of this process has had. Cached measurements are filed under it.
[[nodiscard]] std::int32_t rtNewOwnerID();

/// Takes the reserve that is given up first when memory runs short. A `limit` of 0 means none.
void rtStartupMemory(std::size_t limit = 0);
/// Gives the reserve back and removes the free-memory procedures.
void rtShutdownMemory();

/// Asks the installed free-memory procedure for `wanted` bytes. True when an allocation is worth trying again.
bool rtPurgeMemory(std::size_t wanted);

/// Counted allocation. When the system has no memory, gives up the reserve, purges and tries again; throws
/// `RtFailure` when nothing more can be released.
[[nodiscard]] void* rtAllocateBytes(std::size_t bytes);
void rtFreeBytes(void* block, std::size_t bytes) noexcept;

/// Standard allocator over the engine's accounts.
template <class T>
struct RtAllocator {
    using value_type = T;

    RtAllocator() = default;
    template <class U>
    RtAllocator(const RtAllocator<U>&) noexcept {}

    [[nodiscard]] T* allocate(std::size_t n) { return static_cast<T*>(rtAllocateBytes(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) noexcept { rtFreeBytes(block, n * sizeof(T)); }

    template <class U>
    bool operator==(const RtAllocator<U>&) const noexcept {
        return true;
    }
};

/// Base of engine records that live on the heap by themselves: `new` and `delete` go through the engine's accounts.
struct RtCounted {
    static void* operator new(std::size_t bytes) { return rtAllocateBytes(bytes); }
    static void operator delete(void* block, std::size_t bytes) noexcept { rtFreeBytes(block, bytes); }

    bool operator==(const RtCounted&) const = default;
};

/// The engine's array: a `std::vector` whose bytes are counted, with the signed indexes that text offsets use.
/// As with any vector, growing it invalidates references to its records.
template <class T>
class RtArray : public std::vector<T, RtAllocator<T>> {
    using Base = std::vector<T, RtAllocator<T>>;

public:
    using Base::Base;

    [[nodiscard]] std::int32_t count() const noexcept { return static_cast<std::int32_t>(this->size()); }
    [[nodiscard]] bool hasIndex(std::ptrdiff_t index) const noexcept { return index >= 0 && index < count(); }

    template <class Index>
    T& operator[](Index index) {
        return Base::operator[](static_cast<std::size_t>(index));
    }
    template <class Index>
    const T& operator[](Index index) const {
        return Base::operator[](static_cast<std::size_t>(index));
    }

    /// The index of a record that lies in this array.
    [[nodiscard]] std::int32_t indexOf(const T& record) const noexcept {
        return static_cast<std::int32_t>(&record - this->data());
    }

    /// Grows with value-initialised records, or shrinks.
    void setCount(std::ptrdiff_t n) { this->resize(static_cast<std::size_t>(n)); }

    T& insertAt(std::ptrdiff_t index, T record) { return *this->insert(this->begin() + index, std::move(record)); }
    void insertAt(std::ptrdiff_t index, std::span<const T> records) {
        this->insert(this->begin() + index, records.begin(), records.end());
    }
    void append(std::span<const T> records) { this->insert(this->end(), records.begin(), records.end()); }
    void removeAt(std::ptrdiff_t index, std::ptrdiff_t n = 1) {
        this->erase(this->begin() + index, this->begin() + index + n);
    }
};

using RtBytes = RtArray<std::uint8_t>;

/// An array that several documents can hold at once: a copy refers to the same records. Never null.
template <class T>
class RtSharedArray {
public:
    RtSharedArray() : records_(std::allocate_shared<RtArray<T>>(RtAllocator<RtArray<T>>{})) {}
    RtSharedArray(const RtSharedArray&) = default;
    RtSharedArray& operator=(const RtSharedArray&) = default;

    RtArray<T>& operator*() const noexcept { return *records_; }
    RtArray<T>* operator->() const noexcept { return records_.get(); }
    operator RtArray<T>&() const noexcept { return *records_; }

    template <class Index>
    T& operator[](Index index) const {
        return (*records_)[index];
    }
    [[nodiscard]] std::int32_t count() const noexcept { return records_->count(); }
    [[nodiscard]] std::size_t size() const noexcept { return records_->size(); }
    [[nodiscard]] bool empty() const noexcept { return records_->empty(); }
    [[nodiscard]] bool hasIndex(std::ptrdiff_t index) const noexcept { return records_->hasIndex(index); }
    [[nodiscard]] auto begin() const noexcept { return records_->begin(); }
    [[nodiscard]] auto end() const noexcept { return records_->end(); }
    void push_back(T record) { records_->push_back(std::move(record)); }

    [[nodiscard]] bool isShared() const noexcept { return records_.use_count() > 1; }

private:
    std::shared_ptr<RtArray<T>> records_;
};

/// A record that most documents leave as it was made, so that it takes room of its own only once something is set in
/// it. Until then it reads as a made record. Copies are deep and compare by value.
template <class T>
class RtOnDemand {
public:
    RtOnDemand() = default;
    RtOnDemand(const RtOnDemand& other) : record_(other.record_ ? make(*other.record_) : nullptr) {}
    RtOnDemand(RtOnDemand&&) noexcept = default;
    RtOnDemand& operator=(const RtOnDemand& other) {
        if (this != &other) record_ = other.record_ ? make(*other.record_) : nullptr;
        return *this;
    }
    RtOnDemand& operator=(RtOnDemand&&) noexcept = default;
    ~RtOnDemand() = default;

    [[nodiscard]] const T& operator*() const noexcept { return record_ ? *record_ : made(); }
    [[nodiscard]] const T* operator->() const noexcept { return &**this; }
    /// The record to change, given its room now if it has none.
    [[nodiscard]] T& edit() {
        if (!record_) record_ = make(made());
        return *record_;
    }
    /// Gives the room back when the record is as it was made.
    void settle() {
        if (record_ && *record_ == made()) record_.reset();
    }

    bool operator==(const RtOnDemand& other) const { return **this == *other; }

private:
    struct Release {
        void operator()(T* record) const noexcept {
            record->~T();
            rtFreeBytes(record, sizeof(T));
        }
    };
    using Held = std::unique_ptr<T, Release>;

    [[nodiscard]] static Held make(const T& value) {
        void* room = rtAllocateBytes(sizeof(T));
        try {
            return Held{new (room) T(value)};
        } catch (...) {
            rtFreeBytes(room, sizeof(T));
            throw;
        }
    }
    [[nodiscard]] static const T& made() {
        static const T record{};
        return record;
    }

    Held record_;
};

/// The record itself, for tables of fields that run over both a constant record and one being read.
template <class T>
[[nodiscard]] const T& rtRecordOf(const RtOnDemand<T>& record) {
    return *record;
}
template <class T>
[[nodiscard]] T& rtRecordOf(RtOnDemand<T>& record) {
    return record.edit();
}

} // namespace quillet
