#pragma once

#include "model/question/QuestionType.h"
#include "util/Dates.h"
#include "util/MString.h"

#include <array>
#include <cstdint>
#include <set>

namespace quillet {

/// How a criterion compares a question's value with its own.
enum class Compare : std::int16_t {
    Greater = 0, ///< For the two user fields, "at least".
    Less = 1,    ///< For the two user fields, "at most".
    Equal = 2,
    Unused = 3,
    NotEqual = 4,
    Between = 5,  ///< Dates only; both ends are outside.
    Contains = 6, ///< The content criterion only.
};

template <class Value>
struct Criterion {
    Value value{};
    Compare code = Compare::Unused;

    bool isUsed() const { return code != Compare::Unused; }
    bool operator==(const Criterion&) const = default;
};

struct DateCriterion {
    DayNumber from = dateTextToDays(currentDateText());
    DayNumber to = from; ///< For `Between`.
    Compare code = Compare::Unused;

    bool operator==(const DateCriterion&) const = default;
};

/// The kinds of text in which the keyword index finds words. A kind's bit in the index is 1 << its number.
enum class KeywordKind {
    ChapterTitle,
    SectionTitle,
    SubsectionTitle,
    Question,
    Answer,
    Instruction,
    Descriptor,
    Explanation,
    Comment
};

inline constexpr std::size_t kKeywordKindCount = 9;

constexpr std::uint32_t maskOf(KeywordKind kind) {
    return 1u << static_cast<unsigned>(kind);
}

using NodeIDSet = std::set<std::uint32_t>;

/// What a search asks for. A question must meet every criterion in use, and at least one keyword expression.
struct SearchCriteria {
    /// Each holds the unique name of a value.
    Criterion<MString>& descriptor(Descriptor which) { return descriptors.at(static_cast<std::size_t>(which) - 1); }
    /// All words must occur, except that "|" before a word offers it as an alternative and "-" excludes it. These apply
    /// from left to right; parentheses group.
    MString& keywordsIn(KeywordKind kind) { return keywords.at(static_cast<std::size_t>(kind)); }

    std::array<Criterion<MString>, kDescriptors.size()> descriptors;
    Criterion<std::int32_t> chapter{1};
    Criterion<std::int32_t> difficulty;
    Criterion<QuestionType> type{QuestionType::Bimodal};
    DateCriterion created, modified, lastUsed;
    Criterion<std::int32_t> variantCount;
    Criterion<bool> algorithmic;
    /// `Contains` with the value false asks for questions with variable fields. Never stored.
    Criterion<bool> content;
    /// A testbank's own must contain these, in any case.
    MString testbankTitle, author, edition, isbn;
    std::array<MString, kKeywordKindCount> keywords;

    std::array<MString, 3> spareTexts;
    std::array<Criterion<bool>, 16> spareCriteria;

    bool operator==(const SearchCriteria&) const = default;
};

} // namespace quillet
