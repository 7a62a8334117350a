#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <vector>

namespace quillet {

/// A sequence of plain values that is nearly always short: the first `InPlace` stand in the array itself, and only a
/// longer one takes memory from the heap, where it then keeps all of its values. Iterators are pointers, good until
/// the next change.
template <class T, std::size_t InPlace>
class ShortArray {
    static_assert(std::is_trivially_copyable_v<T>, "values are copied as they are");
    static_assert(InPlace > 0);

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    ShortArray() = default;
    ShortArray(std::initializer_list<T> values) {
        for (const T& value : values) push_back(value);
    }

    [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
    [[nodiscard]] std::size_t size() const noexcept { return size_; }

    [[nodiscard]] T* begin() noexcept { return spilled() ? heap_.data() : inPlace_.data(); }
    [[nodiscard]] T* end() noexcept { return begin() + size_; }
    [[nodiscard]] const T* begin() const noexcept { return spilled() ? heap_.data() : inPlace_.data(); }
    [[nodiscard]] const T* end() const noexcept { return begin() + size_; }
    [[nodiscard]] T& front() { return *begin(); }
    [[nodiscard]] T& back() { return end()[-1]; }
    [[nodiscard]] const T& front() const { return *begin(); }
    [[nodiscard]] const T& back() const { return end()[-1]; }

    void push_back(T value) {
        if (size_ < InPlace) {
            inPlace_[size_++] = value;
            return;
        }
        if (size_ == InPlace) heap_.assign(inPlace_.begin(), inPlace_.end());
        heap_.push_back(value);
        ++size_;
    }

    /// Removes `[first, last)`; what follows moves up. A sequence that becomes short again gives back its heap memory.
    T* erase(const T* first, const T* last) {
        T* const at = begin() + (first - begin());
        T* const tail = begin() + (last - begin());
        std::copy(tail, end(), at);
        const auto offset = at - begin();
        size_ -= static_cast<std::size_t>(tail - at);
        if (!heap_.empty()) {
            heap_.resize(size_);
            if (size_ <= InPlace) {
                std::ranges::copy(heap_, inPlace_.begin());
                heap_ = std::vector<T>{};
            }
        }
        return begin() + offset;
    }
    void clear() noexcept {
        size_ = 0;
        heap_ = std::vector<T>{};
    }

    friend bool operator==(const ShortArray& a, const ShortArray& b) { return std::ranges::equal(a, b); }

private:
    [[nodiscard]] bool spilled() const noexcept { return size_ > InPlace; }

    std::array<T, InPlace> inPlace_{};
    std::vector<T> heap_; ///< All of the values, while there are more than fit in place.
    std::size_t size_ = 0;
};

} // namespace quillet
