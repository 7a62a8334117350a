#pragma once

#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"

#include <vector>

namespace quillet {

/// The checks of one question's variables. None changes the question's values or what its texts show.
class EditorialCheckRun {
public:
    using Names = std::vector<MString>;

    struct VariableUsage {
        Names undefined; ///< As references: "\v12" or "\v$3".
        Names unused;
    };

    /// `variables` need not be the question's own: they may be a copy that is being edited.
    EditorialCheckRun(MQuestion& question, MCalcVariant& variables) : question_(&question), variables_(&variables) {}

    /// Unused: every variable, drawn or calculated, that no text of the question (stem, choices, feedback and the
    /// rest), no other variable's formula and no condition refers to; each named once, in the order defined.
    VariableUsage findUndefinedAndUnused();
    /// Every variable that a statement defines after an earlier one did, drawn or calculated, each named once as a
    /// reference ("\v12" or "\v$3"). The later definition silently replaces the earlier value in every text.
    Names findRedefinedVariables();
    /// The calculated variables whose statements are no expressions, as "v12".
    Names findBadCalculations();
    /// "In Gen Field!" or "In Calc Field!" for each clause that does not compare two expressions.
    Names findBadBooleans();
    /// As "v12" or "v$3".
    Names findUnbalancedParentheses();
    /// The same two messages, for a text in which more than clauses follows the first clause.
    Names findMisplacedBooleans();
    /// False when there is no draw at all, or when one of the first `sets` has more than `tries` rejected before it.
    bool checkRegeneration(int sets, int tries);

    enum class Apply {
        No,
        ToQuestion,
        WithDistinctAnswers, ///< Draws that make two choices the same are passed over.
    };

    /// Draws values that this run has not seen since `clearValueSets`; false when it finds none, and after 100. The
    /// caller takes a snapshot of the variables first, and restores it and the question's fields afterwards.
    bool generateDistinctValues(Apply apply);
    void clearValueSets() { valueSets_.clear(); }

private:
    const CalcNameLists& currentLists();
    Names askedTexts();

    MRefPtr<MQuestion> question_;
    MRefPtr<MCalcVariant> variables_;
    std::vector<StoredValues> valueSets_;
};

} // namespace quillet
