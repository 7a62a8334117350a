#pragma once

#include "util/MString.h"

namespace quillet {

/// Makes the sample testbank at `path` from its source, `resources/sample/Sample.testbank`. Throws a `Failure` that
/// names the line at fault. The `CoreServices` must be running.
void buildSampleTestbank(const MString& path);

} // namespace quillet
