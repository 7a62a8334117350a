#pragma once

#include "delivery/records/Fields.h"

namespace quillet {

/// The header of a file stored in the records (`ct_hfile.dat`), which also carries a test's delivery options.
struct StoredFileHeader {
    static constexpr std::size_t kLength = 260;

    TextField<10> fh_Course{};
    TextField<8> fh_Class{};
    TextField<32> fh_Filename{};
    std::array<std::uint8_t, 4> fh_FileID{}; ///< Set by the engine; links the pieces.
    TextField<10> fh_FileDate{};
    TextField<10> fh_BeginAvailableDate{};
    TextField<10> fh_EndAvailableDate{};
    TextField<10> fh_BeginAvailableTime{};
    TextField<10> fh_EndAvailableTime{};
    std::int16_t fh_NumberOfForms = 0;
    std::int16_t fh_PrintMissedQuestions = 0;
    std::int16_t fh_AllowCalculator = 0;
    std::int16_t fh_MaxTime = 0;
    std::int16_t fh_WarnTime = 0;
    std::int16_t fh_MinTestDays = 0;
    std::int16_t fh_MaxTestTries = 0;
    std::int16_t fh_ScoreTest = 0;
    std::int16_t fh_Descriptor = 0;
    std::int16_t fh_NumberOfSegments = 0;
    std::int32_t fh_FIleSize = 0;
    /// Written as 32 bits, its sign in bytes 128-129 and its value in 130-131, the first two of `fh_Extra`, from
    /// which the stations read it.
    std::int32_t fh_AllowQuestionScrambling = 0;
    std::array<std::uint8_t, 124> fh_Extra{};
    std::array<std::uint8_t, 4> fh_Unnamed{};

    template <class Self, class Io>
    static void layout(Self& r, Io& io) {
        io(r.fh_Course)(r.fh_Class)(r.fh_Filename)(r.fh_FileID)(r.fh_FileDate)(r.fh_BeginAvailableDate)(
            r.fh_EndAvailableDate)(r.fh_BeginAvailableTime)(r.fh_EndAvailableTime)(r.fh_NumberOfForms)(
            r.fh_PrintMissedQuestions)(r.fh_AllowCalculator)(r.fh_MaxTime)(r.fh_WarnTime)(r.fh_MinTestDays)(
            r.fh_MaxTestTries)(r.fh_ScoreTest)(r.fh_Descriptor)(r.fh_NumberOfSegments)(r.fh_FIleSize)(
            r.fh_AllowQuestionScrambling)(r.fh_Extra)(r.fh_Unnamed);
    }
};

/// The fixed part of one packed piece of a stored file (`ct_file.dat`); the packed bytes follow it.
struct StoredFileSegment {
    static constexpr std::size_t kLength = 16;
    static constexpr bool kBodyFollows = true;

    std::array<std::uint8_t, 4> fr_FileID{};
    std::int32_t fr_FileSegment = 0; ///< 0 for the first 16384 bytes.
    std::int32_t fr_FileDataSize = 0;
    std::int32_t fr_FileCompType = 0;

    template <class Self, class Io>
    static void layout(Self& r, Io& io) {
        io(r.fr_FileID)(r.fr_FileSegment)(r.fr_FileDataSize)(r.fr_FileCompType);
    }
};

} // namespace quillet
