#pragma once

#include "commands/CDocumentCommand.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"

#include <vector>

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

    /// The selected questions, or the one that is being edited. Undo gives them back the values that they had before,
    /// and Redo those that it drew.
    explicit CRegenerateVariables(VDocumentWindow& window);
    /// For questions whose variables another window has just changed; it cannot be undone.
    CRegenerateVariables(VDocumentWindow& window, NodeList nodes, Values values = Values::Drawn);

private:
    /// The variables of one question that it gave new values, as copies that belong to no document.
    struct Draw {
        MRefPtr<MQuestion> question;
        MRefPtr<MCalcVariant> before, after;
    };

    CRegenerateVariables(VDocumentWindow& window, NodeList nodes, Values values, Undo undoable);

    void beforePrepare() override;
    bool apply(ChangeBatch& batch) override;
    void takeBack(ChangeBatch& batch) override;
    void applyAgain(ChangeBatch& batch) override;
    void finish(State state) override;
    /// Gives each question the values of `version`, unless its texts have changed since.
    void restore(MRefPtr<MCalcVariant> Draw::*version, ChangeBatch& batch);

    NodeList nodes_;
    Values values_;
    MString failures_;
    std::vector<Draw> draws_;
};

} // namespace quillet
