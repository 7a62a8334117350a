#include "export/items/LearningTypes.h"

#include "export/CExportCommand.h"
#include "export/items/TypedKey.h"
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

constexpr const char* kNoRightChoice = "\tWarning\tNone of its choices is marked right: ";
constexpr const char* kChoicesScoreNothing = "written with its choices, none of which scores.";
constexpr const char* kChoicesInAnEssay =
    "written as an essay that lists its choices, which is marked by hand, since the target scores a choice question "
    "only by a right choice.";
constexpr const char* kKeyInAnEssay =
    "\tWarning\tWritten as an essay, which is marked by hand, since no typed answer can match its key.";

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
        // Several right answers make a multiple-answer item. None make a choice that no answer scores: as a
        // multiple-answer item, choosing nothing would be right.
        return correct <= 1 ? ItemKind::Choice : ItemKind::MultipleAnswer;
    }
    case QuestionType::TrueFalse: return ItemKind::TrueFalse;
    case QuestionType::Essay: return ItemKind::Essay;
    case QuestionType::Matching: return ItemKind::Matching;
    case QuestionType::Vocabulary: return ItemKind::Vocabulary;
    case QuestionType::MultiplePart: return ItemKind::MultiPart;
    default: return ItemKind::ShortAnswer;
    }
}

/// The key of a short answer: its first right answer, or its first answer when none is marked.
MRefPtr<MFormattedText> shortAnswerKey(const MQuestion& question) {
    for (const auto& answer : question.getAnswers())
        if (answer->isCorrect()) return answer->getText();
    const auto first = question.getAnswer(1);
    return first ? first->getText() : nullptr;
}

/// Why no typed answer can match the short answer's key, by its own text; empty when one can.
MString whyKeyIsUntypable(const MQuestion& question) {
    const auto key = shortAnswerKey(question);
    return key ? whyKeyCannotBeTyped(typedKeyText(*key), key.get()) : MString{};
}

bool writesShortAnswerAsEssay(const TypeNames& names, const MQuestion& question) {
    return names.longAnswersAreEssays && (!isMarkableShortAnswer(question) || !whyKeyIsUntypable(question).isEmpty());
}

} // namespace

bool hasNoRightChoice(const MQuestion& question) {
    const auto answers = question.getAnswers();
    return question.hasChoices() &&
           std::ranges::none_of(answers, [](const auto& answer) { return answer->isCorrect(); });
}

void logHandMarking(CExportCommand& command, const MQuestion& question, bool essayOfChoices) {
    if (hasNoRightChoice(question))
        command.logIssue(MString::concat(kNoRightChoice, essayOfChoices ? kChoicesInAnEssay : kChoicesScoreNothing));
    const TypeNames* names = namesOf(command.getSettings().format);
    const ItemKind kind = kindOf(question);
    if (!names || (kind != ItemKind::ShortAnswer && (kind != ItemKind::MultiPart || names->multiPart))) return;
    if (!names->longAnswersAreEssays || names->essay == std::string_view{names->shortAnswer}) return;
    if (const MString why = whyKeyIsUntypable(question); !why.isEmpty()) {
        logUntypableKey(command, why);
        command.logIssue(kKeyInAnEssay);
    }
}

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
    case ItemKind::ShortAnswer: return writesShortAnswerAsEssay(*names, question) ? names->essay : names->shortAnswer;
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
