/*
 * Keeps record locks as one-byte write locks set with fcntl, and remembers in held_ which bytes
 * this process has. A deferred record only waits in deferred_ until lockDeferred passes it to
 * lockByte, the one place that adds to held_. Both sets hold byte positions from byteOf.
 */
#include "platform/isam/RecordLocks.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace quillet::isam {
namespace {

constexpr mode_t kLockFileMode = 0666;
constexpr int kRecordBits = 32;

// F_SETLK does not wait: when another process has the byte, the call fails at once.
bool setLock(int descriptor, short type, std::int64_t byte) {
    struct flock region {};
    region.l_type = type;
    region.l_whence = SEEK_SET;
    region.l_start = static_cast<off_t>(byte);
    region.l_len = 1;
    return ::fcntl(descriptor, F_SETLK, &region) == 0;
}

} // namespace

RecordLocks::~RecordLocks() {
    close();
}

bool RecordLocks::open(const std::string& path, bool create) {
    close();
    descriptor_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), kLockFileMode);
    error_ = descriptor_ < 0 ? errno : 0;
    return descriptor_ >= 0;
}

void RecordLocks::close() {
    // Closing the descriptor drops every lock of the process on the file, which is what closing means here.
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    held_.clear();
    deferred_.clear();
}

// Each file number gets its own range of 2^32 bytes, so records of different files never share
// one: file 2, record 5 is byte 8589934597.
std::int64_t RecordLocks::byteOf(std::uint16_t fileNumber, std::int64_t record) {
    return (static_cast<std::int64_t>(fileNumber) << kRecordBits) + (record & 0xFFFFFFFF);
}

bool RecordLocks::lock(std::uint16_t fileNumber, std::int64_t record) {
    // Without an open lock file each request succeeds and nothing is recorded.
    if (descriptor_ < 0) return true;
    const std::int64_t byte = byteOf(fileNumber, record);
    deferred_.erase(byte);
    return lockByte(byte);
}

bool RecordLocks::lockByte(std::int64_t byte) {
    if (held_.contains(byte)) return true;
    if (!setLock(descriptor_, F_WRLCK, byte)) {
        error_ = errno;
        return false;
    }
    held_.insert(byte);
    return true;
}

void RecordLocks::deferLock(std::uint16_t fileNumber, std::int64_t record) {
    if (descriptor_ >= 0) deferred_.insert(byteOf(fileNumber, record));
}

void RecordLocks::lockDeferred() {
    for (const std::int64_t byte : deferred_) lockByte(byte);
    deferred_.clear();
}

void RecordLocks::unlock(std::uint16_t fileNumber, std::int64_t record) {
    const std::int64_t byte = byteOf(fileNumber, record);
    deferred_.erase(byte);
    // A record that was merely deferred has no system lock, so forgetting it is enough.
    if (descriptor_ >= 0 && held_.erase(byte) > 0) setLock(descriptor_, F_UNLCK, byte);
}

void RecordLocks::unlockAll() {
    if (descriptor_ >= 0)
        for (const std::int64_t byte : held_) setLock(descriptor_, F_UNLCK, byte);
    held_.clear();
    deferred_.clear();
}

} // namespace quillet::isam
