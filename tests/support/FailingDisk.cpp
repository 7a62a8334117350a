/*
 * Puts itself in place of the current file system, passes calls on to it and throws a chosen
 * failure at a chosen write. The disk and the files opened through it share one counter, so writes
 * are numbered across all of them, and a file keeps the counter alive after the disk is gone.
 */
#include "support/FailingDisk.h"

namespace quillet::test {

struct FailingDisk::Counter {
    DiskFault fault;
    int writes = 0;
    bool failed = false;

    void countWrite() {
        // With `firstWrite` 3, write 3 fails, and writes 4 and later fail only if the fault is
        // lasting. The count is at least 1 here, so 0 never matches.
        if (++writes != fault.firstWrite && !(failed && fault.lasting)) return;
        failed = true;
        if (fault.beforeFailing) fault.beforeFailing();
        throw Failure{fault.error};
    }
};

class FailingDisk::CountedFile final : public os::File {
public:
    CountedFile(std::unique_ptr<os::File> file, std::shared_ptr<Counter> counter)
        : file_(std::move(file)), counter_(std::move(counter)) {}

    std::size_t read(std::uint64_t position, std::span<std::uint8_t> buffer) override {
        return file_->read(position, buffer);
    }

    std::uint64_t length() const override { return file_->length(); }

    void write(std::uint64_t position, ByteSpan data) override {
        // Counted before the real call, so a write that fails changes nothing in the file.
        counter_->countWrite();
        file_->write(position, data);
    }

    void setLength(std::uint64_t length) override {
        counter_->countWrite();
        file_->setLength(length);
    }

    void flush() override {
        counter_->countWrite();
        file_->flush();
    }

private:
    std::unique_ptr<os::File> file_;
    std::shared_ptr<Counter> counter_;
};

FailingDisk::FailingDisk(DiskFault fault)
    : counter_(std::make_shared<Counter>(Counter{std::move(fault)})), disk_(os::exchangeFileSystem(*this)) {}

FailingDisk::~FailingDisk() {
    // Files that outlive the disk still use the counter, so the fault is cleared first.
    arm();
    os::exchangeFileSystem(disk_);
}

// Overwrites the shared counter in place, so files already open follow the new fault too.
void FailingDisk::arm(DiskFault fault) {
    *counter_ = {std::move(fault)};
}

bool FailingDisk::failed() const {
    return counter_->failed;
}

int FailingDisk::writes() const {
    return counter_->writes;
}

std::unique_ptr<os::File> FailingDisk::open(const std::string& path, os::OpenMode mode) {
    if (mode == os::OpenMode::Create || mode == os::OpenMode::CreateNew) counter_->countWrite();
    return std::make_unique<CountedFile>(disk_.open(path, mode), counter_);
}

void FailingDisk::rename(const std::string& from, const std::string& to) {
    counter_->countWrite();
    disk_.rename(from, to);
}

void FailingDisk::remove(const std::string& path) {
    // Not counted: a removal reaches the disk even under a lasting fault.
    disk_.remove(path);
}

void FailingDisk::createFolder(const std::string& path) {
    counter_->countWrite();
    disk_.createFolder(path);
}

} // namespace quillet::test
