/*
 * Builds the records and keys of the practice log, and adds and deletes them in the isam file.
 * Both keys are cut out of the record's written bytes, so the offsets in logKey must match the
 * layout of PracticeLogRecord. Adding and deleting need the log to be open.
 */
#include "delivery/practice/PracticeLog.h"

#include "delivery/mail/MailFiles.h"
#include "delivery/records/RecordFiles.h"
#include "util/Dates.h"

namespace quillet {
namespace {

using namespace isam;

constexpr int kMinutesInHour = 60;

// Joins pieces of the written record: 8 bytes of course, 6 of class, 11 of ID and 1 of type, then
// date (8) and activity (40) in the order asked for, 74 in total. A prefix of 25 bytes thus covers
// one student, and 26 one type of activity.
RecordKeyBuffer logKey(const PracticeLogRecord& record, std::uint16_t keyNumber, bool activityFirst) {
    const Bytes bytes = writeRecord(record);
    const auto date = std::pair<std::size_t, std::size_t>{32, 8};
    const auto activity = std::pair<std::size_t, std::size_t>{42, 40};
    const std::pair<std::size_t, std::size_t> parts[] = {
        {0, 8}, {10, 6}, {18, 11}, {30, 1}, activityFirst ? activity : date, activityFirst ? date : activity};
    RecordKeyBuffer key{};
    std::size_t at = 0;
    for (const auto& [offset, length] : parts) {
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), length,
                    key.begin() + static_cast<std::ptrdiff_t>(at));
        at += length;
    }
    // Transforms just the bytes filled in; the rest of the buffer stays zero.
    ctTransformKey(keyNumber, std::span{key}.first(at));
    return key;
}

} // namespace

int ctlog_open() {
    return openRecordFile(logFile());
}

int ctlog_close() {
    return closeRecordFile(logFile());
}

void ctlog_put_fields() {
    putRecordFields(logFile());
}

std::string ctlog_fill_record(const StudentRecord& student, PracticeLogRecord& record, const std::string& activity,
                              char typeLetter) {
    // Starts from an empty record, so scores and times are 0 until the caller sets them.
    record = {};
    kv_copy_field(record.lr_Course, fieldText(student.sd_Course));
    kv_copy_field(record.lr_Class, fieldText(student.sd_Class));
    kv_copy_field(record.lr_ID, fieldText(student.sd_ID));
    kv_copy_field(record.lr_Activity, activity);
    std::string date = currentDateText().toUtf8();
    kv_copy_field(record.lr_Date, mail_to_records_date(date));
    record.lr_Type[0] = typeLetter;
    return date;
}

RecordKeyBuffer ctlog_key(const PracticeLogRecord& record) {
    return logKey(record, LogKey, false);
}

RecordKeyBuffer ctlog_activity_key(const PracticeLogRecord& record) {
    return logKey(record, LogActivityKey, true);
}

int ctlog_add_record(const PracticeLogRecord& record) {
    // The lock mode holds until this object is destroyed, so it has to stand before the add.
    const LockModeScope lock{LockMode::Lock, "Unable to get lock on ct_log record."};
    Bytes bytes = writeRecord(record);
    return ctAddRecord(LogFileNumber, bytes);
}

int ctlog_delete_records(const PracticeLogRecord& record, std::size_t prefixLength) {
    RecordBuffer<PracticeLogRecord> buffer{};
    int result = ctFirstInSet(LogKey, ctlog_key(record), buffer, prefixLength);
    if (result == KeyNotFound) return KeyNotFound;
    if (result != NoError && result != RecordLocked) return 0;
    for (;;) {
        // Locked records are passed over, and a failed deletion is reported without stopping the
        // scan. The end of the matching set is KeyNotFound, which here means success.
        if (result == NoError && ctDeleteRecord(LogFileNumber) != NoError)
            isam_report_error("Unable to delete log records.");
        result = ctNextInSet(LogKey, buffer);
        if (result == NoError || result == RecordLocked) continue;
        if (result == KeyNotFound) return 0;
        isam_report_error("Unable to delete log records.");
        return result;
    }
}

std::string kv_minutes_text(int minutes) {
    char text[16];
    // Two digits are a minimum, so 6000 minutes give "100:00".
    std::snprintf(text, sizeof text, "%02d:%02d", minutes / kMinutesInHour, minutes % kMinutesInHour);
    return text;
}

void kv_drop_first_char(std::string& text) {
    // Removes one byte, which is a whole character only for single-byte text. Empty text stays as
    // it is.
    if (!text.empty()) text.erase(0, 1);
}

} // namespace quillet
