/*
 * Describes the class record files to the ISAM library and opens, creates, rebuilds and closes
 * them, turning its errors into alerts. Each file has one shared description, built on first use,
 * whose path is filled in when it is opened. A session must be started with `isam_init`, which
 * also opens the lock file, before the record files are opened. While the records are marked as
 * held open, opening and closing single files do nothing and report success, so nested users leave
 * the holder's files alone.
 */
#include "delivery/records/RecordFiles.h"

#include "util/Errors.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"

namespace quillet {
namespace {

using namespace isam;

constexpr int kNoError = 0;
constexpr int kFailed = 1;
constexpr int kAttributeValue = 1;
constexpr int kNewFileAttribute = 17;

// Read by the open, close and field-table functions and by `isam_end_unless_held`. `isam_init` and
// `isam_end` do not look at it.
bool recordsHeldOpen = false;

// A key segment given by its byte offset in the record and its length, compared in upper case.
KeySegment upper(std::uint16_t offset, std::uint16_t length) {
    return {offset, length, Upper};
}

FieldDescription text(const char* name, std::uint16_t width) {
    return {name, FixedText, width};
}

FieldDescription short16(const char* name) {
    return {name, Integer16, 2};
}

FieldDescription long32(const char* name) {
    return {name, Integer32, 4};
}

// The offsets in `indexes` and the widths in `fields` describe the same bytes, so a changed field
// width means changing the offsets after it and the record length too.
RecordFile makeFile(std::uint16_t number, std::uint16_t length, FileMode mode, std::string baseName,
                    std::vector<IndexDefinition> indexes, std::vector<FieldDescription> fields, std::string first,
                    std::string last) {
    RecordFile file;
    file.definition.fileNumber = number;
    file.definition.recordLength = length;
    file.definition.mode = mode;
    file.definition.indexes = std::move(indexes);
    file.definition.firstField = std::move(first);
    file.definition.lastField = std::move(last);
    // Copied before `baseName` is moved from on the next line; the other order would leave the
    // label without its text.
    file.label = baseName;
    file.baseName = std::move(baseName);
    file.fields = std::move(fields);
    return file;
}

// Tells the errors that `openRecordFile` answers with a rebuild from those it only reports.
bool mustRebuild(int error) {
    return error == MustRebuild || error == 15 || error == 17 || error == 19;
}

// For the base name "student" and ".dat" this is student.dat in the records folder. An empty
// extension gives the bare name that the file definitions use.
std::string fullPath(const RecordFile& file, const char* extension) {
    return toSystemPath(getRecordsFolderPath(MString::fromUtf8(file.baseName + extension)));
}

} // namespace

// The field widths add up to the record length of 132, and the key offsets follow from them: the
// ID starts at 10 + 8 = 18 and the last name at 18 + 12 = 30. A key's length is the sum of its
// segments, such as 8 + 6 + 11 = 25. The two indexes marked true are 4 bytes longer than theirs, 8
// + 11 = 19 against 23. Segments can be shorter than their fields: only 10 of the last name's 22
// bytes take part in sorting.
RecordFile& studentFile() {
    static RecordFile file = makeFile(
        StudentFileNumber, 132, FileMode::Shared, "student",
        {{25, false, {upper(0, 8), upper(10, 6), upper(18, 11)}, "sd_key_idx"},
         {40, false, {upper(0, 8), upper(10, 6), upper(30, 10), upper(52, 5), upper(18, 11)}, "sd_name_idx"},
         {23, true, {upper(0, 8), upper(18, 11)}, "sd_key_idx2"},
         {42, true, {upper(0, 8), upper(30, 10), upper(52, 5), upper(18, 11), {76, 4, Serial}}, "sd_name_idx2"}},
        {text("sd_Course", 10), text("sd_Class", 8), text("sd_ID", 12), text("sd_Lastname", 22),
         text("sd_Firstname", 22), text("sd_Middle", 2), text("sd_Unique", 4), text("sd_Password", 8),
         text("sd_Date", 10), text("sd_LoginNumber", 4), text("sd_Future1", 22), text("sd_Future2", 8)},
        "sd_Course", "sd_Future3");
    return file;
}

// The segments are named once because seven indexes combine them. Each key ends in the 4-byte
// serial number, which tells apart several results of one student on one test. The lengths are
// sums here too: 31 + 8 + 6 + 11 + 4 = 60 for the first index.
RecordFile& testsFile() {
    static RecordFile file = [] {
        const KeySegment name = upper(0, 31);
        const KeySegment course = upper(32, 8);
        const KeySegment section = upper(42, 6);
        const KeySegment id = upper(50, 11);
        const KeySegment last = upper(62, 10);
        const KeySegment first = upper(84, 5);
        // Descending, so the score indexes list the highest scores first within a test and course.
        const KeySegment score{112, 3, DescendingUpper};
        const KeySegment serial{108, 4, Serial};
        RecordFile tests = makeFile(
            TestsFileNumber, 272, FileMode::Shared, "tests",
            {{60, false, {name, course, section, id, serial}, "tt_key_index"},
             {64, false, {name, course, section, last, first, serial}, "tt_name_index"},
             {54, false, {name, course, id, serial}, "tt_key_index2"},
             {58, false, {name, course, last, first, serial}, "tt_name_index2"},
             {52, false, {name, course, section, score, serial}, "tt_score_index"},
             {46, false, {name, course, score, serial}, "tt_score_index2"},
             {29, false, {course, section, id, serial}, "tt_ID_index"}},
            {text("tt_Testname", 32), text("tt_Course", 10),    text("tt_Class", 8),       text("tt_ID", 12),
             text("tt_Lastname", 22), text("tt_Firstname", 22), text("tt_Middle", 2),      text("tt_Unique", 4),
             text("tt_Score", 4),     text("tt_Date", 10),      text("tt_Timeon", 8),      text("tt_Timeoff", 8),
             text("tt_Right", 4),     text("tt_Missed", 4),     text("tt_Skipped", 4),     text("tt_Wrong", 4),
             text("tt_Total", 4),     text("tt_Score2", 4),     text("tt_Testitems", 102), text("tt_Duplicate", 2),
             text("tt_Tries", 1),     text("tt_Future1", 1)},
            "tt_Course", "tt_Futrue2");
        tests.closeMessage = "Unable to close test files.";
        return tests;
    }();
    return file;
}

// The key groups messages by the receiver's course, class and ID. Postmark and message ID descend,
// so reading forward through a mailbox meets the highest postmark first.
RecordFile& mailFile() {
    static RecordFile file =
        makeFile(MailFileNumber, 136, FileMode::Shared, "mail",
                 {{37,
                   false,
                   {upper(0, 8), upper(10, 6), upper(18, 11), {30, 8, DescendingUpper}, {40, 4, Descending}},
                   "mh_key_idx"}},
                 {text("mh_TOCourse", 10), text("mh_TOClass", 8), text("mh_TOID", 12), text("mh_Postmark", 10),
                  text("mh_MessageID", 4), text("mh_FROMCourse", 10), text("mh_FROMClass", 8), text("mh_FROMID", 12),
                  text("mh_Subject", 60), text("mh_Readflag", 1), text("mh_Extra", 1)},
                 "mh_TOCourse", "mh_Extra");
    return file;
}

// Keyed by the serial message ID alone. The records vary in length, and the length given here is
// that of the fixed part.
RecordFile& messagesFile() {
    static RecordFile file = makeFile(
        MessagesFileNumber, 68, FileMode::SharedVariable, "messages", {{4, false, {{0, 4, Serial}}, "mm_key_idx"}},
        {text("mm_MessageID", 4), long32("mm_Refcount"), long32("mm_MessageSize"), text("mm_SentTOName", 44)},
        "mm_MessageID", "mm_Message");
    return file;
}

// The key joins course, class and file name with the serial file ID, 8 + 6 + 32 + 4 = 50 bytes.
// The described fields fill the first 130 of the record's 260 bytes.
RecordFile& headerFile() {
    static RecordFile file =
        makeFile(HeaderFileNumber, 260, FileMode::Shared, "ct_hfile",
                 {{50, false, {upper(0, 8), upper(10, 6), upper(18, 32), {50, 4, Serial}}, "fh_key_idx"}},
                 {text("fh_Course", 10),
                  text("fh_Class", 8),
                  text("fh_Filename", 32),
                  text("fh_FileID", 4),
                  text("fh_FileDate", 10),
                  text("fh_BeginAvailableDate", 10),
                  text("fh_EndAvailableDate", 10),
                  text("fh_BeginAvailableTime", 10),
                  text("fh_EndAvailableTime", 10),
                  short16("fh_NumberOfForms"),
                  short16("fh_PrintMissedQuestions"),
                  short16("fh_AllowCalculator"),
                  short16("fh_MaxTime"),
                  short16("fh_WarnTime"),
                  short16("fh_MinTestDays"),
                  short16("fh_MaxTestTries"),
                  short16("fh_ScoreTest"),
                  short16("fh_Descriptor"),
                  short16("fh_NumberOfSegments"),
                  long32("fh_FIleSize"),
                  short16("fh_AllowQuestionScrambling")},
                 "fh_Course", "fh_Extra");
    return file;
}

// The fixed 16 bytes are the four 4-byte fields; the file data follows them as the variable part.
// The key is the file ID, then the segment number compared as an unsigned number, so the segments
// of one file are read in their order.
RecordFile& segmentFile() {
    static RecordFile file = makeFile(SegmentFileNumber, 16, FileMode::SharedVariable, "ct_file",
                                      {{8, false, {{0, 4, AsIs}, {4, 4, Unsigned}}, "fr_key_idx"}},
                                      {text("fr_FileID", 4), long32("fr_FileSegment"), long32("fr_FileDataSize"),
                                       long32("fr_FileCompType"), text("fr_FileData", 16640)},
                                      "fr_FileID", "fr_FileData");
    return file;
}

// Both indexes hold the same 74 bytes of segments. One orders a student's entries of a type by
// date and then activity, the other by activity and then date.
RecordFile& logFile() {
    static RecordFile file = [] {
        const KeySegment course = upper(0, 8);
        const KeySegment section = upper(10, 6);
        const KeySegment id = upper(18, 11);
        const KeySegment type = upper(30, 1);
        const KeySegment date = upper(32, 8);
        const KeySegment activity = upper(42, 40);
        return makeFile(LogFileNumber, 96, FileMode::Shared, "ct_log",
                        {{74, false, {course, section, id, type, date, activity}, "lr_key_idx"},
                         {74, false, {course, section, id, type, activity, date}, "lr_key_idx"}},
                        {text("lr_Course", 10), text("lr_Class", 8), text("lr_ID", 12), text("lr_Type", 2),
                         text("lr_Date", 10), text("lr_Activity", 40), short16("lr_Right"), short16("lr_Total"),
                         short16("lr_Tries"), short16("lr_TotalTime"), short16("lr_TimeSummary"),
                         short16("lr_TimePractice"), short16("lr_TimeVocabulary")},
                        "lr_Course", "lr_TimeVocabulary");
    }();
    return file;
}

// Has neither indexes nor described fields, and is opened by `isam_open_lock` rather than
// `openRecordFile`.
RecordFile& lockFile() {
    static RecordFile file = makeFile(LockFileNumber, 128, FileMode::SharedPermanent, "lock", {}, {}, {}, {});
    return file;
}

bool kv_records_held_open() {
    return recordsHeldOpen;
}

void setRecordsHeldOpen(bool held) {
    recordsHeldOpen = held;
}

// Shows nothing when the session holds no error, so it may be called after a call whose outcome is
// unsure. A busy file is checked first and gets its own message without error numbers. The
// caller's text appears only for codes without a message of their own and when a file could not be
// created.
void isam_report_error(const std::string& text) {
    const SessionState state = sessionState();
    if (state.isamError == 0 && state.lowLevelError == 0) return;
    if (ctLastCallWasBusy()) {
        report_error_alert(kRecordsBusyMessage);
        return;
    }
    MString message;
    switch (state.isamError) {
    case KeyExists: message = "Key already in index"; break;
    case FileNotFound: message = formatMessage("Could not open file %d", state.fileNumber); break;
    case 16:
    case 17: message = formatMessage("%s\nCould not create file %d", MString::fromUtf8(text), state.fileNumber); break;
    case 18:
    case 19: message = formatMessage("Tried to create existing file %d", state.fileNumber); break;
    case RecordLocked: message = "Couldn't get lock on record"; break;
    case KeyNotFound: message = "Key not found."; break;
    case 102: message = "Could not open ISAM parameter file"; break;
    case 103:
    case 106:
    case 110:
    case 111:
    case 115:
    case 117: message = formatMessage("Improperly formatted ISAM parameter file [%d]", state.isamError); break;
    case FolderNotFound: message = formatMessage("Could not identify server.\n%s", getRecordsFolderPath()); break;
    case AlteredData: message = "Altered data has been detected.  Consult User's Guide."; break;
    case 608: message = "Detected data files from a previous version of the program."; break;
    default: message = MString::fromUtf8(text);
    }
    // The numbers are added to whichever message was chosen, so the alert keeps the exact error
    // even where several codes share one text.
    report_error_alert(MString::concat(message, isamErrorLine(state)));
}

// Empty when there is no error, so it can be appended to a message without a check.
MString isamErrorLine(const SessionState& state) {
    if (state.isamError == 0 && state.lowLevelError == 0) return {};
    return formatMessage("\nISAM error %d on file %d , %d", state.isamError, state.fileNumber, state.lowLevelError);
}

// Reports a failure under the caller's text and still answers the library's code, so the caller
// has to stop by itself.
int setLockMode(LockMode mode, const std::string& text) {
    const int result = ctSetLockMode(mode);
    if (result != NoError) isam_report_error(text);
    return result;
}

// Opens the data file on its own, so the file must not be open already; `openRecordFile` closes a
// newly made file before calling this. Failures are only reported, as there is no result to check.
void putRecordFields(RecordFile& file) {
    if (recordsHeldOpen) return;
    const std::uint16_t number = file.definition.fileNumber;
    if (ctOpenDataFile(number, fullPath(file, ".dat")) != NoError) {
        isam_report_error("Unable to open " + file.label + " file to add DODA.");
        return;
    }
    {
        RecordsTransaction transaction;
        std::vector<FieldDescription> stored;
        // The description is written only when the file has none yet, so a stored one is never
        // replaced.
        if (ctGetFieldTable(number, stored) == 0 && ctPutFieldTable(number, file.fields) != NoError)
            isam_report_error("Unable to PutDODA in " + file.label + " file.");
        ctSetFileAttribute(number, kAttributeValue, kNewFileAttribute);
        transaction.commit();
    }
    ctCloseFileNo(number);
}

// Tries a plain open first. A missing file is created, closed, given its field descriptions and
// opened again. A file that needs it is rebuilt and then opened once more; a second failure is
// final. Answers 0 for an open file and 1 after a failure, which has been reported by then.
int openRecordFile(RecordFile& file) {
    if (recordsHeldOpen) return kNoError;
    // Set on each open rather than when the description is built, so the path follows the records
    // folder of the moment.
    file.definition.name = fullPath(file, "");
    if (ctOpenFiles(file.definition) == NoError) return kNoError;
    if (sessionState().isamError == FileNotFound) {
        if (ctCreateFiles(file.definition) == NoError) {
            ctCloseFiles(file.definition);
            putRecordFields(file);
            ctOpenFiles(file.definition);
        } else if (sessionState().isamError == AlreadyExists) {
            ctOpenFiles(file.definition); // another station made it at the same moment
        } else {
            isam_report_error("Unable to create " + file.label + " file.");
        }
    }
    // Reads the state left by the last library call above, whether that was the first open, a
    // failed creation or the open after it. This is how an open that fails right after creation
    // still reaches the rebuild.
    const int error = sessionState().isamError;
    if (error == NoError) return kNoError;
    if (!mustRebuild(error)) {
        isam_report_error("Unable to open " + file.label + " file.");
        return kFailed;
    }
    if (ctRebuildFiles(file.definition) != NoError) {
        isam_report_error("Unable to rebuild " + file.label + " file.");
        return kFailed;
    }
    if (ctOpenFiles(file.definition) == NoError) return kNoError;
    isam_report_error("Unable to reopen " + file.label + " file.");
    return kFailed;
}

// The file's own closing message is shown only if the error has no text of its own in
// `isam_report_error`.
int closeRecordFile(RecordFile& file) {
    if (recordsHeldOpen) return kNoError;
    if (ctCloseFiles(file.definition) == NoError) return kNoError;
    isam_report_error(file.closeMessage);
    return kFailed;
}

// Like `openRecordFile`, but never rebuilds: the file has no indexes or field descriptions to
// restore.
int isam_open_lock() {
    if (recordsHeldOpen) return kNoError;
    RecordFile& file = lockFile();
    file.definition.name = toSystemPath(getRecordsFolderPath("lock"));
    if (ctOpenFiles(file.definition) == NoError) return kNoError;
    const int error = sessionState().isamError;
    if (error == FileNotFound) {
        if (ctCreateFiles(file.definition) == NoError) {
            ctCloseFiles(file.definition);
            ctOpenFiles(file.definition);
            return kNoError;
        }
        // Another station may have made it at the same moment.
        if (sessionState().isamError == AlreadyExists && ctOpenFiles(file.definition) == NoError) return kNoError;
        // Shown directly rather than through `isam_report_error`, so that the user sees the full
        // path that could not be made.
        report_error_alert("Unable to create file:\n\n%s\n\nIf the file path is valid\nmake sure users have\nnetwork "
                           "rights to create files.\nOtherwise consult your User's Guide\non configuring your "
                           "application.",
                           MString::fromUtf8(file.definition.name));
        return kFailed;
    }
    if (error == NoError) return kNoError;
    isam_report_error("Unable to open lock file.");
    return kFailed;
}

// Answers 0 when the session is ready, -1 when it could not start, and the positive failure of the
// lock file otherwise. Callers should test for anything but 0.
int isam_init() {
    if (ctInitSession(toSystemPath(getRecordsFolderPath())) != NoError) {
        // A session that is already running counts as success, and its lock file is not opened a
        // second time.
        if (sessionState().isamError == SessionStarted) return kNoError;
        isam_report_error("Init ISAM failure");
        return -1;
    }
    if (const int failed = isam_open_lock()) {
        // Without the lock file the new session is ended again, so a failed start leaves none
        // running and a later call begins afresh.
        ctEndSession();
        return failed;
    }
    return kNoError;
}

// Ends the session even while the records are held open; code that may run under a holder uses
// `isam_end_unless_held`.
int isam_end() {
    if (ctEndSession() == NoError) return kNoError;
    isam_report_error("Close ISAM failure");
    return -1;
}

int isam_end_unless_held() {
    return recordsHeldOpen ? kNoError : isam_end();
}

// This and the functions below bind the general open, close and field-table steps to one file, so
// they follow the same rules: 0 for success, and nothing done while the records are held open.
int isam_open_student() {
    return openRecordFile(studentFile());
}

int isam_close_student() {
    return closeRecordFile(studentFile());
}

// Opening a newly created file does this already; called by itself it needs the student file
// closed.
void isam_put_student_fields() {
    putRecordFields(studentFile());
}

int isam_open_tests() {
    return openRecordFile(testsFile());
}

int isam_close_tests() {
    return closeRecordFile(testsFile());
}

void isam_put_tests_fields() {
    putRecordFields(testsFile());
}

} // namespace quillet
