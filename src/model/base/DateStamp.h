#pragma once

#include "util/MString.h"

#include <cstdint>

namespace quillet {

/// The present time as model objects store it: "Thu Jan  1 10:00:00 2004" and a line feed.
MString currentDateStamp();
/// The same of a moment in seconds since the start of 1970, UTC.
MString dateStampAt(std::int64_t time);

/// A stored stamp without its line end.
MString dateStampText(MString stamp);

} // namespace quillet
