#pragma once

#include "commands/CDocumentCommand.h"

#include <vector>

/// The commands that change the order, the values and the flags of questions without changing their texts.
namespace quillet {

/// Flips one flag on each of some nodes. Undo flips them back, which restores them exactly.
class CToggleCommand : public CDocumentCommand {
protected:
    CToggleCommand(MString name, VDocumentWindow& window, NodeList nodes);

    /// False when the flag does not apply to that node.
    virtual bool flip(MNode& node, ChangeBatch& batch) = 0;

private:
    bool apply(ChangeBatch& batch) override;
    void takeBack(ChangeBatch& batch) override { flipAll(batch); }
    void applyAgain(ChangeBatch& batch) override { flipAll(batch); }
    void flipAll(ChangeBatch& batch);

    NodeList nodes_, flipped_;
};

/// Inverts whether the selected questions' values are locked; the node's own lock stays as it is.
class CToggleLockCommand final : public CToggleCommand {
public:
    explicit CToggleLockCommand(VDocumentWindow& window);

private:
    bool flip(MNode& node, ChangeBatch& batch) override;
};

/// Pins the selected questions of a test where they stand, or frees them.
class CTogglePinnedCommand final : public CToggleCommand {
public:
    explicit CTogglePinnedCommand(VDocumentWindow& window);

private:
    bool flip(MNode& node, ChangeBatch& batch) override;
};

/// Pins the selected answers in their places when choices are scrambled, or frees them.
class CTogglePinnedAnswerCommand final : public CToggleCommand {
public:
    explicit CTogglePinnedAnswerCommand(VDocumentWindow& window);

private:
    bool flip(MNode& node, ChangeBatch& batch) override;
};

/// Shows the selected bimodal and vocabulary questions in their other form.
class CToggleFormCommand final : public CToggleCommand {
public:
    explicit CToggleFormCommand(VDocumentWindow& window);

private:
    bool flip(MNode& node, ChangeBatch& batch) override;
};

/// A new random order for a test's questions, for the choices of questions, or both.
class CScrambleExamCommand final : public CDocumentCommand {
public:
    enum class What { Questions, Answers, Both };

    /// The choices of the selected questions, or with `Both` of all.
    CScrambleExamCommand(VDocumentWindow& window, What what);

private:
    struct Choices {
        MRefPtr<MQuestion> question;
        MRefArray<MAnswer> before, after;
        std::vector<int> positionsBefore, positionsAfter;
    };

    bool apply(ChangeBatch& batch) override;
    void takeBack(ChangeBatch& batch) override { arrange(batch, false); }
    void applyAgain(ChangeBatch& batch) override { arrange(batch, true); }
    void arrange(ChangeBatch& batch, bool scrambled);

    What what_;
    MRefArray<MNode> orderBefore_, orderAfter_;
    std::vector<Choices> choices_;
};

/// Marks the selected answers as the only correct ones of their questions; for true/false, the word chosen.
class CMarkCorrect final : public CDocumentCommand {
public:
    explicit CMarkCorrect(VDocumentWindow& window);

private:
    struct Mark {
        MRefPtr<MQuestion> question;
        std::vector<bool> before, after;
        bool trueFalseBefore = false, trueFalseAfter = false;
    };

    bool apply(ChangeBatch& batch) override;
    void takeBack(ChangeBatch& batch) override { setAll(batch, false); }
    void applyAgain(ChangeBatch& batch) override { setAll(batch, true); }
    void setAll(ChangeBatch& batch, bool after);

    NodeList answers_;
    std::vector<Mark> marks_;
};

/// Gives the selected questions the points that the user asks for.
class CSetPoints final : public CDocumentCommand {
public:
    explicit CSetPoints(VDocumentWindow& window);

private:
    bool prepare() override;
    bool apply(ChangeBatch& batch) override;
    void takeBack(ChangeBatch& batch) override;
    void applyAgain(ChangeBatch& batch) override;

    NodeList nodes_;
    std::vector<int> before_;
    int points_ = 1;
};

/// Asks for a question number and selects that question of the test.
class CExamJumpCommand final : public CCommand {
public:
    explicit CExamJumpCommand(VDocumentWindow& window) : CCommand("Go to Question"), window_(window) {}

private:
    bool prepare() override;
    bool doIt() override;

    VDocumentWindow& window_;
    int number_ = 1;
};

void registerOrderCommands();

} // namespace quillet
