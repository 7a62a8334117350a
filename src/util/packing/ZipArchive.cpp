/*
 * Writes and reads zip archives through minizip, with the disk access routed to the program's own
 * file objects. `ZipArchive` opens on first use, as a `Writer` or as a `Reader` but never both at
 * once, and `close` ends either. `MinizipFile` keeps exceptions out of the C library by noting
 * failures; the code around it throws `Failure`, which `attempt` turns into false and
 * `lastError_`. A new archive is committed only at the end of `finish`, and an unpacked entry only
 * after its length and checksum have been checked.
 */
#include "util/packing/ZipArchive.h"

#include "util/packing/UnpackLimit.h"

#include "platform/os/Clock.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "platform/os/Unicode.h"
#include "util/Paths.h"
#include "util/files/FileChecks.h"
#include "util/files/LineFile.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <array>

namespace quillet {
namespace {

constexpr std::size_t kPieceSize = 16384;
constexpr std::size_t kReadAheadBytes = 65536;
constexpr std::size_t kPlainWriteBytes = 262144;
constexpr uLong kUtf8NameFlag = 0x800;

void check(int minizipResult) {
    if (minizipResult != ZIP_OK) throw Failure(minizipResult);
}

/// Lets minizip work on one of our files. No exception may pass through it, and it leaks when a write fails, so
/// failures are only noted here, for `check`.
class MinizipFile {
public:
    explicit MinizipFile(os::File& file) : file_(file) {}

    void check() const {
        if (failed_) throw Failure(ZipArchive::kFileError);
    }

    // The table carries `this` as its opaque pointer, and the open callback returns it as the
    // stream, so the object must stay at one address while minizip uses the table. Closing does
    // nothing, because the file belongs to the `Writer` or `Reader`.
    zlib_filefunc64_def functions() {
        return {
            .zopen64_file = [](void* self, const void*, int) { return self; },
            .zread_file =
                [](void* self, void*, void* buffer, uLong size) {
                    return from(self).transfer([&](os::File&, std::uint64_t position) {
                        return from(self).read(position, {static_cast<std::uint8_t*>(buffer), size});
                    });
                },
            .zwrite_file =
                [](void* self, void*, const void* buffer, uLong size) {
                    from(self).transfer([&](os::File& file, std::uint64_t position) {
                        // What was read ahead may cover the bytes about to change, and a later
                        // read must not get the old ones.
                        from(self).readAhead_.clear();
                        file.write(position, {static_cast<const std::uint8_t*>(buffer), size});
                        return size;
                    });
                    // The full size even after a failed transfer: minizip carries on and cleans
                    // up, and the noted failure comes out at `io_.check`.
                    return size;
                },
            .ztell64_file = [](void* self, void*) -> ZPOS64_T { return from(self).position_; },
            .zseek64_file = [](void* self, void*, ZPOS64_T offset,
                               int origin) { return from(self).seek(offset, origin); },
            .zclose_file = [](void*, void*) { return 0; },
            .zerror_file = [](void* self, void*) -> int { return from(self).failed_; },
            .opaque = this,
        };
    }

private:
    static MinizipFile& from(void* self) { return *static_cast<MinizipFile*>(self); }

    /// minizip reads the headers of an archive a few bytes at a time: they come from memory, read ahead in blocks.
    std::size_t read(std::uint64_t position, std::span<std::uint8_t> buffer) {
        if (buffer.size() >= kReadAheadBytes) return file_.read(position, buffer);
        const bool held =
            position >= readAheadStart_ && position + buffer.size() <= readAheadStart_ + readAhead_.size();
        // Refills from the wanted position, not from a block boundary. With 65536 bytes held from
        // 1000, they end at 66536; 46 bytes at 66500 would end at 66546, so the next block starts
        // at 66500.
        if (!held) {
            readAhead_.resize(kReadAheadBytes);
            readAhead_.resize(file_.read(position, readAhead_));
            readAheadStart_ = position;
        }
        const std::size_t offset = static_cast<std::size_t>(position - readAheadStart_);
        const std::size_t count = std::min(buffer.size(), readAhead_.size() - std::min(offset, readAhead_.size()));
        std::copy_n(readAhead_.begin() + static_cast<std::ptrdiff_t>(offset), count, buffer.begin());
        return count;
    }

    // Moves the position only by what `move` reports. A throw leaves the position alone and sets
    // `failed_`, which is not cleared again.
    template <class Transfer>
    uLong transfer(Transfer move) noexcept {
        try {
            const uLong count = move(file_, position_);
            position_ += count;
            return count;
        } catch (const std::exception&) {
            failed_ = true;
            return 0;
        }
    }

    long seek(std::uint64_t offset, int origin) noexcept {
        if (origin == ZLIB_FILEFUNC_SEEK_SET) position_ = 0;
        if (origin == ZLIB_FILEFUNC_SEEK_END) {
            position_ = 0;
            // Goes through `transfer` so that a throw is noted there, and because it adds the
            // result to the zeroed position: in a file of 500 bytes, offset 0 from the end gives
            // 500.
            transfer([](os::File& file, std::uint64_t) { return file.length(); });
        }
        position_ += offset;
        return 0;
    }

    os::File& file_;
    std::uint64_t position_ = 0;
    bool failed_ = false;
    Bytes readAhead_;
    std::uint64_t readAheadStart_ = 0;
};

/// Where an entry is unpacked to. Beside the user's files, and over any file that is there already (a working copy
/// that is open, say), it is a replacement that is whole or absent; as a new file of the process's private temporary
/// folder, which is never the user's and goes whole, it is written plainly, in large writes and without syncs, since
/// a package of many entries would otherwise wait for the disk at each of them.
class EntryOutput {
public:
    // Leaves exactly one of `file_` and `replacement_` set, and the other methods choose by that.
    // The slash after the folder keeps a sibling whose name merely begins the same from counting
    // as inside it.
    explicit EntryOutput(const std::string& path) : path_(path) {
        if (path.starts_with(os::temporaryFolder() + "/") && !os::exists(path))
            file_ = os::fileSystem().open(path, os::OpenMode::CreateNew);
        else
            replacement_.emplace(path);
    }
    ~EntryOutput() {
        // Only an uncommitted plain file is removed here, closed first; a replacement is left to
        // its own destructor.
        if (!file_ || committed_) return;
        file_.reset();
        os::removeFile(path_);
    }
    EntryOutput(const EntryOutput&) = delete;
    EntryOutput& operator=(const EntryOutput&) = delete;

    void append(ByteSpan bytes) {
        if (replacement_) return replacement_->append(bytes);
        pending_.insert(pending_.end(), bytes.begin(), bytes.end());
        if (pending_.size() >= kPlainWriteBytes) flush();
    }

    void commit() {
        if (replacement_) {
            replacement_->commit();
            return;
        }
        flush();
        committed_ = true;
    }

private:
    void flush() {
        if (pending_.empty()) return;
        file_->write(written_, pending_);
        written_ += pending_.size();
        pending_.clear();
    }

    std::string path_;
    std::optional<os::FileReplacement> replacement_;
    std::unique_ptr<os::File> file_;
    Bytes pending_;
    std::uint64_t written_ = 0;
    bool committed_ = false;
};

struct EntryInfo {
    MString name;
    std::optional<std::uint32_t> permissions;
    std::uint64_t unpackedSize = 0;
};

// The upper 16 bits of the external attributes hold a Unix mode if the archiver stored one:
// 0x81A40000 gives 0100644 and so 0644. Owner read or write is enough from any host; an owner who
// may only execute counts just when the host is in the list. Otherwise there is no answer, and
// `extractCurrent` leaves the permissions alone.
std::optional<std::uint32_t> unixPermissions(const unz_file_info64& info) {
    constexpr std::array<uLong, 3> kUnixHosts = {3, 7, 19};
    const auto mode = static_cast<std::uint32_t>(info.external_fa >> 16);
    const bool fromUnix = std::ranges::count(kUnixHosts, info.version >> 8) > 0;
    if ((mode & 0600) || (fromUnix && (mode & 0500))) return mode & 0777;
    return std::nullopt;
}

// The added slashes let one search find a `..` step at the start, in the middle or at the end:
// `a/..` becomes `/a/../` and is refused, while `a..b` passes. It looks for forward slashes only,
// so it needs a name whose separators `currentInfo` has normalized.
bool staysInsideFolder(const MString& entryName) {
    return !entryName.isEmpty() && !entryName.startsWith("/") && !("/" + entryName + "/").contains("/../");
}

} // namespace

class ZipArchive::Writer {
public:
    explicit Writer(const std::string& path) : replacement_(path), io_(replacement_.file()) {
        auto functions = io_.functions();
        zip_ = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
        if (!zip_) throw Failure(kFileError);
    }
    ~Writer() {
        // Still set when `finish` did not run: this frees minizip's state while `io_` is still
        // alive, and nothing is committed.
        if (zip_) zipClose(zip_, nullptr);
    }

    /// `produce` gets a function that takes the entry's bytes.
    template <class Produce>
    void addEntry(const MString& entryName, std::int64_t time, Produce produce) {
        // Down while the entry is being written and restored only at the end, so one entry that
        // throws midway keeps `finish` from committing, even if later entries succeed.
        const bool wasWhole = std::exchange(whole_, false);
        beginEntry(toRelativeUnixPath(entryName).toUtf8(), os::toLocalTime(time));
        produce([this](ByteSpan bytes) { write(bytes); });
        check(zipCloseFileInZip(zip_));
        io_.check();
        whole_ = wasWhole;
    }

    void finish() {
        // Cleared before the check, so a throw does not make the destructor close it a second
        // time. Closing writes the archive's directory, so `io_` is asked once more before the
        // commit.
        check(zipClose(std::exchange(zip_, nullptr), nullptr));
        io_.check();
        if (!whole_) throw Failure(kFileError);
        replacement_.commit();
    }

private:
    void beginEntry(const std::string& name, const os::LocalTime& time) {
        zip_fileinfo info{};
        info.tmz_date.tm_sec = time.second;
        info.tmz_date.tm_min = time.minute;
        info.tmz_date.tm_hour = time.hour;
        info.tmz_date.tm_mday = time.day;
        // minizip counts months from 0, so July goes in as 6.
        info.tmz_date.tm_mon = time.month - 1;
        // The dates of the zip format begin with 1980.
        info.tmz_date.tm_year = std::max(time.year, 1980);
        const bool ascii = std::ranges::all_of(name, [](unsigned char byte) { return byte < 0x80; });
        check(zipOpenNewFileInZip4(zip_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                   0, ascii ? 0 : kUtf8NameFlag));
    }

    void write(ByteSpan bytes) {
        while (!bytes.empty()) {
            const std::size_t size = std::min(bytes.size(), kPieceSize);
            check(zipWriteInFileInZip(zip_, bytes.data(), static_cast<unsigned>(size)));
            bytes = bytes.subspan(size);
        }
    }

    os::FileReplacement replacement_;
    MinizipFile io_;
    zipFile zip_ = nullptr;
    bool whole_ = true;
};

class ZipArchive::Reader {
public:
    // The limit follows from the archive's length and covers its entries together: 1 MiB packed
    // may give 200 MiB, and 100 KiB falls back to the floor of 64 MiB.
    explicit Reader(const std::string& path)
        : file_(os::fileSystem().open(path, os::OpenMode::Read)), io_(*file_), left_(unpackLimit(file_->length())) {
        auto functions = io_.functions();
        zip_ = unzOpen2_64(path.c_str(), &functions);
        if (!zip_) throw Failure(kFileError);
    }
    ~Reader() { unzClose(zip_); }

    void goToFirst() { check(unzGoToFirstFile(zip_)); }

    bool goToNext() {
        const int result = unzGoToNextFile(zip_);
        if (result == UNZ_END_OF_LIST_OF_FILE) return false;
        check(result);
        return true;
    }

    EntryInfo currentInfo() {
        unz_file_info64 info{};
        check(unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0));
        std::string name(info.size_filename, '\0');
        check(unzGetCurrentFileInfo64(zip_, nullptr, name.data(), name.size(), nullptr, 0, nullptr, 0));
        // Names that are not valid UTF-8 are read as Mac Roman; the UTF-8 flag of the entry is not
        // consulted.
        return {normalizePathSeparators(isValidUtf8(name) ? MString::fromUtf8(name) : MString::fromMacRoman(name)),
                unixPermissions(info), info.uncompressed_size};
    }

    void extractTo(const std::string& path) {
        std::optional<EntryOutput> out;
        try {
            out.emplace(path);
        } catch (const Failure&) {
            throw Failure(kCannotCreate);
        }
        unz_file_info64 info{};
        check(unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0));
        // Judged by the declared size, before a byte is unpacked; the loop below then holds the
        // entry to that size. With 4 MiB left, an entry declaring 5 MiB is refused.
        if (info.uncompressed_size > left_) throw Failure(kUnpackedTooLarge);
        check(unzOpenCurrentFile(zip_));
        std::array<std::uint8_t, kPieceSize> buffer;
        std::uint64_t written = 0;
        while (const int count = unzReadCurrentFile(zip_, buffer.data(), buffer.size())) {
            if (count < 0) throw Failure(count);
            // More than it declared is damage, and is not written out.
            written += static_cast<std::uint64_t>(count);
            if (written > info.uncompressed_size) throw Failure(UNZ_BADZIPFILE);
            out->append(ByteSpan(buffer).first(static_cast<std::size_t>(count)));
        }
        left_ -= written;
        // minizip compares the checksum only of an entry that delivered its whole length.
        if (unztell64(zip_) != info.uncompressed_size) throw Failure(UNZ_BADZIPFILE);
        // A wrong checksum shows up here, so this has to come before the commit.
        check(unzCloseCurrentFile(zip_));
        out->commit();
    }

private:
    std::unique_ptr<os::File> file_;
    MinizipFile io_;
    unzFile zip_ = nullptr;
    std::uint64_t left_; ///< Of what the archive may unpack to.
};

ZipArchive::ZipArchive(MString path, Record record) : FileSink(std::move(path)), record_(record) {}

// Finishes an archive that is still being written, but the result is lost; call `close` first to
// learn it, or `abandon` to drop the archive.
ZipArchive::~ZipArchive() {
    close();
}

template <class Action>
bool ZipArchive::attempt(Action action) {
    try {
        action();
        return true;
    } catch (const Failure& failure) {
        lastError_ = failure.code();
        return false;
    }
}

bool ZipArchive::openForWriting() {
    return writer_ || (!reader_ && attempt([&] { writer_ = std::make_unique<Writer>(toSystemPath(path())); }));
}

bool ZipArchive::openForReading() {
    return reader_ || (!writer_ && attempt([&] { reader_ = std::make_unique<Reader>(toSystemPath(path())); }));
}

bool ZipArchive::close() {
    reader_.reset();
    // Moved out first, so the archive is closed whether `finish` succeeds or not. With nothing to
    // finish the answer is true.
    const std::unique_ptr<Writer> writer = std::move(writer_);
    return !writer || attempt([&] { writer->finish(); });
}

void ZipArchive::abandon() {
    writer_.reset();
}

bool ZipArchive::addFile(const MString& source, const MString& entryName) {
    return openForWriting() && attempt([&] {
               const std::string sourcePath = toSystemPath(source);
               // Read before the entry begins: a source that cannot be read fails this call but
               // leaves the archive whole.
               const Bytes bytes = os::readFile(sourcePath);
               writer_->addEntry(entryName, os::modificationTime(sourcePath).value_or(os::currentTime()),
                                 [&](auto write) { write(bytes); });
           });
}

bool ZipArchive::addData(ByteSpan bytes, const MString& entryName) {
    return openForWriting() &&
           attempt([&] { writer_->addEntry(entryName, os::currentTime(), [&](auto write) { write(bytes); }); });
}

MString ZipArchive::entryName(const MString& destination) const {
    MString name = normalizePathSeparators(destination);
    // Destinations may be given beneath the archive's own path, as if it were a folder; that
    // prefix is removed, whatever its case.
    name.replaceFirst(makeFolderPath(path(), {}), {}, 0, Case::Ignore);
    return toRelativeUnixPath(name);
}

bool ZipArchive::claimName(const MString& entry) {
    if (names_.contains(entry)) return false;
    // Unless every name is recorded, only file names that start with `u` are remembered, and so
    // only those and reserved ones are refused as duplicates.
    if (record_ == Record::EveryName || getFileName(entry).startsWith("u")) names_.add(entry);
    return true;
}

bool ZipArchive::copyFile(const MString& source, const MString& destination) {
    const MString entry = entryName(destination);
    return claimName(entry) && addFile(source, entry);
}

bool ZipArchive::writeData(ByteSpan bytes, const MString& path) {
    const MString entry = entryName(path);
    return claimName(entry) && addData(bytes, entry);
}

bool ZipArchive::writeLineFile(const LineFile& file, const MString& path) {
    return !hasName(path) && openForWriting() && attempt([&] {
        writer_->addEntry(entryName(path), os::currentTime(), [&](auto write) { file.writeTo(write); });
    });
}

// Makes `claimName` and `writeLineFile` refuse the name without writing an entry, whatever
// `record_` says.
void ZipArchive::reserveName(const MString& path) {
    if (!hasName(path)) names_.add(entryName(path));
}

bool ZipArchive::hasName(const MString& path) const {
    return names_.contains(entryName(path));
}

bool ZipArchive::extractCurrentToFile(const MString& destination) {
    return openForReading() && attempt([&] { reader_->extractTo(toSystemPath(destination)); });
}

bool ZipArchive::extractCurrent(const MString& folder, bool overwrite) {
    return openForReading() && attempt([&] {
               const EntryInfo entry = reader_->currentInfo();
               const MString target = makeFilePath(folder, entry.name);
               const bool isFolder = entry.name.endsWith("/");
               // The name is judged before anything is created. `overwrite` concerns files only; a
               // folder entry, told by its final slash, is not tested for existence.
               if (!staysInsideFolder(entry.name) || (!isFolder && !overwrite && fileExists(target)) ||
                   !createDirectoryPath(isFolder ? target : getFolderPath(target)))
                   throw Failure(kCannotCreate);
               if (!isFolder) reader_->extractTo(toSystemPath(target));
               // A folder that shut its owner out could not take the entries that follow it.
               if (entry.permissions)
                   os::setPermissions(toSystemPath(target), *entry.permissions | (isFolder ? 0700 : 0));
           });
}

std::optional<ZipArchive::Contents> ZipArchive::measure() {
    Contents contents;
    bool ok = openForReading() && attempt([&] { reader_->goToFirst(); });
    for (bool more = ok; more && ok;)
        ok = attempt([&] {
            ++contents.entries;
            contents.unpackedBytes += reader_->currentInfo().unpackedSize;
            more = reader_->goToNext();
        });
    // The next use opens a new `Reader`, at the first entry and with its full limit.
    reader_.reset();
    return ok ? std::optional{contents} : std::nullopt;
}

bool ZipArchive::extractAll(const MString& folder, bool overwrite) {
    bool ok = openForReading() && attempt([&] { reader_->goToFirst(); });
    // Stops at the first failure; the entries unpacked before it stay on disk.
    for (bool more = ok; more && ok;)
        ok = extractCurrent(folder, overwrite) && attempt([&] { more = reader_->goToNext(); });
    reader_.reset();
    return ok;
}

} // namespace quillet
