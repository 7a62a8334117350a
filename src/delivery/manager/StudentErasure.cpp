/*
 * Deletes a set of students together with their results, practice log and mail. `eraseStudents`
 * calls `eraseStudentsQuietly`, which runs `deleteStudents` inside one transaction, and then
 * reports the outcome. One `ErasureCount` passes through all the steps and collects deletions,
 * records in use and failure; a step that returns false ends the work.
 */
#include "delivery/manager/StudentErasure.h"

#include "delivery/mail/MailFiles.h"
#include "delivery/practice/PracticeLog.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/records/StudentRecords.h"
#include "platform/kit/Alerts.h"
#include "util/Errors.h"

#include <vector>

namespace quillet {
namespace {

using namespace isam;

// Deletes the person's mail headers first and releases their messages after the scan. A header in
// use is counted and left, and its message is not released.
bool eraseMailOf(const StudentRecord& student, ErasureCount& count) {
    MailHeader identity;
    mail_copy_identity(student, identity);
    std::vector<std::array<std::uint8_t, 4>> messages;
    MailHeader header;
    constexpr const char* kEarliest = "";
    constexpr const char* kLatest = "\xff";
    for (int read = mail_first_in_range(MailKey, mail_header_key(identity), header, PersonPrefix, kEarliest, kLatest);;
         read = mail_next_in_range(MailKey, header, kEarliest, kLatest)) {
        if (read == RecordLocked) {
            ++count.inUse;
            continue;
        }
        if (read == KeyNotFound) break;
        if (read != NoError || ctDeleteRecord(MailFileNumber) != NoError) return count.fail();
        ++count.deleted;
        // The ID must be saved now, because the next read overwrites `header`. Two deleted headers
        // of one message leave two entries, hence two releases.
        messages.push_back(header.mh_MessageID);
    }
    for (const auto& message : messages)
        if (mail_release_message(message) != NoError) return count.fail();
    return true;
}

/// Deletes the students of the set, then what belongs to each: a scan of one index is never moved by deletes in
/// another.
bool deleteStudents(const StudentRecord& key, std::size_t prefixLength, ErasureCount& count) {
    std::vector<StudentRecord> erased;
    RecordBuffer<StudentRecord> buffer{};
    int read = ctFirstInSet(StudentKey, isam_student_key(key), buffer, prefixLength);
    // A locked or failed first read still counts as matched; only an empty set does not.
    count.matched = read != KeyNotFound;
    for (; read == NoError || read == RecordLocked; read = ctNextInSet(StudentKey, buffer)) {
        kit::spinBusyCursor();
        if (read == RecordLocked) {
            ++count.inUse;
            continue;
        }
        if (ctDeleteRecord(StudentFileNumber) != NoError) return count.fail();
        // Only deleted students are listed, so one whose record is in use keeps its results, log
        // and mail.
        erased.push_back(isam_unscramble_student(buffer));
        ++count.deleted;
    }
    if (read != KeyNotFound) return count.fail();
    for (const StudentRecord& student : erased) {
        if (!deleteSet(TestsFileNumber, TestsIdKey, isam_student_raw_key(student), PersonPrefix, count)) return false;
        PracticeLogRecord log;
        ctlog_fill_record(student, log, "", 'A');
        if (!deleteSet(LogFileNumber, LogKey, ctlog_key(log), PersonPrefix, count) || !eraseMailOf(student, count))
            return false;
    }
    return true;
}

} // namespace

ErasureCount eraseStudentsQuietly(const StudentRecord& key, std::size_t prefixLength) {
    return eraseInOneTransaction([&](ErasureCount& count) { return deleteStudents(key, prefixLength, count); });
}

int eraseStudents(const StudentRecord& key, std::size_t prefixLength) {
    const ErasureCount count = eraseStudentsQuietly(key, prefixLength);
    // An undone erasure may not have got as far as matching, so it goes to `reportErasure` and is
    // not taken for an empty set.
    if (!count.undone && !count.matched) {
        report_error_alert("No records matched specified search information.");
        return KeyNotFound;
    }
    reportErasure(count, "All student records deleted.", "Unable to delete all student records in set.");
    return 0;
}

} // namespace quillet
