#pragma once

#include "export/CExportCommand.h"

/// The one list of choices that the questions of a matching group share, as the HTML items of the group print it.
namespace quillet {

class MAnswer;

/// Fills the run's shared choices with the answers of the group's questions, each text once, in the order of the
/// answers' positions, and notes the group's first question number.
void collectSharedChoices(CExportCommand& command, const MRefArray<MNode>& group);
void clearSharedChoices(CExportCommand& command);

/// The first entry whose answer has the same text; -1 when there is none.
[[nodiscard]] int findEqualAnswer(const std::vector<ExportRunState::SharedChoice>& choices, MAnswer& answer);

} // namespace quillet
