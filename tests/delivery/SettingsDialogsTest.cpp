#include "delivery/manager/SettingsDialogs.h"
#include "delivery/lists/Lists.h"
#include "delivery/lists/Preferences.h"
#include "delivery/manager/CurrentTest.h"
#include "delivery/manager/ManagerState.h"
#include "delivery/manager/StudentMaintenance.h"
#include "delivery/publish/Publication.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/records/StudentRecords.h"
#include "delivery/reports/ScoreReading.h"
#include "platform/kit/TextField.h"
#include "platform/os/FileSystem.h"
#include "support/RecordsFixture.h"
#include "support/WindowDriver.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

class SettingsDialogsTest : public test::RecordsFixture {
protected:
    void SetUp() override {
        managerState() = {};
        managerState().student = student("BIO", "01", "");
        addStudent(student("BIO", "01", "S1", "Adams", "Jane", "ABC"));
        const std::string form = os::joinPath(folder(), "form.tst");
        os::writeFile(form, asBytes("form"));
        ASSERT_TRUE(storePublication({"BIO", "Quiz 1.2", {}, {}, {form}}));
        ASSERT_TRUE(kv_load_test_options("Quiz 1.2"));
    }

    /// Ends the session and loads what was stored, as a new start does.
    void restart() {
        reopen();
        managerState().student = student("BIO", "01", "");
        ASSERT_TRUE(kv_load_test_options("Quiz 1.2"));
    }

    test::WindowDriver ui;
};

TEST_F(SettingsDialogsTest, AGradeScaleKeepsItsDialogOpenUntilItIsSoundAndSurvivesARestart) {
    ui.expectDialog("GradeScl", [&] {
        ui.expectAlert("from 0 to 100");
        ui.enter("FTEdMin1", "300");
        ui.click("CPButOK");
        ui.expectAlert("descending order");
        ui.enter("FTEdMin1", "90");
        ui.enter("FTEdMin2", "90");
        ui.click("CPButOK");
        ui.expectAlert("forward slash");
        ui.enter("FTEdMin2", "89");
        ui.enter("FTEdGrade12", "");
        ui.click("CPButOK");
        ui.enter("FTEdGrade12", "/");
        ui.click("CPButOK");
    });
    ASSERT_EQ(kv_grade_scale_dialog(), 1);
    restart();
    EXPECT_EQ(managerSettings().grades[0], (Grade{"A", 90}));
    EXPECT_EQ(managerSettings().grades[1], (Grade{"A-", 89}));
    EXPECT_EQ(managerSettings().grades[11], (Grade{"/", 0}));
}

TEST_F(SettingsDialogsTest, TabGoesThroughTheGradeScaleFromTheHighestGradeDown) {
    std::vector<std::string> visited;
    ui.expectDialog("GradeScl", [&] {
        ui.enter("FTEdGrade1", "A");
        for (int i = 0; i < 12; ++i) {
            ui.press("Tab");
            visited.push_back(ui.focus());
        }
        ui.click("CPButCancel");
    });
    kv_grade_scale_dialog();
    EXPECT_THAT(visited,
                testing::ElementsAre("FTEdMin1", "FTEdGrade2", "FTEdMin2", "FTEdGrade3", "FTEdMin3", "FTEdGrade4",
                                     "FTEdMin4", "FTEdGrade5", "FTEdMin5", "FTEdGrade6", "FTEdMin6", "FTEdGrade7"));
}

TEST_F(SettingsDialogsTest, TheRemediationPercentIsAPercent) {
    ui.expectDialog("Remed", [&] {
        ui.expectAlert("between 0 and 100");
        ui.enter("FTEdPercent", "101");
        ui.click("CPButOK");
        ui.enter("FTEdPercent", "100");
        ui.click("CPButOK");
    });
    ASSERT_EQ(kv_remediation_dialog(), 1);
    restart();
    EXPECT_EQ(managerSettings().remediationPercent, 100);
}

TEST_F(SettingsDialogsTest, TheNoteTimesAndRepeatsOfATestSurviveARestart) {
    ASSERT_TRUE(kv_write_test_note("Bring a pencil.\rNo notes."));
    ui.expectDialog("TestNote", [&] {
        EXPECT_EQ(ui.text("FTEdNote"), "Bring a pencil.\nNo notes.");
        ui.enter("FTEdNote", "Bring two pencils.");
        ui.click("CPButOK");
    });
    ASSERT_EQ(kv_test_note_dialog(), 1);
    ui.expectDialog("TestTime", [&] {
        ui.expectAlert("improper date");
        ui.enter("FTEdBeginDate", "05/02/27");
        ui.enter("FTEdEndDate", "05/01/27");
        ui.enter("FTEdBeginTime", "09:00");
        ui.enter("FTEdEndTime", "11:30");
        ui.click("CPButOK");
        ui.expectAlert("may not exceed");
        ui.enter("FTEdEndDate", "05/02/27");
        ui.click("RButEndPM");
        ui.enter("FTEdMaxTime", "20");
        ui.enter("FTEdWarnTime", "30");
        ui.click("CPButOK");
        ui.enter("FTEdWarnTime", "5");
        ui.click("CPButOK");
    });
    ASSERT_EQ(kv_test_times_dialog(), 1);
    ui.expectDialog("ExRepeat", [&] {
        ui.expectAlert("from 1 through 3");
        ui.enter("FTEdMaxTries", "4");
        EXPECT_EQ(ui.text("FTEdMaxTries"), "0");
        ui.enter("FTEdMaxTries", "2");
        ui.enter("FTEdMinDays", "7");
        ui.click("CPButOK");
    });
    ASSERT_EQ(kv_repeat_dialog(), 1);
    restart();
    EXPECT_EQ(kv_read_test_note(), "Bring two pencils.");
    const TestDeliveryOptions& options = kv_test_options();
    EXPECT_EQ(fieldText(options.beginDate), "05/02/27");
    EXPECT_EQ(fieldText(options.beginTime), "09:00");
    EXPECT_EQ(fieldText(options.endTime), "23:30");
    EXPECT_EQ(options.maxTime, 20);
    EXPECT_EQ(options.warnTime, 5);
    EXPECT_EQ(options.maxTestTries, 2);
    EXPECT_EQ(options.minTestDays, 7);
    EXPECT_FALSE(ctfiler_file_exists({"BIO", kTestsSection, "Quiz 1.NTE"}));
}

TEST_F(SettingsDialogsTest, EmptyingTheFourFieldsOfTheTestTimesLetsTheTestBeTakenAtAnyTime) {
    TestDeliveryOptions& options = kv_test_options();
    kv_copy_field(options.beginDate, "05/02/27");
    kv_copy_field(options.endDate, "05/09/27");
    kv_copy_field(options.beginTime, "09:00");
    kv_copy_field(options.endTime, "15:30");
    ASSERT_TRUE(kv_store_test_options());
    ui.expectDialog("TestTime", [&] {
        EXPECT_EQ(ui.text("FTEdEndTime"), "03:30");
        for (const char* field : {"FTEdBeginDate", "FTEdBeginTime", "FTEdEndTime"}) ui.enter(field, "");
        ui.expectAlert("improper date");
        ui.click("CPButOK");
        ui.enter("FTEdEndDate", "");
        ui.click("CPButOK");
    });
    ASSERT_EQ(kv_test_times_dialog(), 1);
    restart();
    for (const auto& field : {options.beginDate, options.endDate, options.beginTime, options.endTime})
        EXPECT_EQ(fieldText(field), "");
}

TEST_F(SettingsDialogsTest, TheStudentDialogMasksThePasswordAndRefusesAnIdOfAnotherSection) {
    addStudent(student("BIO", "02", "S9", "Baker", "Tom"));
    TestRecord test;
    ui.expectDialog("EditStu", [&] {
        EXPECT_EQ(ui.get<kit::TextField>("FTEdPassword").kind(), kit::TextField::Kind::Password);
        ui.enter("FTEdLastName", "clark");
        ui.enter("FTEdFirstName", "ann");
        ui.enter("FTEdID", "s9");
        ui.expectAlert("registered under section 02");
        ui.click("CPButOK");
        ui.enter("FTEdID", "s2");
        ui.enter("FTEdPassword", "pw");
        ui.click("CPButOK");
    });
    ui.expectDialog("EditStu", [&] { ui.click("CPButCancel"); });
    kv_add_students(managerState().student, test);
    StudentRecord added = student("BIO", "01", "S2");
    ASSERT_EQ(isam_reload_student(added), 0);
    EXPECT_EQ(fieldText(added.sd_Lastname), "Clark");
    EXPECT_EQ(fieldText(added.sd_Password), "PW");
}

TEST_F(SettingsDialogsTest, ABatchIsAskedAboutStudentByStudentWithoutShowingPasswords) {
    const std::string batch = os::joinPath(folder(), "class.txt");
    os::writeFile(
        batch, asBytes("BIO\n01\nBaker, Tom, , S2, secret\nClark, Sue, A, S3, hidden\n\nBIO\n02\nDunn, Al, , S4, pw"));
    ui.expectDialog("BatchConfirm", [&] { ui.click("CPButOK"); });
    ui.expectChooser(batch);
    ui.expectDialog("Batch", [&] {
        EXPECT_EQ(ui.text("TextLastName"), "Baker");
        EXPECT_EQ(ui.text("TextPassword"), "(set)");
        ui.click("PButSkip");
    });
    ui.expectDialog("Batch", [&] {
        EXPECT_EQ(ui.text("TextID"), "S3");
        ui.click("PButAddAll");
    });
    kv_batch_add_command();
    for (const auto& [section, id, added] : {std::tuple{"01", "S2", false}, {"01", "S3", true}, {"02", "S4", true}}) {
        StudentRecord record = student("BIO", section, id);
        EXPECT_EQ(isam_reload_student(record) == 0, added) << id;
    }
}

TEST_F(SettingsDialogsTest, AnEditedIdGoesWithTheStudentsResults) {
    addResult(result(student("BIO", "01", "S1", "Adams", "Jane"), "Quiz 1.2", "80"));
    TestRecord test;
    ui.expectDialog("StudentList", [&] { ui.click("CPButOK"); });
    ui.expectDialog("EditStu", [&] {
        EXPECT_EQ(ui.text("FTEdID"), "S1");
        ui.enter("FTEdID", "s7");
        ui.click("CPButOK");
    });
    ui.expectDialog("StudentList", [&] { ui.click("CPButCancel"); });
    kv_edit_students(managerState().student, test);
    StudentRecord moved = student("BIO", "01", "S7");
    ASSERT_EQ(isam_reload_student(moved), 0);
    EXPECT_EQ(fieldText(moved.sd_Password), "ABC");
    TestRecord key = result(student("BIO", "01", "S7"), "Quiz 1.2", "");
    EXPECT_EQ(readBestResults(key, TestsKey, AttemptsPrefix).results.size(), 1u);
}

TEST_F(SettingsDialogsTest, TheLastTestOfAStudentIsNamedByItsNumber) {
    StudentRecord student;
    student.sd_Unique = {0x07, 0x5B, 0xCD, 0x15}; // 123456789
    EXPECT_EQ(kv_last_test_name(student), "12345678.9");
    student.sd_Unique = {0, 0, 0x30, 0x39};
    EXPECT_EQ(kv_last_test_name(student), "12345");
}

} // namespace
} // namespace quillet
