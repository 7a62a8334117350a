#pragma once

#include "util/MString.h"

#include <vector>

namespace quillet {

/// One component of a field path: a tag and what its brackets hold.
struct FieldPathComponent {
    MString tag;
    MString argument;
};

/// "axis[x].ticks[2].label" as its three components; dots inside brackets separate nothing, and brackets nest.
[[nodiscard]] std::vector<FieldPathComponent> splitFieldPath(const MString& path);

} // namespace quillet
