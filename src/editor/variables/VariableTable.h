#pragma once

#include "util/MString.h"

#include <array>
#include <optional>
#include <utility>

namespace quillet {

/// The simple form of a question's variables: V1 to V20, each a list of values with an optional link number. Linked
/// variables are drawn together, the same place from each list. The table is written as list statements of text
/// variables, one per group, and read back from them.
class VariableTable {
public:
    static constexpr int kRows = 20;
    /// Between the values of a list.
    static constexpr char16_t kBullet = u'\u2022';

    struct Row {
        MString link;   ///< empty, or the group's number
        MString values; ///< separated by bullets
    };

    /// From 1 to `kRows`.
    [[nodiscard]] Row& row(int number) { return rows_.at(static_cast<std::size_t>(number - 1)); }
    [[nodiscard]] const Row& row(int number) const { return rows_.at(static_cast<std::size_t>(number - 1)); }
    [[nodiscard]] int valueCount(int number) const;

    /// Replaces the table by what the generation text says, as far as it has this table's form. Groups of several
    /// variables are numbered from 1 in their order, however many there are. Statements that draw numbers leave their
    /// rows empty.
    void read(const MString& generation);
    /// The first two linked variables whose lists differ in length.
    [[nodiscard]] std::optional<std::pair<int, int>> findUnevenLink() const;
    /// The generation text; empty for an empty table.
    [[nodiscard]] MString write() const;

    /// Without bullets at either end or next to each other; the flag tells whether there were any.
    [[nodiscard]] static std::pair<MString, bool> cleanValues(const MString& values);

private:
    std::array<Row, kRows> rows_;
};

} // namespace quillet
