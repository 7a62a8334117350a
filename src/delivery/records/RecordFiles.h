#pragma once

#include "platform/isam/Isam.h"
#include "util/MString.h"

#include <string>

/// The files of the records folder, opened, created and repaired one way, and the messages their failures give.
namespace quillet {

/// Data file numbers: the engine's handles. The key numbers of a file's indexes follow its number.
enum RecordFileNumber : std::uint16_t {
    LockFileNumber = 0,
    StudentFileNumber = 1,
    TestsFileNumber = 6,
    MailFileNumber = 14,
    MessagesFileNumber = 16,
    HeaderFileNumber = 18,
    SegmentFileNumber = 20,
    LogFileNumber = 22,
};

enum RecordKey : std::uint16_t {
    StudentKey = 2,      ///< `sd_key_idx`: course 8, section 6, ID 11.
    StudentNameKey = 3,  ///< `sd_name_idx`: course, section, last name 10, first name 5, ID.
    StudentKey2 = 4,     ///< `sd_key_idx2`: course, ID; duplicates.
    StudentNameKey2 = 5, ///< `sd_name_idx2`: course, names, ID, serial; duplicates.
    TestsKey = 7,        ///< `tt_key_index`: test name 31, course, section, ID, serial.
    TestsNameKey = 8,
    TestsKey2 = 9,
    TestsNameKey2 = 10,
    TestsScoreKey = 11, ///< Test name, course, section, score descending, serial.
    TestsScoreKey2 = 12,
    TestsIdKey = 13, ///< `tt_ID_index`: course, section, ID, serial.
    MailKey = 15,    ///< Addressee course, section, ID, postmark and message ID descending.
    MessageKey = 17, ///< The message's serial ID.
    HeaderKey = 19,  ///< Course, section, file name 32, file ID.
    SegmentKey = 21, ///< File ID, piece number.
    LogKey = 23,     ///< Course, section, ID, type, date, activity.
    LogActivityKey = 24,
};

/// Key prefixes that select one course, section or person in the student, test and mail keys.
enum KeyPrefix : std::size_t { CoursePrefix = 8, SectionPrefix = 14, PersonPrefix = 25 };

/// One file of the family, with the word its messages name it by.
struct RecordFile {
    isam::FileDefinition definition;
    std::string baseName; ///< "student": the file is "student.dat" in the records folder.
    std::string label;    ///< "student" in "Unable to open student file."
    std::vector<isam::FieldDescription> fields;
    std::string closeMessage = "Unable to close data files.";
};

RecordFile& studentFile();
RecordFile& testsFile();
RecordFile& mailFile();
RecordFile& messagesFile();
RecordFile& headerFile();
RecordFile& segmentFile();
RecordFile& logFile();
RecordFile& lockFile();

/// 0 when the file is open (or the records are held open), 1 after a reported failure. A missing file is created with
/// its field table; one whose indexes are stale is rebuilt.
int openRecordFile(RecordFile& file);
/// 0, or 1 after the file's close message.
int closeRecordFile(RecordFile& file);
/// Stores the field table in a file just created.
void putRecordFields(RecordFile& file);

/// While a records session holds every file open, single files are neither opened nor closed.
[[nodiscard]] bool kv_records_held_open();
void setRecordsHeldOpen(bool held);

/// Starts the engine's session on the records folder and opens the lock file; -1 when it could not start.
int isam_init();
int isam_end();
int isam_end_unless_held();
int isam_open_lock();

int isam_open_student();
int isam_close_student();
void isam_put_student_fields();
int isam_open_tests();
int isam_close_tests();
void isam_put_tests_fields();

/// Shows `text` with a line for the engine's last error; nothing when the engine reports none. When another station
/// held the records past the busy wait, it says that instead, in the words of every command that meets a busy folder.
void isam_report_error(const std::string& text);

/// Sets the lock mode, reporting a failure with `text`; answers the engine's result.
int setLockMode(isam::LockMode mode, const std::string& text = "Unable to get lock on record.");

/// A lock mode while the scope lives. When it ends, however it ends, the mode of the scope around it holds again, with
/// the locks taken so far; without one, lock mode 0, which lets go of every lock. So an operation that sets its own
/// mode inside a larger one, such as an erasure, does not free what the larger one still reads.
class LockModeScope {
public:
    explicit LockModeScope(isam::LockMode mode, const std::string& text = "Unable to get lock on record.")
        : enclosing_(innermost()), result_(setLockMode(mode, text)) {
        innermost() = mode;
    }
    ~LockModeScope() {
        innermost() = enclosing_;
        isam::ctSetLockMode(enclosing_);
    }
    LockModeScope(const LockModeScope&) = delete;
    LockModeScope& operator=(const LockModeScope&) = delete;
    int result() const { return result_; }

private:
    static isam::LockMode& innermost() {
        static isam::LockMode mode = isam::LockMode::Free;
        return mode;
    }

    isam::LockMode enclosing_;
    int result_;
};

/// A transaction over the records that is undone unless it is committed. Inside another one it takes part in that:
/// its commit does nothing, and the outer transaction decides. One that has not `begun` must change nothing: each
/// change would be a transaction of its own.
class RecordsTransaction {
public:
    RecordsTransaction()
        : inner_(isam::ctInTransaction()), owner_(!inner_ && isam::ctBeginTransaction() == isam::NoError),
          busy_(!begun() && isam::ctLastCallWasBusy()) {}
    ~RecordsTransaction() {
        if (owner_) isam::ctAbortTransaction();
    }
    RecordsTransaction(const RecordsTransaction&) = delete;
    RecordsTransaction& operator=(const RecordsTransaction&) = delete;

    bool begun() const { return inner_ || owner_; }
    /// True when it could not begin, or its commit failed, because another station held the records past the busy
    /// wait: nothing of it was changed, and the command may succeed when tried again.
    bool busy() const { return busy_; }
    /// Answers the engine's result.
    int commit() {
        if (inner_) return isam::NoError;
        if (!owner_) return isam::NoTransaction;
        owner_ = false;
        const int result = isam::ctCommitTransaction();
        busy_ = result != isam::NoError && isam::ctLastCallWasBusy();
        return result;
    }

private:
    bool inner_;
    bool owner_;
    bool busy_;
};

/// What a command that changed nothing because another station held the records tells the user.
inline constexpr const char* kRecordsBusyMessage = "The class records are in use by another station; try again.";

/// "\nISAM error %d on file %d , %d" for the engine's error `state`; empty when it holds none.
[[nodiscard]] MString isamErrorLine(const isam::SessionState& state);

} // namespace quillet
