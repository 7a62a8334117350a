#include "delivery/records/StudentRecords.h"
#include "delivery/lists/Lists.h"
#include "delivery/mail/MailFiles.h"
#include "delivery/records/RecordFiles.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Folders.h"
#include "support/RecordsFixture.h"
#include "support/ScriptedUser.h"
#include "util/files/AppFolders.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class StudentRecordsTest : public test::RecordsFixture {};

TEST(StudentRecordTest, PasswordsAreScrambledInTheStoredBytesAndReadBackByTheirWidth) {
    for (const std::string last : {"Doe", "Étienne"}) {
        StudentRecord record = test::RecordsFixture::student("BIO", "01", "123", last, "Jo", "ABCDEFGH");
        record.sd_Date = {'2', '6', '/', '1', '2', '/', '2', '8', 'x', 'y'};
        const Bytes stored = isam_scramble_student(record);
        EXPECT_EQ(std::string(stored.begin() + 80, stored.begin() + 88).find("ABCDEFGH"), std::string::npos);
        const StudentRecord back = isam_unscramble_student(stored);
        EXPECT_EQ(back, record) << last;
        EXPECT_EQ(fieldText(back.sd_Password), "ABCDEFGH") << "eight characters need no terminator";
    }
}

TEST(StudentRecordTest, NamesAreCapitalisedOnlyWhenTypedInOneCase) {
    const std::pair<std::string, std::string> cases[] = {{"SMITH", "Smith"},     {"smith", "Smith"},
                                                         {"McKay", "McKay"},     {"A", "A"},
                                                         {"mcKay", "Mckay"},     {"", ""},
                                                         {"DVOŘÁK", "Dvořák"},   {"élodie", "Élodie"},
                                                         {"LEFÈVRE", "Lefèvre"}, {"É", "É"},
                                                         {"ΝΙΚΟΣ", "Νικος"},     {"ΣΟΦΊΑ", "Σοφία"},
                                                         {"ÇAĞLAR", "Çağlar"},   {"Dvořák", "Dvořák"},
                                                         {"北京", "北京"},       {"ДМИТРИЙ", "Дмитрий"}};
    for (auto [typed, expected] : cases) {
        kv_capitalise_name(typed);
        EXPECT_EQ(typed, expected);
    }
}

TEST_F(StudentRecordsTest, AnEmptyFolderGetsItsFilesAndABatchOfStudentsSurvivesARestart) {
    for (const char* file : {"lock", "records.db"}) EXPECT_TRUE(os::isFile(os::joinPath(folder(), file))) << file;

    StudentRecord course = student("BIO101", "01", "");
    ASSERT_EQ(mail_set_instructor_name(course, "Ada Lovelace"), 0);
    const test::TempFolder elsewhere;
    const std::string batch = elsewhere / "batch.txt";
    os::writeFile(batch, asBytes("BIO101\n01\nsmith, ann, b, s1, secret1\nDOE, JOHN, , S2, hidden22\n\n"
                                 "CHEM\n02\nRoe, Rita, , s3, pw3\n"));
    EXPECT_EQ(kv_batch_add_students(batch, "12/28/26"), 0);
    reopen();

    ASSERT_EQ(kvlists_build_sections(SectionPrefix), 2);
    EXPECT_EQ(kvlists_section_entry(1), "BIO101" + std::string(9, ' ') + "01" + std::string(6, ' '));
    StudentRecord section = student("BIO101", "01", "");
    ASSERT_EQ(kvlists_build_students(section, SectionPrefix), 2);
    EXPECT_THAT(kvlists_student_entry(1), HasSubstr("Doe, John"));
    EXPECT_EQ(kvlists_student_entry(2), "Smith, Ann B" + std::string(23, ' ') + "S1" + std::string(9, ' '));
    EXPECT_EQ(mail_instructor_name(section), "Ada Lovelace");

    StudentRecord ann = student("BIO101", "01", "S1");
    ASSERT_EQ(isam_reload_student(ann), 0);
    EXPECT_EQ(fieldText(ann.sd_Password), "SECRET");
    EXPECT_EQ(fieldText(ann.sd_Date), "12/28/26");

    for (const os::FolderEntry& entry : os::listFolder(folder())) {
        const Bytes bytes = os::readFile(os::joinPath(folder(), entry.name));
        const std::string text{bytes.begin(), bytes.end()};
        for (const char* password : {"SECRET", "HIDDEN", "PW3"})
            EXPECT_EQ(text.find(password), std::string::npos) << entry.name;
    }
}

TEST_F(StudentRecordsTest, AClassListInUtf8KeepsItsNamesAsTheStudentDialogWouldStoreThem) {
    const test::TempFolder elsewhere;
    const std::string batch = elsewhere / "batch.txt";
    // Saved as UTF-8 with its mark, and in the records' own characters.
    for (const char* text : {"\xEF\xBB\xBF"
                             "BIO\n01\nK\xC3\xBChn, Zo\xC3\xAB, , s1\n",
                             "BIO\n02\nK\x9Fhn, Zo\x91, , s2\n"}) {
        os::writeFile(batch, asBytes(text));
        EXPECT_EQ(kv_batch_add_students(batch, "12/28/26"), 0);
    }
    for (const char* section : {"01", "02"}) {
        StudentRecord in = student("BIO", section, "");
        ASSERT_EQ(kvlists_build_students(in, SectionPrefix), 1) << section;
        EXPECT_THAT(kvlists_student_entry(1), HasSubstr("Kühn, Zoë")) << section;
    }
}

TEST_F(StudentRecordsTest, SavingRewritesTheStudentOfTheSameKeyAndAnIdIsUsedOnceInACourse) {
    StudentRecord jane = student("BIO", "01", "7", "Doe", "Jane", "ONE");
    EXPECT_EQ(isam_save_student(jane), 0);
    kv_copy_field(jane.sd_Password, "TWO");
    EXPECT_EQ(isam_save_student(jane), 0);
    StudentRecord stored = student("BIO", "01", "7");
    ASSERT_EQ(isam_reload_student(stored), 0);
    EXPECT_EQ(fieldText(stored.sd_Password), "TWO");

    test::ScriptedUser user;
    user.expectAlert("already registered under section 01");
    EXPECT_EQ(isam_check_student_id(student("BIO", "02", "7")), -1);
    EXPECT_EQ(isam_check_student_id(student("CHEM", "02", "7")), 0);
}

TEST(StudentSaveTest, AStudentFileThatWillNotOpenIsNotTakenAsSaved) {
    test::TempFolder folder;
    setRecordsFolder(MString::fromUtf8(folder / "absent"));
    test::ScriptedUser user;
    user.expectAlert("Unable to create student file.");
    user.expectAlert("Unable to open student file.");
    ASSERT_NE(isam::ctInitSession(folder.path()), -1);
    EXPECT_NE(isam_save_student(test::RecordsFixture::student("BIO", "01", "")), 0);
    isam::ctEndSession();
}

} // namespace
} // namespace quillet
