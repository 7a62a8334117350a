#pragma once

#include "util/MRefPtr.h"
#include "util/ValueArray.h"

#include <cstdint>
#include <iterator>

namespace quillet {

/// An array that holds a reference to each element and hands elements out counted; null outside the array.
/// `contains`, `indexOf` and `remove` take a plain or a counted pointer.
template <class T>
using MRefArray = ValueArray<MRefPtr<T>>;

/// A list of counted objects that may change while it is walked.
///
/// A range-for loop visits each element that was in the list when the loop began and is still in it when its turn
/// comes. The list itself must outlive the loop.
template <class T>
class MRefList {
public:
    class Iterator {
    public:
        using value_type = MRefPtr<T>;
        using difference_type = std::ptrdiff_t;

        explicit Iterator(const MRefList& list) : list_(&list), snapshot_(list.items_), removals_(list.removals_) {}

        const MRefPtr<T>& operator*() const { return snapshot_.begin()[index_]; }
        Iterator& operator++() {
            do ++index_;
            while (snapshot_.hasIndex(index_) && removals_ != list_->removals_ && !list_->contains(**this));
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return !snapshot_.hasIndex(index_); }

    private:
        const MRefList* list_;
        MRefArray<T> snapshot_;
        std::int64_t removals_;
        int index_ = 0;
    };

    MRefList() = default;
    explicit MRefList(MRefPtr<T> only) { add(std::move(only)); }

    [[nodiscard]] Iterator begin() const { return Iterator(*this); }
    [[nodiscard]] std::default_sentinel_t end() const noexcept { return {}; }

    [[nodiscard]] int count() const noexcept { return items_.count(); }
    [[nodiscard]] bool isEmpty() const noexcept { return items_.isEmpty(); }
    [[nodiscard]] MRefPtr<T> at(int index) const { return items_.at(index); }
    [[nodiscard]] MRefPtr<T> first() const { return items_.first(); }
    [[nodiscard]] MRefPtr<T> last() const { return items_.last(); }
    [[nodiscard]] bool contains(const T* item) const { return items_.contains(item); }
    [[nodiscard]] bool contains(const MRefPtr<T>& item) const { return items_.contains(item); }
    /// The elements as they are now.
    [[nodiscard]] const MRefArray<T>& items() const noexcept { return items_; }

    /// How many elements `add` has appended, and how many have been removed, since the list was made.
    [[nodiscard]] std::int64_t addedCount() const noexcept { return additions_; }
    [[nodiscard]] std::int64_t removedCount() const noexcept { return removals_; }

    void add(MRefPtr<T> item) {
        items_.append(std::move(item));
        ++additions_;
    }
    bool addUnique(MRefPtr<T> item) { return items_.appendUnique(std::move(item)); }
    bool remove(MRefPtr<T> item) {
        const bool removed = items_.remove(item);
        removals_ += removed;
        return removed;
    }
    void removeAll() {
        removals_ += count();
        items_.removeAll();
    }

private:
    MRefArray<T> items_;
    std::int64_t additions_ = 0;
    std::int64_t removals_ = 0;
};

class MNode;
class MObservable;

using NodeList = MRefList<MNode>;
using NodeCollection = MRefList<MNode>;
using ObservableSet = MRefList<MObservable>;

} // namespace quillet
