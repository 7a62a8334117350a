#pragma once

#include "platform/gfx/Geometry.h"
#include "util/MString.h"

#include <vector>

namespace quillet {

/// A piece of RTF, and where it stood on the page.
struct RtfArea {
    gfx::Rect rect;
    MString body;
};

/// Sets the areas as a run of sections without page breaks, in which those that stood side by side are columns. The
/// last section stays open. `width` is that between the page's margins.
MString layOutRtfColumns(std::vector<RtfArea> areas, int width);

/// Ends the section before, and begins one of a single column.
MString rtfPlainSection(bool onNewPage = false);

} // namespace quillet
