#pragma once

#include "shell/CCommand.h"

namespace quillet {

class VDocumentWindow;

/// Gives the answers of questions a new random order, pinned answers staying, and writes it at once. It cannot be
/// undone. An answer stands for its question, and a chapter or section for its questions; without a selection, or
/// with `Scope::All`, every question of the window's test or testbank is shuffled.
class CShuffleAnswers final : public CCommand {
public:
    enum class Scope : bool { Selection, All };

    CShuffleAnswers(VDocumentWindow& window, Scope scope)
        : CCommand("Shuffle Answer Choice"), window_(window), scope_(scope) {}

private:
    bool prepare() override { return true; }
    /// False, with the document still modified, when the new order could not be written.
    bool doIt() override;
    std::size_t memoryNeeded() const override { return 30720; }

    VDocumentWindow& window_;
    Scope scope_;
};

/// Question > Scramble Answers, in test and testbank windows.
void registerShuffleAnswersCommand();

} // namespace quillet
