#include "delivery/manager/StudentErasure.h"

#include "delivery/mail/MailFiles.h"
#include "delivery/practice/PracticeLog.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/records/StudentRecords.h"
#include "platform/kit/Alerts.h"
#include "util/Errors.h"

#include <functional>
#include <vector>

namespace quillet {
namespace {

using namespace isam;

/// Deletes every record of the set from the file, passing over those in use. `deleted` runs after each delete.
template <std::size_t Length>
void deleteSet(std::uint16_t fileNumber, std::uint16_t keyNumber, const RecordKeyBuffer& key, std::size_t prefixLength,
               StudentErasureCount& count, const std::function<void(ByteSpan)>& deleted = {}) {
    std::array<std::uint8_t, Length> buffer{};
    for (int read = ctFirstInSet(keyNumber, key, buffer, prefixLength);; read = ctNextInSet(keyNumber, buffer)) {
        if (read == RecordLocked) {
            ++count.inUse;
            continue;
        }
        if (read == KeyNotFound) return;
        if (read != NoError) {
            count.complete = false;
            return;
        }
        if (ctDeleteRecord(fileNumber) != NoError) {
            count.complete = false;
            continue;
        }
        if (deleted) deleted(buffer);
    }
}

void eraseMailOf(const StudentRecord& student, StudentErasureCount& count) {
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
        if (read != NoError) {
            if (read != KeyNotFound) count.complete = false;
            break;
        }
        if (ctDeleteRecord(MailFileNumber) == NoError)
            messages.push_back(header.mh_MessageID);
        else
            count.complete = false;
    }
    for (const auto& message : messages)
        if (mail_release_message(message) != NoError) count.complete = false;
}

} // namespace

StudentErasureCount eraseStudentsQuietly(const StudentRecord& key, std::size_t prefixLength) {
    StudentErasureCount count;
    const LockModeScope lock{LockMode::Lock};
    RecordsTransaction transaction;
    std::vector<StudentRecord> erased;
    std::array<std::uint8_t, StudentRecord::kLength> buffer{};
    count.firstRead = ctFirstInSet(StudentKey, isam_student_key(key), buffer, prefixLength);
    if (count.firstRead == KeyNotFound) return count;
    // The students first, then what belongs to each: a scan of one index is never moved by deletes in another.
    for (int read = count.firstRead; read == NoError || read == RecordLocked; read = ctNextInSet(StudentKey, buffer)) {
        kit::spinBusyCursor();
        if (read == RecordLocked) {
            ++count.inUse;
        } else if (ctDeleteRecord(StudentFileNumber) != NoError) {
            if (count.complete) isam_report_error("Unable to delete student records.");
            count.complete = false;
        } else {
            erased.push_back(isam_unscramble_student(buffer));
            ++count.students;
        }
    }
    for (const StudentRecord& student : erased) {
        deleteSet<TestRecord::kLength>(TestsFileNumber, TestsIdKey, isam_student_raw_key(student), PersonPrefix, count);
        PracticeLogRecord log;
        ctlog_fill_record(student, log, "", 'A');
        deleteSet<PracticeLogRecord::kLength>(LogFileNumber, LogKey, ctlog_key(log), PersonPrefix, count);
        eraseMailOf(student, count);
    }
    if (transaction.commit() != NoError) {
        count.students = 0;
        count.complete = false;
    }
    return count;
}

int eraseStudents(const StudentRecord& key, std::size_t prefixLength) {
    const StudentErasureCount count = eraseStudentsQuietly(key, prefixLength);
    if (count.firstRead == KeyNotFound) {
        report_error_alert("No records matched specified search information.");
        return KeyNotFound;
    }
    reportErasure(count.inUse, count.complete, "All student records deleted.",
                  "Unable to delete all student records in set.");
    return 0;
}

} // namespace quillet
