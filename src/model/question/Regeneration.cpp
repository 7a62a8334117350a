/*
 * Draws new variable values and carries them into a question's texts. regenerateQuestion repeats
 * three steps: draw, refresh the fields, compare the choices. The comparison reads the displayed
 * text, so it is only meaningful after the refresh. The remaining methods answer questions about
 * the variables or pass the request on to them, with a fixed result when there are none.
 */
#include "model/fields/Fields.h"
#include "model/graphics/PlotVariables.h"
#include "model/question/MAnswer.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"
#include "util/Errors.h"

#include <algorithm>
#include <vector>

namespace quillet {
namespace {

// Variables that are already valid are redrawn directly; others go through changeIndexed so that
// the indexes follow. The result is taken from a captured local, which relies on the change being
// run before changeIndexed returns.
bool drawNewValues(MQuestion& question, MCalcVariant& variables) {
    if (variables.isValid()) return variables.regenerate();

    // A failure now makes the variants be counted again.
    bool succeeded = false;
    question.changeIndexed([&] { succeeded = variables.regenerate(); });
    return succeeded;
}

} // namespace

bool regenerateQuestion(MQuestion& question, MCalcVariant* given, bool quiet) {
    const MRefPtr<MCalcVariant> variables = given ? MRefPtr<MCalcVariant>{given} : question.getVariables();
    if (!variables || question.isValuesLocked()) return false;
    variables->migrateSymbolNames();

    // Counts repeats, not draws: with a limit of 255 there can be 256 draws.
    for (int repeats = 0; repeats <= kMostRegenerations; ++repeats) {
        const bool drawn = drawNewValues(question, *variables);
        if (!drawn && !quiet)
            reportErrorText(variables->getRejectedCount() >= kMostDraws ? "Boolean count exceeded 255."
                                                                        : "Regeneration failed.");
        // Done even after a failed draw, so the texts show whatever state the variables are left
        // in.
        question.refreshVariableFields(variables);
        // A failed draw ends the loop at once with false; only duplicate choices cause another
        // round. Types without choices never report duplicates, so one successful draw is enough
        // for them.
        if (!drawn || !question.hasDuplicateAnswers()) return drawn;
    }
    // Each draw succeeded but left equal choices; the values of the last one stay in the texts.
    return false;
}

bool MQuestion::refreshVariableFields(const MRefPtr<MCalcVariant>& variables) {
    if (!variables || isValuesLocked()) return false;
    const MString format = variables->numberFormat();
    const auto fillIn = [&](const MString& source) { return variables->displayText(source, format); };
    for (const auto& text : getAllTexts()) {
        showEmbedValues(*text, fillIn);
        regeneratePlots(*text, variables.get());
    }
    setDirty();
    return true;
}

bool MQuestion::hasDuplicateAnswers() const {
    if (!hasChoices()) return false;
    const MRefArray<MAnswer> answers = getAnswers();
    std::vector<MString> seen;
    seen.reserve(static_cast<std::size_t>(answers.count()));
    for (const auto& answer : answers) {
        const auto text = answer->getText();
        // Empty choices are passed over, so choices reading 4, blank, blank are no duplicates,
        // while 4, blank, 4 are. Plain text is compared, so two choices that differ only in
        // formatting count as the same.
        if (!text || text->getTextLength() == 0) continue;
        MString content = text->getPlainText();
        if (std::ranges::find(seen, content) != seen.end()) return true;
        seen.push_back(std::move(content));
    }
    return false;
}

bool MQuestion::hasVariableFields() const {
    return std::ranges::any_of(getAllTexts(), [](const auto& text) { return !collectCalcFields(*text).empty(); });
}

int MQuestion::getVariantCount() const {
    const auto variables = getVariables();
    return variables ? variables->getVariantCount() : 1;
}

MString MQuestion::getVariantCountText() const {
    const auto variables = getVariables();
    return variables ? variables->getVariantCountText() : "1";
}

bool MQuestion::hasSameVariables(const MQuestion& other) const {
    const auto mine = getVariables();
    const auto theirs = other.getVariables();
    // When just one of the two questions has variables the answer is false.
    return mine && theirs ? mine->sameValues(*theirs) : !mine && !theirs;
}

void MQuestion::saveVariableValues() {
    if (const auto variables = getVariables()) variables->takeSnapshot();
}

void MQuestion::restoreVariableValues() {
    if (const auto variables = getVariables()) variables->restoreSnapshot();
}

} // namespace quillet
