#pragma once

#include "platform/os/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

/// The indexed record engine under the class records: files of fixed- or variable-length records, each with its
/// indexes, kept in a records folder that several machines share.
///
/// One session per process. Every file of a records folder is a set of tables in the folder's one database
/// ("records.db", made by the first session), so that a transaction covers every file it touches and, killed at any
/// point, leaves all of them as they were before or all as after, whatever path the next station opens the folder by.
/// Each change outside a transaction is whole on its own, also while other stations change the same file. A change
/// that cannot commit within the busy wait, because another station holds the folder, fails whole and leaves the
/// session outside any transaction. Files that earlier versions kept as databases of their own ("NAME.dat") move
/// into the folder's database when they are first opened.
/// Records are the caller's bytes: the engine reads only the key segments out of them and writes only the serial
/// segments into them. A record may be longer than its file's record length; it is kept whole.
///
/// Record locks are byte-range locks on the folder's lock file, one byte for each file and record, so they hold
/// between processes and machines, and die with the process that took them. While the lock mode is `Lock` or
/// `LockForRewrite`, every record that is read or added is locked for this process (one added inside a transaction as
/// the transaction commits, since no other process sees it before); a record that another process holds answers
/// `RecordLocked` and is not read. Mode `Free` lets go of every lock and reads take none; there, a scan forwards
/// (`ctFirstRecord`, `ctFirstInSet` and the next calls after them) reads a few records to come with one query, and
/// hands them out as they were then until this process changes a record, begins or ends a transaction, closes a file
/// or sets the lock mode.
///
/// Every call answers 0 or an error number below, which `sessionState` keeps with the file it concerns.
namespace quillet::isam {

/// The numbers that callers test; their meaning is fixed.
enum Error : int {
    NoError = 0,
    KeyExists = 2,          ///< A unique key is already in its index; nothing was added or changed.
    FileNotFound = 12,      ///< The file does not exist.
    MustRebuild = 14,       ///< Its indexes do not match the definition; `ctRebuildFiles` makes them again.
    CannotCreate = 16,      ///< The file could not be made.
    AlreadyExists = 18,     ///< A file to be created exists.
    BadFileNumber = 22,     ///< No file of that number is open.
    BadKeyNumber = 26,      ///< No open file has an index of that number.
    ReadFailed = 36,        ///< The database could not be read.
    WriteFailed = 37,       ///< The database could not be changed; what the call would have changed is as it was.
    RecordLocked = 42,      ///< Another process holds the record.
    NoCurrentRecord = 100,  ///< Rewrite, delete or reread without a record read before.
    KeyNotFound = 101,      ///< No record with the key, or no more in the set.
    SessionStarted = 125,   ///< A session is already running in this process.
    NoTransaction = 130,    ///< Commit or abort without a transaction, or a second one begun inside the first.
    FolderNotFound = 133,   ///< The records folder does not exist.
    AlteredData = 160,      ///< The file is not one of the engine's, or is damaged.
    ResourceNotFound = 408, ///< Only ever a low-level error: the resource is not in the file.
};

/// How the bytes of one key segment are compared.
enum SegmentMode : std::uint8_t {
    AsIs = 0,        ///< Bytes as they are.
    Unsigned = 1,    ///< An unsigned big-endian number, by value.
    Upper = 2,       ///< After a to z became A to Z.
    Serial = 3,      ///< 4 bytes that the engine sets, big-endian, when the record is added.
    Descending = 16, ///< Added to a mode: the segment sorts backwards.
    DescendingUpper = 18,
};

struct KeySegment {
    std::uint16_t offset = 0;
    std::uint16_t length = 0;
    std::uint8_t mode = AsIs;
};

struct IndexDefinition {
    /// With duplicates, the 4 bytes of the record's serial number that end every key count in it.
    std::uint16_t keyLength = 0;
    bool duplicates = false;
    std::vector<KeySegment> segments;
    std::string name;
};

enum class FileMode : std::uint16_t {
    Shared = 1,
    SharedPermanent = 3, ///< The lock file, which holds no records.
    SharedVariable = 5,  ///< Records of any length from the record length up.
};

/// One file and its indexes. Index i has the key number `fileNumber + 1 + i`.
struct FileDefinition {
    std::string name; ///< The full path without extension; the lock file's path as it is.
    std::uint16_t fileNumber = 0;
    std::uint16_t recordLength = 0;
    FileMode mode = FileMode::Shared;
    std::vector<IndexDefinition> indexes;
    std::string firstField;
    std::string lastField;
    bool closed = true; ///< Set by the engine.
};

/// Field types of a field table.
enum FieldType : std::uint8_t { FixedText = 0x90, Integer16 = 0x29, Integer32 = 0x3b };

struct FieldDescription {
    std::string name;
    std::uint8_t type = FixedText;
    std::uint16_t length = 0;
};

enum class LockMode { Free = 0, Lock = 2, LockForRewrite = 3 };

/// What the last call left behind.
struct SessionState {
    int lowLevelError = 0; ///< The database's own code, a system error number, or `ResourceNotFound`.
    int isamError = 0;
    int fileNumber = 0;
};

[[nodiscard]] SessionState sessionState();

/// `folder` is the records folder; the files of the definitions carry their own full paths, which lie in it. What a
/// killed station left in the folder (a journal with nothing to undo, super-journals of earlier versions) goes.
int ctInitSession(const std::string& folder);
/// Closes every file, lets go of every lock and ends an open transaction without its changes.
int ctEndSession();
[[nodiscard]] bool ctSessionRunning();

int ctOpenFiles(FileDefinition& definition);
/// Empty files, made whole or not at all; `AlreadyExists` when the file is there.
int ctCreateFiles(FileDefinition& definition);
/// Makes the indexes again from the records, to the definition.
int ctRebuildFiles(FileDefinition& definition);
int ctCloseFiles(FileDefinition& definition);

/// The data file alone, to read or store its field table.
int ctOpenDataFile(std::uint16_t fileNumber, const std::string& path);
int ctCloseFileNo(std::uint16_t fileNumber);

/// The number of fields in the file's table, 0 when it has none yet; `fields` receives them.
int ctGetFieldTable(std::uint16_t fileNumber, std::vector<FieldDescription>& fields);
int ctPutFieldTable(std::uint16_t fileNumber, std::span<const FieldDescription> fields);
int ctSetFileAttribute(std::uint16_t fileNumber, int value, int attribute);

int ctSetLockMode(LockMode mode);

/// Adds the record with all its keys and makes it current; its serial segments are filled in.
int ctAddRecord(std::uint16_t fileNumber, std::span<std::uint8_t> record);
/// Replaces the current record; its keys follow.
int ctRewriteRecord(std::uint16_t fileNumber, ByteSpan record);
int ctDeleteRecord(std::uint16_t fileNumber);
int ctRereadCurrent(std::uint16_t fileNumber, std::span<std::uint8_t> buffer);
/// The variable-length forms; a record is as long as the bytes given.
int ctAddVarRecord(std::uint16_t fileNumber, std::span<std::uint8_t> record);
int ctRewriteVarRecord(std::uint16_t fileNumber, ByteSpan record);
int ctDeleteVarRecord(std::uint16_t fileNumber);
/// The whole current record, as far as `buffer` holds it, zeros behind it; `length` receives its own length.
int ctReadVarRecord(std::uint16_t fileNumber, std::span<std::uint8_t> buffer, std::size_t& length);

/// Every read copies as much of the record as `buffer` holds, zero-fills the rest of `buffer`, and makes it the file's
/// current record.
/// The key is in the stored form (`ctTransformKey`), at least as long as the index's key without the serial that
/// duplicates carry.
int ctGetRecordByKey(std::uint16_t keyNumber, ByteSpan key, std::span<std::uint8_t> buffer);
int ctFirstRecord(std::uint16_t keyNumber, std::span<std::uint8_t> buffer);
int ctNextRecord(std::uint16_t keyNumber, std::span<std::uint8_t> buffer);
/// The set is every record whose key begins with the first `prefixLength` bytes of `key`.
/// A locked record answers `RecordLocked`, and the next call goes on behind it.
int ctFirstInSet(std::uint16_t keyNumber, ByteSpan key, std::span<std::uint8_t> buffer, std::size_t prefixLength);
int ctNextInSet(std::uint16_t keyNumber, std::span<std::uint8_t> buffer);
/// The last record of the set; `ctNextRecord` goes on with the first record behind it.
int ctLastInSet(std::uint16_t keyNumber, ByteSpan key, std::span<std::uint8_t> buffer, std::size_t prefixLength);
int ctFirstInSetVar(std::uint16_t keyNumber, ByteSpan key, std::span<std::uint8_t> buffer, std::size_t prefixLength,
                    std::size_t& length);
int ctNextInSetVar(std::uint16_t keyNumber, std::span<std::uint8_t> buffer, std::size_t& length);

/// Set contexts: each keeps its own positions in the sets and its own current records, so that a scan can go on
/// while another deletes. Context 0 is there without `ctAllocSets`.
int ctAllocSets(int count);
int ctSelectSet(int set);
int ctFreeSets();

/// Turns a key assembled from the raw bytes of its segments, in segment order, into its stored form, in place.
int ctTransformKey(std::uint16_t keyNumber, std::span<std::uint8_t> key);
/// Kept for callers that call it after a rewrite; there is nothing to do.
int ctSwapPosition(std::uint16_t fileNumber, int mode);

/// Resources: records of their own beside a file's records, found by type and number.
/// The resource's length, or 0 with the low-level error `ResourceNotFound`.
int ctGetResource(std::uint16_t fileNumber, std::uint32_t type, std::uint32_t number, std::span<std::uint8_t> buffer);
int ctAddResource(std::uint16_t fileNumber, std::uint32_t type, std::uint32_t number, ByteSpan data);
int ctUpdateResource(std::uint16_t fileNumber, std::uint32_t type, std::uint32_t number, ByteSpan data);

/// Changes between begin and commit reach the files together, or, after an abort or a failure to commit, not at
/// all. Files cannot be opened or closed inside a transaction.
int ctBeginTransaction();
int ctCommitTransaction();
int ctAbortTransaction();
[[nodiscard]] bool ctInTransaction();
/// True when the last call failed because another station held the files past the busy wait (a session start, read,
/// begin or commit that waited in vain): what it would have changed is as it was, and the same call may succeed
/// later.
[[nodiscard]] bool ctLastCallWasBusy();

/// How long a change waits for the folder while another station reads or writes it before it fails, for this and
/// later sessions; 0 restores the usual ten seconds. For tests of stations that hold the folder.
void ctSetBusyWait(int milliseconds);

/// For fault tests: the nth change of a record or resource from now on (counted from 1) fails with `WriteFailed`;
/// with `lasting` so do all after it. 0 stops failing.
void ctFailWrites(int nth, bool lasting = false);
/// Changes so far, failed ones included, since `ctFailWrites`.
[[nodiscard]] int ctWriteCount();

} // namespace quillet::isam
