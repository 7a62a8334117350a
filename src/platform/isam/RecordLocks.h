#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace quillet::isam {

/// The records folder's lock file, on which every station locks one byte for each record it holds. The system takes
/// the locks away when the process ends, however it ends.
class RecordLocks {
public:
    RecordLocks() = default;
    ~RecordLocks();
    RecordLocks(const RecordLocks&) = delete;
    RecordLocks& operator=(const RecordLocks&) = delete;

    /// False when the file cannot be opened; with `create` it is made when missing.
    bool open(const std::string& path, bool create);
    void close();
    bool isOpen() const { return descriptor_ >= 0; }
    int lastError() const { return error_; }

    /// False when another process holds the record. Taking a lock that this process holds already succeeds.
    bool lock(std::uint16_t fileNumber, std::int64_t record);
    /// Locks a record that no other process can see yet, one added inside a transaction, only once `lockDeferred`
    /// runs, before the commit shows it to them; letting go of every lock before then costs nothing.
    void deferLock(std::uint16_t fileNumber, std::int64_t record);
    void lockDeferred();
    void dropDeferred() { deferred_.clear(); }
    void unlock(std::uint16_t fileNumber, std::int64_t record);
    void unlockAll();

private:
    static std::int64_t byteOf(std::uint16_t fileNumber, std::int64_t record);
    bool lockByte(std::int64_t byte);

    int descriptor_ = -1;
    int error_ = 0;
    std::set<std::int64_t> held_;
    std::set<std::int64_t> deferred_;
};

} // namespace quillet::isam
