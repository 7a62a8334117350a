/*
 * Drives the class records' dialogs for courses, students, the proctor code and the records
 * folder, then checks what the calls return and what is stored afterwards. A modal dialog holds up
 * its caller, so a test first hands expectDialog a script of clicks and then makes the call that
 * opens the dialog; the script runs inside that call. ManagerDialogsTest works on the fixture's
 * records, where reopen() shows that a value was saved and not just held in memory. The
 * records-folder tests stand apart from that fixture and work mainly in a temporary folder.
 */
#include "delivery/lists/Lists.h"
#include "delivery/lists/Preferences.h"
#include "delivery/mail/MailFiles.h"
#include "delivery/manager/CourseDialogs.h"
#include "delivery/manager/RecordsLocation.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/records/RecordsSession.h"
#include "model/prefs/RecordsConfig.h"
#include "platform/kit/ListBox.h"
#include "platform/kit/TextField.h"
#include "platform/kit/Theme.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "platform/os/Unicode.h"
#include "support/RecordsFixture.h"
#include "support/WindowDriver.h"
#include "util/files/AppFolders.h"
#include "util/files/FileChecks.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

class ManagerDialogsTest : public test::RecordsFixture {
protected:
    test::WindowDriver ui;
};

// Each typed value is longer than its field. The course keeps 8 characters (biology101 becomes
// BIOLOGY1), the section 6 (morning becomes MORNIN), and the instructor comes back as the first 21
// of 28 characters, with no blank left at the end.
TEST_F(ManagerDialogsTest, ACourseIsStoredInCapitalsWithItsInstructorAndTheFieldsKeepToTheKeys) {
    ui.expectDialog("AddCours", [&] {
        // Nothing has been typed yet, so OK must still be off.
        EXPECT_FALSE(ui.get<kit::Button>("CPButOK").isEnabled());
        ui.enter("FTEdInstructor", "Grace Brewster Murray Hopper");
        ui.enter("FTEdCourse", "biology101");
        ui.enter("FTEdSection", "morning");
        ui.click("CPButOK");
    });
    StudentRecord course;
    ASSERT_EQ(kv_add_course_dialog(course), 1);
    EXPECT_EQ(fieldText(course.sd_Course), "BIOLOGY1");
    EXPECT_EQ(fieldText(course.sd_Class), "MORNIN");
    EXPECT_EQ(mail_instructor_name(course), "Grace Brewster Murray");
    ASSERT_EQ(kvlists_build_sections(SectionPrefix), 1);
}

TEST_F(ManagerDialogsTest, TheStudentPickerShowsItsPromptInTheLinesItWasWrittenIn) {
    const std::string prompt = "Select the student whose name, ID, password, or section you\nwant to modify.  Choose "
                               "Cancel when you are done editing.";
    // The record goes in with a blank ID, naming only the section to list, and comes back holding
    // the student picked.
    StudentRecord section = student("BIO", "01", "");
    addStudent(student("BIO", "01", "S1", "Adams", "Jane"));
    // As long as a class list's names may be, each shown whole rather than cut short.
    const std::string longest = "Papadopoulou-Konstant, Anastasia-Maria";
    addStudent(student("BIO", "01", "S2", "Papadopoulou-Konstant", "Anastasia-Maria"));
    TestRecord test;
    ui.expectDialog("StudentList", [&] {
        // Broken again at a width of its own, the first line would leave its last word alone on a line.
        const int oneLine = ui.widget("TextCourseSection").size().height;
        // Room for two lines but not three: if one line is 20 high, the bound is 50, so 40 passes
        // and 60 fails.
        EXPECT_LT(ui.widget("TextPrompt").size().height, 5 * oneLine / 2);
        EXPECT_EQ(ui.text("TextPrompt"), prompt);
        const auto& students = ui.get<kit::ListBox>("LBoxStudents");
        // The 38 characters are measured in the theme's own font, and 10 is kept free in the
        // column so that the name does not touch its edge.
        EXPECT_LT(kit::theme::font().width(MString::fromUtf8(longest).view()), students.columnWidth(1) - 10);
        EXPECT_EQ(students.cellText({.row = 2, .column = 1}), fromUtf8(longest));
        ui.click("CPButOK");
    });
    ASSERT_EQ(kv_student_picker(section, test, prompt), 1);
    // No row was clicked, so OK took the first one, Adams.
    EXPECT_EQ(fieldText(section.sd_ID), "S1");
}

// The limit lies between the two codes: with the switch on, five characters keep OK off and six
// turn it on.
TEST_F(ManagerDialogsTest, TheProctorCodeMustBeLongEnoughWhileItIsRequired) {
    ui.expectDialog("Proctor", [&] {
        ui.setChecked("CButProctorOn", true);
        ui.enter("FTEdProctorCode", "12345");
        EXPECT_FALSE(ui.get<kit::Button>("CPButOK").isEnabled());
        ui.enter("FTEdProctorCode", "123456");
        EXPECT_TRUE(ui.get<kit::Button>("CPButOK").isEnabled());
        ui.click("CPButOK");
    });
    ASSERT_EQ(kv_proctor_dialog(), 1);
    // Reading the settings in again makes the checks below compare what was stored, not what the
    // dialog left in memory.
    reopen();
    EXPECT_EQ(managerSettings().proctorCode, "123456");
    EXPECT_EQ(managerSettings().proctorSwitch, 1);
}

TEST_F(ManagerDialogsTest, SettingsStartFromTheirDefaultsAndComeBackAsSaved) {
    const ManagerSettings& settings = managerSettings();
    EXPECT_EQ(settings.remediationPercent, 70);
    EXPECT_EQ(settings.nameDisplayMode, 2);
    EXPECT_EQ(gradeScaleText(settings.grades), kDefaultGradeScale);
    EXPECT_EQ(settings.proctorCode, "");
    // Two pairs fill entries 0 and 1, so entry 2 must be an empty grade, not a leftover.
    EXPECT_EQ(parseGradeScale("A,90,B,80,")[2], Grade{});

    managerSettings().remediationPercent = 55;
    managerSettings().grades = parseGradeScale("P,50,F,0,");
    kvpref_save_all();
    // Wipes the values in memory, so that the 55 and the P seen after reopening can only come from
    // what kvpref_save_all stored.
    managerSettings() = {};
    reopen();
    EXPECT_EQ(managerSettings().remediationPercent, 55);
    EXPECT_EQ(managerSettings().grades[0], (Grade{"P", 50}));
}

// The answer of checkRecordsPath has three forms: no value accepts the path, a text is the
// complaint to show, and an empty text refuses without a message. The callback is asked whether a
// missing folder may be made.
TEST(RecordsLocationTest, APathIsCheckedAndAStarredOneLiesInTheStartUpFolder) {
    test::TempFolder folder;
    os::writeFile(folder / "taken", asBytes("x"));
    const auto never = [] { return false; };
    const auto yes = [] { return true; };
    EXPECT_EQ(checkRecordsPath(MString::fromUtf8(folder / "taken"), never),
              MString{"Path specified for Records already exists as a file."});
    EXPECT_EQ(checkRecordsPath("", never), MString{"Records location may not be left blank."});
    EXPECT_EQ(checkRecordsPath(MString::fromUtf8(folder.path()), never), std::nullopt);
    EXPECT_EQ(checkRecordsPath(MString::fromUtf8(folder / "new"), never), MString{}) << "declined: stays open";
    // The refusal above made nothing, so both levels, new and RECORDS, have to be created here.
    EXPECT_EQ(checkRecordsPath(MString::fromUtf8(folder / "new/RECORDS"), yes), std::nullopt);
    EXPECT_TRUE(os::isFolder(folder / "new/RECORDS"));

    EXPECT_EQ(checkRecordsPath("*StarRecords", yes), std::nullopt);
    EXPECT_TRUE(os::isFolder(toSystemPath(getAppFolderPath("StarRecords"))));
    const MString config = MString::fromUtf8(folder / "KVEQ.CFG");
    // The folder has to exist by now, as the check above made it; the config holds the starred
    // name as typed, not the path it leads to.
    ASSERT_TRUE(writeRecordsConfig(config, {"*StarRecords", {}}));
    EXPECT_TRUE(recordsConfigIsValid(config)) << "opening the records looks in the same folder";
}

} // namespace
} // namespace quillet

namespace quillet {
namespace {

TEST(RecordsLocationDialogTest, OkMakesTheMissingFolderAndWritesItAsTheOnlyLine) {
    test::WindowDriver ui;
    test::TempFolder folder;
    const std::string records = folder / "shared/RECORDS";
    ui.expectDialog("PickDirs", [&] {
        // A blank path brings an alert and leaves the dialog open, which is why the same script
        // can go on to type a second path. An alert is announced before the click that raises it,
        // because that click does not return until the alert is answered.
        ui.enter("FTEdPath", "");
        ui.expectAlert("may not be left blank");
        ui.click("CPButOK");
        ui.enter("FTEdPath", MString::fromUtf8(records));
        ui.expectAlert("Records location does not exist.", "Yes");
        ui.click("CPButOK");
    });
    const MString config = MString::fromUtf8(folder / "KVEQ.CFG");
    ASSERT_TRUE(kv_records_location_dialog(config, false));
    EXPECT_TRUE(os::isFolder(records));
    const auto written = readRecordsConfig(config);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->folder, MString::fromUtf8(records));
    EXPECT_TRUE(written->secondLine.isEmpty());

    // The folder in use is shared by the whole process, so it is noted here and put back at the
    // end; otherwise later tests would be pointed at this test's temporary folder.
    const MString inUseBefore = getRecordsFolderPath();
    setRecordsFolder(written->folder);
    ui.expectDialog("PickDirs", [&] {
        EXPECT_EQ(ui.text("FTEdPath"), records) << "the folder in use, not the default one";
        EXPECT_TRUE(ui.get<kit::TextField>("FTEdPath").isReadOnly());
        ui.press("Return"); // its one button, OK, is the default
    });
    EXPECT_FALSE(kv_records_location_dialog(config, true)) << "telling how to change it writes nothing";
    setRecordsFolder(inUseBefore);
}

} // namespace
} // namespace quillet
