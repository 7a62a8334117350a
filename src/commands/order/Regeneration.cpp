/*
 * Gives questions new variable values that differ from those of their copies, and lets a command
 * on a document do this for several questions, with Undo. For drawn values, apply() finds the
 * copies of each question, lets regenerateDistinctly() draw, collects a report line for each
 * failure, and keeps the values from before and after in draws_. takeBack() and applyAgain() both
 * go through restore(), which writes one of these two versions back. finish() shows the collected
 * lines, so nothing interrupts the work on the questions themselves.
 */
#include "commands/order/Regeneration.h"

#include "model/prefs/Preferences.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "objectstore/CDbPersist.h"
#include "shell/CommandTable.h"
#include "util/Errors.h"
#include "windows/VPrintableWindow.h"

#include <algorithm>

namespace quillet {

Regeneration regenerateDistinctly(MQuestion& question, const MRefArray<MQuestion>& others) {
    if (!question.getVariables() || question.isValuesLocked()) return Regeneration::Skipped;
    // The question itself may be among the others, and is passed over by address; otherwise it
    // would always count as a repeat of itself.
    const auto repeatsAnother = [&] {
        return std::ranges::any_of(
            others, [&](const auto& other) { return other.get() != &question && question.hasSameVariables(*other); });
    };
    if (!regenerateQuestion(question, nullptr, true)) return Regeneration::Failed;
    // The first draw does not count as a repeat, so there are at most kMostRegenerations + 1
    // draws. A draw that fails ends the search at once, even if an earlier one gave values.
    for (int repeats = 0; repeats < kMostRegenerations && repeatsAnother(); ++repeats)
        if (!regenerateQuestion(question, nullptr, true)) return Regeneration::Failed;
    // Asks again because the loop may have ended on its limit, which leaves the last draw
    // unchecked.
    return repeatsAnother() ? Regeneration::NotUnique : Regeneration::Done;
}

MString describeRegeneration(Regeneration outcome, const MString& questionName) {
    switch (outcome) {
    case Regeneration::Failed:
        return formatText("%s: no new values meet the conditions of its variables.\n", questionName);
    case Regeneration::NotUnique:
        return formatText("%s: its new values are those of another copy of it.\n", questionName);
    default: return {};
    }
}

void reportRegenerationFailures(const MString& lines) {
    if (lines.isEmpty() || isPreferenceOn(Pref::RegenerateValuesAlways)) return;
    report_error_alert("Some questions could not be given new values:\n\n%s", lines);
}

namespace {

MRefPtr<MCalcVariant> copyOf(const MCalcVariant& variables) {
    const auto copy = dbNew<MCalcVariant>();
    copy->copyValuesFrom(variables);
    return copy;
}

} // namespace

CRegenerateVariables::CRegenerateVariables(VDocumentWindow& window)
    : CRegenerateVariables(window, window.getSelectedQuestionNodes(), Values::Drawn, Undo::Yes) {
    // With nothing selected, the question being edited is used; if there is none either, the list
    // stays empty and apply() changes nothing.
    if (nodes_.isEmpty())
        if (const auto edited = window.getCurrentQuestionNode()) nodes_.add(edited);
}

CRegenerateVariables::CRegenerateVariables(VDocumentWindow& window, NodeList nodes, Values values)
    : CRegenerateVariables(window, std::move(nodes), values, Undo::No) {}

CRegenerateVariables::CRegenerateVariables(VDocumentWindow& window, NodeList nodes, Values values, Undo undoable)
    : CDocumentCommand("Regenerate Values", window, undoable), nodes_(std::move(nodes)), values_(values) {}

void CRegenerateVariables::beforePrepare() {
    // Text still being edited has to reach the document first, so that the command works on what
    // the user sees.
    getWindow().commitPendingEdit();
    CDocumentCommand::beforePrepare();
}

bool CRegenerateVariables::apply(ChangeBatch& batch) {
    bool changed = false;
    for (const auto& node : nodes_) {
        const auto question = node->getQuestion();
        if (!question || !question->getVariables()) continue;
        // Typed values are kept as they are: nothing is drawn, compared with copies or recorded in
        // draws_.
        if (values_ == Values::Typed) {
            question->refreshVariableFields(question->getVariables());
        } else {
            NodeList copies;
            getProblemSet().findDuplicateQuestions(*node, copies);
            MRefArray<MQuestion> others;
            for (const auto& copy : copies)
                if (const auto other = copy->getQuestion()) others.append(other);
            // Has to be copied before the draw, which changes the question's own variables. A
            // command without Undo needs no copies, and its draws_ stays empty.
            const auto before = isUndoable() ? copyOf(*question->getVariables()) : nullptr;
            const Regeneration outcome = regenerateDistinctly(*question, others);
            failures_ += describeRegeneration(outcome, node->getLabel());
            // A locked question kept its values, so it is neither recorded for Undo nor reported
            // as modified.
            if (outcome == Regeneration::Skipped) continue;
            // A question that found no fitting values keeps those of its last attempt, so Undo takes it back too.
            if (before) draws_.push_back({question, before, copyOf(*question->getVariables())});
        }
        batch.addModified(question);
        changed = true;
    }
    return changed || !failures_.isEmpty();
}

void CRegenerateVariables::takeBack(ChangeBatch& batch) {
    restore(&Draw::before, batch);
}

void CRegenerateVariables::applyAgain(ChangeBatch& batch) {
    restore(&Draw::after, batch);
}

// The member pointer picks the direction: &Draw::before for Undo, &Draw::after for Redo.
void CRegenerateVariables::restore(MRefPtr<MCalcVariant> Draw::*version, ChangeBatch& batch) {
    for (const Draw& draw : draws_) {
        const auto variables = draw.question->getVariables();
        const MCalcVariant& values = *(draw.*version);
        // Values drawn from other texts would not fit the texts that the question has now.
        if (!variables || variables->getGenerationText() != values.getGenerationText() ||
            variables->getCalculationText() != values.getCalculationText())
            continue;
        // Copies into the question's own variables and leaves the stored version untouched, so
        // Undo and Redo can alternate any number of times.
        variables->copyValuesFrom(values);
        draw.question->refreshVariableFields(variables);
        batch.addModified(draw.question);
    }
}

void CRegenerateVariables::finish(State state) {
    // Taking the lines out empties failures_, so a later call does not show them a second time.
    if (state == State::Done) reportRegenerationFailures(std::exchange(failures_, {}));
    getWindow().refresh();
}

} // namespace quillet
