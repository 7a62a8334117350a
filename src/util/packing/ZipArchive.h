#pragma once

#include "platform/os/Bytes.h"
#include "util/SortedArray.h"
#include "util/files/FileSink.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace quillet {

/// A zip archive that is either written or read. It opens itself on first use.
///
/// As a `FileSink` it stands for a folder at its own path: writing to "x.zip/images/a.gif" makes the entry
/// "images/a.gif". An archive that is written replaces the file at its path only when it is closed, and only when
/// every entry that was begun was written whole.
class ZipArchive final : public FileSink {
public:
    /// Which names of added files and data are recorded, and thus refused the second time.
    enum class Record { NamesStartingWithU, EveryName };

    static constexpr int kFileError = -1;
    static constexpr int kCannotCreate = -104;

    explicit ZipArchive(MString path, Record record = Record::NamesStartingWithU);
    /// Closes the archive; a writer that wants to know the outcome calls `close` first.
    ~ZipArchive() override;

    bool openForWriting();
    bool openForReading();
    bool close();
    /// Drops what has been written; the file at the path stays as it is.
    void abandon();
    /// Why the last failure happened: a result of minizip, an `os::Error`, `kFileError`, `kCannotCreate`, or
    /// `kUnpackedTooLarge` for an archive that unpacks to more than its limit (see UnpackLimit.h).
    [[nodiscard]] int lastError() const noexcept { return lastError_; }

    /// Adds the file with its modification time, whatever names are recorded.
    bool addFile(const MString& source, const MString& entryName);
    bool addData(ByteSpan bytes, const MString& entryName);

    bool createFolder(const MString& /*path*/) override { return true; }
    bool copyFile(const MString& source, const MString& destination) override;
    bool writeData(ByteSpan bytes, const MString& path) override;
    bool writeLineFile(const LineFile& file, const MString& path) override;
    void reserveName(const MString& path) override;
    [[nodiscard]] bool hasName(const MString& path) const override;

    /// Writes the current entry, at first the archive's first, to the file. An old file is replaced only once the
    /// entry has been read whole with a good checksum.
    bool extractCurrentToFile(const MString& destination);
    /// Writes the current entry under its own name, creating folders. A name that leads outside is refused.
    bool extractCurrent(const MString& folder, bool overwrite);
    /// What the archive says it holds. An entry never unpacks to more than its stated size: extracting one that holds
    /// more fails.
    struct Contents {
        std::size_t entries = 0;
        std::uint64_t unpackedBytes = 0;
    };
    /// Reads only the archive's directory, and closes the archive. Nothing when that cannot be read.
    std::optional<Contents> measure();
    /// Stops at the first entry that fails, and closes the archive.
    bool extractAll(const MString& folder, bool overwrite);

private:
    class Writer;
    class Reader;

    [[nodiscard]] MString entryName(const MString& path) const;
    bool claimName(const MString& entry);
    template <class Action>
    bool attempt(Action action);

    Record record_;
    SortedStringArray names_;
    std::unique_ptr<Writer> writer_;
    std::unique_ptr<Reader> reader_;
    int lastError_ = 0;
};

} // namespace quillet
