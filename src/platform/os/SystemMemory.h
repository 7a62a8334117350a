#pragma once

#include <cstdint>

namespace quillet::os {

/// The bytes of memory that the machine has; 0 when the system does not say.
[[nodiscard]] std::uint64_t physicalMemory();

} // namespace quillet::os
