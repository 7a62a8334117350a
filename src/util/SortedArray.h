#pragma once

#include "util/MString.h"
#include "util/Utf16.h"
#include "util/ValueArray.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace quillet {

/// An array kept in ascending order by `Less` and searched by halving. Equal elements may repeat.
template <class T, class Less = std::less<T>>
class SortedArray {
public:
    explicit SortedArray(Less less = {}) : less_(std::move(less)) {}

    [[nodiscard]] int count() const noexcept { return items_.count(); }
    [[nodiscard]] bool isEmpty() const noexcept { return items_.isEmpty(); }
    /// A default value outside the array.
    [[nodiscard]] T at(int index) const { return items_.at(index); }
    [[nodiscard]] auto begin() const noexcept { return items_.begin(); }
    [[nodiscard]] auto end() const noexcept { return items_.end(); }
    [[nodiscard]] const ValueArray<T>& items() const noexcept { return items_; }

    /// Where `key` is or belongs: before any equal element.
    [[nodiscard]] int findPosition(const T& key) const {
        return static_cast<int>(std::lower_bound(begin(), end(), key, less_) - begin());
    }
    [[nodiscard]] bool contains(const T& key) const { return std::binary_search(begin(), end(), key, less_); }

    /// Returns the new element's position.
    int add(T item) {
        const int position = findPosition(item);
        items_.insertAt(std::move(item), position);
        return position;
    }
    bool remove(const T& key) {
        if (!contains(key)) return false;
        items_.removeAt(findPosition(key));
        return true;
    }
    void removeAt(int index) { items_.removeAt(index); }
    void removeAll() { items_.removeAll(); }

private:
    ValueArray<T> items_;
    [[no_unique_address]] Less less_;
};

/// The order of names: alphabetical, whatever the case.
struct LessIgnoringCase {
    bool operator()(const MString& a, const MString& b) const { return utf16Collate(a, b) < 0; }
};

using SortedLongArray = SortedArray<std::int32_t>;
using SortedStringArray = SortedArray<MString, LessIgnoringCase>;

} // namespace quillet
