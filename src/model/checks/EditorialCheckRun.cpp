/*
 * Checks the variables of one question for mistakes: names undefined, unused or defined twice,
 * statements that do not parse, uneven parentheses, stray text around the clauses, and values that
 * cannot be drawn anew. Each check shows its pass in the current progress and returns names or
 * messages, with empty lists when it found nothing; checkRegeneration gives a verdict instead. The
 * checks of usage and of regeneration draw many value sets inside TrialDraws, which restores the
 * variables afterwards. Both draw through generateDistinctValues, which remembers its sets in
 * valueSets_, so they clear that first.
 */
#include "model/checks/EditorialCheckRun.h"

#include "calc/expression/ExprParser.h"
#include "calc/expression/Postfix.h"
#include "model/base/Progress.h"
#include "model/checks/VariableUses.h"
#include "model/fields/Fields.h"
#include "model/graphics/PlotVariables.h"

#include <algorithm>

namespace quillet {
namespace {

using Names = EditorialCheckRun::Names;

// Once this many sets are remembered, generateDistinctValues returns false without drawing.
constexpr std::size_t kMostValueSets = 100;
constexpr int kMostAttempts = 101;
constexpr int kMostRounds = 254;
constexpr const char* kInGeneration = "In Gen Field!";
constexpr const char* kInCalculation = "In Calc Field!";

/// Draws made while it lives are quiet, and are taken back.
class TrialDraws {
public:
    explicit TrialDraws(MCalcVariant& variables) : variables_(variables) {
        // Calculating first makes the snapshot hold worked-out values.
        variables_.ensureCalculated();
        variables_.takeSnapshot();
    }
    ~TrialDraws() { variables_.restoreSnapshot(); }
    TrialDraws(const TrialDraws&) = delete;
    TrialDraws& operator=(const TrialDraws&) = delete;

private:
    // As a member it begins before the constructor's body and ends after the destructor's, so
    // taking and restoring the snapshot are quiet too.
    CalcQuietScope quiet_;
    MCalcVariant& variables_;
};

MString withoutBlanks(MString text) {
    text.replace(" ", "");
    return text;
}

Names asReferences(Names names) {
    for (MString& name : names) name.insert(0, kVariableCode);
    return names;
}

// Splits the clause at its first comparison sign and parses both sides: "a<=b" gives "a" and "b".
// A run of such signs is skipped as one operator and is not judged itself.
bool isBooleanSound(std::u16string_view clause) {
    constexpr std::u16string_view kComparisons = u"<>=";
    TextCursor text{clause};
    text.accept(u"n(");
    const std::u16string_view left = text.takeUntilAnyOf(kComparisons);
    text.takeWhileAnyOf(kComparisons);
    return parseExpression(left) && parseExpression(text.rest());
}

// Compares totals only, not the order: "(a+b" fails with one against none.
bool countsAgree(const MString& statement) {
    return std::ranges::count(statement, u'(') == std::ranges::count(statement, u')');
}

/// Lists and strings may hold any text, so only their ends are judged.
bool isBalanced(const CalcNameLists::Generated& variable) {
    if (!variable.definition.containsChar(u'{') && !variable.name.containsChar(u'$'))
        return countsAgree(variable.definition);
    const MString rule = withoutBlanks(variable.definition);
    // A rule that closes with "})" has to open with "({", so "({1,2})" passes and "(1,2})" fails.
    // Any other rule needs just the outer parentheses, as in "(red)".
    return rule.endsWith("})") ? rule.startsWith("({") : rule.startsWith("(") && rule.endsWith(")");
}

/// Each pass tells the progress window what it checks, as it does for every question of a full run.
void showPass(const char* shown) {
    Progress& progress = currentProgress();
    progress.setStatusText(shown);
    // One step of one, so each pass starts the count again and completes it at once.
    progress.setStepCount(1);
    progress.step();
}

// Takes clauses off the front, each up to its first closing parenthesis, and is content when
// nothing is left: "n(a<5)n(b>0)" passes. A clause that is never closed ends the loop and fails.
// Empty text and a lone question mark pass.
bool holdsOnlyClauses(const MString& leftover) {
    TextCursor text{leftover};
    while (text.isAt(u"n(") && text.rest().find(u')') != std::u16string_view::npos) {
        text.takeUntilAnyOf(u")");
        text.skip();
    }
    return text.atEnd() || leftover == u"?";
}

} // namespace

// Compares the names that the variables define with those that fields, plots and formulas turn out
// to use. Used but not defined means undefined; defined but not used in any round tried means
// unused.
EditorialCheckRun::VariableUsage EditorialCheckRun::findUndefinedAndUnused() {
    showPass("Checking for unused/undefined variables...");
    VariableUses uses{*variables_};
    Names defined, unused;
    {
        const TrialDraws trial{*variables_};
        clearValueSets();
        // The result is not looked at; without a new set the check goes on with the values that
        // stand.
        generateDistinctValues(Apply::WithDistinctAnswers);
        // Collected once. The rounds below follow these same texts under new values.
        const Names asked = askedTexts();

        // A calculated variable that nothing shows is as much a forgotten answer as a drawn one.
        const CalcNameLists& lists = variables_->getNameLists();
        const auto define = [&defined](const MString& name) {
            if (std::ranges::count(defined, name) == 0) defined.push_back(name);
        };
        for (const auto& variable : lists.generatedVariables) define(variable.name);
        for (const auto& variable : lists.calculatedVariables) define(variable.name);
        // Starts with every defined name and is only shortened from here, so a use in one round is
        // enough to clear a name.
        unused = defined;
        uses.addFormulaReferences();

        // What a text leads to may differ from draw to draw, so further sets are tried. The loop
        // ends early when every defined name has been used, when no text depends on the draw, or
        // when no new set can be had.
        for (int round = 0; round <= kMostRounds; ++round) {
            bool dependsOnDraw = false;
            // The call stands to the left of the operator so that it runs for each text; the other
            // way round, the first text that depends on the draw would keep the later ones from
            // being added.
            for (const MString& text : asked) dependsOnDraw = uses.addDependencies(text) || dependsOnDraw;
            std::erase_if(unused, [&](const MString& name) { return uses.contains(name); });
            if (unused.empty() || !dependsOnDraw || !generateDistinctValues(Apply::WithDistinctAnswers)) break;
        }
    }
    // The block above has ended, so the variables have their old values again, but the fields and
    // plots still show those of the trial. They are filled in anew from the question's own
    // variables, or from variables_ when it has none.
    const auto own = question_->getVariables();
    question_->refreshVariableFields(own ? own : variables_);

    Names undefined = uses.names();
    std::erase_if(undefined, [&](const MString& name) { return std::ranges::count(defined, name) > 0; });
    return {asReferences(std::move(undefined)), asReferences(std::move(unused))};
}

/// What the question's fields and plots ask for as they stand now; while the values are locked they ask nothing, and
/// what the plots asked when last drawn counts.
Names EditorialCheckRun::askedTexts() {
    const bool asks = !question_->isValuesLocked();
    for (const auto& text : question_->getAllTexts()) {
        // The returned text is dropped; what counts is askedTexts, read at the end.
        for (const FieldHandle& field : collectCalcFields(*text)) variables_->valueText(getCalcFieldSource(field));
        // Worked out with these values, a plot asks for every variable that its statements use. The question's own
        // values are given back to its fields and plots once the check is done.
        if (asks) (void)regeneratePlots(*text, variables_.get());
    }
    variables_->ensureCalculated();
    return variables_->getNameLists().askedTexts;
}

// Generates first, so that the lists match the present texts. No snapshot is taken here, and the
// result refers into variables_, so callers finish reading it before anything generates again.
const CalcNameLists& EditorialCheckRun::currentLists() {
    const CalcQuietScope quiet;
    variables_->generateValues();
    return variables_->getNameLists();
}

// Drawn and calculated variables share one set of names, so a name used once in each counts as
// defined twice. Each such name is reported once: x, y, x, x gives only x.
Names EditorialCheckRun::findRedefinedVariables() {
    showPass("Checking for variables defined twice...");
    const CalcNameLists& lists = currentLists();
    Names defined, redefined;
    const auto define = [&](const MString& name) {
        if (std::ranges::count(defined, name) == 0)
            defined.push_back(name);
        else if (std::ranges::count(redefined, name) == 0)
            redefined.push_back(name);
    };
    for (const auto& variable : lists.generatedVariables) define(variable.name);
    for (const auto& variable : lists.calculatedVariables) define(variable.name);
    return asReferences(std::move(redefined));
}

Names EditorialCheckRun::findBadCalculations() {
    showPass("Checking bad calcs in vars...");
    Names names;
    for (const auto& variable : currentLists().calculatedVariables)
        if (!parseExpression(variable.statement)) names.push_back("v" + variable.name);
    return names;
}

// The messages say in which text a clause is unsound, not which clause, so two unsound clauses in
// one text give the same message twice.
Names EditorialCheckRun::findBadBooleans() {
    showPass("Checking bad calcs in booleans...");
    const CalcNameLists& lists = currentLists();
    Names messages;
    for (const MString& clause : lists.generationClauses)
        if (!isBooleanSound(clause)) messages.push_back(kInGeneration);
    for (const MString& clause : lists.calculationClauses)
        if (!isBooleanSound(clause)) messages.push_back(kInCalculation);
    return messages;
}

Names EditorialCheckRun::findUnbalancedParentheses() {
    showPass("Checking Parens in vars...");
    const CalcNameLists& lists = currentLists();
    Names names;
    for (const auto& variable : lists.generatedVariables)
        if (!isBalanced(variable)) names.push_back("v" + variable.name);
    for (const auto& variable : lists.calculatedVariables)
        if (!countsAgree(variable.statement)) names.push_back("v" + variable.name);
    return names;
}

// Runs both texts through a local engine and judges what it leaves unread. The generation text
// goes first, since the calculation continues with the same engine.
Names EditorialCheckRun::findMisplacedBooleans() {
    showPass("Checking for misplaced booleans...");
    const CalcQuietScope quiet;
    const MString generation = variables_->getGenerationText();
    // The view that the loop below moves along starts on this string, which therefore has to stay
    // unchanged until the last look at it.
    const MString calculation = variables_->getCalculationText();
    CalcListener nobody;
    CalcEngine engine;
    Names messages;
    if (!holdsOnlyClauses(withoutBlanks(generateCalcValues(nobody, generation, engine, CalcDraw::Afresh))))
        messages.push_back(kInGeneration);

    // Calculating stops at a statement that fails for this draw, and those behind it are not misplaced.
    std::u16string_view rest = calculation;
    do {
        // Cleared on each turn, so that an error in one statement does not carry over to the next.
        // The loop goes on while the remainder begins with another variable.
        engine.errorFlags = 0;
        rest = calculateCalcValues(nobody, rest, engine);
    } while (rest.starts_with(kVariableCode));
    // A remainder of exactly USERITEM is accepted here, though not after the generation text.
    if (const MString leftover = withoutBlanks(rest); leftover != u"USERITEM" && !holdsOnlyClauses(leftover))
        messages.push_back(kInCalculation);
    return messages;
}

// True without texts, when all the sets were drawn, or when at least one was drawn before new ones
// ran out. The rejected count is compared after each set: with tries at 5, a count of 5 passes and
// 6 fails.
bool EditorialCheckRun::checkRegeneration(int sets, int tries) {
    showPass("Checking regeneration...");
    if (!variables_->hasTexts()) return true;
    const TrialDraws trial{*variables_};
    clearValueSets();
    for (int set = 0; set < sets; ++set) {
        if (!generateDistinctValues(Apply::No)) return set > 0;
        if (variables_->getRejectedCount() > tries) return false;
    }
    return true;
}

// Draws until a set turns up that valueSets_ does not hold yet. With Apply::No the fields stay as
// they are; otherwise they are refreshed from the new set, and WithDistinctAnswers also turns down
// a set that makes two answers alike. False means that regenerating failed or a limit was reached.
bool EditorialCheckRun::generateDistinctValues(Apply apply) {
    const CalcQuietScope quiet;
    for (int attempt = 0; attempt < kMostAttempts && valueSets_.size() < kMostValueSets; ++attempt) {
        if (!variables_->regenerate()) return false;
        StoredValues values = variables_->getValues();
        // A repeat uses up an attempt. If only three sets are possible, the fourth call draws 101
        // repeats and returns false.
        if (std::ranges::count(valueSets_, values) > 0) continue;
        // Remembered before the answers are compared, so a set turned down for duplicate answers
        // is not tried again, yet counts towards the limit of 100.
        valueSets_.push_back(std::move(values));

        if (apply != Apply::No) question_->refreshVariableFields(variables_);
        if (apply != Apply::WithDistinctAnswers || !question_->hasDuplicateAnswers()) return true;
    }
    return false;
}

} // namespace quillet
