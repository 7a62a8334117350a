#pragma once

#include "platform/kit/Icon.h"

#include <any>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace quillet::kit {

/// The rows of a list box, counted from 1, and where each starts. The starts are summed lazily from the first row
/// that changed, and only as far down as anyone asks.
class RowTable {
public:
    enum class Branch : std::uint8_t { Leaf, Contracted, Expanded };

    struct Row {
        std::vector<std::u16string> texts;
        std::any data;
        std::shared_ptr<const Icon> icon;
        std::int16_t level = 0;
        Branch branch = Branch::Leaf;
        bool dimmed = false;
    };

    [[nodiscard]] int count() const { return static_cast<int>(rows_.size()); }
    [[nodiscard]] bool contains(int row) const { return row >= 1 && row <= count(); }
    [[nodiscard]] Row& operator[](int row) { return rows_[indexOf(row)]; }
    [[nodiscard]] const Row& operator[](int row) const { return rows_[indexOf(row)]; }

    void insert(int before, int count, int height, int level);
    void erase(int first, int count);

    [[nodiscard]] int height(int row) const { return heights_[indexOf(row)]; }
    void setHeight(int row, int height);
    [[nodiscard]] int totalHeight() const { return totalHeight_; }
    [[nodiscard]] int top(int row) const;
    /// 0 when no row covers `y`.
    [[nodiscard]] int rowAt(int y) const;

private:
    static std::size_t indexOf(int row) { return static_cast<std::size_t>(row - 1); }
    void forgetTopsAfter(int row);
    void sumNextTop() const;

    std::deque<Row> rows_;
    std::deque<int> heights_;
    mutable std::vector<int> tops_{0}; ///< of the first rows, as far as they are known
    int totalHeight_ = 0;
};

} // namespace quillet::kit
