#pragma once

#include "platform/os/Failure.h"

#include <new>

namespace quillet {

/// The engine's error codes.
namespace RtError {
inline constexpr int None = 0;
inline constexpr int DiskFull = -34;
inline constexpr int InputOutput = -36;
inline constexpr int FileNotOpen = -38;
inline constexpr int EndOfFile = -39;
inline constexpr int WriteProtected = -44;
inline constexpr int FileLocked = -45;
inline constexpr int PermissionRefused = -54;
inline constexpr int OutOfMemory = -108;
inline constexpr int PurgeFailed = 257;       ///< Memory ran out and too little could be released.
inline constexpr int NoKeyHandler = 768;      ///< The key is not in the key-handler table.
inline constexpr int BadStream = 769;         ///< The bytes are not a native stream, or a damaged one.
inline constexpr int NestedTooDeeply = 770;   ///< Groups inside groups go deeper than the engine follows.
inline constexpr int StopReading = 1023;      ///< Not a fault: a handler has read all that it wants.
inline constexpr int SettingsChanged = 1027;  ///< Not a fault: a record changed the engine's settings.
inline constexpr int WrittenByHandler = 1028; ///< Not a fault: a registered handler wrote the record.
} // namespace RtError

/// A failure inside the engine. It unwinds to whoever can report it, in the last resort the event loop.
class RtFailure : public Failure {
public:
    using Failure::Failure;
};

/// Throws `RtFailure` with the code.
[[noreturn]] void rtFailure(int code);

/// Throws unless `code` is 0 or the tolerated one.
void rtFailIfError(int code, int tolerated = RtError::None);

/// What `work` answers, or an empty value of that type when it fails.
template <class Work>
auto rtOrNothing(Work&& work) -> decltype(work()) {
    try {
        return work();
    } catch (const Failure&) {
        return {};
    } catch (const std::bad_alloc&) {
        return {};
    }
}

/// Folds a file-system result into the few file codes above.
[[nodiscard]] int rtMapFileError(int fileError);

} // namespace quillet
