/*
 * Keeps names in a vector that works as an ordered set: both ways of adding share one check, and
 * readers get const iterators only.
 */
#pragma once

#include "util/MString.h"

#include <algorithm>
#include <vector>

namespace quillet {

/// Distinct, non-empty names in the order in which they were first added. Case counts.
class NameList {
public:
    // Adding "a", "", "B" and "a" leaves "a" and "B". The check walks the list, so long lists fill
    // slowly.
    void add(const MString& name) {
        if (!name.isEmpty() && !contains(name)) names_.push_back(name);
    }
    NameList& operator<<(const MString& name) {
        add(name);
        return *this;
    }
    void clear() { names_.clear(); }

    bool contains(const MString& name) const { return std::ranges::find(names_, name) != names_.end(); }
    int count() const { return static_cast<int>(names_.size()); }
    bool isEmpty() const { return names_.empty(); }
    auto begin() const { return names_.begin(); }
    auto end() const { return names_.end(); }

    using value_type = MString;
    using const_iterator = std::vector<MString>::const_iterator;

private:
    std::vector<MString> names_;
};

using CategoryList = NameList;

} // namespace quillet
