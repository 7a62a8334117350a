#pragma once

#include <array>
#include <cstdint>

namespace quillet {

/// What a question is stored as.
enum class QuestionType : std::uint32_t {
    MultipleChoice = 0,
    Essay = 1,
    ShortAnswer = 2,
    Matching = 3,
    TrueFalse = 4,
    Bimodal = 5, ///< Shown as multiple choice or as short answer.
    Vocabulary = 6,
    MultiplePart = 8, ///< A short answer with answer rules.
};

/// What a question is shown as.
enum class DisplayType : std::int32_t {
    None = -1,
    MultipleChoice = 0,
    Essay = 1,
    ShortAnswer = 2,
    Matching = 3,
    TrueFalse = 4,
    VocabularyWord = 5,
    VocabularyDefinition = 6,
    Glossary = 7,
};

/// The five descriptors of a question, by the numbers under which their names are kept.
enum class Descriptor : int { Topic = 1, Skill, Objective, User1, User2 };

inline constexpr std::array kDescriptors{Descriptor::Topic, Descriptor::Skill, Descriptor::Objective, Descriptor::User1,
                                         Descriptor::User2};

class MQuestion;

/// `vocabularyForm` is one of the three vocabulary types. `formSelector` is the inverse of the problem set's bimodal
/// display. A question in its alternate form is shown the other way round. `None` without a question.
DisplayType getQuestionDisplayType(const MQuestion* question, DisplayType vocabularyForm, bool formSelector,
                                   bool trueFalseAsChoice = false);

} // namespace quillet
