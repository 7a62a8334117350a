#pragma once

#include "util/files/TextSource.h"

#include <memory>

namespace quillet {

/// A translator's template file, opened: the user's own in the working folder, or else the one in the resource folder
/// "eqdata". Null when there is neither.
[[nodiscard]] std::unique_ptr<TextSource> openTemplateSource(const MString& fileName);

} // namespace quillet
