#pragma once

#include "model/outline/MNode.h"

#include <vector>

namespace quillet {

/// The order of a test's questions, with their labels and instructions. The test window changes all three in answer to
/// a command, so undoing the command's own steps does not bring them back. Empty for other problem sets.
class TestArrangement {
public:
    TestArrangement() = default;
    explicit TestArrangement(const MProblemSet& problemSet);

    /// Restores the order, provided that the test has just these questions again, and the instructions that were
    /// different in `other` and still are.
    void restoreOver(const TestArrangement& other) const;
    /// The same for the labels; true when one changed.
    bool restoreLabelsOver(const TestArrangement& other) const;

private:
    struct Entry {
        MRefPtr<MNode> node;
        MString label, instruction;
    };

    template <class Visit>
    void pairWith(const TestArrangement& other, Visit visit) const;

    MRefPtr<MNode> root_;
    std::vector<Entry> entries_;
};

} // namespace quillet
