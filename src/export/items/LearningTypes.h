#pragma once

#include "export/ExportSettings.h"
#include "model/question/QuestionType.h"
#include "util/MString.h"

/// The names under which each learning system knows our question types, which also name the item scripts.
namespace quillet {

class MQuestion;

/// Such as "MultipleChoice" for the QTI packages, "Multiple_Choice" for Blackboard 6, "multiplechoice" for HTML;
/// a multiple-choice question with no correct answer, or more than one, is a multiple-answer item where the target has
/// one.
/// Empty for a type the target cannot hold. DVML and VRS markup (told apart by the variant of the export in force)
/// write vocabulary and answer-rule questions as essays, but for VRS markup's own vocabulary item.
[[nodiscard]] MString learningTypeName(ExportFormat format, const MQuestion& question);

/// The prefix of the item scripts of the format, such as "wct_".
[[nodiscard]] MString scriptPrefix(ExportFormat format);

} // namespace quillet
