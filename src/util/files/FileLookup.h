#pragma once

#include "util/MString.h"

#include <optional>

namespace quillet {

/// The file that `relative` names below `folder`, for names written on a system whose disks ignore letter case (a
/// package's references, a list of file names). Each component is taken as written when that exists, else as the
/// first entry of its folder that differs from it only in case. Nothing when the name leads outside the folder (an
/// absolute name, a "." or ".." component) or names nothing there. '\' and ':' separate components as '/' does.
[[nodiscard]] std::optional<MString> findFileInFolder(const MString& folder, const MString& relative);

} // namespace quillet
