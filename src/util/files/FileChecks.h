#pragma once

#include "platform/os/Failure.h"
#include "util/MString.h"

#include <cstdint>
#include <string>

namespace quillet {

/// The path as the platform layer takes it: UTF-8, with '/' for '\'.
[[nodiscard]] std::string toSystemPath(const MString& path);

/// Runs `action` for a caller that only answers yes or no: false when it throws a `Failure`.
template <class Action>
[[nodiscard]] bool succeeds(Action&& action) {
    try {
        action();
        return true;
    } catch (const Failure&) {
        return false;
    }
}

/// True for a file and for a folder.
[[nodiscard]] bool fileExists(const MString& path);
[[nodiscard]] bool canReadFile(const MString& path);
/// True when the file is there and opens for reading and writing.
[[nodiscard]] bool canWriteFile(const MString& path);

/// 0xFFFFFFFF when 4 GB or more are free, and also when the volume cannot be asked.
[[nodiscard]] std::uint32_t getVolumeFreeBytes(const MString& path);

/// Creates the folder and its missing parents.
bool createDirectoryPath(const MString& path);
/// Like `createDirectoryPath`, and tells the user about a path that cannot be a folder.
bool ensureDirectory(const MString& path);

} // namespace quillet
