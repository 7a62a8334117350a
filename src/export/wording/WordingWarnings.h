#pragma once

#include "util/MRefArray.h"
#include "util/MString.h"

#include <vector>

namespace quillet {

class CExportCommand;
class MNode;

/// The phrase lists that the wording checks look for, read once for a whole export. The lists are export scripts read
/// as word lists, one phrase a line, up to the first empty line; a missing list switches its warnings off.
class WordingPhrases {
public:
    /// Reads "bad_question_phrases", "bad_question_phrases_2" and "bad_answer_phrases" as they stand now.
    [[nodiscard]] static WordingPhrases read();

    /// Phrases that point to a figure or a text outside the item.
    std::vector<MString> external;
    /// Words that ask for a drawing, each between blanks so that only whole words match.
    std::vector<MString> drawing;
    /// What points from one answer to others: " B " to " E ", and each answer phrase followed by 1 to 5.
    std::vector<MString> answerReferences;
};

/// Reads the question of the node as a student on line would and logs a warning when its wording points outside the
/// item: to a figure or a text ("bad_question_phrases"), to a drawing ("bad_question_phrases_2", whole words), or, in a
/// multiple-choice question, to other answers by letter or by number ("bad_answer_phrases"); and an error when the key
/// of a short answer or essay is a picture. Does nothing unless the export asks for question checks.
void checkQuestionWording(CExportCommand& command, MNode& node, const WordingPhrases& phrases);
/// The same with the phrase lists read for this question alone.
void checkQuestionWording(CExportCommand& command, MNode& node);

/// Logs an alert for each member of a matching group whose match holds a table or a picture, which a learning
/// system's matching item may not show.
void checkMatchingAnswers(CExportCommand& command, const MRefArray<MNode>& group);

} // namespace quillet
