// quillet-records: writes into class records what the delivery stations would, for trying the manager and its
// reports: results, practice sessions, mail and stored files.
//
//     quillet-records FOLDER student COURSE SECTION ID LAST FIRST [PASSWORD]
//     quillet-records FOLDER batch FILE
//     quillet-records FOLDER result COURSE SECTION ID TEST SCORE [RIGHT TOTAL [ITEMS [DATE [MINUTES]]]]
//     quillet-records FOLDER practice COURSE SECTION ID TYPE ACTIVITY RIGHT TOTAL MINUTES [DATE]
//     quillet-records FOLDER mail COURSE SECTION FROM-ID TO-ID SUBJECT TEXT [DATE]
//     quillet-records FOLDER store COURSE SECTION NAME FILE
//     quillet-records FOLDER hold COURSE SECTION ID TEST      (locks the result until the program is stopped)
//
// ITEMS is the item data of the attempt, a letter for each question ("C" right, "W" wrong, "S" skipped); DATE is
// MM/DD/YY and stands in for today; MINUTES is the time the attempt took. Names are given in UTF-8.

#include "delivery/mail/MailFiles.h"
#include "delivery/practice/PracticeLog.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/records/StudentRecords.h"
#include "delivery/stored/StoredFiles.h"
#include "model/text/MFormattedText.h"
#include "model/text/TextEngine.h"
#include "model/text/TextFormat.h"
#include "platform/kit/Offscreen.h"
#include "platform/os/Folders.h"
#include "translate/Translate.h"
#include "util/Dates.h"
#include "util/MString.h"
#include "util/files/AppFolders.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace quillet {
namespace {

using Arguments = std::vector<std::string>;

/// The longest message body that the program itself sends.
constexpr std::size_t kLongestBody = 16384;

std::string argument(const Arguments& arguments, std::size_t index) {
    return index < arguments.size() ? arguments[index] : std::string{};
}

/// An argument as the records take text: UTF-8, with what is ill-formed replaced.
std::string recordsText(const std::string& argument) {
    return MString::fromUtf8(argument).toUtf8();
}

StudentRecord person(const Arguments& a) {
    StudentRecord record;
    kv_copy_field(record.sd_Course, kv_upper(a[0]));
    kv_copy_field(record.sd_Class, kv_upper(a[1]));
    kv_copy_field(record.sd_ID, kv_upper(a[2]));
    return record;
}

/// The MM/DD/YY argument at `index`, or today.
std::string dateArgument(const Arguments& a, std::size_t index) {
    const std::string date = argument(a, index);
    return date.empty() ? std::string{currentDateText().toUtf8()} : date;
}

/// The student's stored record, or the identity alone.
StudentRecord storedPerson(const Arguments& a) {
    StudentRecord record = person(a);
    isam_reload_student(record);
    return record;
}

int addStudent(const Arguments& a) {
    StudentRecord record = person(a);
    kv_copy_field(record.sd_Lastname, recordsText(argument(a, 3)));
    kv_copy_field(record.sd_Firstname, recordsText(argument(a, 4)));
    kv_copy_field(record.sd_Password, kv_upper(argument(a, 5)));
    kv_copy_field(record.sd_Date, currentDateText().toUtf8());
    return isam_add_student(record);
}

int addBatch(const Arguments& a) {
    return kv_batch_add_students(a[0], currentDateText().toUtf8());
}

int addResult(const Arguments& a) {
    TestRecord result;
    isam_fill_test_record(result, storedPerson(a), recordsText(a[3]));
    kv_copy_field(result.tt_Score, a[4]);
    kv_copy_field(result.tt_Score2, a[4]);
    kv_copy_field(result.tt_Right, argument(a, 5));
    kv_copy_field(result.tt_Total, argument(a, 6));
    const std::string items = argument(a, 7);
    std::copy_n(items.begin(), std::min(items.size(), result.tt_Testitems.size()), result.tt_Testitems.begin());
    if (!items.empty()) {
        kv_copy_field(result.tt_Missed, std::to_string(std::ranges::count(items, 'W')));
        kv_copy_field(result.tt_Skipped, std::to_string(std::ranges::count(items, 'S')));
    }
    kv_copy_field(result.tt_Date, dateArgument(a, 8));
    kv_copy_field(result.tt_Timeon, currentTimeText().toUtf8());
    kv_copy_field(result.tt_Timeoff, argument(a, 9).empty() ? std::string{"0"} : argument(a, 9));
    result.tt_Tries = 1;
    return addTestRecord(result);
}

int addPractice(const Arguments& a) {
    PracticeLogRecord log;
    ctlog_fill_record(storedPerson(a), log, recordsText(a[4]), a[3].empty() ? 'A' : a[3][0]);
    log.lr_Right = static_cast<std::int16_t>(std::atoi(a[5].c_str()));
    log.lr_Total = static_cast<std::int16_t>(std::atoi(a[6].c_str()));
    log.lr_TotalTime = static_cast<std::int16_t>(std::atoi(a[7].c_str()));
    log.lr_TimePractice = log.lr_TotalTime;
    log.lr_Tries = 1;
    std::string date = dateArgument(a, 8);
    kv_copy_field(log.lr_Date, mail_to_records_date(date));
    return ctlog_add_record(log);
}

/// The text engine and its translators, started as the program starts them, so that message bodies are written in
/// the engine's own stream. It measures with the desktop's fonts, on a screen of its own, so the tool needs no
/// display. Texts must be gone before it stops.
class TextEngineScope {
public:
    TextEngineScope() {
        kit::useOffscreenDisplay(os::temporaryFolder());
        started_ = RichTextInit();
        setTextTranslators(richTextTranslators());
    }
    ~TextEngineScope() {
        RichTextShutdown();
        setTextTranslators({});
    }
    TextEngineScope(const TextEngineScope&) = delete;
    TextEngineScope& operator=(const TextEngineScope&) = delete;

    [[nodiscard]] bool started() const { return started_; }

private:
    bool started_ = false;
};

int sendMail(const Arguments& a) {
    const TextEngineScope textEngine;
    if (!textEngine.started()) return 1;
    const StudentRecord sender = person({a[0], a[1], a[2]});
    const StudentRecord recipient = person({a[0], a[1], a[3]});
    MailMessage message;
    const auto text = dbNew<MFormattedText>(MString::fromUtf8(a[5]));
    const auto stream = text->exportContent(TextFormat::Native);
    if (!stream || stream->size() > kLongestBody) {
        std::fputs("Message to long. Try using fewer templates or styles.\n", stderr);
        return 1;
    }
    message.body.assign(stream->bytes().begin(), stream->bytes().end());
    message.fixed.mm_MessageSize = static_cast<std::int32_t>(message.body.size());
    return mail_send(sender, message, recordsText(a[4]), dateArgument(a, 6), {isam_student_raw_key(recipient)},
                     mail_person_name(recipient));
}

int storeFile(const Arguments& a) {
    return ctfiler_store_file(a[3], {kv_upper(a[0]), kv_upper(a[1]), a[2]}) ? 0 : 1;
}

int holdResult(const Arguments& a) {
    TestRecord key;
    isam_fill_test_record(key, person(a), recordsText(a[3]));
    RecordBuffer<TestRecord> buffer{};
    isam::ctSetLockMode(isam::LockMode::Lock);
    const int found = isam::ctFirstInSet(TestsKey, isam_tests_key(key), buffer, 56);
    if (found != 0) return found;
    std::puts("holding");
    std::fflush(stdout);
    for (;;) std::this_thread::sleep_for(std::chrono::hours{1});
}

struct Action {
    std::size_t arguments;
    std::function<int(const Arguments&)> run;
};

const std::map<std::string, Action> kActions = {
    {"student", {5, addStudent}}, {"batch", {1, addBatch}},  {"result", {5, addResult}}, {"practice", {8, addPractice}},
    {"mail", {6, sendMail}},      {"store", {4, storeFile}}, {"hold", {4, holdResult}},
};

int run(int argc, char** argv) {
    const auto action = argc > 2 ? kActions.find(argv[2]) : kActions.end();
    if (action == kActions.end() || static_cast<std::size_t>(argc - 3) < action->second.arguments) {
        std::fputs("quillet-records FOLDER student|batch|result|practice|mail|store|hold ...\n", stderr);
        return 2;
    }
    setRecordsFolder(MString::fromUtf8(argv[1]));
    if (isam_init() != 0) return 1;
    for (RecordFile* file :
         {&studentFile(), &testsFile(), &mailFile(), &messagesFile(), &headerFile(), &segmentFile(), &logFile()})
        if (openRecordFile(*file) != 0) return 1;
    setRecordsHeldOpen(true);
    const int result = action->second.run(Arguments(argv + 3, argv + argc));
    setRecordsHeldOpen(false);
    isam_end();
    if (result != 0) std::fprintf(stderr, "failed: %d\n", result);
    return result == 0 ? 0 : 1;
}

} // namespace
} // namespace quillet

int main(int argc, char** argv) {
    return quillet::run(argc, argv);
}
