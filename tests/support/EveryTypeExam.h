#pragma once

#include "support/Builders.h"

#include <map>
#include <string>
#include <vector>

namespace quillet::test {

/// One question as the printed test has it, and what any reader of an export must find for it.
struct PrintedQuestion {
    std::string text; ///< The start of what the question shows.
    /// The printed key: the texts of the right choices, "True" or "False", or what a student types, as typed.
    std::vector<std::string> key;
    std::map<std::string, std::string> pairs; ///< Of a matching question: its premise and its choice.
    bool essay = false;                       ///< Nothing is keyed; its model answer is only shown.
    /// The other forms of a typed key that a student may type for it and that a target taking several must take,
    /// after `key`, in the order that they are written.
    std::vector<std::string> alsoTyped = {};
};

/// A test of every question type, as a teacher sets one, with what learning systems trip on: a picture in a question
/// and in an essay, typed keys with a raised digit ("2² × 3 × 7", "4 g/cm³") and with a fraction (1/6), an
/// algorithmic question, a multiple-answer question, a matching run of three whose premises carry a typed foil, a
/// right answer that is not the first and, as a question changed to matching does, three foils that were never
/// typed, and an essay whose model answer holds
/// "&", "<" and letters beyond ASCII. Make it inside a `ModelFixture`.
class EveryTypeExam {
public:
    explicit EveryTypeExam(const MString& path);

    TestExam exam;
    /// By the number that the test prints, from 1; the matching run is three questions.
    std::vector<PrintedQuestion> printed;
    /// The numbers of the matching run's members, which an export writes as one item.
    static constexpr int kFirstPair = 9, kLastPair = 11;

    /// What a learning-system export holds, where the run's one item stands for all its members: how many items, the
    /// printed number of the item at `index` (from 0), and the index of the item of a question outside the run or of
    /// its first member.
    [[nodiscard]] std::size_t itemCount() const { return printed.size() - (kLastPair - kFirstPair); }
    [[nodiscard]] static int numberOfItem(std::size_t index) {
        const int number = static_cast<int>(index) + 1;
        return number <= kFirstPair ? number : number + (kLastPair - kFirstPair);
    }
    [[nodiscard]] static std::size_t itemOf(int number) {
        return static_cast<std::size_t>(number <= kFirstPair ? number - 1 : number - 1 - (kLastPair - kFirstPair));
    }
};

/// What the export report says of a member of the matching run after the first, which gets no item of its own.
std::string leftOutMemberLine(int number);

} // namespace quillet::test
