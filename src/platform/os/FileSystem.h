#pragma once

#include "platform/os/Bytes.h"
#include "platform/os/Failure.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

/// Paths are UTF-8. Whatever fails throws `Failure` with an `os::Error`.
namespace quillet::os {

class ListedTemporary;

/// An open file, closed when it is destroyed. Nothing is buffered.
class File {
public:
    virtual ~File() = default;

    /// Fills `buffer` from `position`; the answer is less than its size only at the end of the file.
    virtual std::size_t read(std::uint64_t position, std::span<std::uint8_t> buffer) = 0;
    /// Writes all of `data`, or throws.
    virtual void write(std::uint64_t position, ByteSpan data) = 0;
    virtual std::uint64_t length() const = 0;
    virtual void setLength(std::uint64_t length) = 0;
    /// Returns once everything written is on the disk.
    virtual void flush() = 0;
};

/// A file open for writing is locked: a second writer gets `AlreadyOpenForWriting`. Readers are never kept out.
enum class OpenMode {
    Read,
    ReadWrite, ///< The file must exist.
    Create,    ///< For reading and writing; an existing file is emptied.
    CreateNew, ///< For reading and writing; an existing file gives `AlreadyExists`.
};

/// Everything that opens or changes a file. Tests wrap it to make the disk fail.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual std::unique_ptr<File> open(const std::string& path, OpenMode mode) = 0;
    /// Atomically, over a file that may be at `to`.
    virtual void rename(const std::string& from, const std::string& to) = 0;
    /// Removes a file or an empty folder.
    virtual void remove(const std::string& path) = 0;
    /// The parent folder must exist.
    virtual void createFolder(const std::string& path) = 0;
};

FileSystem& fileSystem();

/// Makes `replacement` the process's file system and answers the one before it.
FileSystem& exchangeFileSystem(FileSystem& replacement);

/// Replaces a file, or makes a new one, in one step: the successor is written beside it and takes its place, with its
/// permissions, on `commit`. Until then the old file is untouched, and without a commit nothing is left behind.
/// A symbolic link is followed. The old file's lock is not consulted: its holder is the usual caller. Inside a
/// `StagedFolder` the successor is not synced on its own: the folder syncs all its files at once.
class FileReplacement {
public:
    /// A file at `path` that is read-only gives `NoWritePermission`. A new file gets `newFilePermissions` when they
    /// are given, before anything is written to it.
    explicit FileReplacement(const std::string& path, std::optional<std::uint32_t> newFilePermissions = std::nullopt);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    File& file() { return *file_; }
    /// Writes behind what was appended before.
    void append(ByteSpan data);

    /// Answers the new file, still open and locked, for a caller that goes on using it.
    std::unique_ptr<File> commit();

private:
    std::string path_;
    std::string successorPath_;
    std::unique_ptr<ListedTemporary> listed_; ///< The successor, until it is gone or has taken the file's place.
    std::unique_ptr<File> file_;
    std::uint64_t appended_ = 0;
};

Bytes readFile(const std::string& path);

/// Both go through a `FileReplacement`. A new copy gets the permissions of its source.
void writeFile(const std::string& path, ByteSpan data);
void copyFile(const std::string& from, const std::string& to);

/// Answers whether the file is gone, and never throws.
bool removeFile(const std::string& path) noexcept;

/// Makes the folder's names, after a rename, a new file or a removal, last through a power cut. A failure changes
/// nothing that is already in place, so it is not reported.
void flushFolder(const std::string& folder) noexcept;

} // namespace quillet::os
