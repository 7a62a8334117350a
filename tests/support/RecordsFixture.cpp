/*
 * Opens the records in the fixture's folder for the length of a test and builds the student and
 * test records to go into them. Records are made as plain values in memory; only the add functions
 * store them, and these fail the test on any code but 0. Two free functions serve the tests of
 * reports: one flattens pages to lines, the other submits a range of dates.
 */
#include "support/RecordsFixture.h"

#include "delivery/records/RecordFiles.h"
#include "delivery/records/RecordsSession.h"
#include "delivery/records/StudentRecords.h"
#include "model/prefs/RecordsConfig.h"
#include "support/WindowDriver.h"
#include "util/files/AppFolders.h"

#include <algorithm>

namespace quillet::test {

// The pages run on without a mark between them. Tabs become bars, so "Name\tScore" reads
// "Name|Score".
std::vector<std::string> reportLines(const std::vector<ReportPage>& pages, bool withRules) {
    std::vector<std::string> lines;
    for (const ReportPage& page : pages)
        for (const ReportLine& line : page.lines) {
            if (line.rule && !withRules) continue;
            std::string text = line.rule ? "---" : line.text;
            std::replace(text.begin(), text.end(), '\t', '|');
            lines.push_back(text);
        }
    return lines;
}

// The configuration names the folder, so it must be written before the records are opened.
RecordsFixture::RecordsFixture() {
    EXPECT_TRUE(writeRecordsConfig(getPrefsFolderPath(getRecordsConfigName()), {MString::fromUtf8(folder()), {}}));
    EXPECT_TRUE(kv_open_records());
}

RecordsFixture::~RecordsFixture() {
    // Reset before closing, so that a setting left by a test reaches neither the close nor the
    // next test.
    isam::ctFailWrites(0);
    kv_close_records();
}

// When closing fails, nothing is opened again. ASSERT leaves only this function, and the calling
// test runs on.
void RecordsFixture::reopen() {
    ASSERT_EQ(kv_close_records(), 0);
    ASSERT_TRUE(kv_open_records());
}

StudentRecord RecordsFixture::student(const std::string& course, const std::string& section, const std::string& id,
                                      const std::string& last, const std::string& first, const std::string& password) {
    StudentRecord record;
    kv_copy_field(record.sd_Course, course);
    kv_copy_field(record.sd_Class, section);
    kv_copy_field(record.sd_ID, id);
    kv_copy_field(record.sd_Lastname, last);
    kv_copy_field(record.sd_Firstname, first);
    kv_copy_field(record.sd_Password, password);
    return record;
}

// The extension is added here, so "QUIZ" is passed for "QUIZ.KVA". The fields below are set after
// the fill and so replace whatever it put there.
TestRecord RecordsFixture::result(const StudentRecord& student, const std::string& test, const std::string& score) {
    TestRecord record;
    isam_fill_test_record(record, student, test + ".KVA");
    kv_copy_field(record.tt_Score, score);
    kv_copy_field(record.tt_Right, "7");
    kv_copy_field(record.tt_Date, "26/12/28");
    return record;
}

void RecordsFixture::addStudent(const StudentRecord& student) {
    ASSERT_EQ(isam_add_student(student), 0);
}

// Takes its own copy, so the caller's record stays unchanged.
void RecordsFixture::addResult(TestRecord result) {
    ASSERT_EQ(addTestRecord(result), 0);
}

// Both dates must be in before the click that submits them.
void submitDateRange(WindowDriver& ui, std::string_view from, std::string_view to) {
    ui.enter("FTEd_StartDate", kit::Text{from});
    ui.enter("FTEd_EndDate", kit::Text{to});
    ui.click("CPButOK");
}

} // namespace quillet::test
