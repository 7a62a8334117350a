#pragma once

#include "util/MString.h"

namespace quillet {

/// The present time as model objects store it: "Thu Jan  1 10:00:00 2004" and a line feed.
MString currentDateStamp();

/// A stored stamp without its line end.
MString dateStampText(MString stamp);

} // namespace quillet
