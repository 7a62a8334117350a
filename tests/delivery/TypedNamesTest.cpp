/*
 * Checks that names, IDs, passwords and courses in any script survive storage, whether they come
 * from the student dialog, a class list or a record added directly. A stored record is a fixed
 * block of eight-bit text, with an underscore for each letter that has no byte, followed where
 * needed by a trailer that keeps the text as typed. Most tests write by one of these ways, call
 * reopen() and read back through reloaded() or listedStudents(); the last one needs no stored
 * records and damages the bytes of a single record in memory.
 */
#include "delivery/lists/Lists.h"
#include "delivery/mail/MailFiles.h"
#include "delivery/manager/ManagerState.h"
#include "delivery/manager/StudentMaintenance.h"
#include "delivery/records/RecordFiles.h"
#include "delivery/records/StudentRecords.h"
#include "platform/os/FileSystem.h"
#include "support/RecordsFixture.h"
#include "support/TempFolder.h"
#include "support/WindowDriver.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

using testing::HasSubstr;

/// 21 characters, as many as the dialog lets a last name have, and twice as many bytes in UTF-8.
constexpr const char* kLongestName = "Šťastná-Dvořáková-Řež";

class TypedNamesTest : public test::RecordsFixture {
protected:
    // Stores the instructor of section 01, so that the section exists before a test adds students
    // to it.
    TypedNamesTest() { addStudent(student("BIO", "01", "", "Teacher", "")); }

    /// The stored student of the ID as the records give it back.
    static StudentRecord reloaded(const std::string& id) {
        // Course, section and ID are enough to find the record; the reload fills in the rest in
        // place. A failed reload is reported, yet the test goes on with the bare key.
        StudentRecord record = student("BIO", "01", id);
        EXPECT_EQ(isam_reload_student(record), 0) << id;
        return record;
    }

    // Entries count from 1, and the instructor is not among them, so a test can match the whole
    // list.
    static std::vector<std::string> listedStudents() {
        std::vector<std::string> entries;
        const int count = kvlists_build_students(student("BIO", "01", ""), SectionPrefix);
        for (int i = 1; i <= count; ++i) entries.push_back(kvlists_student_entry(i));
        return entries;
    }

    /// What a station of an earlier build reads: the fixed bytes alone, into a buffer of the record's length.
    static StudentRecord readByEarlierStation(const std::string& id) {
        std::array<std::uint8_t, StudentRecord::kLength> buffer{};
        EXPECT_EQ(isam::ctFirstInSet(StudentKey, isam_student_key(student("BIO", "01", id)), buffer, PersonPrefix), 0);
        StudentRecord record = isam_unscramble_student(buffer);
        // An empty typed text proves that the name came from the fixed bytes and not from a
        // trailer.
        for (auto* field : {&record.sd_Lastname, &record.sd_Firstname}) EXPECT_TRUE(field->typed.empty());
        return record;
    }

    test::WindowDriver ui;
};

TEST_F(TypedNamesTest, TheStudentDialogStoresNamesAsTypedAndTheyComeBackAfterARestart) {
    const std::pair<std::string, std::string> names[] = {{"Dvořák", "Anna"}, {"北京", "小明"}, {kLongestName, "Zoë"}};
    // The dialogs are scripted here and run later, inside kv_add_students, so i is captured by
    // value. That one call opens the dialog again after each OK: three students and a final Cancel
    // take four scripted dialogs.
    for (std::size_t i = 0; i < std::size(names); ++i)
        ui.expectDialog("EditStu", [&, i] {
            ui.enter("FTEdLastName", kit::Text{names[i].first});
            ui.enter("FTEdFirstName", kit::Text{names[i].second});
            ui.enter("FTEdID", kit::Text{"S" + std::to_string(i + 1)});
            ui.click("CPButOK");
        });
    ui.expectDialog("EditStu", [&] { ui.click("CPButCancel"); });
    StudentRecord current = student("BIO", "01", "");
    TestRecord test;
    kv_add_students(current, test);

    reopen();
    EXPECT_THAT(listedStudents(), testing::UnorderedElementsAre(HasSubstr("Dvořák, Anna"), HasSubstr("北京, 小明"),
                                                                HasSubstr(std::string{kLongestName} + ", Zoë")));
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const StudentRecord back = reloaded("S" + std::to_string(i + 1));
        EXPECT_EQ(fieldText(back.sd_Lastname), names[i].first);
        EXPECT_EQ(fieldText(back.sd_Firstname), names[i].second);
    }

    // OK on the list opens its preselected first student, and cancelling that dialog returns to
    // the list, which needs a Cancel of its own.
    ui.expectDialog("StudentList", [&] { ui.click("CPButOK"); });
    ui.expectDialog("EditStu", [&] {
        EXPECT_EQ(ui.text("FTEdLastName"), "Dvořák") << "the first in name order";
        ui.click("CPButCancel");
    });
    ui.expectDialog("StudentList", [&] { ui.click("CPButCancel"); });
    kv_edit_students(current, test);
}

TEST_F(TypedNamesTest, ANameTypedInCapitalsIsCapitalisedInEveryLetterOfItsScript) {
    ui.expectDialog("EditStu", [&] {
        ui.enter("FTEdLastName", kit::Text{"DVOŘÁK"});
        ui.enter("FTEdFirstName", kit::Text{"élodie"});
        ui.enter("FTEdID", kit::Text{"S1"});
        ui.click("CPButOK");
    });
    ui.expectDialog("EditStu", [&] { ui.click("CPButCancel"); });
    StudentRecord current = student("BIO", "01", "");
    TestRecord test;
    kv_add_students(current, test);

    const test::TempFolder elsewhere;
    const std::string batch = elsewhere / "class.txt";
    // The first two lines name course and section; each further line is a student with last name,
    // first name, a field left empty here, ID and, if wanted, a password.
    os::writeFile(batch, asBytes("BIO\n01\nLEFÈVRE, ZOË, , s2\nΠΑΠΑΔΟΠΟΥΛΟΣ, ΝΙΚΟΣ, , s3\n"));
    ASSERT_EQ(kv_batch_add_students(batch, "12/28/26"), 0);

    reopen();
    // The Greek names must end in ς, the form of sigma at the end of a word, where lowering letter
    // by letter would give σ.
    EXPECT_THAT(listedStudents(), testing::UnorderedElementsAre(HasSubstr("Dvořák, Élodie"), HasSubstr("Lefèvre, Zoë"),
                                                                HasSubstr("Παπαδοπουλος, Νικος")));
}

TEST_F(TypedNamesTest, AClassListInUtf8KeepsEveryScriptAndHidesATypedPassword) {
    const test::TempFolder elsewhere;
    const std::string batch = elsewhere / "class.txt";
    os::writeFile(batch, asBytes("BIO\n01\nDvořák, Anna, , s1, říjen\n北京, 小明, , s2\n"));
    ASSERT_EQ(kv_batch_add_students(batch, "12/28/26"), 0);

    reopen();
    EXPECT_THAT(listedStudents(), testing::UnorderedElementsAre(HasSubstr("Dvořák, Anna"), HasSubstr("北京, 小明")));
    EXPECT_EQ(fieldText(reloaded("S1").sd_Password), "říJEN") << "only a to z change case";
    for (const os::FolderEntry& entry : os::listFolder(folder())) {
        const Bytes bytes = os::readFile(os::joinPath(folder(), entry.name));
        // The search is for the password with its case already changed, since that is the form a
        // file would show if it were stored in the clear. The class list itself lies outside this
        // folder.
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("říJEN"), std::string::npos) << entry.name;
    }
}

TEST_F(TypedNamesTest, IdsThatDifferOnlyInLettersTheStoredBytesLackAreOneId) {
    const test::TempFolder elsewhere;
    const std::string batch = elsewhere / "class.txt";
    // Neither 北 nor 京 has an eight-bit form, so both IDs come down to the same stored key and the
    // second student is refused.
    os::writeFile(batch, asBytes("BIO\n01\nNovák, Jan, , 北1\nSvoboda, Petr, , 京1\nDvořák, Anna, , S3\n"));
    ui.expectAlert("Unable to add student, already registered under section 01.");
    ASSERT_EQ(kv_batch_add_students(batch, "12/28/26"), 0);
    EXPECT_THAT(listedStudents(), testing::UnorderedElementsAre(HasSubstr("Novák, Jan"), HasSubstr("Dvořák, Anna")))
        << "the class list goes on behind the refused one";
}

TEST_F(TypedNamesTest, EarlierStationsReadTheEightBitFormAndTheirOwnRecordsReadAsBefore) {
    addStudent(student("BIO", "01", "S1", "Dvořák", "北京", "ŘEŠENÍ"));
    const StudentRecord seen = readByEarlierStation("S1");
    // ř has no byte and becomes an underscore, while á is \x87. The escape ends at k only because
    // k is no hex digit; a letter from a to f there would be read into it.
    EXPECT_EQ(fieldBytes(seen.sd_Lastname), "Dvo_\x87k");
    EXPECT_EQ(fieldBytes(seen.sd_Firstname), "__");
    EXPECT_EQ(fieldBytes(seen.sd_Password), "_E_EN\xEA") << "the password unscrambles as before";

    StudentRecord earlier;
    // Copying straight into the fixed fields leaves no typed text behind, as in a record written
    // before trailers. The copy checks no length, so each literal must fit its field.
    for (auto [field, bytes] : {std::pair{std::span<char>{earlier.sd_Course}, "BIO"},
                                {earlier.sd_Class, "01"},
                                {earlier.sd_ID, "S2"},
                                {earlier.sd_Lastname, "M\x9Fller"},
                                {earlier.sd_Firstname, "Ren\x8E"},
                                {earlier.sd_Password, "PW"}})
        std::ranges::copy(std::string_view{bytes}, field.begin());
    Bytes stored = isam_scramble_student(earlier);
    ASSERT_EQ(stored.size(), StudentRecord::kLength) << "nothing to keep beside the bytes";
    ASSERT_EQ(isam::ctAddRecord(StudentFileNumber, stored), 0);

    reopen();
    const StudentRecord back = reloaded("S2");
    EXPECT_EQ(fieldText(back.sd_Lastname), "Müller");
    EXPECT_EQ(fieldText(back.sd_Firstname), "René");
    EXPECT_EQ(fieldText(back.sd_Password), "PW");
    // The fixed bytes hold only "_E_EN\xEA", so this text can come from nowhere but the trailer.
    EXPECT_EQ(fieldText(reloaded("S1").sd_Password), "ŘEŠENÍ");
}

TEST_F(TypedNamesTest, RenamingAnInstructorKeepsTheCourseAsTyped) {
    const StudentRecord section = student("ČJ1", "01", "", "Teacher", "");
    addStudent(section);
    // The rename rewrites the whole record, and the typed course has to be carried over with it.
    ASSERT_EQ(mail_set_instructor_name(section, "Nováková"), 0);
    reopen();
    StudentRecord stored = student("ČJ1", "01", "");
    ASSERT_EQ(isam_reload_student(stored), 0);
    EXPECT_EQ(fieldText(stored.sd_Course), "ČJ1");
    EXPECT_EQ(mail_instructor_name(stored), "Nováková");
}

TEST(TypedTextTrailerTest, ATrailerThatDoesNotMatchItsBytesOrIsDamagedLeavesTheBytesAlone) {
    StudentRecord typed = test::RecordsFixture::student("BIO", "01", "S1", "Dvořák", "Anna");
    const Bytes good = writeRecord(typed);
    // The offsets used below reach into the trailer, so there has to be one.
    ASSERT_GT(good.size(), StudentRecord::kLength);
    EXPECT_EQ(fieldText(readRecord<StudentRecord>(good).sd_Lastname), "Dvořák");

    // Each change starts from a new copy of the good bytes, so damage does not add up.
    const auto changed = [&](const std::function<void(Bytes&)>& change) {
        Bytes bytes = good;
        change(bytes);
        return fieldText(readRecord<StudentRecord>(bytes).sd_Lastname);
    };
    constexpr std::size_t kLastName = 30;
    constexpr std::size_t kTrailer = StudentRecord::kLength;
    // Byte 30 is the first of the last name. Once it is N, the trailer no longer matches and is
    // ignored, which leaves the eight-bit name with its underscore for ř.
    EXPECT_EQ(changed([](Bytes& b) { b[kLastName] = 'N'; }), "Nvo_ák") << "rewritten by a station that kept the tail";
    EXPECT_EQ(changed([](Bytes& b) { b.resize(b.size() - 1); }), "Dvo_ák") << "cut short";
    EXPECT_EQ(changed([](Bytes& b) { b[kTrailer + 4] = 2; }), "Dvo_ák") << "a later version";
    EXPECT_EQ(changed([](Bytes& b) { b[kTrailer + 9] = '\xFF'; }), "Dvo_ák") << "not UTF-8";
    EXPECT_EQ(changed([](Bytes& b) { b.resize(kTrailer); }), "Dvo_ák") << "an earlier record";
}

} // namespace
} // namespace quillet
