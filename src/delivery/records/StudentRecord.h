#pragma once

#include "delivery/records/Fields.h"

/// The two central records of the class records, as the delivery stations write them. Callers always see plain
/// fields; the scrambled ones are scrambled only in the bytes that go to the files.
namespace quillet {

/// One student of one section, or, with an empty ID, the section's instructor (`student.dat`).
struct StudentRecord {
    static constexpr std::size_t kLength = 132;

    TextField<10> sd_Course{}; ///< 8 characters count in the keys.
    TextField<8> sd_Class{};   ///< The section; 6 characters count.
    TextField<12> sd_ID{};     ///< 11 characters count.
    TextField<22> sd_Lastname{};
    TextField<22> sd_Firstname{};
    TextField<2> sd_Middle{};
    std::array<std::uint8_t, 4> sd_Unique{}; ///< Set by the engine when the record is added.
    TextField<8> sd_Password{};              ///< Up to 8 characters, with no terminator when it has 8.
    TextField<10> sd_Date{};
    std::array<std::uint8_t, 4> sd_LoginNumber{};
    TextField<22> sd_Future1{};
    TextField<8> sd_Future2{};

    template <class Self, class Io>
    static void layout(Self& r, Io& io) {
        io(r.sd_Course)(r.sd_Class)(r.sd_ID)(r.sd_Lastname)(r.sd_Firstname)(r.sd_Middle)(r.sd_Unique)(r.sd_Password)(
            r.sd_Date)(r.sd_LoginNumber)(r.sd_Future1)(r.sd_Future2);
    }
    bool operator==(const StudentRecord&) const = default;
};

/// One result: one test taken by one student (`tests.dat`).
struct TestRecord {
    static constexpr std::size_t kLength = 272;

    TextField<32> tt_Testname{}; ///< The delivery test's file name without extension, at most 31 characters.
    TextField<10> tt_Course{};
    TextField<8> tt_Class{};
    TextField<12> tt_ID{};
    TextField<22> tt_Lastname{};
    TextField<22> tt_Firstname{};
    TextField<2> tt_Middle{};
    std::array<std::uint8_t, 4> tt_Unique{};
    TextField<4> tt_Score{}; ///< Percent as text; plain, since an index reads it.
    TextField<10> tt_Date{};
    TextField<8> tt_Timeon{};
    TextField<8> tt_Timeoff{};
    TextField<4> tt_Right{};
    TextField<4> tt_Missed{};
    TextField<4> tt_Skipped{};
    TextField<4> tt_Wrong{};
    TextField<4> tt_Total{};
    TextField<4> tt_Score2{};
    std::array<std::uint8_t, 102> tt_Testitems{}; ///< The delivery program's item data, carried as it is.
    std::array<std::uint8_t, 2> tt_Duplicate{};
    std::int8_t tt_Tries = 0;
    std::int8_t tt_Future1 = 0;

    template <class Self, class Io>
    static void layout(Self& r, Io& io) {
        io(r.tt_Testname)(r.tt_Course)(r.tt_Class)(r.tt_ID)(r.tt_Lastname)(r.tt_Firstname)(r.tt_Middle)(r.tt_Unique)(
            r.tt_Score)(r.tt_Date)(r.tt_Timeon)(r.tt_Timeoff)(r.tt_Right)(r.tt_Missed)(r.tt_Skipped)(r.tt_Wrong)(
            r.tt_Total)(r.tt_Score2)(r.tt_Testitems)(r.tt_Duplicate)(r.tt_Tries)(r.tt_Future1);
    }
    bool operator==(const TestRecord&) const = default;
};

/// The stored bytes: the password, or bytes 116 to 267 of a result, scrambled with the key the first byte of the
/// last name gives.
[[nodiscard]] Bytes isam_scramble_student(const StudentRecord& record);
[[nodiscard]] StudentRecord isam_unscramble_student(ByteSpan stored);
[[nodiscard]] Bytes isam_scramble_test(const TestRecord& record);
[[nodiscard]] TestRecord isam_unscramble_test(ByteSpan stored);

/// Course, section, ID, names and `sd_Date` of the student, no tries, and the first 31 characters of the file name
/// cut at its last ".".
void isam_fill_test_record(TestRecord& test, const StudentRecord& student, std::string_view testFileName);

} // namespace quillet
