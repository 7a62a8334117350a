#include "delivery/mail/MailRecords.h"
#include "delivery/practice/PracticeLogRecord.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/records/StudentRecords.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Unicode.h"
#include "util/Errors.h"
#include "util/MString.h"

#include <algorithm>

namespace quillet {
namespace {

using namespace isam;

constexpr int kFailed = 1;
constexpr std::size_t kLongestBatchLine = 255;
constexpr std::size_t kBatchNameWidth = 20;
constexpr std::size_t kBatchIdWidth = 11;
constexpr std::size_t kBatchPasswordWidth = 6;
constexpr std::size_t kCourseKey = 8;
constexpr std::size_t kSectionKey = 6;
constexpr std::size_t kIdKey = 11;

/// The person part of a key: the first 8, 6 and 11 characters of course, section and ID, without case.
std::string personKey(std::span<const char> course, std::span<const char> section, std::span<const char> id) {
    const auto part = [](std::span<const char> field, std::size_t length) {
        std::string text{fieldBytes(field).substr(0, length)};
        text.resize(length, '\0');
        return kv_upper(text);
    };
    return part(course, kCourseKey) + part(section, kSectionKey) + part(id, kIdKey);
}

/// As much of a field as its key holds, the rest zero: how recipients' headers are addressed.
template <std::size_t Width>
void copyKeyPart(TextField<Width>& to, const auto& from, std::size_t length) {
    to.fill('\0');
    std::copy_n(from.begin(), std::min({length, Width, from.size()}), to.begin());
}

/// What to tell of a failed rewrite or read of a set, other than a record in use; nothing when null.
struct SetFailures {
    const char* first = nullptr;
    const char* rewrite = nullptr;
    const char* next = nullptr;
};

/// Rewrites every record of the set that `change` alters; stops at the first record in use or failure.
template <class Record, class Read, class Write>
int rewriteSet(std::uint16_t keyNumber, std::uint16_t fileNumber, const RecordKeyBuffer& key, std::size_t prefix,
               Read read, Write write, const std::function<bool(Record&)>& change, bool wholeIndex = false,
               SetFailures failures = {}) {
    const auto told = [](int error, const char* message) {
        if (message && error != RecordLocked) isam_report_error(message);
        return error;
    };
    RecordBuffer<Record> buffer{};
    int result = wholeIndex ? ctFirstRecord(keyNumber, buffer) : ctFirstInSet(keyNumber, key, buffer, prefix);
    if (result != NoError && result != KeyNotFound) return told(result, failures.first);
    while (result == NoError) {
        Record record = read(buffer);
        if (change(record)) {
            if (const int failed = ctRewriteRecord(fileNumber, write(record))) return told(failed, failures.rewrite);
        }
        result = wholeIndex ? ctNextRecord(keyNumber, buffer) : ctNextInSet(keyNumber, buffer);
    }
    return result == KeyNotFound ? NoError : told(result, failures.next);
}

int carryIntoRecords(const StudentRecord& before, const StudentRecord& after) {
    const RecordKeyBuffer key = isam_student_key(before);
    const std::string from = personKey(before.sd_Course, before.sd_Class, before.sd_ID);
    RecordBuffer<StudentRecord> buffer{};
    if (const int read = ctGetRecordByKey(StudentKey, key, buffer)) return read;
    StudentRecord updated = after;
    std::copy_n(buffer.begin() + 76, 4, updated.sd_Unique.begin());
    if (const int failed = ctRewriteRecord(StudentFileNumber, isam_scramble_student(updated))) return failed;

    const auto readTest = [](ByteSpan bytes) { return isam_unscramble_test(bytes); };
    const auto writeTest = [](const TestRecord& record) { return isam_scramble_test(record); };
    int result = rewriteSet<TestRecord>(
        TestsIdKey, TestsFileNumber, key, PersonPrefix, readTest, writeTest,
        std::function<bool(TestRecord&)>{[&](TestRecord& test) {
            test.tt_Course = after.sd_Course;
            test.tt_Class = after.sd_Class;
            test.tt_ID = after.sd_ID;
            test.tt_Lastname = after.sd_Lastname;
            test.tt_Firstname = after.sd_Firstname;
            test.tt_Middle = after.sd_Middle;
            return true;
        }},
        false, {"Unable to find record.", "Unable to rewrite test record.", "Unable to get next record."});
    if (result) return result;

    const auto readPlain = []<class Record>(std::type_identity<Record>) {
        return [](ByteSpan bytes) { return readRecord<Record>(bytes); };
    };
    const auto writePlain = [](const auto& record) { return writeRecord(record); };
    result = rewriteSet<PracticeLogRecord>(LogKey, LogFileNumber, key, PersonPrefix,
                                           readPlain(std::type_identity<PracticeLogRecord>{}), writePlain,
                                           std::function<bool(PracticeLogRecord&)>{[&](PracticeLogRecord& log) {
                                               log.lr_Course = after.sd_Course;
                                               log.lr_Class = after.sd_Class;
                                               log.lr_ID = after.sd_ID;
                                               return true;
                                           }});
    if (result) return result;

    // Headers to the student first, then those from the student, which no index finds.
    result =
        rewriteSet<MailHeader>(MailKey, MailFileNumber, key, PersonPrefix, readPlain(std::type_identity<MailHeader>{}),
                               writePlain, std::function<bool(MailHeader&)>{[&](MailHeader& header) {
                                   copyKeyPart(header.mh_TOCourse, after.sd_Course, kCourseKey);
                                   copyKeyPart(header.mh_TOClass, after.sd_Class, kSectionKey);
                                   copyKeyPart(header.mh_TOID, after.sd_ID, kIdKey);
                                   return true;
                               }});
    if (result) return result;
    return rewriteSet<MailHeader>(MailKey, MailFileNumber, key, 0, readPlain(std::type_identity<MailHeader>{}),
                                  writePlain, std::function<bool(MailHeader&)>{[&](MailHeader& header) {
                                      if (personKey(header.mh_FROMCourse, header.mh_FROMClass, header.mh_FROMID) !=
                                          from)
                                          return false;
                                      header.mh_FROMCourse = after.sd_Course;
                                      header.mh_FROMClass = after.sd_Class;
                                      header.mh_FROMID = after.sd_ID;
                                      return true;
                                  }},
                                  true);
}

/// Opens the files that a change of a student touches, and closes them again unless the records are held open.
class StudentChangeFiles {
public:
    StudentChangeFiles() {
        for (RecordFile* file : files_) {
            if (openRecordFile(*file) != 0) return;
            opened_.push_back(file);
        }
        ok_ = true;
    }
    ~StudentChangeFiles() {
        for (RecordFile* file : opened_) closeRecordFile(*file);
    }
    StudentChangeFiles(const StudentChangeFiles&) = delete;
    StudentChangeFiles& operator=(const StudentChangeFiles&) = delete;
    bool ok() const { return ok_; }

private:
    std::array<RecordFile*, 4> files_{&studentFile(), &testsFile(), &logFile(), &mailFile()};
    std::vector<RecordFile*> opened_;
    bool ok_ = false;
};

/// The text of a class list: UTF-8, as editors here save it, without its byte-order mark; a file that is not UTF-8
/// is in the 8-bit characters that earlier versions read.
std::string batchText(const Bytes& bytes) {
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::string_view text = asText(bytes);
    if (!isValidUtf8(text)) return toUtf8(decodeText(CodePage::MacRoman, text));
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    return std::string{text};
}

bool startsCharacter(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

/// The lines of a batch file: ended by a carriage return, a line feed or both, and cut at 255 characters.
std::vector<std::string> batchLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.push_back(std::exchange(line, {}));
            characters = 0;
            continue;
        }
        if (startsCharacter(c) && characters++ == kLongestBatchLine) {
            lines.push_back(std::exchange(line, {}));
            characters = 1;
        }
        line += c;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::vector<std::string> studentFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (fields.size() < 5) {
        std::size_t end = line.find(',', start);
        std::string field = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
        field.erase(0, field.find_first_not_of(' ') == std::string::npos ? field.size() : field.find_first_not_of(' '));
        fields.push_back(field);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    fields.resize(5);
    return fields;
}

StudentRecord batchStudent(const std::string& course, const std::string& section, const std::string& line,
                           const std::string& date) {
    auto fields = studentFields(line);
    StudentRecord record;
    kv_copy_field(record.sd_Course, course);
    kv_copy_field(record.sd_Class, section);
    for (int i = 0; i < 3; ++i) {
        fields[static_cast<std::size_t>(i)] =
            firstCharacters(fields[static_cast<std::size_t>(i)], i < 2 ? kBatchNameWidth : 1);
        kv_capitalise_name(fields[static_cast<std::size_t>(i)]);
    }
    kv_copy_field(record.sd_Lastname, fields[0]);
    kv_copy_field(record.sd_Firstname, fields[1]);
    kv_copy_field(record.sd_Middle, kv_upper(fields[2]));
    kv_copy_field(record.sd_ID, kv_upper(firstCharacters(fields[3], kBatchIdWidth)));
    kv_copy_field(record.sd_Password, kv_upper(firstCharacters(fields[4], kBatchPasswordWidth)));
    kv_copy_field(record.sd_Date, date);
    return record;
}

bool batchFieldsComplete(const StudentRecord& record) {
    const std::pair<std::span<const char>, const char*> checks[] = {
        {record.sd_Course, "Unable to add student without a Course."},
        {record.sd_Class, "Unable to add student without a Section."},
        {record.sd_Lastname, "Unable to add student without a Lastname."},
        {record.sd_Firstname, "Unable to add student without a Firstname."},
        {record.sd_ID, "Unable to add student without an ID."},
    };
    for (const auto& [field, message] : checks)
        if (fieldText(field).empty()) {
            report_error_alert(message);
            return false;
        }
    return true;
}

} // namespace

int kv_update_student(const StudentRecord& before, const StudentRecord& after) {
    const StudentChangeFiles files;
    if (!files.ok()) return kFailed;
    const LockModeScope lock{LockMode::LockForRewrite, "Unable to get lock on student record."};
    RecordsTransaction transaction;
    int result = transaction.begun() ? carryIntoRecords(before, after) : WriteFailed;
    if (result == NoError) result = transaction.commit();
    if (transaction.busy())
        report_error_alert(kRecordsBusyMessage);
    else if (result == RecordLocked)
        report_error_alert("Unable to update student, record in use.");
    else if (result != NoError)
        isam_report_error("Unable to update student.");
    return result;
}

int kv_batch_add_students(const std::string& path, const std::string& date,
                          const std::function<BatchAnswer(const StudentRecord&)>& ask) {
    Bytes bytes;
    try {
        bytes = os::readFile(path);
    } catch (const Failure&) {
        return kFailed;
    }
    if (isam_open_student() != 0) return kFailed;
    BatchAnswer mode = ask ? BatchAnswer::Add : BatchAnswer::AddAll;
    const std::vector<std::string> lines = batchLines(batchText(bytes));
    std::size_t i = 0;
    bool stopped = false;
    while (!stopped && i < lines.size()) {
        while (i < lines.size() && lines[i].empty()) ++i;
        if (i + 1 >= lines.size()) break;
        const std::string course = kv_upper(firstCharacters(lines[i++], kCourseKey));
        const std::string section = kv_upper(firstCharacters(lines[i++], kSectionKey));
        for (; i < lines.size() && !lines[i].empty(); ++i) {
            const StudentRecord record = batchStudent(course, section, lines[i], date);
            if (mode != BatchAnswer::AddAll) mode = ask(record);
            if (mode == BatchAnswer::Stop) {
                stopped = true;
                break;
            }
            if (mode == BatchAnswer::Skip || !batchFieldsComplete(record) || isam_check_student_id(record) != 0)
                continue;
            if (isam_add_student(record) != 0) {
                stopped = true;
                break;
            }
        }
    }
    isam_close_student();
    return 0;
}

} // namespace quillet
