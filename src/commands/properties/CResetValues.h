#pragma once

#include "commands/CDocumentCommand.h"

#include <map>
#include <optional>

namespace quillet {

/// Properties to give to questions; what is absent stays as it is. Resources go by their unique names, empty for none.
struct QuestionValues {
    std::map<Descriptor, MString> descriptors{};
    std::optional<MString> instructionName{};
    std::optional<MString> pageReference{};
    std::optional<int> difficulty{};
    std::optional<int> workspace{};
    std::optional<int> points{};
    std::optional<QuestionType> type{};
};

/// Gives the values to every question at or below some nodes. It cannot be undone.
class CResetValues : public CDocumentCommand {
public:
    CResetValues(VDocumentWindow& window, QuestionValues values, MString name = "Reset Values");

protected:
    /// Questions, their rows, or containers. By default the window's selection.
    virtual NodeList collectNodes() const { return getWindow().getSelectedNodes(); }
    virtual MString getProgressText() const { return "Resetting Questions..."; }

    /// A subclass may fill them in as late as `prepare`.
    QuestionValues values_;

private:
    bool apply(ChangeBatch& batch) override;
};

/// Keeps all texts. Multiple-choice and bimodal questions get at least two answers; every type but true/false gets a
/// correct one, which for vocabulary comes first; an essay without workspace gets `kEssayWorkspaceLines`.
void changeQuestionType(MQuestion& question, QuestionType type, MProblemSet& problemSet);

} // namespace quillet
