#pragma once

#include "delivery/records/StudentRecord.h"
#include "platform/isam/Isam.h"
#include "util/MString.h"

#include <functional>

/// Students and their results in the records, and the keys that find them. The files must be open (or held open)
/// unless an operation says that it opens them itself.
namespace quillet {

/// Key buffers are as wide as the widest key of the records.
using RecordKeyBuffer = std::array<std::uint8_t, 80>;

/// Course 8, section 6, ID 11: 25 bytes in the stored form of `sd_key_idx`. The first 14 select a section, the first
/// 8 a course, in the student, name and test ID indexes alike.
[[nodiscard]] RecordKeyBuffer isam_student_key(const StudentRecord& record);
/// The same 25 bytes as they stand in the record.
[[nodiscard]] RecordKeyBuffer isam_student_raw_key(const StudentRecord& record);
/// Test name 31, course 8, section 6, ID 11 (56 bytes), stored form of `tt_key_index` without the serial.
[[nodiscard]] RecordKeyBuffer isam_tests_key(const TestRecord& record);
/// Course, section and ID of a result, as they stand (25 bytes).
[[nodiscard]] RecordKeyBuffer isam_tests_id_key(const TestRecord& record);

/// 0 added, 2 when the course, section and ID are there already (not reported), or a reported engine error.
int isam_add_student(const StudentRecord& record);
/// Adds the student, or rewrites the stored one of the same key; opens and closes the student file. 0 saved, -1 when
/// the user gave up on a record in use, else the failure (1 when the file would not open).
int isam_save_student(const StudentRecord& record);
/// Reads the stored record of the same key into `record`; opens and closes the student file.
int isam_reload_student(StudentRecord& record);
/// 0 when the ID is not registered in the course, -1 when it is (after a message naming its section), or a
/// reported engine error.
int isam_check_student_id(const StudentRecord& record);

/// Gives the student a new course, section, ID or name, and carries the change into the student's results, practice
/// log and mail, all in one transaction: nothing changes unless all of it does. Opens and closes what it needs.
/// 0 done; 42 when another station holds one of the records (after a message); else the engine's failure, after the
/// busy message when another station held the records past the busy wait.
int kv_update_student(const StudentRecord& before, const StudentRecord& after);

/// What to do with one student of a batch file.
enum class BatchAnswer { Add = 0, Stop = 1, AddAll = 2, Skip = 3 };

/// Adds the students of a batch file, asking `ask` about each (without it, all are added): blocks of a course line,
/// a section line and student lines "last, first, middle, ID, password" up to an empty line. Lines end with a
/// carriage return, a line feed or both. 1 when the file or the student file cannot be opened, else 0.
int kv_batch_add_students(const std::string& path, const std::string& date,
                          const std::function<BatchAnswer(const StudentRecord&)>& ask = {});

/// Adds a result as the delivery stations do; the tests file must be open. The engine's result.
int addTestRecord(TestRecord& record);

/// What a bulk erasure did. It runs in one transaction: after a failure, or when it could not begin, nothing of it
/// stays, `undone` is set and `deleted` is 0.
struct ErasureCount {
    int deleted = 0;
    int inUse = 0;              ///< Held by another station, and left in place.
    bool matched = false;       ///< Some record of the set was found, in use or not.
    bool undone = false;        ///< Nothing was erased.
    bool busy = false;          ///< Undone since another station held the records past the busy wait.
    isam::SessionState failure; ///< The engine's error that undid it, when it gave one.

    /// Marks the erasure undone at the failure of the last engine call, whose error it keeps. Answers false, so that
    /// `return count.fail();` ends the erasure there: once a change has failed, nothing more may be tried.
    bool fail();
};

/// Runs `erase` under lock mode 2 in one transaction, or inside the caller's: what it deleted stays only when it
/// answers true and the commit goes through. `erase` answers `count.fail()` at its first failure. When the
/// transaction cannot begin `erase` does not run, and nothing is changed.
ErasureCount eraseInOneTransaction(const std::function<bool(ErasureCount&)>& erase);

/// Deletes from the file, inside the caller's transaction, every record of the set that `prefixLength` bytes of `key`
/// select in index `keyNumber`, but those that `spare` (when given) spares and those in use, which are counted. False
/// at the first failure.
bool deleteSet(std::uint16_t fileNumber, std::uint16_t keyNumber, const RecordKeyBuffer& key, std::size_t prefixLength,
               ErasureCount& count, const std::function<bool(ByteSpan)>& spare = {});
/// The results of the set that `prefixLength` bytes of the record's key in index `keyNumber` select, the same way.
bool deleteTestRecords(const TestRecord& record, std::uint16_t keyNumber, std::size_t prefixLength,
                       ErasureCount& count);

/// Deletes the results of the set (7 and 39: one test in a course) in one transaction, passing over those in use.
/// Tells the user what happened; 101 when no record matched, else 0.
int eraseTestRecords(const TestRecord& record, std::uint16_t keyNumber, std::size_t prefixLength);
/// The same without a word to the user.
ErasureCount eraseTestRecordsQuietly(const TestRecord& record, std::uint16_t keyNumber, std::size_t prefixLength);
/// Tells the user what an erasure of results did, as `eraseTestRecords` does, and answers as it does.
int reportTestRecordErasure(const ErasureCount& count);

/// Tells the user what a bulk erasure that went through did: how many records were left because they were in use,
/// else `allDeleted`. One that was undone says so instead (`reportNothingErased`).
void reportErasure(const ErasureCount& count, const std::string& allDeleted, const std::string& failed);
/// Tells the user why an erasure changed nothing: the busy message when another station held the records, else
/// `failed`, "Nothing was erased." and the engine's error.
void reportNothingErased(const ErasureCount& count, const MString& failed);

} // namespace quillet
