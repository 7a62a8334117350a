/*
 * Carries out the commands that toggle flags, scramble, sort, mark answers, add answers, set
 * points and jump to a question, and registers each with the windows that offer it. The undoable
 * ones share a pattern: the constructor or prepare() gathers the targets and settings, apply()
 * records what undo needs, and takeBack() and applyAgain() replay it. Returning false from
 * prepare() or apply() means there is nothing to do. Each change is reported to the ChangeBatch.
 * Answer numbers and question numbers count from 1, while the recorded vectors count from 0.
 */
#include "commands/order/OrderCommands.h"

#include "commands/order/CSortTestbankCommand.h"
#include "commands/order/Regeneration.h"
#include "commands/order/Scrambling.h"
#include "model/outline/MNode.h"
#include "model/question/MAnswer.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/sets/MExam.h"
#include "model/text/MFormattedText.h"
#include "platform/kit/Alerts.h"
#include "platform/os/Failure.h"
#include "shell/CommandTable.h"
#include "widgets/DModalDialog.h"
#include "windows/DocumentWindowCommands.h"
#include "windows/VPrintableWindow.h"
#include "windows/book/VBookWin.h"
#include "windows/test/VExamWin.h"

#include <algorithm>

namespace quillet {
namespace {

using enum Cmd;

// Null for a node without content, such as a section, so callers test the result before using it.
MRefPtr<MQuestion> questionOf(const MNode& node) {
    return node.holdsContent() ? node.getQuestion() : nullptr;
}

/// The selected answer rows.
NodeList selectedAnswers(const VDocumentWindow& window) {
    NodeList answers;
    for (const NodeList selection = window.getSelectedNodes(); const auto& node : selection)
        if (node->getContentClassID() == ModelClass::Answer) answers.add(node);
    return answers;
}

// One match is enough, so a mixed selection passes; the command itself then skips the questions
// that do not fit.
bool holdsAnyOf(const VDocumentWindow& window, std::initializer_list<QuestionType> types) {
    for (const NodeList questions = window.getSelectedQuestionNodes(); const auto& node : questions)
        if (const auto question = questionOf(*node); question && std::ranges::count(types, question->getType()) > 0)
            return true;
    return false;
}

/// Whether a selected or edited question has values to draw that are not locked.
bool holdsVariables(const VDocumentWindow& window) {
    // Accepts a null node, because the window may have no current question.
    const auto hasVariables = [](const MRefPtr<MNode>& node) {
        const auto question = node ? questionOf(*node) : nullptr;
        return question && question->getVariables() && !question->isValuesLocked();
    };
    if (hasVariables(window.getCurrentQuestionNode())) return true;
    for (const NodeList questions = window.getSelectedQuestionNodes(); const auto& node : questions)
        if (hasVariables(node)) return true;
    return false;
}

/// Whether the selection is one question, or answers of it, that takes more answers.
bool takesAnotherAnswer(const VDocumentWindow& window) {
    const auto node = window.getCurrentQuestionNode();
    const auto question = node ? questionOf(*node) : nullptr;
    constexpr QuestionType kTypes[] = {QuestionType::MultipleChoice, QuestionType::Bimodal, QuestionType::Matching};
    if (!question || std::ranges::count(kTypes, question->getType()) == 0) return false;
    // Every selected node must be the question or a direct child of it, so one answer of another
    // question is enough to refuse. An empty selection passes, leaving the current question to
    // decide.
    return std::ranges::all_of(window.getSelectedNodes().items(),
                               [&](const auto& selected) { return selected == node || selected->getParent() == node; });
}

void markChanged(MQuestion& question, ChangeBatch& batch) {
    batch.addModified(&question);
}

} // namespace

// Toggles

namespace {

MString nameOf(ToggledFlag flag) {
    switch (flag) {
    case ToggledFlag::ValuesLock: return "Lock or Unlock Number Values";
    case ToggledFlag::QuestionPin: return "Pin or Unpin Question Position";
    case ToggledFlag::AnswerPin: return "Pin or Unpin Answer Position";
    case ToggledFlag::Form: return "Toggle Form";
    }
    return {};
}

} // namespace

// The targets are fixed when the command is built, so a later change of selection does not affect
// undo or redo. Only the answer pin works on answer rows; the other flags work on question nodes.
CToggleCommand::CToggleCommand(VDocumentWindow& window, ToggledFlag flag)
    : CDocumentCommand(nameOf(flag), window, Undo::Yes), flag_(flag),
      nodes_(flag == ToggledFlag::AnswerPin ? selectedAnswers(window) : window.getSelectedQuestionNodes()) {}

bool CToggleCommand::apply(ChangeBatch& batch) {
    // Only nodes that really changed are remembered. If two of five selected questions have
    // another form, undo flips those two and leaves the other three alone.
    for (const auto& node : nodes_)
        if (flip(*node, batch)) flipped_.add(node);
    return !flipped_.isEmpty();
}

void CToggleCommand::flipAll(ChangeBatch& batch) {
    // Each flip is its own inverse, so the same pass serves both undo and redo.
    for (const auto& node : flipped_) flip(*node, batch);
}

bool CToggleCommand::flip(MNode& node, ChangeBatch& batch) const {
    if (flag_ == ToggledFlag::AnswerPin) {
        const auto answer = node.getContent().as<MAnswer>();
        // A selected row may have no answer object behind it, and such a row has no pin to flip.
        if (!answer) return false;
        answer->setPinned(!answer->isPinned());
        batch.addModified(answer);
        return true;
    }
    const auto question = questionOf(node);
    if (!question) return false;
    switch (flag_) {
    case ToggledFlag::ValuesLock: question->setValuesLocked(!question->isValuesLocked()); break;
    case ToggledFlag::QuestionPin:
        // The pin belongs to the node and not to the question, so the node is reported here in
        // addition to the question below.
        node.setMovable(!node.isMovable());
        batch.addModified(&node);
        break;
    default:
        // A question without another form refuses. Returning false keeps it out of flipped_ and
        // out of the batch.
        if (!question->toggleAlternateForm()) return false;
        break;
    }
    markChanged(*question, batch);
    return true;
}

// Scrambling

CScrambleExamCommand::CScrambleExamCommand(VDocumentWindow& window, What what)
    : CDocumentCommand("Scramble", window, Undo::Yes), what_(what) {}

// Prepares both orders first and then lets arrange() put the new one in place, so that the first
// run and a redo end with the same steps.
bool CScrambleExamCommand::apply(ChangeBatch& batch) {
    const auto root = getProblemSet().getTopNode();
    if (!root) return false;
    if (getProblemSet().isExam()) {
        const auto& exam = static_cast<const MExam&>(getProblemSet());
        // When the exam cannot be scrambled, orderAfter_ stays empty, and arrange() takes that as
        // leaving the question order alone. The choices may still be scrambled.
        if (canScramble(exam)) {
            orderBefore_ = root->getChildren();
            orderAfter_ = scrambledOrder(exam);
        }
    }
    NodeList questions;
    // For What::Questions the list stays empty, so the loop below does nothing.
    if (what_ == What::Both) root->collectContentNodes(questions);
    for (const auto& node : questions) {
        const auto question = questionOf(*node);
        if (!question || !(question->hasChoices() || question->getType() == QuestionType::Matching)) continue;
        Choices choices{question, question->getAnswers(), {}, {}, {}};
        // The position numbers are recorded beside the order of the answers, because each answer
        // carries its own position and restoring the list alone would not bring it back.
        for (const auto& answer : choices.before) choices.positionsBefore.push_back(answer->getPosition());
        // Unlike the question order, which is only computed above, the answers are scrambled in
        // place here. The state before must therefore be captured first and the state after read
        // back afterwards.
        if (question->hasChoices()) question->scrambleAnswers();
        question->shuffleMatchingAnswers();
        choices.after = question->getAnswers();
        for (const auto& answer : choices.after) choices.positionsAfter.push_back(answer->getPosition());
        choices_.push_back(std::move(choices));
    }
    // With neither a new question order nor any scrambled choices there is nothing to undo.
    if (orderAfter_.isEmpty() && choices_.empty()) return false;
    arrange(batch, true);
    return true;
}

void CScrambleExamCommand::arrange(ChangeBatch& batch, bool scrambled) {
    if (!orderAfter_.isEmpty()) {
        const auto root = getProblemSet().getTopNode();
        root->reorderChildren(scrambled ? orderAfter_ : orderBefore_);
        batch.addRearranged(root);
    }
    for (const Choices& choices : choices_) {
        const auto& answers = scrambled ? choices.after : choices.before;
        const auto& positions = scrambled ? choices.positionsAfter : choices.positionsBefore;
        choices.question->setAnswers(answers);
        // The two lists are paired by index: positions[i] was read from answers[i] of the same
        // snapshot. Taking the answers from one side and the positions from the other would number
        // them wrongly.
        for (int index = 0; index < answers.count(); ++index)
            answers[index]->setPosition(positions[static_cast<std::size_t>(index)]);
        markChanged(*choices.question, batch);
    }
}

// Sorting

CSortExamCommand::CSortExamCommand(VDocumentWindow& window) : CDocumentCommand("Sort Exam", window, Undo::Yes) {}

// A snapshot of everything a sort can change. Pins are kept as the list of immovable nodes. It
// needs a problem set that is an exam with a top node.
CSortExamCommand::Settings CSortExamCommand::current() const {
    const auto& exam = static_cast<const MExam&>(getProblemSet());
    Settings settings{
        exam.getOrderMode(), exam.getSortKeys(), exam.getTypeRanks(), exam.getTopNode()->getChildren(), {}};
    for (const auto& node : settings.order)
        if (!node->isMovable()) settings.pinned.add(node);
    return settings;
}

bool CSortExamCommand::prepare() {
    if (!getProblemSet().isExam()) return false;
    // Starting from the present settings makes the dialog show them. It edits after_ in place, so
    // a value the user leaves alone carries over unchanged.
    after_ = current();
    DModalDialog dialog{"DSortExam"};
    dialog.mapChoice(after_.mode, {{"CRButByLabel", OrderMode::ByLabel},
                                   {"CRButByType", OrderMode::ByType},
                                   {"CRButByKeys", OrderMode::ByKeys},
                                   {"CRButUserDefined", OrderMode::UserDefined}});
    dialog.map("CSTEdSortKeys", after_.keys);
    QuestionTypeOrder& ranks = after_.ranks;
    dialog.map("CSTEdRankMC", ranks.multipleChoice);
    dialog.map("CSTEdRankTF", ranks.trueFalse);
    dialog.map("CSTEdRankMatching", ranks.matching);
    dialog.map("CSTEdRankShort", ranks.shortAnswer);
    dialog.map("CSTEdRankEssay", ranks.essay);
    dialog.map("CSTEdRankVocab", ranks.vocabulary);
    if (!dialog.run()) return false;
    after_.keys = after_.keys.uppered();
    // Pins are only in the way of an automatic order. With the user's own order, or with nothing
    // pinned, there is no need to ask.
    if (after_.mode == OrderMode::UserDefined || after_.pinned.isEmpty()) return true;
    if (!kit::askYesNo("You cannot sort an exam with pinned questions. Remove pinning?")) return false;
    // Changes the plan only; the nodes themselves are unpinned in apply(), after before_ has noted
    // which ones were pinned.
    after_.pinned.removeAll();
    return true;
}

bool CSortExamCommand::apply(ChangeBatch& batch) {
    // Has to be taken before the first change below, as undo restores exactly this.
    before_ = current();
    auto& exam = static_cast<MExam&>(getProblemSet());
    // Unpins the nodes that were pinned before and are not to stay so. Nodes that keep their pin
    // are not touched.
    for (const auto& node : before_.pinned)
        if (!after_.pinned.contains(node)) node->setMovable(true);
    exam.setOrderMode(after_.mode);
    exam.setSortKeys(after_.keys);
    exam.setQuestionTypeOrder(after_.ranks);
    // Comes after the mode, keys and ranks, because the ordering gets none of them as arguments
    // and works from what the exam holds.
    exam.applyOrdering();
    // The order in after_ was still the unsorted one from prepare(). Replacing it lets redo put
    // back this result without sorting again.
    after_.order = exam.getTopNode()->getChildren();
    batch.addModified(&exam);
    batch.addRearranged(exam.getTopNode());
    return true;
}

void CSortExamCommand::restore(const Settings& settings, ChangeBatch& batch) {
    auto& exam = static_cast<MExam&>(getProblemSet());
    exam.setOrderMode(settings.mode);
    exam.setSortKeys(settings.keys);
    exam.setQuestionTypeOrder(settings.ranks);
    const auto root = exam.getTopNode();
    // Uses the recorded order and does not call applyOrdering(), since an order made by hand could
    // not be worked out from the settings.
    root->reorderChildren(settings.order);
    // Sets the flag on every child, so pins removed by the sort return on undo and go again on
    // redo.
    for (const auto& node : root->getChildren()) node->setMovable(!settings.pinned.contains(node));
    batch.addModified(&exam);
    batch.addRearranged(root);
}

// Answers and points

CMarkCorrect::CMarkCorrect(VDocumentWindow& window)
    : CDocumentCommand("Mark As Correct Answer", window, Undo::Yes, Content::Edited),
      answers_(selectedAnswers(window)) {}

// Builds one Mark per question from the selected rows and then writes them all through setAll().
// Nothing in the questions changes while the marks are being collected, so every "before" value is
// the original one.
bool CMarkCorrect::apply(ChangeBatch& batch) {
    for (const auto& row : answers_) {
        const auto answer = row->getContent().as<MAnswer>();
        const auto parent = row->getParent();
        const auto question = parent ? questionOf(*parent) : nullptr;
        // The words True and False of a true/false question are rows of their own, with no answer behind them.
        const bool isTrueFalse = question && question->getType() == QuestionType::TrueFalse;
        if (!question || (!answer && !isTrueFalse)) continue;
        // Several selected answers of one question share a Mark. Selecting the second and fourth
        // choices therefore marks both as correct, where separate marks would overwrite each
        // other.
        auto mark = std::ranges::find(marks_, question, &Mark::question);
        if (mark == marks_.end()) {
            Mark fresh{.question = question,
                       .node = parent,
                       .labelBefore = parent->getIDLabel(),
                       .markedBefore = parent->getPencilMark(),
                       .trueFalseBefore = question->getTrueFalseAnswer(),
                       .trueFalseAfter = question->getTrueFalseAnswer()};
            for (const auto& each : question->getAnswers()) fresh.before.push_back(each->isCorrect());
            // Starting from all false is what makes the selected answers the only correct ones.
            // With flags {true, false, false, false} and the third answer selected, the result is
            // {false, false, true, false}.
            fresh.after.assign(fresh.before.size(), false);
            marks_.push_back(std::move(fresh));
            // Adding to the vector may move its elements, so the old iterator cannot be used any
            // more.
            mark = marks_.end() - 1;
        }
        // The word comes from the answer's own text if there is an answer, and from the row's
        // display value if not: 1 means true and 2 means false. Any other word leaves the
        // question's present answer as it was, and if both rows are selected the later one wins.
        if (isTrueFalse) {
            MString word =
                answer && answer->getText() ? answer->getText()->getPlainText().trimmed().uppered() : MString{};
            if (!answer) word = row->getDisplayValue() == 1 ? u"TRUE" : row->getDisplayValue() == 2 ? u"FALSE" : u"";
            if (word == u"TRUE") mark->trueFalseAfter = true;
            if (word == u"FALSE") mark->trueFalseAfter = false;
            // A true/false question keeps its result in its own flag, so the flags of its single
            // answers stay as they were.
            mark->after = mark->before;
        } else if (const int index = question->indexOfAnswer(*answer); index >= 1) {
            // indexOfAnswer() counts from 1 and the vector from 0: answer 3 sets after[2].
            mark->after[static_cast<std::size_t>(index - 1)] = true;
        }
    }
    if (marks_.empty()) return false;
    setAll(batch, true);
    return true;
}

void CMarkCorrect::setAll(ChangeBatch& batch, bool after) {
    for (const Mark& mark : marks_) {
        const auto& correct = after ? mark.after : mark.before;
        const auto answers = mark.question->getAnswers();
        // Stops at the shorter of the two lists, so neither the answers nor the recorded flags are
        // read past their end.
        for (int index = 0; index < answers.count() && index < static_cast<int>(correct.size()); ++index) {
            answers[index]->setCorrect(correct[static_cast<std::size_t>(index)]);
            batch.addModified(answers[index]);
        }
        // Written for every type of question. For those that are not true/false both recorded
        // values are the same, so this puts back what was there.
        mark.question->setTrueFalseAnswer(after ? mark.trueFalseAfter : mark.trueFalseBefore);
        // Only undo restores the label and the pencil mark. A pencil mark that was there before
        // the command is kept.
        if (!after) {
            mark.node->setIDLabel(mark.labelBefore);
            if (!mark.markedBefore) mark.node->clearPencilMark();
        }
        markChanged(*mark.question, batch);
        // A test window hears of edited questions through their nodes, and gives them their "+" and pencil.
        batch.addModified(mark.node);
    }
}

CAddAnswer::CAddAnswer(VDocumentWindow& window) : CDocumentCommand("Add Answer", window, Undo::Yes, Content::Edited) {
    // Without a current question question_ stays null, and apply() then declines.
    if (const auto node = window.getCurrentQuestionNode()) question_ = node->getQuestion();
}

CAddAnswer::~CAddAnswer() {
    // Undone, the answer belongs to no question, and nothing can bring it back.
    if (getState() != State::Undone || !answer_) return;
    const auto document = MDocument::documentOf(answer_.get());
    // The document may have been closed or become read-only while the command waited in the undo
    // history.
    if (!document || !document->isOpen() || !document->isWritable()) return;
    // An exception must not leave a destructor, as that would end the program, so a failed
    // deletion is swallowed.
    try {
        document->deleteAnswer(*answer_);
    } catch (const Failure&) {
        // It stays in the store, where nothing refers to it.
    }
}

bool CAddAnswer::apply(ChangeBatch& batch) {
    if (!question_) return false;
    // The answer is kept so that redo can attach the same object again instead of creating another
    // one.
    answer_ = getProblemSet().newAnswer(question_);
    markChanged(*question_, batch);
    return true;
}

void CAddAnswer::takeBack(ChangeBatch& batch) {
    // The position counts from 1, and a result below that means the answer is not in the question,
    // so there is nothing to remove.
    if (const int position = question_->indexOfAnswer(*answer_); position >= 1) question_->removeAnswerAt(position);
    markChanged(*question_, batch);
}

void CAddAnswer::applyAgain(ChangeBatch& batch) {
    // Attaches the answer that undo took out, with whatever it contains.
    question_->appendAnswer(*answer_);
    markChanged(*question_, batch);
}

CSetPoints::CSetPoints(VDocumentWindow& window)
    : CDocumentCommand("Points", window, Undo::Yes, Content::Kept), nodes_(window.getSelectedQuestionNodes()) {}

bool CSetPoints::prepare() {
    if (nodes_.isEmpty()) return false;
    // The first question supplies the value offered, raised to at least 1: a question with 0
    // points offers 1, one with 5 offers 5.
    if (const auto question = questionOf(*nodes_.first())) points_ = std::max(question->getPoints(), 1);
    DModalDialog dialog{"DPointsDialog"};
    dialog.map("CSTEdPoints", points_);
    dialog.field("CSTEdPoints").selectAll();
    return dialog.run();
}

bool CSetPoints::apply(ChangeBatch& batch) {
    for (const auto& node : nodes_) {
        const auto question = questionOf(*node);
        // A node without a question gets a 0 as filler. Skipping it would shift the later entries,
        // and before_ must line up with nodes_ index by index.
        before_.push_back(question ? question->getPoints() : 0);
    }
    // The first run and a redo do the same work; only recording the old points is extra.
    applyAgain(batch);
    return true;
}

void CSetPoints::takeBack(ChangeBatch& batch) {
    for (int index = 0; index < nodes_.count(); ++index)
        if (const auto question = questionOf(*nodes_.at(index))) {
            // Each question gets back its own former points, which may differ from one to the
            // next, whereas applying gives all of them the same number.
            question->setPoints(before_[static_cast<std::size_t>(index)]);
            markChanged(*question, batch);
        }
}

void CSetPoints::applyAgain(ChangeBatch& batch) {
    for (const auto& node : nodes_)
        if (const auto question = questionOf(*node)) {
            question->setPoints(points_);
            markChanged(*question, batch);
        }
}

// Going to a question

bool CExamJumpCommand::prepare() {
    // Any other kind of window is turned away here, and doIt() relies on that for its unchecked
    // cast.
    auto* test = dynamic_cast<VExamWin*>(&window_);
    if (!test || test->getQuestionCount() == 0) return false;
    // Offers the selected question, or 1 when the window reports no number above 0.
    number_ = std::max(test->getSelectedQuestionIndex(), 1);
    DModalDialog dialog{"DExamJump"};
    dialog.map("CSTEdQuestionNumber", number_);
    dialog.field("CSTEdQuestionNumber").selectAll();
    if (!dialog.run()) return false;
    // In a test of 30 questions, 30 is accepted, while 31 brings up the message and ends the
    // command without moving the selection.
    if (number_ <= test->getQuestionCount()) return true;
    kit::inform(MString::concat("The test has ", MString{test->getQuestionCount()}, " questions."));
    return false;
}

bool CExamJumpCommand::doIt() {
    static_cast<VExamWin&>(window_).selectQuestionAt(number_);
    return true;
}

// Each entry pairs an action with a test for whether the command is available. The tests look only
// at the window and its selection, and the commands check their targets again when they run.
void registerOrderCommands() {
    // Lets the document window code start this command without depending on its class.
    documentWindowCommands().markCorrect = [](VDocumentWindow& window) { window.run<CMarkCorrect>(window); };
    const auto hasQuestions = [](VPrintableWindow& window) {
        return window.isEditable() && !window.getSelectedQuestionNodes().isEmpty();
    };
    CommandTable::add<VPrintableWindow>(
        Regenerate, [](VPrintableWindow& window) { window.run<CRegenerateVariables>(window); },
        [](VPrintableWindow& window) { return window.isEditable() && holdsVariables(window); });
    CommandTable::add<VPrintableWindow>(
        ToggleLock, [](VPrintableWindow& window) { window.run<CToggleLockCommand>(window); }, hasQuestions);
    CommandTable::add<VPrintableWindow>(
        ToggleForm, [](VPrintableWindow& window) { window.run<CToggleFormCommand>(window); },
        [](VPrintableWindow& window) {
            return window.isEditable() && holdsAnyOf(window, {QuestionType::Bimodal, QuestionType::Vocabulary});
        });
    CommandTable::add<VPrintableWindow>(
        Points, [](VPrintableWindow& window) { window.run<CSetPoints>(window); }, hasQuestions);
    CommandTable::add<VPrintableWindow>(
        AddAnswer, [](VPrintableWindow& window) { window.run<CAddAnswer>(window); },
        [](VPrintableWindow& window) { return window.isEditable() && takesAnotherAnswer(window); });
    CommandTable::add<VPrintableWindow>(
        MarkCorrect, [](VPrintableWindow& window) { window.run<CMarkCorrect>(window); },
        [](VPrintableWindow& window) { return window.isEditable() && !selectedAnswers(window).isEmpty(); });

    CommandTable::add<VExamWin>(
        TogglePinned,
        [](VExamWin& window) {
            // Selected questions take precedence, and answers are toggled only when no question is
            // selected. Pinning questions first needs confirmUserDefinedOrder() to agree; if it
            // does not, nothing runs.
            if (window.getSelectedQuestionNodes().isEmpty())
                window.run<CTogglePinnedAnswerCommand>(window);
            else if (window.confirmUserDefinedOrder())
                window.run<CTogglePinnedCommand>(window);
        },
        [](VExamWin& window) {
            return window.isEditable() &&
                   (!window.getSelectedQuestionNodes().isEmpty() || !selectedAnswers(window).isEmpty());
        });
    CommandTable::add<VExamWin>(
        ScrambleQuestions,
        [](VExamWin& window) { window.run<CScrambleExamCommand>(window, CScrambleExamCommand::What::Questions); },
        [](VExamWin& window) { return window.isEditable(); });
    CommandTable::add<VExamWin>(
        ScrambleBoth,
        [](VExamWin& window) { window.run<CScrambleExamCommand>(window, CScrambleExamCommand::What::Both); },
        [](VExamWin& window) { return window.isEditable(); });
    CommandTable::add<VExamWin>(
        Sort, [](VExamWin& window) { window.run<CSortExamCommand>(window); },
        [](VExamWin& window) { return window.isEditable() && window.hasSeveralQuestions(); });
    // Started with runCommand() and not through the window, because it only moves the selection:
    // it is a plain CCommand and has nothing to undo.
    CommandTable::add<VExamWin>(
        GoToQuestion, [](VExamWin& window) { runCommand<CExamJumpCommand>(window); },
        [](VExamWin& window) { return window.getQuestionCount() > 0; });

    // The same Sort command is registered twice. The type of window decides which applies: a test
    // sorts its own questions, a book sorts within its sections.
    CommandTable::add<VBookWin>(
        Sort, [](VBookWin& window) { window.run<CSortTestbankCommand>(window); },
        [](VBookWin& window) { return window.isEditable(); });
}

} // namespace quillet
