/*
 * Gives the program its disk access through an exchangeable `FileSystem` and builds the
 * replacement of files in one step on top of it. Opening, renaming, removing and making folders go
 * through `fileSystem()`, so a substitute set with `exchangeFileSystem` sees them, while `stat`,
 * `chmod` and the folder sync go straight to the system. `writeFile` and `copyFile` drive a
 * `FileReplacement`: its constructor creates a successor beside the target, `append` fills it and
 * `commit` renames it over the target. `failFromErrno` has to follow the failed call directly,
 * before anything else can change `errno`.
 */
#include "platform/os/FileSystem.h"

#include "platform/os/Folders.h"
#include "platform/os/Leftovers.h"
#include "platform/os/StagedFolder.h"
#include "platform/os/SystemError.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quillet::os {
namespace {

constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kNewFolderMode = 0777;
constexpr mode_t kPermissionBits = 0777;

class PosixFile final : public File {
public:
    PosixFile(int descriptor, std::string path, bool writable)
        : descriptor_(descriptor), path_(std::move(path)), writable_(writable) {}
    ~PosixFile() override { ::close(descriptor_); }

    // A single `pread` may deliver less than was asked, so the loop goes on behind what has come.
    // With 10 bytes in the file, a 16-byte buffer at position 4 gets 6 bytes, then a count of 0
    // ends the loop and the answer is 6.
    std::size_t read(std::uint64_t position, std::span<std::uint8_t> buffer) override {
        std::size_t done = 0;
        while (done < buffer.size()) {
            const ssize_t count = ::pread(descriptor_, buffer.data() + done, buffer.size() - done, position + done);
            if (count == 0) break;
            done += transferred(count);
        }
        return done;
    }

    void write(std::uint64_t position, ByteSpan data) override {
        requireWritable();
        for (std::size_t done = 0; done < data.size();)
            done += transferred(::pwrite(descriptor_, data.data() + done, data.size() - done, position + done));
    }

    std::uint64_t length() const override { return status().st_size; }

    void setLength(std::uint64_t length) override {
        requireWritable();
        if (::ftruncate(descriptor_, length) != 0) failFromErrno(path_);
    }

    void flush() override {
        if (writable_ && ::fdatasync(descriptor_) != 0) failFromErrno(path_);
    }

    /// A volume that cannot lock at all is still usable.
    void lock() {
        // `LOCK_NB` makes a lock held elsewhere fail at once instead of waiting. The lock belongs
        // to the open file, so closing the descriptor releases it.
        if (::flock(descriptor_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) failFromErrno(path_);
    }

    bool isRegular() const { return S_ISREG(status().st_mode); }

private:
    struct stat status() const {
        struct stat result {};
        if (::fstat(descriptor_, &result) != 0) failFromErrno(path_);
        return result;
    }

    // An interrupted call counts as 0 bytes, and the loops above try again from the same place.
    // `read` tests for a count of 0 before it comes here, so an interruption is not taken for the
    // end of the file.
    std::size_t transferred(ssize_t count) const {
        if (count < 0 && errno != EINTR) failFromErrno(path_);
        return count < 0 ? 0 : count;
    }

    void requireWritable() const {
        if (!writable_) throw Failure{NoWritePermission};
    }

    int descriptor_;
    std::string path_;
    bool writable_;
};

int openFlags(OpenMode mode) {
    switch (mode) {
    case OpenMode::Read: return O_RDONLY;
    case OpenMode::ReadWrite: return O_RDWR;
    case OpenMode::Create: return O_RDWR | O_CREAT;
    case OpenMode::CreateNew: return O_RDWR | O_CREAT | O_EXCL;
    }
    return O_RDONLY;
}

class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<File> open(const std::string& path, OpenMode mode) override {
        // Without O_NONBLOCK, opening a named pipe would wait for ever.
        const int descriptor = ::open(path.c_str(), openFlags(mode) | O_CLOEXEC | O_NONBLOCK, kNewFileMode);
        if (descriptor < 0) failFromErrno(path);
        // From here on the `PosixFile` owns the descriptor, so the throws below close it.
        auto file = std::make_unique<PosixFile>(descriptor, path, mode != OpenMode::Read);
        if (!file->isRegular()) throw Failure{BadName, path + ": not a file"};
        if (mode != OpenMode::Read) file->lock();
        // Only the holder of the lock may empty the file.
        if (mode == OpenMode::Create) file->setLength(0);
        return file;
    }

    void rename(const std::string& from, const std::string& to) override {
        if (::rename(from.c_str(), to.c_str()) != 0) failFromErrno(to);
    }

    void remove(const std::string& path) override {
        if (::remove(path.c_str()) != 0) failFromErrno(path);
    }

    void createFolder(const std::string& path) override {
        if (::mkdir(path.c_str(), kNewFolderMode) != 0) failFromErrno(path);
    }
};

// Answers a reference to the pointer itself so that `exchangeFileSystem` can swap it. Being local
// statics, both objects are ready on the first call, even during static initialisation.
FileSystem*& currentFileSystem() {
    static PosixFileSystem disk;
    static FileSystem* current = &disk;
    return current;
}

} // namespace

void flushFolder(const std::string& folder) noexcept {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

FileSystem& fileSystem() {
    return *currentFileSystem();
}

// The replacement is not owned and must live until another takes its place. Passing the answer
// back in restores the earlier one.
FileSystem& exchangeFileSystem(FileSystem& replacement) {
    return *std::exchange(currentFileSystem(), &replacement);
}

// The canonical path matters for links: renaming onto the link's own path would replace the link
// and leave its target as it was.
FileReplacement::FileReplacement(const std::string& path, std::optional<std::uint32_t> newFilePermissions)
    : path_(canonicalPath(path)) {
    struct stat old {};
    const bool replacing = ::stat(path_.c_str(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode)) throw Failure{BadName, path + ": not a file"};
    // A rename needs write permission for the folder only, so without this test a read-only file
    // would be replaced.
    if (replacing && !isWritable(path_))
        throw Failure{NoWritePermission, path + ": " + describeError(NoWritePermission)};

    // The path starts out empty, so the body runs at least once, then counts up from 0 until a
    // name is free. The successor shares the target's folder because a rename cannot cross
    // volumes.
    for (int number = 0; successorPath_.empty() || exists(successorPath_); ++number)
        successorPath_ = joinPath(parentFolder(path_), successorName(number));
    // A staged folder is listed, and goes whole, with every successor in it.
    if (!isStaged(path_)) listed_ = std::make_unique<ListedTemporary>(successorPath_);
    // Listing comes before creation, so a successor outside a staged folder never exists unlisted.
    // `CreateNew` fails if somebody took the name after the loop looked.
    file_ = fileSystem().open(successorPath_, OpenMode::CreateNew);
    // Some volumes have no permissions to keep.
    if (replacing)
        ::chmod(successorPath_.c_str(), old.st_mode & kPermissionBits);
    else if (newFilePermissions)
        ::chmod(successorPath_.c_str(), *newFilePermissions & kPermissionBits);
}

// `file_` is still set when `commit` was not called or threw before its end, and only then is
// there a successor to remove.
FileReplacement::~FileReplacement() {
    if (file_) removeFile(successorPath_);
}

void FileReplacement::append(ByteSpan data) {
    file_->write(appended_, data);
    appended_ += data.size();
}

std::unique_ptr<File> FileReplacement::commit() {
    // A staged folder syncs all its files at once when it is put in place.
    const bool staged = isStaged(path_);
    // The contents must reach the disk before the name does, or a power cut after the rename could
    // leave the target incomplete.
    if (!staged) file_->flush();
    fileSystem().rename(successorPath_, path_);
    listed_.reset();
    if (!staged) flushFolder(parentFolder(path_));
    // This leaves `file_` null, so the destructor removes nothing; `file` and `append` must not be
    // used any more.
    return std::move(file_);
}

Bytes readFile(const std::string& path) {
    const auto file = fileSystem().open(path, OpenMode::Read);
    Bytes data(file->length());
    // The file may have shrunk since its length was asked, so the buffer is cut to what was really
    // read.
    data.resize(file->read(0, data));
    return data;
}

void writeFile(const std::string& path, ByteSpan data) {
    FileReplacement replacement{path};
    replacement.append(data);
    replacement.commit();
}

void copyFile(const std::string& from, const std::string& to) {
    constexpr std::size_t kChunkSize = 256 * 1024;
    const auto source = fileSystem().open(from, OpenMode::Read);
    struct stat status {};
    // This asks the disk itself, whereas the open above may have gone to a substitute. If nothing
    // is found, a new copy gets the default permissions.
    const bool known = ::stat(from.c_str(), &status) == 0;
    FileReplacement replacement{to,
                                known ? std::optional<std::uint32_t>{status.st_mode & kPermissionBits} : std::nullopt};
    Bytes chunk(kChunkSize);
    // A count of 0 ends the loop. A 600 KiB file goes over in pieces of 256, 256 and 88 KiB.
    for (std::uint64_t position = 0; const std::size_t count = source->read(position, chunk); position += count)
        replacement.append(ByteSpan{chunk}.first(count));
    replacement.commit();
}

bool removeFile(const std::string& path) noexcept {
    try {
        fileSystem().remove(path);
        return true;
    } catch (const Failure& failure) {
        // A file that was not there to begin with counts as gone.
        return failure.code() == NotFound;
    }
}

} // namespace quillet::os
