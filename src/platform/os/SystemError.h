#pragma once

#include <string>

namespace quillet::os {

/// Throws the `Failure` that stands for the current `errno`; its message names `path`.
[[noreturn]] void failFromErrno(const std::string& path);

} // namespace quillet::os
