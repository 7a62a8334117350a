#pragma once

#include "util/MString.h"

namespace quillet {

/// Knows what the fields of a text stand for at present.
class VariableValueSource {
public:
    /// The markup with values in place of its variable references.
    virtual MString getValueText(const MString& markup) = 0;

protected:
    ~VariableValueSource() = default;
};

} // namespace quillet
