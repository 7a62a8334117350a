#pragma once

#include "util/MRefArray.h"

namespace quillet {

class CExportCommand;
class MNode;

/// Reads the question of the node as a student on line would and logs a warning when its wording points outside the
/// item: to a figure or a text ("bad_question_phrases"), to a drawing ("bad_question_phrases_2", whole words), or, in a
/// multiple-choice question, to other answers by letter or by number ("bad_answer_phrases"); and an error when the key
/// of a short answer or essay is a picture. The phrase lists are export scripts read as word lists, one phrase a line;
/// a missing list switches its warnings off. Does nothing unless the export asks for question checks.
void checkQuestionWording(CExportCommand& command, MNode& node);

/// Logs an alert for each member of a matching group whose match holds a table or a picture, which a learning
/// system's matching item may not show.
void checkMatchingAnswers(CExportCommand& command, const MRefArray<MNode>& group);

} // namespace quillet
