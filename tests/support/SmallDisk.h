#pragma once

#include "support/TempFolder.h"

#include <string>
#include <sys/types.h>

namespace quillet::test {

/// A file system of a few megabytes of its own, mounted while it lives, that a test can fill as a real disk fills:
/// a write that no longer fits writes what still fits and then fails. Mounting takes root.
class SmallDisk {
public:
    SmallDisk();
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    std::string whyNot() const;
    const std::string& path() const { return folder_.path(); }

    /// Writes a file until not one byte more fits, then gives `leave` bytes back.
    void fill(off_t leave = 0) const;
    void empty() const;

private:
    std::string filler() const;

    TempFolder folder_;
    bool mounted_;
    int error_;
};

} // namespace quillet::test
