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

/// Deletes every record of the set from the file, passing over those in use. False at the first failure.
template <std::size_t Length>
bool deleteSet(std::uint16_t fileNumber, std::uint16_t keyNumber, const RecordKeyBuffer& key, std::size_t prefixLength,
               ErasureCount& count) {
    std::array<std::uint8_t, Length> buffer{};
    for (int read = ctFirstInSet(keyNumber, key, buffer, prefixLength);; read = ctNextInSet(keyNumber, buffer)) {
        if (read == RecordLocked) {
            ++count.inUse;
            continue;
        }
        if (read == KeyNotFound) return true;
        if (read != NoError || ctDeleteRecord(fileNumber) != NoError) return count.fail();
    }
}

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
    std::array<std::uint8_t, StudentRecord::kLength> buffer{};
    count.firstRead = ctFirstInSet(StudentKey, isam_student_key(key), buffer, prefixLength);
    int read = count.firstRead;
    for (; read == NoError || read == RecordLocked; read = ctNextInSet(StudentKey, buffer)) {
        kit::spinBusyCursor();
        if (read == RecordLocked) {
            ++count.inUse;
            continue;
        }
        if (ctDeleteRecord(StudentFileNumber) != NoError) return count.fail();
        erased.push_back(isam_unscramble_student(buffer));
        ++count.deleted;
    }
    if (read != KeyNotFound) return count.fail();
    for (const StudentRecord& student : erased) {
        if (!deleteSet<TestRecord::kLength>(TestsFileNumber, TestsIdKey, isam_student_raw_key(student), PersonPrefix,
                                            count))
            return false;
        PracticeLogRecord log;
        ctlog_fill_record(student, log, "", 'A');
        if (!deleteSet<PracticeLogRecord::kLength>(LogFileNumber, LogKey, ctlog_key(log), PersonPrefix, count) ||
            !eraseMailOf(student, count))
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
    if (!count.undone && count.firstRead == KeyNotFound) {
        report_error_alert("No records matched specified search information.");
        return KeyNotFound;
    }
    reportErasure(count, "All student records deleted.", "Unable to delete all student records in set.");
    return 0;
}

} // namespace quillet
