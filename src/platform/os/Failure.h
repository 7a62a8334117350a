#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace quillet {

namespace os {

/// The system's error codes. Messages show these numbers, so they are fixed.
enum Error : std::int32_t {
    NoError = 0,
    FolderFull = -33,
    DiskFull = -34,
    InputOutput = -36,
    BadName = -37,
    NotOpen = -38,
    EndOfFile = -39,
    TooManyOpenFiles = -42,
    NotFound = -43,
    WriteProtected = -44,
    FileLocked = -45,
    AlreadyExists = -48,
    AlreadyOpenForWriting = -49,
    BadParameter = -50,
    NoPermission = -54,
    NoWritePermission = -61,
    OutOfMemory = -108,
    Cancelled = -128,
};

/// A few words on a code, for people; "error N" for one that is not listed above.
std::string describeError(std::int32_t code);

} // namespace os

/// The base of every exception that Quillet throws. The code is an `os::Error` or one of the thrower's own.
class Failure : public std::runtime_error {
public:
    explicit Failure(std::int32_t code) : Failure(code, os::describeError(code)) {}
    Failure(std::int32_t code, const std::string& message) : std::runtime_error(message), code_(code) {}

    std::int32_t code() const noexcept { return code_; }

private:
    std::int32_t code_;
};

} // namespace quillet
