#pragma once

#include "util/MString.h"

#include <cstdint>
#include <optional>

/// Numbers in the nested, tagged text of `Pref::WindowPositions`. A path names the elements from the outside in:
///
///     window[classname="VExamWin"].rect.xori      <window classname="VExamWin"><rect><xori>40</xori></rect></window>
namespace quillet {

/// Empty when nothing is stored there.
MString getTaggedValue(const MString& path);
/// Makes the elements that are missing.
void setTaggedValue(const MString& path, std::int32_t value);

struct WindowPosition {
    std::int32_t x = 0, y = 0, width = 0, height = 0;

    bool operator==(const WindowPosition&) const = default;
};

/// Nothing unless all four numbers are stored.
std::optional<WindowPosition> getWindowPosition(const MString& windowClass);
void setWindowPosition(const MString& windowClass, const WindowPosition& position);

} // namespace quillet
