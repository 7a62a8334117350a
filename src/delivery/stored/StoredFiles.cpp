#include "delivery/stored/StoredFiles.h"

#include "delivery/mail/MailFiles.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/stored/StoredFileRecords.h"
#include "platform/kit/Alerts.h"
#include "platform/os/FileSystem.h"
#include "shell/VBusyWin.h"
#include "util/Dates.h"
#include "util/Errors.h"
#include "util/packing/Packing.h"

#include <algorithm>
#include <optional>

namespace quillet {
namespace {

using namespace isam;

constexpr std::size_t kOneFile = 46;
constexpr std::size_t kOneSection = 14;
constexpr std::size_t kLargestPacked = 16640;
constexpr std::size_t kSegmentBuffer = StoredFileSegment::kLength + kLargestPacked;

using HeaderBuffer = RecordBuffer<StoredFileHeader>;

StoredFileHeader headerFor(const StoredFileName& file) {
    StoredFileHeader header;
    kv_copy_field(header.fh_Course, file.course);
    kv_copy_field(header.fh_Class, file.section);
    kv_copy_field(header.fh_Filename, file.name);
    kv_copy_field(header.fh_FileDate, ctfiler_records_date(currentDateText().toUtf8()));
    return header;
}

RecordKeyBuffer ctfiler_header_key(const StoredFileHeader& header) {
    const Bytes bytes = writeRecord(header);
    RecordKeyBuffer key{};
    std::copy_n(bytes.begin(), 8, key.begin());
    std::copy_n(bytes.begin() + 10, 6, key.begin() + 8);
    std::copy_n(bytes.begin() + 18, 32, key.begin() + 14);
    std::copy_n(bytes.begin() + 50, 4, key.begin() + 46);
    ctTransformKey(HeaderKey, std::span{key}.first(50));
    return key;
}

RecordKeyBuffer ctfiler_segment_key(const std::array<std::uint8_t, 4>& fileId, std::int32_t piece) {
    RecordKeyBuffer key{};
    std::copy(fileId.begin(), fileId.end(), key.begin());
    for (int i = 0; i < 4; ++i) key[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(piece >> (24 - 8 * i));
    ctTransformKey(SegmentKey, std::span{key}.first(8));
    return key;
}

/// Opens the files for one operation and closes them again.
class FilerScope {
public:
    FilerScope() : ok_(ctfiler_new()) {}
    ~FilerScope() {
        if (ok_) ctfiler_delete();
    }
    FilerScope(const FilerScope&) = delete;
    FilerScope& operator=(const FilerScope&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

/// Deletes the pieces of one file; in use ones are passed over.
int ctfiler_delete_segments(const std::array<std::uint8_t, 4>& fileId) {
    Bytes buffer(kSegmentBuffer, 0);
    int result = ctFirstInSet(SegmentKey, ctfiler_segment_key(fileId, 0), buffer, 4);
    while (result == NoError || result == RecordLocked) {
        if (result == NoError) {
            if (const int failed = ctDeleteVarRecord(SegmentFileNumber)) return failed;
        }
        result = ctNextInSet(SegmentKey, buffer);
    }
    return result == KeyNotFound ? NoError : result;
}

/// Deletes every header that begins like this one over `prefixLength` bytes, with its pieces. 101 when there was
/// none, 0 when they went, or the failure that stopped it, whose error goes to `failure` when it is given, else is
/// shown.
int ctfiler_delete_files(const StoredFileHeader& header, std::size_t prefixLength, SessionState* failure = nullptr) {
    if (ctAllocSets(2) != NoError) isam_report_error("Unable to allocate memory for Sets.");
    ctSelectSet(0);
    HeaderBuffer buffer{};
    int read = ctFirstInSet(HeaderKey, ctfiler_header_key(header), buffer, prefixLength);
    const int first = read;
    int result = NoError;
    SessionState failed;
    while (read == NoError || read == RecordLocked) {
        if (read == RecordLocked) {
            result = RecordLocked; // A station is reading it: it cannot be replaced now.
            failed = sessionState();
            break;
        }
        const StoredFileHeader found = readRecord<StoredFileHeader>(buffer);
        if ((result = ctDeleteRecord(HeaderFileNumber)) != NoError) {
            failed = sessionState();
            if (!failure) isam_report_error("Unable to delete ctfile records.");
            break;
        }
        ctSelectSet(1);
        result = ctfiler_delete_segments(found.fh_FileID);
        failed = sessionState();
        ctSelectSet(0);
        if (result != NoError) break;
        read = ctNextInSet(HeaderKey, buffer);
    }
    if (result == NoError && read != KeyNotFound) {
        result = read;
        failed = sessionState();
    }
    ctFreeSets();
    if (result != NoError && failure) *failure = failed;
    if (result != NoError) return result;
    return first == KeyNotFound ? KeyNotFound : NoError;
}

/// Adds the header in place of every earlier one of the same name; `header` receives its file ID.
int ctfiler_add_header(StoredFileHeader& header) {
    const int removed = ctfiler_delete_files(header, kOneFile);
    if (removed != NoError && removed != KeyNotFound) return removed;
    Bytes bytes = writeRecord(header);
    if (const int failed = ctAddRecord(HeaderFileNumber, bytes)) {
        isam_report_error("Unable to add hfile.");
        return failed;
    }
    header = readRecord<StoredFileHeader>(bytes);
    return NoError;
}

int ctfiler_add_segment(const StoredFileHeader& header, std::int32_t piece, ByteSpan data) {
    const PackedData packed = packData(data, PackMode::Rdc1);
    StoredFileSegment segment;
    segment.fr_FileID = header.fh_FileID;
    segment.fr_FileSegment = piece;
    segment.fr_FileDataSize = static_cast<std::int32_t>(packed.bytes.size());
    segment.fr_FileCompType = static_cast<std::int32_t>(packed.mode);
    Bytes record = writeRecord(segment);
    record.insert(record.end(), packed.bytes.begin(), packed.bytes.end());
    const int result = ctAddVarRecord(SegmentFileNumber, record);
    if (result != NoError) isam_report_error("Unable to add ct_file_segment.");
    return result;
}

/// What a transfer shows while its pieces move: a progress window with a bar of one step a piece when the caller
/// asked for it, else the busy cursor.
class TransferProgress {
public:
    TransferProgress(const char* message, bool shown) {
        if (shown) window_.emplace(message);
    }

    void setPieces(std::size_t count) {
        if (!window_) return;
        window_->setStepCount(static_cast<int>(count));
        window_->show();
    }
    void advance() {
        if (window_)
            window_->step();
        else
            kit::spinBusyCursor();
    }

private:
    std::optional<VBusyWin> window_;
};

/// Stores the pieces that `nextPiece` hands over, in one transaction with the removal of the earlier file.
bool storePieces(const StoredFileName& file, std::size_t size, const std::function<ByteSpan(std::int32_t)>& nextPiece,
                 TransferProgress& progress) {
    const FilerScope filer;
    if (!filer.ok()) return false;
    StoredFileHeader header = headerFor(file);
    header.fh_FIleSize = static_cast<std::int32_t>(size);
    header.fh_NumberOfSegments = static_cast<std::int16_t>((size + kStoredPieceSize - 1) / kStoredPieceSize);
    const LockModeScope lock{LockMode::Lock, "Unable to get lock on ct_hfile record."};
    RecordsTransaction transaction;
    int result = transaction.begun() ? ctfiler_add_header(header) : WriteFailed;
    progress.setPieces(static_cast<std::size_t>(header.fh_NumberOfSegments));
    for (std::int32_t piece = 0; result == NoError && piece < header.fh_NumberOfSegments; ++piece) {
        result = ctfiler_add_segment(header, piece, nextPiece(piece));
        progress.advance();
    }
    if (result == NoError) result = transaction.commit();
    return result == NoError;
}

/// Hands each piece of the stored file to `take`, in order, after checking it; false at the first fault, with the
/// fault reported.
bool readPieces(const StoredFileName& file, const std::function<bool(ByteSpan)>& take, std::size_t& size,
                TransferProgress& progress) {
    const FilerScope filer;
    if (!filer.ok()) return false;
    StoredFileHeader header = headerFor(file);
    HeaderBuffer headerBytes{};
    if (ctFirstInSet(HeaderKey, ctfiler_header_key(header), headerBytes, kOneFile) != NoError) {
        report_error_alert("Unable to find record.");
        return false;
    }
    header = readRecord<StoredFileHeader>(headerBytes);
    size = static_cast<std::uint32_t>(header.fh_FIleSize);
    const std::size_t pieces = (size + kStoredPieceSize - 1) / kStoredPieceSize;
    if (size == 0 || header.fh_NumberOfSegments != static_cast<std::int16_t>(pieces)) return false;
    progress.setPieces(pieces);

    Bytes buffer(kSegmentBuffer, 0);
    std::size_t length = 0;
    std::size_t total = 0;
    int result = ctFirstInSetVar(SegmentKey, ctfiler_segment_key(header.fh_FileID, 0), buffer, 4, length);
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        if (result != NoError || length < StoredFileSegment::kLength || length > buffer.size()) {
            if (result != NoError && result != KeyNotFound) isam_report_error("Unable to find record.");
            report_error_alert("A piece of the stored file %s is missing.", MString::fromUtf8(file.name));
            return false;
        }
        const StoredFileSegment segment = readRecord<StoredFileSegment>(buffer);
        const ByteSpan packed =
            ByteSpan{buffer}.subspan(StoredFileSegment::kLength, length - StoredFileSegment::kLength);
        const std::size_t expected = std::min(kStoredPieceSize, size - total);
        const auto unpacked = unpackData(packed, static_cast<PackMode>(segment.fr_FileCompType));
        if (segment.fr_FileSegment != static_cast<std::int32_t>(piece) || !unpacked || unpacked->size() != expected) {
            report_error_alert("A piece of the stored file %s is damaged.", MString::fromUtf8(file.name));
            return false;
        }
        if (!take(*unpacked)) return false;
        total += unpacked->size();
        progress.advance();
        result = ctNextInSetVar(SegmentKey, buffer, length);
    }
    if (result != KeyNotFound) {
        report_error_alert("The stored file %s has pieces beyond its size.", MString::fromUtf8(file.name));
        return false;
    }
    return total == size;
}

} // namespace

std::string ctfiler_records_date(const std::string& today) {
    std::string date = today;
    return mail_to_records_date(date);
}

int ctfiler_open_headers() {
    return openRecordFile(headerFile());
}

int ctfiler_open_segments() {
    return openRecordFile(segmentFile());
}

int ctfiler_close_headers() {
    return closeRecordFile(headerFile());
}

int ctfiler_close_segments() {
    return closeRecordFile(segmentFile());
}

void ctfiler_put_header_fields() {
    putRecordFields(headerFile());
}

void ctfiler_put_segment_fields() {
    putRecordFields(segmentFile());
}

bool ctfiler_new() {
    if (ctfiler_open_headers() != 0) return false;
    if (ctfiler_open_segments() != 0) {
        ctfiler_close_headers();
        return false;
    }
    return true;
}

void ctfiler_delete() {
    ctfiler_close_headers();
    ctfiler_close_segments();
}

bool ctfiler_store_file(const std::string& path, const StoredFileName& file, bool showProgress) {
    TransferProgress progress{"Sending file...", showProgress};
    std::unique_ptr<os::File> source;
    try {
        source = os::fileSystem().open(path, os::OpenMode::Read);
    } catch (const Failure&) {
        report_error_alert("Can't open %s for input.", MString::fromUtf8(path));
        return false;
    }
    Bytes piece(kStoredPieceSize);
    bool readFailed = false;
    const std::uint64_t size = source->length();
    const bool stored = storePieces(
        file, size,
        [&](std::int32_t index) -> ByteSpan {
            try {
                const std::size_t read = source->read(static_cast<std::uint64_t>(index) * kStoredPieceSize, piece);
                return ByteSpan{piece}.first(read);
            } catch (const Failure&) {
                readFailed = true;
                return {};
            }
        },
        progress);
    return stored && !readFailed;
}

bool ctfiler_store_data(ByteSpan data, const StoredFileName& file, bool showProgress) {
    TransferProgress progress{"Sending data...", showProgress};
    return storePieces(
        file, data.size(),
        [&](std::int32_t index) {
            const std::size_t start = static_cast<std::size_t>(index) * kStoredPieceSize;
            return data.subspan(start, std::min(kStoredPieceSize, data.size() - start));
        },
        progress);
}

bool ctfiler_retrieve_file(const std::string& path, const StoredFileName& file, bool showProgress) {
    TransferProgress progress{"Retrieving file...", showProgress};
    try {
        os::FileReplacement target{path};
        std::size_t size = 0;
        if (!readPieces(
                file, [&](ByteSpan piece) { return target.append(piece), true; }, size, progress))
            return false;
        target.commit();
        return true;
    } catch (const Failure&) {
        report_error_alert("Can't open %s for output.", MString::fromUtf8(path));
        return false;
    }
}

std::optional<Bytes> ctfiler_retrieve_data(const StoredFileName& file, bool showProgress) {
    TransferProgress progress{"Retrieving data...", showProgress};
    Bytes data;
    std::size_t size = 0;
    if (!readPieces(
            file, [&](ByteSpan piece) { return data.insert(data.end(), piece.begin(), piece.end()), true; }, size,
            progress))
        return std::nullopt;
    return data;
}

bool ctfiler_file_exists(const StoredFileName& file) {
    const FilerScope filer;
    if (!filer.ok()) return false;
    HeaderBuffer buffer{};
    const int result = ctFirstInSet(HeaderKey, ctfiler_header_key(headerFor(file)), buffer, kOneFile);
    if (result == NoError || result == RecordLocked) return true;
    if (result == KeyNotFound) return false;
    isam_report_error("Unable to check file existance in cthfile.");
    return true;
}

bool ctfiler_remove_file(const StoredFileName& file, SessionState* failure) {
    const FilerScope filer;
    if (!filer.ok()) return false;
    const LockModeScope lock{LockMode::Lock};
    RecordsTransaction transaction;
    if (!transaction.begun()) {
        if (failure) *failure = sessionState();
        return false;
    }
    const int result = ctfiler_delete_files(headerFor(file), kOneFile, failure);
    if (result != NoError) return false;
    if (transaction.commit() == NoError) return true;
    if (failure) *failure = sessionState();
    return false;
}

bool ctfiler_set_test_options(const StoredFileName& file, const TestDeliveryOptions& options) {
    const FilerScope filer;
    if (!filer.ok()) return false;
    const LockModeScope lock{LockMode::Lock, "Unable to get lock on ct_hfile record."};
    RecordsTransaction transaction;
    if (!transaction.begun()) return false;
    StoredFileHeader header = headerFor(file);
    HeaderBuffer buffer{};
    int result = ctFirstInSet(HeaderKey, ctfiler_header_key(header), buffer, kOneFile);
    if (result == KeyNotFound)
        result = ctfiler_add_header(header);
    else if (result == NoError)
        header = readRecord<StoredFileHeader>(buffer);
    if (result != NoError) return false;
    header.fh_BeginAvailableDate = options.beginDate;
    header.fh_EndAvailableDate = options.endDate;
    header.fh_BeginAvailableTime = options.beginTime;
    header.fh_EndAvailableTime = options.endTime;
    header.fh_NumberOfForms = options.numberOfForms;
    header.fh_PrintMissedQuestions = options.printMissedQuestions;
    header.fh_AllowCalculator = options.allowCalculator;
    header.fh_MaxTime = options.maxTime;
    header.fh_WarnTime = options.warnTime;
    header.fh_MinTestDays = options.minTestDays;
    header.fh_MaxTestTries = options.maxTestTries;
    header.fh_ScoreTest = options.scoreTest;
    header.fh_Descriptor = options.descriptor;
    header.fh_AllowQuestionScrambling = options.allowQuestionScrambling;
    result = ctRewriteRecord(HeaderFileNumber, writeRecord(header));
    if (result != NoError) {
        isam_report_error("Unable to rewrite cthfile.");
        return false;
    }
    ctSwapPosition(HeaderFileNumber, 2);
    return transaction.commit() == NoError;
}

namespace {

void optionsOf(const StoredFileHeader& header, TestDeliveryOptions& options) {
    options.beginDate = header.fh_BeginAvailableDate;
    options.endDate = header.fh_EndAvailableDate;
    options.beginTime = header.fh_BeginAvailableTime;
    options.endTime = header.fh_EndAvailableTime;
    options.fileName = header.fh_Filename;
    options.numberOfForms = header.fh_NumberOfForms;
    options.printMissedQuestions = header.fh_PrintMissedQuestions;
    options.allowCalculator = header.fh_AllowCalculator;
    options.maxTime = header.fh_MaxTime;
    options.warnTime = header.fh_WarnTime;
    options.minTestDays = header.fh_MinTestDays;
    options.maxTestTries = header.fh_MaxTestTries;
    options.scoreTest = header.fh_ScoreTest;
    options.descriptor = header.fh_Descriptor;
    // The stations read the option from the low two bytes.
    options.allowQuestionScrambling = static_cast<std::int16_t>(header.fh_AllowQuestionScrambling & 0xFFFF);
}

} // namespace

bool ctfiler_get_test_options(const StoredFileName& file, TestDeliveryOptions& options) {
    const FilerScope filer;
    if (!filer.ok()) return false;
    HeaderBuffer buffer{};
    if (ctFirstInSet(HeaderKey, ctfiler_header_key(headerFor(file)), buffer, kOneFile) != NoError) return false;
    optionsOf(readRecord<StoredFileHeader>(buffer), options);
    return true;
}

bool ctfiler_first_stored_file(const std::string& course, const std::string& section, TestDeliveryOptions& options) {
    if (!ctfiler_new()) return false;
    HeaderBuffer buffer{};
    if (ctFirstInSet(HeaderKey, ctfiler_header_key(headerFor({course, section, {}})), buffer, kOneSection) != NoError)
        return false;
    optionsOf(readRecord<StoredFileHeader>(buffer), options);
    return true;
}

bool ctfiler_next_stored_file(TestDeliveryOptions& options) {
    HeaderBuffer buffer{};
    if (ctNextInSet(HeaderKey, buffer) != NoError) return false;
    optionsOf(readRecord<StoredFileHeader>(buffer), options);
    return true;
}

} // namespace quillet
