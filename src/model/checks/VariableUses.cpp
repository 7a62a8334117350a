/*
 * Gathers short names of variables into one list without duplicates, from two directions. The
 * first walks the formulas of the last run; the second starts at a text and follows the present
 * values of drawn variables until nothing new turns up. Both find their references with the same
 * token scanner. Nothing empties the list, so the results of successive calls add up.
 */
#include "model/checks/VariableUses.h"

#include "calc/expression/Postfix.h"
#include "calc/markup/VariableReference.h"

#include <algorithm>

namespace quillet {
namespace {

// A backslash that starts no variable takes the next character with it, so in "\\v12" the second
// backslash does not begin a reference. References with number 0 are dropped.
std::vector<VariableReference> scanVariableTokens(std::u16string_view markup) {
    std::vector<VariableReference> references;
    for (TextCursor text{markup}; !text.atEnd();) {
        if (!text.isAt(kVariableCode))
            text.skip(text.peek() == u'\\' ? 2 : 1);
        else if (const VariableReference reference = readVariableReference(text); reference.number != 0)
            references.push_back(reference);
    }
    return references;
}

/// The variables between the two ends of each statistic, "@k(\v1,\v5)", which names only its ends.
std::vector<int> statisticRangeInsides(std::u16string_view formula) {
    std::vector<int> inside;
    for (TextCursor text{formula}; !text.atEnd();) {
        if (text.take() != ExprStatistic) continue;
        text.skip(); // the statistic's letter
        if (!text.accept(u"(") || !text.isAt(kVariableCode)) continue;
        const VariableReference first = readVariableReference(text);
        if (!text.accept(u",") || !text.isAt(kVariableCode)) continue;
        const VariableReference last = readVariableReference(text);
        // With an indirection the written number is that of a variable holding the number, so the
        // range cannot be told from the formula.
        if (first.indirections || last.indirections) continue;
        // "@k(\v1,\v5)" gives 2, 3 and 4; the token scan finds the ends. Ends in falling order
        // give nothing, and the cap keeps a huge last number from running on.
        for (int number = first.number + 1; number < std::min(last.number, kLastVariable + 1); ++number)
            inside.push_back(number);
    }
    return inside;
}

MString shortName(CalcKind kind, int number) {
    return MString{kind == CalcKind::String ? "$" : ""} + MString{number};
}

/// The variable whose number is written in the reference.
MString writtenName(const VariableReference& reference) {
    return shortName(reference.indirections > 0 ? CalcKind::Number : reference.kind, reference.number);
}

} // namespace

void VariableUses::addFormulaReferences() {
    const CalcNameLists& lists = variables_.getNameLists();
    for (const auto& variable : lists.generatedVariables)
        if (!variable.definition.containsChar(u'{') && !variable.name.containsChar(u'$'))
            addReferences(variable.definition, variable.name);
    // Clauses define nothing, so they pass no owner and every reference in them counts.
    for (const MString& clause : lists.generationClauses) addReferences(clause);
    for (const auto& variable : lists.calculatedVariables) addReferences(variable.statement, variable.name);
    for (const MString& clause : lists.calculationClauses) addReferences(clause);
}

bool VariableUses::addDependencies(const MString& markup) {
    const CalcEngine& engine = variables_.getEngine();
    const auto& generated = variables_.getNameLists().generatedVariables;

    bool dependsOnDraw = false;
    std::vector<MString> reached;
    // Kept apart from names_, so that a variable which an earlier call already added is still
    // followed here.
    const auto reach = [&](const MString& name) {
        if (std::ranges::count(reached, name) == 0) reached.push_back(name);
    };
    const auto scan = [&](const MString& text) {
        for (const VariableReference& reference : scanVariableTokens(text)) {
            reach(writtenName(reference));
            if (reference.indirections == 0) continue;
            dependsOnDraw = true;
            if (const int number = reference.resolve(engine)) reach(shortName(reference.kind, number));
        }
    };

    scan(markup);
    // The list grows while it is walked.
    for (std::size_t next = 0; next < reached.size(); ++next) {
        // A name enters the list once, so values that refer to each other in a circle still come
        // to an end. Names that are not among the drawn variables are added but lead no further.
        add(reached[next]);
        const auto variable = std::ranges::find(generated, reached[next], &CalcNameLists::Generated::name);
        if (variable == generated.end()) continue;
        dependsOnDraw = dependsOnDraw || variable->definition.containsChar(u'{');
        scan(variable->value);
    }
    return dependsOnDraw;
}

bool VariableUses::contains(const MString& name) const {
    return std::ranges::count(names_, name) > 0;
}

void VariableUses::addReferences(const MString& formula, const MString& owner) {
    for (const VariableReference& reference : scanVariableTokens(formula))
        if (const MString name = writtenName(reference); name != owner) add(name);
    for (const int number : statisticRangeInsides(formula))
        if (const MString name = shortName(CalcKind::Number, number); name != owner) add(name);
}

void VariableUses::add(const MString& name) {
    if (!contains(name)) names_.push_back(name);
}

} // namespace quillet
