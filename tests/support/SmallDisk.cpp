/*
 * Mounts a small tmpfs over a temporary folder and fills it to provoke real out-of-space errors.
 */
#include "support/SmallDisk.h"

#include "platform/os/Folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace quillet::test {

// `errno` is saved right after the mount attempt and has meaning only if that failed.
SmallDisk::SmallDisk()
    : mounted_(::mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, "size=4m") == 0), error_(errno) {}

SmallDisk::~SmallDisk() {
    // This runs before the folder member is destroyed, and detaching works even while files are
    // open.
    if (mounted_) ::umount2(folder_.path().c_str(), MNT_DETACH);
}

std::string SmallDisk::whyNot() const {
    return std::strerror(error_);
}

void SmallDisk::fill(off_t leave) const {
    const int file = ::open(filler().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    const std::vector<char> block(1 << 16, 'x');
    off_t size = 0;
    // Halving the chunk from 65536 down to 1 uses up the last bytes too.
    for (std::size_t chunk = block.size(); chunk > 0; chunk /= 2)
        for (ssize_t written; (written = ::write(file, block.data(), chunk)) > 0;) size += written;
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(::ftruncate(file, std::max<off_t>(0, size - leave)), 0);
    ::close(file);
}

void SmallDisk::empty() const {
    ::unlink(filler().c_str());
}

std::string SmallDisk::filler() const {
    return os::joinPath(path(), "filler");
}

} // namespace quillet::test
