#pragma once

#include "export/CExportCommand.h"

/// The one list of choices that the questions of a matching group share, as the HTML items of the group print it.
namespace quillet {

class MAnswer;
class MQuestion;

/// Makes the group the one being written: its first member the current node, its pictures named from the number of
/// its first question, which `fGroupFirstNumber` keeps.
void beginMatchingGroup(CExportCommand& command, const MRefArray<MNode>& group);
/// Forgets the group and its choices.
void endMatchingGroup(CExportCommand& command);

/// Every answer of the group's members that the printed test lists as a choice, in order, as the choices of the one
/// item that the group becomes.
void collectChildChoices(CExportCommand& command, const MRefArray<MNode>& group);

/// Fills the run's shared choices with the answers of the group's questions that the printed test lists, each text
/// once, in the order of the answers' positions (shuffled when the export shuffles a matching item's right column), and
/// notes the group's first question number.
void collectSharedChoices(CExportCommand& command, const MRefArray<MNode>& group);
void clearSharedChoices(CExportCommand& command);

/// The choice that the printed key pairs a matching question's premise with: its first right answer, else its first.
[[nodiscard]] MRefPtr<MAnswer> matchOf(const MQuestion& question);

/// The first entry whose answer has the same text; -1 when there is none.
[[nodiscard]] int findEqualAnswer(const std::vector<ExportRunState::SharedChoice>& choices, MAnswer& answer);

} // namespace quillet
