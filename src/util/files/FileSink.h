#pragma once

#include "platform/os/Bytes.h"
#include "util/MString.h"

#include <cstdint>
#include <memory>

namespace quillet {

class LineFile;

/// Where an export puts its files: a folder on disk or a zip archive. Every operation is false when it failed.
class FileSink {
public:
    explicit FileSink(MString path) : path_(std::move(path)) {}
    virtual ~FileSink() = default;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    [[nodiscard]] const MString& path() const noexcept { return path_; }

    /// An empty file with CR line ends that is saved through this sink, which must outlive it.
    [[nodiscard]] std::unique_ptr<LineFile> newLineFile(const MString& path);

    virtual bool createFolder(const MString& path) = 0;
    virtual bool copyFile(const MString& source, const MString& destination) = 0;
    virtual bool writeData(ByteSpan bytes, const MString& path) = 0;
    virtual bool writeLineFile(const LineFile& file, const MString& path) = 0;

    /// A target that cannot overwrite its files keeps a record of the names in use. A folder on disk keeps none.
    virtual void reserveName(const MString& /*path*/) {}
    [[nodiscard]] virtual bool hasName(const MString& /*path*/) const { return false; }

private:
    MString path_;
};

class DiskFileSink final : public FileSink {
public:
    using FileSink::FileSink;

    bool createFolder(const MString& path) override;
    bool copyFile(const MString& source, const MString& destination) override;
    bool writeData(ByteSpan bytes, const MString& path) override;
    bool writeLineFile(const LineFile& file, const MString& path) override;
};

} // namespace quillet
