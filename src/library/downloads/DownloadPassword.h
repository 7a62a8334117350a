#pragma once

#include "util/MString.h"

#include <optional>

namespace quillet {

/// Asks for the publisher's download password; nothing for Cancel.
[[nodiscard]] std::optional<MString> askDownloadPassword();

} // namespace quillet
