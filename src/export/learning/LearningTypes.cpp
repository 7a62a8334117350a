/*
 * Turns an export format and a question into the type name that the format uses. learningTypeName
 * finds the format's row in one constant table, sorts the question into an ItemKind and returns
 * that kind's column; scriptPrefix reads the prefix from the same row. Both give an empty string
 * for a format without a row, and nothing is kept between calls.
 */
#include "export/learning/LearningTypes.h"

#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"

#include <algorithm>

namespace quillet {
namespace {

/// The kinds of item that the targets tell apart.
enum class ItemKind { Choice, MultipleAnswer, TrueFalse, Essay, ShortAnswer, Matching };

struct TypeNames {
    ExportFormat format;
    const char* prefix;
    const char* choice;
    const char* multipleAnswer;
    const char* trueFalse;
    const char* essay;
    const char* shortAnswer;
    const char* matching;
};

// Two kinds may share a name: Blackboard alone separates Multiple_Choice from Multiple_Answer, and
// Tressal has Subjective for essays and short answers alike. Writers build script names from these
// strings, so a changed spelling asks for another script.
constexpr TypeNames kTypeNames[] = {
    {ExportFormat::WebCTVista, "wct_", "MultipleChoice", "MultipleChoice", "TrueFalse", "Paragraph", "ShortAnswer",
     "Matching"},
    {ExportFormat::WebCT, "wct_", "MultipleChoice", "MultipleChoice", "TrueFalse", "Paragraph", "ShortAnswer",
     "Matching"},
    {ExportFormat::Blackboard, "BB6_", "Multiple_Choice", "Multiple_Answer", "True_False", "Essay", "Fill_in_the_Blank",
     "Matching"},
    {ExportFormat::Html, "html_", "multiplechoice", "multiplechoice", "truefalse", "essay", "shortanswer", "matching"},
    {ExportFormat::Tressal, "tressal_", "MultipleChoice", "MultipleChoice", "TrueFalse", "Subjective", "Subjective",
     "Missing"},
    {ExportFormat::Vrs, "dvml_", "multiplechoice", "multiplechoice", "truefalse", "essay", "patternmatch", "matching"},
};

const TypeNames* namesOf(ExportFormat format) {
    const auto found = std::ranges::find(kTypeNames, format, &TypeNames::format);
    return found == std::end(kTypeNames) ? nullptr : &*found;
}

ItemKind kindOf(const MQuestion& question) {
    switch (question.getType()) {
    case QuestionType::MultipleChoice:
    case QuestionType::Bimodal: {
        // Two or more right answers make a MultipleAnswer; one or none stays a Choice, so a
        // question with no right answer marked still gets a name.
        const auto answers = question.getAnswers();
        const auto correct = std::ranges::count_if(answers, [](const auto& answer) { return answer->isCorrect(); });
        return correct > 1 ? ItemKind::MultipleAnswer : ItemKind::Choice;
    }
    case QuestionType::TrueFalse: return ItemKind::TrueFalse;
    case QuestionType::Essay: return ItemKind::Essay;
    case QuestionType::Matching: return ItemKind::Matching;
    // A question type without a case above counts as a short answer.
    default: return ItemKind::ShortAnswer;
    }
}

} // namespace

MString learningTypeName(ExportFormat format, const MQuestion& question) {
    const TypeNames* names = namesOf(format);
    if (!names) return {};
    switch (kindOf(question)) {
    case ItemKind::Choice: return names->choice;
    case ItemKind::MultipleAnswer: return names->multipleAnswer;
    case ItemKind::TrueFalse: return names->trueFalse;
    case ItemKind::Essay: return names->essay;
    case ItemKind::ShortAnswer: return names->shortAnswer;
    case ItemKind::Matching: return names->matching;
    }
    // Not reached while the switch covers each ItemKind; a kind added without a case would end
    // here with an empty name.
    return {};
}

MString scriptPrefix(ExportFormat format) {
    const TypeNames* names = namesOf(format);
    return names ? MString{names->prefix} : MString{};
}

} // namespace quillet
