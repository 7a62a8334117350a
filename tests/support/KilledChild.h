#pragma once

#include "support/FailingDisk.h"

#include <functional>

namespace quillet::test {

/// The process is killed at the nth write, as by a crash or the user: the nth write never happens.
DiskFault killAtWrite(int n);

/// How a child process that worked on a failing disk ended.
enum class ChildEnd {
    Killed,
    Saved,     ///< Its work answered true, though the disk failed.
    NotSaved,  ///< Its work answered false.
    Untouched, ///< Its work was done before the fault came.
    Crashed,
};

/// Runs `work` in a child process whose disk fails as `fault` says, counting from when `work` calls `startCounting`.
/// The child shares nothing with this process but the disk, so open nothing for writing before the call.
ChildEnd runOnFailingDisk(const DiskFault& fault,
                          const std::function<bool(const std::function<void()>& startCounting)>& work);

} // namespace quillet::test
