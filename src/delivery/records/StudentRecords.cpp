/*
 * Builds the index keys of students and results, and adds, rewrites, finds and erases their
 * records through the engine. Records are scrambled just before they are written and unscrambled
 * after a read, while keys are made from the plain fields. Bulk erasures share one path: a
 * transaction wrapper runs a loop over a set, both note their outcome in an `ErasureCount`, and
 * the reporting functions turn that into a message. Some operations open the student file
 * themselves; the others rely on the caller for that.
 */
#include "delivery/records/StudentRecords.h"

#include "delivery/records/RecordFiles.h"
#include "platform/kit/Alerts.h"
#include "util/Errors.h"

#include <algorithm>

namespace quillet {
namespace {

using namespace isam;

constexpr int kFailed = 1;
constexpr int kGaveUp = -1;
constexpr std::size_t kTestNameKey = 31;

/// Copies the bytes of the fields into the key in order.
class KeyBuilder {
public:
    // The end moves by `length` even when the field is shorter, so each part keeps its fixed place
    // and the gap stays zero. The lengths added must not exceed the 80 bytes of the buffer in
    // total.
    KeyBuilder& add(std::span<const char> field, std::size_t length) {
        const std::size_t copied = std::min(length, field.size());
        std::copy_n(reinterpret_cast<const std::uint8_t*>(field.data()), copied, key_.begin() + end_);
        end_ += length;
        return *this;
    }
    RecordKeyBuffer raw() const { return key_; }
    // Transforms the builder's own bytes, so a later `raw()` would no longer give the plain key.
    // Just the part filled so far is passed on, 25 bytes for a student; the rest stays zero.
    RecordKeyBuffer transformed(std::uint16_t keyNumber) {
        ctTransformKey(keyNumber, std::span{key_}.first(end_));
        return key_;
    }

private:
    RecordKeyBuffer key_{};
    std::size_t end_ = 0;
};

// Course at 0, section at 8, ID at 14, 25 bytes in all. The transformed and the raw key both start
// from here, so they cannot drift apart.
KeyBuilder studentKey(const StudentRecord& record) {
    KeyBuilder key;
    key.add(record.sd_Course, 8).add(record.sd_Class, 6).add(record.sd_ID, 11);
    return key;
}

} // namespace

RecordKeyBuffer isam_student_key(const StudentRecord& record) {
    return studentKey(record).transformed(StudentKey);
}

RecordKeyBuffer isam_student_raw_key(const StudentRecord& record) {
    return studentKey(record).raw();
}

RecordKeyBuffer isam_tests_key(const TestRecord& record) {
    KeyBuilder key;
    // The parts start at 0, 31, 39 and 45, so a prefix of 39 bytes selects one test in one course
    // and 45 narrows it to a section.
    key.add(record.tt_Testname, kTestNameKey).add(record.tt_Course, 8).add(record.tt_Class, 6).add(record.tt_ID, 11);
    return key.transformed(TestsKey);
}

RecordKeyBuffer isam_tests_id_key(const TestRecord& record) {
    KeyBuilder key;
    key.add(record.tt_Course, 8).add(record.tt_Class, 6).add(record.tt_ID, 11);
    return key.raw();
}

int isam_add_student(const StudentRecord& record) {
    Bytes stored = isam_scramble_student(record);
    const LockModeScope lock{LockMode::Lock, "Unable to get lock on student record."};
    if (lock.result() != NoError) return lock.result();
    const int result = ctAddRecord(StudentFileNumber, stored);
    // An existing key passes without a message because `isam_save_student` takes it as the cue to
    // rewrite the stored record.
    if (result != NoError && result != KeyExists) isam_report_error("Unable to add student.");
    return result;
}

int isam_save_student(const StudentRecord& record) {
    if (isam_open_student() != 0) return kFailed;
    int result = isam_add_student(record);
    if (result == KeyExists) {
        const RecordKeyBuffer key = isam_student_key(record);
        const LockModeScope lock{LockMode::LockForRewrite, "Unable to get lock on student record."};
        result = lock.result();
        RecordBuffer<StudentRecord> buffer{};
        // Ends with the record in `buffer` and `result` still `NoError`, or with `kGaveUp` once
        // the user declines. Any failed read can be tried again, not just one on a locked record.
        while (result == NoError) {
            const int read = ctGetRecordByKey(StudentKey, key, buffer);
            if (read == NoError) break;
            if (read == RecordLocked)
                report_error_alert("Unable to update student, record in use.");
            else
                isam_report_error("Unable to update student.");
            if (!confirmAlert("Try and update again?")) result = kGaveUp;
        }
        if (result == NoError) {
            // The serial the engine gave the stored record stays with it.
            StudentRecord updated = record;
            // sd_Unique lies at 10 + 8 + 12 + 22 + 22 + 2 = 76, ahead of the scrambled password,
            // so it can be taken from the stored bytes directly.
            std::copy_n(buffer.begin() + 76, 4, updated.sd_Unique.begin());
            result = ctRewriteRecord(StudentFileNumber, isam_scramble_student(updated));
            if (result != NoError)
                isam_report_error("Unable to rewrite student.");
            else
                ctSwapPosition(StudentFileNumber, 2);
        }
    }
    isam_close_student();
    return result;
}

int isam_reload_student(StudentRecord& record) {
    if (const int failed = isam_open_student()) return failed;
    RecordBuffer<StudentRecord> buffer{};
    const int found = ctFirstInSet(StudentKey, isam_student_key(record), buffer, PersonPrefix);
    // The caller's record changes only when the search succeeds. A failed search takes precedence
    // over the result of closing.
    if (found == NoError) record = isam_unscramble_student(buffer);
    const int closed = isam_close_student();
    return found != NoError ? found : closed;
}

int isam_check_student_id(const StudentRecord& record) {
    RecordBuffer<StudentRecord> buffer{};
    int result = ctFirstInSet(StudentKey, isam_student_key(record), buffer, CoursePrefix);
    if (result != NoError) {
        if (result == KeyNotFound) return 0;
        isam_report_error("Unable to confirm ID record.");
        return result;
    }
    // By the stored bytes, which the keys are made of: two IDs that differ only in letters those bytes lack are one.
    const std::string_view id = fieldBytes(record.sd_ID);
    // Walks all students of the course, whatever their section, until the ID turns up or the set
    // ends. "ř1" and "š1" are both stored as "_1" and therefore count as the same ID.
    while (result == NoError) {
        const StudentRecord stored = isam_unscramble_student(buffer);
        if (fieldBytes(stored.sd_ID) == id) {
            report_error_alert("Unable to add student, already registered under section %s.",
                               MString::fromUtf8(fieldText(stored.sd_Class)));
            return kGaveUp;
        }
        result = ctNextInSet(StudentKey, buffer);
    }
    if (result == KeyNotFound) return 0;
    isam_report_error("Unable to confirm ID next in set.");
    return result;
}

int addTestRecord(TestRecord& record) {
    Bytes stored = isam_scramble_test(record);
    const LockModeScope lock{LockMode::Lock, "Unable to get lock on test record."};
    if (lock.result() != NoError) return lock.result();
    const int result = ctAddRecord(TestsFileNumber, stored);
    // The engine wrote the serial, which is not scrambled, and nothing else.
    if (result == NoError) record.tt_Unique = readRecord<TestRecord>(stored).tt_Unique;
    return result;
}

// Call it right after the engine call that failed, since it reads the engine's state of that
// moment.
bool ErasureCount::fail() {
    undone = true;
    busy = busy || ctLastCallWasBusy();
    failure = sessionState();
    return false;
}

ErasureCount eraseInOneTransaction(const std::function<bool(ErasureCount&)>& erase) {
    ErasureCount count;
    // Declared before the transaction, so it is destroyed after it and the lock mode outlasts the
    // transaction's own cleanup.
    const LockModeScope lock{LockMode::Lock};
    RecordsTransaction transaction;
    if (!transaction.begun() || !erase(count) || transaction.commit() != NoError) {
        // When `erase` has already recorded its failure, that first error is kept. Otherwise the
        // transaction did not begin or did not commit, and the engine's state is read here.
        if (!count.undone) count.fail();
        count.busy = count.busy || transaction.busy();
        count.deleted = 0;
    }
    return count;
}

bool deleteSet(std::uint16_t fileNumber, std::uint16_t keyNumber, const RecordKeyBuffer& key, std::size_t prefixLength,
               ErasureCount& count, const std::function<bool(ByteSpan)>& spare) {
    RecordBuffer<TestRecord> buffer{}; // the longest record of the files erased from
    int read = ctFirstInSet(keyNumber, key, buffer, prefixLength);
    for (; read == NoError || read == RecordLocked; read = ctNextInSet(keyNumber, buffer)) {
        kit::spinBusyCursor();
        // `spare` sees the stored, still scrambled bytes. A spared record does not count as
        // matched, and a locked one is counted as in use without being asked about. Of five
        // records with one spared and one locked, `deleted` is 3 and `inUse` 1.
        if (read == NoError && spare && spare(buffer)) continue;
        count.matched = true;
        if (read == RecordLocked)
            ++count.inUse;
        else if (ctDeleteRecord(fileNumber) != NoError)
            return count.fail();
        else
            ++count.deleted;
    }
    // `KeyNotFound` is the normal end of the set, also when it was empty from the start; any other
    // code undoes the erasure.
    return read == KeyNotFound || count.fail();
}

bool deleteTestRecords(const TestRecord& record, std::uint16_t keyNumber, std::size_t prefixLength,
                       ErasureCount& count) {
    return deleteSet(TestsFileNumber, keyNumber, isam_tests_key(record), prefixLength, count);
}

ErasureCount eraseTestRecordsQuietly(const TestRecord& record, std::uint16_t keyNumber, std::size_t prefixLength) {
    return eraseInOneTransaction(
        [&](ErasureCount& count) { return deleteTestRecords(record, keyNumber, prefixLength, count); });
}

int eraseTestRecords(const TestRecord& record, std::uint16_t keyNumber, std::size_t prefixLength) {
    return reportTestRecordErasure(eraseTestRecordsQuietly(record, keyNumber, prefixLength));
}

int reportTestRecordErasure(const ErasureCount& count) {
    // `undone` is tested first because a transaction that never began has matched nothing either.
    // The answer 0 also covers an undone erasure and records left in use, so callers who need the
    // difference must look at the count.
    if (!count.undone && !count.matched) {
        report_error_alert("No records matched specified search information.");
        return KeyNotFound;
    }
    reportErasure(count, "All test records deleted.", "Unable to delete all chapter records in set.");
    return 0;
}

void reportErasure(const ErasureCount& count, const std::string& allDeleted, const std::string& failed) {
    // Must come before the tests of `inUse`, which can still hold a number from an erasure that
    // was then undone.
    if (count.undone)
        reportNothingErased(count, MString::fromUtf8(failed));
    else if (count.inUse == 1)
        report_error_alert("Unable to delete %d record because it was in use.", 1);
    else if (count.inUse > 1)
        report_error_alert("Unable to delete %d records because they were in use.", count.inUse);
    else
        report_error_alert(MString::fromUtf8(allDeleted));
}

void reportNothingErased(const ErasureCount& count, const MString& failed) {
    if (count.busy)
        report_error_alert(kRecordsBusyMessage);
    else
        report_error_alert(MString::concat(failed, "\nNothing was erased.", isamErrorLine(count.failure)));
}

} // namespace quillet
