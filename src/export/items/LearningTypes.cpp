#include "export/items/LearningTypes.h"

#include "export/CExportCommand.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"

#include <algorithm>

namespace quillet {
namespace {

/// The kinds of item that the targets tell apart.
enum class ItemKind { Choice, MultipleAnswer, TrueFalse, Essay, ShortAnswer, Matching, Vocabulary, MultiPart };

constexpr int kAnyVariant = 0;

struct TypeNames {
    ExportFormat format;
    int variant; ///< The row holds for this variant of the format only, or for every variant not listed before it.
    const char* prefix;
    const char* choice;
    const char* multipleAnswer;
    const char* trueFalse;
    const char* essay;
    const char* shortAnswer;
    const char* matching;
    const char* vocabulary;
    /// A short answer with answer rules; null where it is written as any short answer.
    const char* multiPart;
    /// A short answer that is too long to be marked, or whose key says answers vary, is written as an essay.
    bool longAnswersAreEssays;
};

constexpr int kDvml = 1;

constexpr TypeNames kTypeNames[] = {
    {ExportFormat::WebCTVista, kAnyVariant, "wct_", "MultipleChoice", "MultipleChoice", "TrueFalse", "Paragraph",
     "ShortAnswer", "Matching", "ShortAnswer", nullptr, true},
    {ExportFormat::WebCT, kAnyVariant, "wct_", "MC", "MC", "MC", "P", "S", "M", "S", nullptr, true},
    {ExportFormat::Blackboard, kAnyVariant, "BB6_", "Multiple_Choice", "Multiple_Answer", "True_False", "Essay",
     "Fill_in_the_Blank", "Matching", "Essay", nullptr, true},
    {ExportFormat::Html, kAnyVariant, "html_", "multiplechoice", "multiplechoice", "truefalse", "essay", "shortanswer",
     "matching", "vocabulary", nullptr, false},
    {ExportFormat::Tressal, kAnyVariant, "tressal_", "MultipleChoice", "MultipleChoice", "TrueFalse", "Subjective",
     "Subjective", "Missing", "Subjective", nullptr, false},
    // DVML has no vocabulary item; VRS markup has one. Neither can mark a question by its answer rules.
    {ExportFormat::Vrs, kDvml, "dvml_", "multiplechoice", "multiplechoice", "truefalse", "essay", "patternmatch",
     "matching", "essay", "essay", true},
    {ExportFormat::Vrs, kAnyVariant, "vrsml_", "multiplechoice", "multiplechoice", "truefalse", "essay", "patternmatch",
     "matching", "vocab", "essay", true},
};

constexpr int kBuiltInShortAnswerLimit = 20;

const TypeNames* namesOf(ExportFormat format) {
    const auto* command = CExportCommand::currentExportCommand();
    const int variant = command ? command->getSettings().variant : kAnyVariant;
    const auto found = std::ranges::find_if(kTypeNames, [format, variant](const TypeNames& names) {
        return names.format == format && (names.variant == kAnyVariant || names.variant == variant);
    });
    return found == std::end(kTypeNames) ? nullptr : &*found;
}

/// Whether the key of a short answer is short enough for a learning system to mark what students type.
bool isMarkableShortAnswer(const MQuestion& question) {
    const auto first = question.getAnswer(1);
    const MString key = first && first->getText() ? first->getText()->getPlainText().trimmed() : MString{};
    const auto* command = CExportCommand::currentExportCommand();
    const int limit =
        command && command->getSettings().threshold > 0 ? command->getSettings().threshold : kBuiltInShortAnswerLimit;
    return !key.isEmpty() && key.length() <= limit && !key.contains("Answers will vary", Case::Ignore) &&
           !key.contains("Answers may vary", Case::Ignore);
}

ItemKind kindOf(const MQuestion& question) {
    switch (question.getType()) {
    case QuestionType::MultipleChoice:
    case QuestionType::Bimodal: {
        const auto answers = question.getAnswers();
        const auto correct = std::ranges::count_if(answers, [](const auto& answer) { return answer->isCorrect(); });
        // Exactly one right answer makes a choice; none or several, a multiple-answer item.
        return correct == 1 ? ItemKind::Choice : ItemKind::MultipleAnswer;
    }
    case QuestionType::TrueFalse: return ItemKind::TrueFalse;
    case QuestionType::Essay: return ItemKind::Essay;
    case QuestionType::Matching: return ItemKind::Matching;
    case QuestionType::Vocabulary: return ItemKind::Vocabulary;
    case QuestionType::MultiplePart: return ItemKind::MultiPart;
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
    case ItemKind::MultiPart:
        if (names->multiPart) return names->multiPart;
        [[fallthrough]];
    case ItemKind::ShortAnswer:
        return names->longAnswersAreEssays && !isMarkableShortAnswer(question) ? names->essay : names->shortAnswer;
    case ItemKind::Matching: return names->matching;
    case ItemKind::Vocabulary: return names->vocabulary;
    }
    return {};
}

MString scriptPrefix(ExportFormat format) {
    const TypeNames* names = namesOf(format);
    return names ? MString{names->prefix} : MString{};
}

} // namespace quillet
