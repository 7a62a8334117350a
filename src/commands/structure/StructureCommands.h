#pragma once

#include "commands/structure/CStructureCommand.h"

namespace quillet {

/// Appends a multiple-choice question with four empty answers, the first correct, to the selected section of a
/// testbank, or to the last section of a selected chapter; with a question selected, it goes just after that one.
class CAddQuestionCommand final : public CStructureCommand {
public:
    explicit CAddQuestionCommand(VDocumentWindow& window) : CStructureCommand("Add Question", window) {}

private:
    bool restructure(ChangeBatch& batch) override;
};

/// Puts a "New Section" (or "New Chapter") after the selected chapter or section, with sections down to the questions
/// and one question.
class CAddSectionCommand final : public CStructureCommand {
public:
    explicit CAddSectionCommand(VDocumentWindow& window) : CStructureCommand("Add Section", window) {}

private:
    bool restructure(ChangeBatch& batch) override;
};

/// Cut, Copy, Paste, Paste Before and Delete for tests and testbanks.
void registerStructureCommands();

} // namespace quillet
