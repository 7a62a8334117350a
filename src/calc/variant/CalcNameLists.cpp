/*
 * Turns each callback of a running question into text and appends it to the matching list. Rules
 * and values are described during the call, from the engine as it stands then. Nothing here
 * removes old entries except clear, so without it the entries of two runs stand together.
 */
#include "calc/variant/CalcNameLists.h"

#include "calc/markup/CalcTextReader.h"
#include "calc/markup/MarkupTranslator.h"

namespace quillet {
namespace {

MString describeRange(const MString& rule) {
    const int close = rule.find(u')');
    // Without a closing bracket there are no bounds to take apart.
    if (close < 0) return "rand" + rule;

    const MString bounds = rule.substring(1, close - 1);
    const char16_t option = rule[close + 1] == u':' ? rule[close + 2] : u'\0';
    if (option == u'p' || option == u'P') return MString::concat("prime(", bounds, ")");
    // A digit behind the colon becomes a negative third argument: "(2,9):2" gives "rand(2,9,-2)".
    if (isAsciiDigit(option)) return MString::concat("rand(", bounds, ",-", option, ")");

    const int separator = bounds.containsChar(u',') ? bounds.find(u',') : bounds.find(u':');
    const MString upper = bounds.substring(separator + 1);
    // Equal bounds leave one outcome, so "(5,5)" reads "5"; the bounds are compared as text.
    // Without a separator, upper is the whole of bounds, hence the test for separator first.
    return separator >= 0 && bounds.substring(0, separator) == upper ? upper : "rand" + rule;
}

MString describeRule(const CalcValue& variable, const MString& rule) {
    if (variable.kind == CalcKind::String || rule.containsChar(u'{')) return rule;
    MString description = describeRange(rule);
    // Only now, since describeRange finds the option by its colon; "(2:9)" ends as "rand(2,9)".
    description.replace(":", ",");
    return description;
}

MString describeValue(const CalcValue& variable, const CalcEngine& engine) {
    if (variable.kind == CalcKind::String) return MarkupTranslator::translate(variable.text);
    if (!variable.text.isEmpty()) return variable.text;
    return formatVariable(variable, {.separators = engine.format.separators});
}

} // namespace

void CalcNameLists::clear() {
    generating = false;
    askedTexts.clear();
    generatedVariables.clear();
    generationClauses.clear();
    calculatedVariables.clear();
    calculationClauses.clear();
}

void CalcNameLists::generated(const CalcValue& variable, int listGroup, std::u16string_view rule, CalcEngine& engine) {
    const MString name = MString{variable.kind == CalcKind::String ? "$" : ""} + MString{int{variable.number}};
    generatedVariables.push_back({name, listGroup, describeRule(variable, rule), describeValue(variable, engine)});
}

void CalcNameLists::calculated(int number, std::u16string_view statement, CalcEngine& engine) {
    // Read back from the engine, so the result must already be stored under this number.
    const MString value = formatVariable(*calcFindValue(engine, number), {.separators = engine.format.separators});
    calculatedVariables.push_back({MString{number}, statement, value});
}

void CalcNameLists::conditionTested(bool inGeneration, std::u16string_view clause) {
    (inGeneration ? generationClauses : calculationClauses).emplace_back(clause);
}

} // namespace quillet
