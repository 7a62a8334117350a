#include "delivery/records/RecordsSession.h"

#include "delivery/lists/Preferences.h"
#include "delivery/mail/MailFiles.h"
#include "delivery/manager/RecordsLocation.h"
#include "delivery/practice/PracticeLog.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/stored/StoredFiles.h"
#include "platform/kit/Alerts.h"

namespace quillet {

bool kv_open_records() {
    if (!ensureRecordsFolder()) return false;
    kit::spinBusyCursor();
    if (isam_init() != 0) return false;
    for (RecordFile* file :
         {&studentFile(), &testsFile(), &mailFile(), &messagesFile(), &headerFile(), &segmentFile(), &logFile()}) {
        if (openRecordFile(*file) != 0) {
            isam_end();
            return false;
        }
    }
    setRecordsHeldOpen(true);
    kvpref_load_all();
    return true;
}

int kv_close_records() {
    if (!kv_records_held_open()) return 0;
    if (isam_end() != 0) return 1;
    setRecordsHeldOpen(false);
    return 0;
}

} // namespace quillet
