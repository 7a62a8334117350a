#pragma once

#include "commands/CDocumentCommand.h"
#include "model/sets/MExam.h"

#include <vector>

/// The commands that change the order, the values and the flags of questions without changing their texts.
namespace quillet {

/// The flags that a toggle inverts: the values lock of questions (never the node's own lock), the pin of a test's
/// questions, the pin of answers, and the form of bimodal and vocabulary questions.
enum class ToggledFlag { ValuesLock, QuestionPin, AnswerPin, Form };

/// Inverts one flag on each selected node that has it. Undo inverts them again, which restores them exactly.
class CToggleCommand : public CDocumentCommand {
public:
    CToggleCommand(VDocumentWindow& window, ToggledFlag flag);

private:
    bool apply(ChangeBatch& batch) override;
    void takeBack(ChangeBatch& batch) override { flipAll(batch); }
    void applyAgain(ChangeBatch& batch) override { flipAll(batch); }
    void flipAll(ChangeBatch& batch);
    /// False when the flag does not apply to that node.
    bool flip(MNode& node, ChangeBatch& batch) const;

    ToggledFlag flag_;
    NodeList nodes_, flipped_;
};

template <ToggledFlag flag>
class CToggle final : public CToggleCommand {
public:
    explicit CToggle(VDocumentWindow& window) : CToggleCommand(window, flag) {}
};

using CToggleLockCommand = CToggle<ToggledFlag::ValuesLock>;
using CTogglePinnedCommand = CToggle<ToggledFlag::QuestionPin>;
using CTogglePinnedAnswerCommand = CToggle<ToggledFlag::AnswerPin>;
using CToggleFormCommand = CToggle<ToggledFlag::Form>;

/// A new random order for a test's questions, and with `Both` for the choices of all of them too.
class CScrambleExamCommand final : public CDocumentCommand {
public:
    enum class What { Questions, Both };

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

/// Asks for the order of a test and puts its questions in it; an order other than the user's own unpins them first.
class CSortExamCommand final : public CDocumentCommand {
public:
    explicit CSortExamCommand(VDocumentWindow& window);

private:
    struct Settings {
        OrderMode mode = OrderMode::UserDefined;
        MString keys;
        QuestionTypeOrder ranks;
        MRefArray<MNode> order;
        NodeList pinned;
    };

    bool prepare() override;
    bool apply(ChangeBatch& batch) override;
    void takeBack(ChangeBatch& batch) override { restore(before_, batch); }
    void applyAgain(ChangeBatch& batch) override { restore(after_, batch); }
    Settings current() const;
    void restore(const Settings& settings, ChangeBatch& batch);

    Settings before_, after_;
};

/// Marks the selected answers as the only correct ones of their questions; for true/false, the word chosen. In a test,
/// that makes the questions its own, as an edit of their texts does.
class CMarkCorrect final : public CDocumentCommand {
public:
    explicit CMarkCorrect(VDocumentWindow& window);

private:
    struct Mark {
        MRefPtr<MQuestion> question;
        MRefPtr<MNode> node;       ///< The question's.
        MString labelBefore;       ///< The node's, before a test window gave it the "+" of an edited copy.
        bool markedBefore = false; ///< Its pencil mark then.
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

/// Appends an empty answer to the selected multiple-choice, bimodal or matching question.
class CAddAnswer final : public CDocumentCommand {
public:
    explicit CAddAnswer(VDocumentWindow& window);
    ~CAddAnswer() override;

private:
    bool apply(ChangeBatch& batch) override;
    void takeBack(ChangeBatch& batch) override;
    void applyAgain(ChangeBatch& batch) override;

    MRefPtr<MQuestion> question_;
    MRefPtr<MAnswer> answer_;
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
