#pragma once

#include "util/MString.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace quillet {

/// An array whose indexes cannot be wrong: outside it, reading gives a default value, inserting appends and every
/// other change does nothing.
template <class T>
class ValueArray {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;

    ValueArray() = default;
    ValueArray(std::initializer_list<T> values) : values_(values) {}

    [[nodiscard]] int count() const noexcept { return static_cast<int>(values_.size()); }
    [[nodiscard]] bool isEmpty() const noexcept { return values_.empty(); }
    [[nodiscard]] bool hasIndex(int index) const noexcept { return index >= 0 && index < count(); }
    /// A copy, so that it outlives any change of the array.
    [[nodiscard]] T at(int index) const { return hasIndex(index) ? values_.begin()[index] : T{}; }
    [[nodiscard]] T operator[](int index) const { return at(index); }
    [[nodiscard]] T first() const { return at(0); }
    [[nodiscard]] T last() const { return at(count() - 1); }

    [[nodiscard]] const_iterator begin() const noexcept { return values_.begin(); }
    [[nodiscard]] const_iterator end() const noexcept { return values_.end(); }
    [[nodiscard]] auto begin() noexcept { return values_.begin(); }
    [[nodiscard]] auto end() noexcept { return values_.end(); }

    /// The first element that equals `value`, or -1.
    template <class Value = T>
    [[nodiscard]] int indexOf(const Value& value) const {
        const auto found = std::find(begin(), end(), value);
        return found == end() ? -1 : static_cast<int>(found - begin());
    }
    template <class Value = T>
    [[nodiscard]] bool contains(const Value& value) const {
        return indexOf(value) >= 0;
    }

    void append(T value) { values_.push_back(std::move(value)); }
    /// False when an equal element is there already.
    bool appendUnique(T value) {
        if (contains(value)) return false;
        append(std::move(value));
        return true;
    }
    void appendAll(ValueArray other) { std::move(other.begin(), other.end(), std::back_inserter(values_)); }
    void insertAt(T value, int index) { values_.insert(hasIndex(index) ? begin() + index : end(), std::move(value)); }
    void setAt(int index, T value) {
        if (hasIndex(index)) std::swap(begin()[index], value);
    }
    /// Drops elements from the end, or appends default ones.
    void setCount(int newCount) { values_.resize(static_cast<std::size_t>(std::max(newCount, 0))); }

    // A removed element is destroyed only when the array is whole again: its destructor may look at the array.
    void removeAt(int index) {
        if (!hasIndex(index)) return;
        [[maybe_unused]] const T removed = std::move(begin()[index]);
        values_.erase(begin() + index);
    }
    /// Removes the first element that equals `value`; false when there is none.
    template <class Value = T>
    bool remove(const Value& value) {
        const int index = indexOf(value);
        removeAt(index);
        return index >= 0;
    }
    void removeAll() { std::vector<T>().swap(values_); }

    bool operator==(const ValueArray& other) const { return values_ == other.values_; }

private:
    std::vector<T> values_;
};

using LongArray = ValueArray<std::int32_t>;
using MStringArray = ValueArray<MString>;
/// Pointers to objects that somebody else owns.
template <class T>
using PtrArray = ValueArray<T*>;

} // namespace quillet
