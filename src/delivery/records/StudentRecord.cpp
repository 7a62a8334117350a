#include "delivery/records/StudentRecord.h"

#include "util/Scrambler.h"

namespace quillet {
namespace {

constexpr std::size_t kPasswordOffset = 80;
constexpr std::size_t kPasswordWidth = 8;
constexpr std::size_t kStudentLastName = 30;
constexpr std::size_t kTestScrambledOffset = 116;
constexpr std::size_t kTestScrambledWidth = 152;
constexpr std::size_t kTestLastName = 62;
constexpr std::size_t kTestNameWidth = 31;

/// The first byte of the last name as a signed byte, widened: bytes from 128 give keys from 65408.
std::int32_t scramblingKey(ByteSpan record, std::size_t lastName) {
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<std::int8_t>(record[lastName])));
}

} // namespace

Bytes isam_scramble_student(const StudentRecord& record) {
    Bytes bytes = writeRecord(record);
    scrambleBytes(std::span{bytes}.subspan(kPasswordOffset, kPasswordWidth), scramblingKey(bytes, kStudentLastName));
    return bytes;
}

StudentRecord isam_unscramble_student(ByteSpan stored) {
    Bytes bytes{stored.begin(), stored.end()};
    bytes.resize(StudentRecord::kLength, 0);
    unscrambleBytes(std::span{bytes}.subspan(kPasswordOffset, kPasswordWidth), scramblingKey(bytes, kStudentLastName));
    return readRecord<StudentRecord>(bytes);
}

Bytes isam_scramble_test(const TestRecord& record) {
    Bytes bytes = writeRecord(record);
    scrambleBytes(std::span{bytes}.subspan(kTestScrambledOffset, kTestScrambledWidth),
                  scramblingKey(bytes, kTestLastName));
    return bytes;
}

TestRecord isam_unscramble_test(ByteSpan stored) {
    Bytes bytes{stored.begin(), stored.end()};
    bytes.resize(TestRecord::kLength, 0);
    unscrambleBytes(std::span{bytes}.subspan(kTestScrambledOffset, kTestScrambledWidth),
                    scramblingKey(bytes, kTestLastName));
    return readRecord<TestRecord>(bytes);
}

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
    if (const auto dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    kv_copy_field(test.tt_Testname, name.substr(0, kTestNameWidth));
}

} // namespace quillet
