/*
 * Turns error codes into thrown `RtFailure`s and file-system results into the engine's codes, so a
 * caller can pass a mapped result to `rtFailIfError` and go on only if it is 0 or tolerated.
 */
#include "richtext/document/Errors.h"

namespace quillet {

void rtFailure(int code) {
    switch (code) {
    case RtError::PurgeFailed: throw RtFailure(code, os::describeError(os::OutOfMemory));
    case RtError::BadStream: throw RtFailure(code, "the text is damaged or of an unknown kind");
    default: throw RtFailure(code);
    }
}

void rtFailIfError(int code, int tolerated) {
    if (code != RtError::None && code != tolerated) rtFailure(code);
}

int rtMapFileError(int fileError) {
    constexpr int kBeforeStart = -40;
    switch (fileError) {
    case os::NoError: return RtError::None;
    case os::FolderFull:
    case os::DiskFull: return RtError::DiskFull;
    case os::NotOpen: return RtError::FileNotOpen;
    case os::EndOfFile:
    case kBeforeStart: return RtError::EndOfFile;
    case os::WriteProtected: return RtError::WriteProtected;
    case os::FileLocked: return RtError::FileLocked;
    case os::NoPermission:
    case os::NoWritePermission: return RtError::PermissionRefused;
    // An unlisted result still counts as a failure: only `os::NoError` maps to `None`, so no error
    // is lost here.
    default: return RtError::InputOutput;
    }
}

} // namespace quillet
