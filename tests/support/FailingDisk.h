#pragma once

#include "platform/os/FileSystem.h"

#include <functional>
#include <memory>

namespace quillet::test {

/// When a `FailingDisk` fails. Every change of the disk counts as a write: creating, writing, resizing, flushing and
/// renaming a file, and creating a folder.
struct DiskFault {
    int firstWrite = 0; ///< Counted from 1; 0 never fails.
    bool lasting = false;
    os::Error error = os::InputOutput;
    std::function<void()> beforeFailing;
};

/// The nth write alone fails.
inline DiskFault failWrite(int n) {
    return {n, false, os::InputOutput};
}

/// The nth write and all later ones fail.
inline DiskFault fillDiskAtWrite(int n) {
    return {n, true, os::DiskFull};
}

/// Stands between the program and the disk while it lives. Only files that were opened through it can fail, and they
/// may outlive it; to break a file that stays open, make the disk first and `arm` it later.
class FailingDisk final : public os::FileSystem {
public:
    explicit FailingDisk(DiskFault fault = {});
    ~FailingDisk() override;

    /// Counts afresh from here; without a fault the disk is sound again.
    void arm(DiskFault fault = {});
    bool failed() const;
    int writes() const;

    std::unique_ptr<os::File> open(const std::string& path, os::OpenMode mode) override;
    void rename(const std::string& from, const std::string& to) override;
    void remove(const std::string& path) override;
    void createFolder(const std::string& path) override;

private:
    struct Counter;
    class CountedFile;

    std::shared_ptr<Counter> counter_;
    os::FileSystem& disk_;
};

} // namespace quillet::test
