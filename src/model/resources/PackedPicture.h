#pragma once

#include "objectstore/CDbBlobData.h"
#include "platform/gfx/Geometry.h"
#include "util/packing/Packing.h"

/// What graphics and plots have in common: large packed data, and sizes stored in 1/96 inch.
namespace quillet {

/// Empty for damaged data. The packed bytes are not kept in memory afterwards.
Bytes readPackedData(const CDbBlobData& data, PackMode mode);
std::int32_t packedDataSize(const CDbBlobData& data, PackMode mode);

/// `size` times 96 over `divisor`, side by side; 0 where the divisor is.
gfx::Size times96Over(gfx::Size size, gfx::Size divisor);
/// From 1/96 to 1/72 inch.
gfx::Size storedSizeInPoints(gfx::Size stored);
gfx::Size displaySizeOf(gfx::Size pixels, gfx::Size stored);

} // namespace quillet
