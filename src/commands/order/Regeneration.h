#pragma once

#include "commands/CDocumentCommand.h"

namespace quillet {

enum class Regeneration {
    Skipped, ///< The question is static, or its values are locked.
    Done,
    Failed,    ///< No draw meets the conditions, or gives different choices.
    NotUnique, ///< It has new values, but one of the others has the same.
};

/// Draws new values until they differ from those of all the other questions. Shows nothing.
Regeneration regenerateDistinctly(MQuestion& question, const MRefArray<MQuestion>& others);

/// A line for the report; empty when there is nothing to report.
MString describeRegeneration(Regeneration outcome, const MString& questionName);
/// Shows the lines, unless there are none or the user has switched these alerts off.
void reportRegenerationFailures(const MString& lines);

/// New values for some questions of the window's document.
class CRegenerateVariables final : public CDocumentCommand {
public:
    /// With `Typed`, the user has set the values, and only the fields are brought up to date.
    enum class Values : bool { Drawn, Typed };

    /// The selected questions, or the one that is being edited.
    explicit CRegenerateVariables(VDocumentWindow& window);
    CRegenerateVariables(VDocumentWindow& window, NodeList nodes, Values values = Values::Drawn);

private:
    void beforePrepare() override;
    bool apply(ChangeBatch& batch) override;
    void finish(State state) override;

    NodeList nodes_;
    Values values_;
    MString failures_;
};

} // namespace quillet
