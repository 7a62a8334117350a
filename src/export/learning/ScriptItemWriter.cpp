/*
 * Writes web pages and Tressal items by expanding, for each question, the script named by the
 * format's prefix, the question's type and [item]. beginFile resets the question number, which
 * writeQuestion uses for image names and then advances. Both formats share this path; only Html
 * adds page scripts and frames a matching run, with writeQuestion called for each member inside
 * the frame.
 */
#include "export/learning/ScriptItemWriter.h"

#include "export/CExportCommand.h"
#include "export/fields/QuestionFields.h"
#include "export/items/LearningTypes.h"
#include "export/items/SharedChoices.h"
#include "export/items/TypedKey.h"
#include "export/scripts/ExportScript.h"
#include "model/outline/MNode.h"
#include "model/question/MQuestion.h"
#include "util/files/LineFile.h"

namespace quillet {
namespace {

/// The type of the item that stands for a question the target cannot hold.
constexpr const char* kMissingType = "Missing";

} // namespace

void ScriptItemWriter::beginFile(CExportCommand& command, LineFile& file, const MString& /*title*/) {
    command.getRunState().questionNumber = 1;
    file.setUtf8(true);
    if (format_ == ExportFormat::Html) expandExportScript("html_examheader", {file, nullptr, resolveQuestionField});
}

void ScriptItemWriter::endFile(CExportCommand& /*command*/, LineFile& file) {
    if (format_ == ExportFormat::Html) expandExportScript("html_examfooter", {file, nullptr, resolveQuestionField});
}

void ScriptItemWriter::writeQuestion(CExportCommand& command, LineFile& file, MNode& node) {
    ExportRunState& state = command.getRunState();
    command.setCurrentNode(&node);
    command.setImageNamePattern(state.questionNumber, command.getSettings().textKind, "q");
    if (const auto question = node.getQuestion()) {
        const MString type = learningTypeName(format_, *question);
        // Only the Tressal row of the type table has this name, for matching. The question still
        // gets an item, from the script tressal_Missing[item].
        if (type == kMissingType) logPlaceholder(command, "the target has no matching questions.");
        logHandMarking(command, *question);
        expandExportScript(MString::concat(scriptPrefix(format_), type, "[item]"), {file, &node, resolveQuestionField});
    }
    // Counted even for a node without a question, so later numbers do not shift.
    ++state.questionNumber;
}

void ScriptItemWriter::writeMatchingGroup(CExportCommand& command, LineFile& file, const MRefArray<MNode>& group) {
    if (group.isEmpty()) return;
    // Only a web page frames the run and lists its choices once; a Tressal file holds nothing but its items.
    if (format_ != ExportFormat::Html) {
        for (const auto& member : group) writeQuestion(command, file, *member);
        return;
    }
    beginMatchingGroup(command, group);
    // The choices are gathered before the header script runs, and the group is closed only after
    // the footer, so the header, member and footer scripts all run within it.
    collectSharedChoices(command, group);
    // Header and footer are both expanded at the run's first question, whichever node
    // writeQuestion made current last.
    const ScriptTarget head{file, group.first().get(), resolveQuestionField};
    expandExportScript("html_ma_header[item]", head);
    for (const auto& member : group) writeQuestion(command, file, *member);
    expandExportScript("html_ma_footer[item]", head);
    endMatchingGroup(command);
}

MString ScriptItemWriter::exportTypeName(const MNode& node) const {
    const auto question = node.getQuestion();
    return question ? learningTypeName(format_, *question) : QuestionWriter::exportTypeName(node);
}

void registerScriptItemWriters() {
    // Each factory captures its format by value, because it is called after the loop variable is
    // gone.
    for (const ExportFormat format : {ExportFormat::Html, ExportFormat::Tressal})
        registerQuestionWriter(format,
                               [format](const ExportSettings&) { return std::make_unique<ScriptItemWriter>(format); });
}

} // namespace quillet
