#pragma once

#include "delivery/records/Fields.h"

namespace quillet {

/// One practice activity of one student, as the delivery stations log it in `ct_log.dat`.
struct PracticeLogRecord {
    static constexpr std::size_t kLength = 96;

    TextField<10> lr_Course{};
    TextField<8> lr_Class{};
    TextField<12> lr_ID{};
    TextField<2> lr_Type{};  ///< A to D.
    TextField<10> lr_Date{}; ///< RR/MM/DD.
    TextField<40> lr_Activity{};
    std::int16_t lr_Right = 0;
    std::int16_t lr_Total = 0;
    std::int16_t lr_Tries = 0;
    std::int16_t lr_TotalTime = 0;
    std::int16_t lr_TimeSummary = 0;
    std::int16_t lr_TimePractice = 0;
    std::int16_t lr_TimeVocabulary = 0;

    template <class Self, class Io>
    static void layout(Self& r, Io& io) {
        io(r.lr_Course)(r.lr_Class)(r.lr_ID)(r.lr_Type)(r.lr_Date)(r.lr_Activity)(r.lr_Right)(r.lr_Total)(r.lr_Tries)(
            r.lr_TotalTime)(r.lr_TimeSummary)(r.lr_TimePractice)(r.lr_TimeVocabulary);
    }
    bool operator==(const PracticeLogRecord&) const = default;
};

} // namespace quillet
