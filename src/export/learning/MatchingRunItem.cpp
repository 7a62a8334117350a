#include "export/learning/MatchingRunItem.h"

#include "export/CExportCommand.h"
#include "export/fields/QuestionFields.h"
#include "export/items/SharedChoices.h"
#include "export/items/TypedKey.h"
#include "export/wording/WordingWarnings.h"
#include "model/outline/MNode.h"

namespace quillet {

void writeMatchingRunItem(CExportCommand& command, LineFile& file, const MRefArray<MNode>& group, const MString& prefix,
                          const ScriptBindings& bindings, const std::function<void()>& itemWritten) {
    if (group.isEmpty()) return;
    ExportRunState& state = command.getRunState();
    beginMatchingGroup(command, group);
    collectChildChoices(command, group);
    const MString script = prefix + (group.count() > 1 ? "matching[item]" : "missing[item]");
    expandExportScript(script, {file, group.first().get(), resolveQuestionField}, {}, bindings);
    if (itemWritten) itemWritten();
    checkMatchingAnswers(command, group);
    endMatchingGroup(command);
    // The one item holds every pair; the members after the first get none, and the questions after them keep their
    // numbers of the printed test.
    const int firstNumber = state.questionNumber;
    for (int member = 1; member < group.count(); ++member) {
        ++state.questionNumber;
        command.setCurrentNode(group[member]);
        logMatchingMemberLeftOut(command, firstNumber);
    }
    ++state.questionNumber;
}

} // namespace quillet
