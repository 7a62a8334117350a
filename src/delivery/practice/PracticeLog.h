#pragma once

#include "delivery/practice/PracticeLogRecord.h"
#include "delivery/records/StudentRecord.h"
#include "delivery/records/StudentRecords.h"

#include <string>

/// The practice log that the delivery stations keep in `ct_log.dat`. The manager reads it for its reports and
/// deletes from it when scores are erased.
namespace quillet {

int ctlog_open();
int ctlog_close();
void ctlog_put_fields();

/// A record of the student's course, section and ID with the activity, the type letter (A to D) and today's date;
/// answers the date.
std::string ctlog_fill_record(const StudentRecord& student, PracticeLogRecord& record, const std::string& activity,
                              char typeLetter);

/// The keys of the date order (23) and the activity order (24).
[[nodiscard]] RecordKeyBuffer ctlog_key(const PracticeLogRecord& record);
[[nodiscard]] RecordKeyBuffer ctlog_activity_key(const PracticeLogRecord& record);

/// Adds a record as the stations do; the log must be open.
int ctlog_add_record(const PracticeLogRecord& record);
/// Deletes the records whose date-order key begins like the record's over `prefixLength` bytes, passing over those
/// in use: 101 when none matched, 0 after the scan, or the error that ended it.
int ctlog_delete_records(const PracticeLogRecord& record, std::size_t prefixLength);

/// "02:05" for 125 minutes.
[[nodiscard]] std::string kv_minutes_text(int minutes);
void kv_drop_first_char(std::string& text);

} // namespace quillet
