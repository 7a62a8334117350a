/*
 * Turns student and result records into the bytes that are stored and back, scrambling part of
 * them on the way. Both directions work on a flat copy of the record. The key comes from the last
 * name, which lies outside the scrambled range, so stored bytes yield the same key again. Trailer
 * texts of scrambled fields go through the same change as the fixed bytes. A separate function
 * starts a result from a student and a test file name.
 */
#include "delivery/records/StudentRecord.h"

#include "util/Scrambler.h"

#include <algorithm>

namespace quillet {
namespace {

// Must follow `StudentRecord::layout`: the fields before the password take 10 + 8 + 12 + 22 + 22 +
// 2 + 4 = 80 bytes.
constexpr std::size_t kPasswordOffset = 80;
constexpr std::size_t kPasswordWidth = 8;
constexpr std::size_t kStudentLastName = 30;
// Must follow `TestRecord::layout`: 116 + 152 = 268, where tt_Duplicate begins.
constexpr std::size_t kTestScrambledOffset = 116;
constexpr std::size_t kTestScrambledWidth = 152;
constexpr std::size_t kTestLastName = 62;
constexpr std::size_t kTestNameWidth = 31;
/// The fields of the scrambled bytes, by their place in the layout.
constexpr std::uint8_t kPasswordField = 7;
constexpr std::uint8_t kTestScrambledFirstField = 9; // tt_Date
constexpr std::uint8_t kTestScrambledLastField = 18; // tt_Testitems

/// The first byte of the last name as a signed byte, widened: bytes from 128 give keys from 65408.
std::int32_t scramblingKey(ByteSpan record, std::size_t lastName) {
    // The byte 0x41 gives 65; 0xE9 is -23 as a signed byte and gives 65513.
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<std::int8_t>(record[lastName])));
}

/// The scrambled bytes of a record and the texts of their fields in its trailer, in place.
template <class Change>
void changeScrambled(std::span<std::uint8_t> bytes, std::size_t fixedLength, std::size_t offset, std::size_t width,
                     std::uint8_t firstField, std::uint8_t lastField, std::int32_t key, Change change) {
    change(bytes.subspan(offset, width), key);
    changeTypedTexts(bytes.subspan(fixedLength), firstField, lastField,
                     [&](std::span<std::uint8_t> text) { change(text, key); });
}

} // namespace

Bytes isam_scramble_student(const StudentRecord& record) {
    Bytes bytes = writeRecord(record);
    changeScrambled(bytes, StudentRecord::kLength, kPasswordOffset, kPasswordWidth, kPasswordField, kPasswordField,
                    scramblingKey(bytes, kStudentLastName), scrambleBytes);
    return bytes;
}

StudentRecord isam_unscramble_student(ByteSpan stored) {
    Bytes bytes{stored.begin(), stored.end()};
    // Short input is filled up with zeros so that the fixed offsets exist. Longer input keeps its
    // length, since a trailer may follow the fixed bytes.
    bytes.resize(std::max(bytes.size(), StudentRecord::kLength), 0);
    changeScrambled(bytes, StudentRecord::kLength, kPasswordOffset, kPasswordWidth, kPasswordField, kPasswordField,
                    scramblingKey(bytes, kStudentLastName), unscrambleBytes);
    return readRecord<StudentRecord>(bytes);
}

Bytes isam_scramble_test(const TestRecord& record) {
    Bytes bytes = writeRecord(record);
    changeScrambled(bytes, TestRecord::kLength, kTestScrambledOffset, kTestScrambledWidth, kTestScrambledFirstField,
                    kTestScrambledLastField, scramblingKey(bytes, kTestLastName), scrambleBytes);
    return bytes;
}

TestRecord isam_unscramble_test(ByteSpan stored) {
    Bytes bytes{stored.begin(), stored.end()};
    bytes.resize(std::max(bytes.size(), TestRecord::kLength), 0);
    changeScrambled(bytes, TestRecord::kLength, kTestScrambledOffset, kTestScrambledWidth, kTestScrambledFirstField,
                    kTestScrambledLastField, scramblingKey(bytes, kTestLastName), unscrambleBytes);
    return readRecord<TestRecord>(bytes);
}

// Fields not assigned here, such as the score and the times, keep what the caller's record held.
void isam_fill_test_record(TestRecord& test, const StudentRecord& student, std::string_view testFileName) {
    test.tt_Course = student.sd_Course;
    test.tt_Class = student.sd_Class;
    test.tt_ID = student.sd_ID;
    test.tt_Lastname = student.sd_Lastname;
    test.tt_Firstname = student.sd_Firstname;
    test.tt_Middle = student.sd_Middle;
    test.tt_Date = student.sd_Date;
    test.tt_Tries = 0;
    std::string_view name = testFileName;
    // "Unit.3.tst" becomes "Unit.3"; a name without a dot stays whole.
    if (const auto dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    kv_copy_field(test.tt_Testname, firstCharacters(name, kTestNameWidth));
}

} // namespace quillet
