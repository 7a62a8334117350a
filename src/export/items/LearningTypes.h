#pragma once

#include "export/ExportSettings.h"
#include "model/question/QuestionType.h"
#include "util/MString.h"

/// The names under which each learning system knows our question types, which also name the item scripts.
namespace quillet {

class CExportCommand;
class MQuestion;

/// Such as "MultipleChoice" for the QTI packages, "Multiple_Choice" for Blackboard 6, "multiplechoice" for HTML;
/// a multiple-choice question with more than one correct answer is a multiple-answer item where the target has one,
/// and one with none a choice item whose every choice scores nothing. A short answer whose key no typed answer can
/// match is an essay, marked by hand, where the target marks what students type.
/// Empty for a type the target cannot hold. DVML and VRS markup (told apart by the variant of the export in force)
/// write vocabulary and answer-rule questions as essays, but for VRS markup's own vocabulary item.
[[nodiscard]] MString learningTypeName(ExportFormat format, const MQuestion& question);

/// Whether the question has choices and none of them is marked right.
[[nodiscard]] bool hasNoRightChoice(const MQuestion& question);

/// Logs, for the current question, what its item is where that is not what its type asks for: a choice question
/// with no right answer, and a short answer whose key cannot be typed (with why), each once and in the same words on
/// every target but for what the target writes. `essayOfChoices` says that the target wrote the choice question as
/// an essay that lists its choices, since it cannot score none of them right.
void logHandMarking(CExportCommand& command, const MQuestion& question, bool essayOfChoices = false);

/// The prefix of the item scripts of the format, such as "wct_".
[[nodiscard]] MString scriptPrefix(ExportFormat format);

} // namespace quillet
