#pragma once

#include "model/outline/MNode.h"
#include "shell/CCommand.h"

namespace quillet {

class VDocumentWindow;
class VBookWin;
class VExamWin;
class VSpellCheck;

/// Checks the spelling of a testbank or a test in the spelling window, and commits its replacements as one change of
/// the document when the window closes. It always succeeds.
class CSpellCheckCommand : public CCommand {
protected:
    CSpellCheckCommand(MString name, VDocumentWindow& window, bool forTest)
        : CCommand(std::move(name)), window_(window), forTest_(forTest) {}
    /// What "Everything" checks.
    virtual NodeList everything() const = 0;

private:
    bool doIt() override;
    std::size_t memoryNeeded() const override { return 40960; }

    VDocumentWindow& window_;
    bool forTest_;
};

/// A testbank's chapters.
class CSpellCheckTestbank final : public CSpellCheckCommand {
public:
    explicit CSpellCheckTestbank(VBookWin& window);

private:
    NodeList everything() const override;
    VBookWin& bookWindow_;
};

/// A test's questions, in their order.
class CSpellCheckExam final : public CSpellCheckCommand {
public:
    explicit CSpellCheckExam(VExamWin& window);

private:
    NodeList everything() const override;
    VExamWin& examWindow_;
};

/// The options of a spelling window: which parts of the questions it checks. It succeeds when they were changed by OK.
class CSpellOptions final : public CCommand {
public:
    CSpellOptions(VSpellCheck& window, bool forTest) : CCommand("Spell Options"), window_(window), forTest_(forTest) {}

private:
    bool doIt() override;

    VSpellCheck& window_;
    bool forTest_;
};

/// Tools > Check Spelling in testbank and test windows.
void registerSpellingCommands();

} // namespace quillet
