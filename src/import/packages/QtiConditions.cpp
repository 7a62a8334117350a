/*
 * Works out what the conditions of a "resprocessing" do to the score and which responses they ask
 * for. Callers take the list from `conditionsOf` and put each condition to the other functions:
 * the credit tests and `creditSetBy` read its "setvar" elements, while `termsOf` sorts its
 * "conditionvar" into exact answers and ranges. A "setvar" may refer to a bound declared in the
 * "outcomes", so the score functions also climb to the condition's parent. The results hold plain
 * pointers into the caller's document, which must outlive them.
 */
#include "import/packages/QtiConditions.h"

#include <tinyxml2.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace quillet {
namespace {

using tinyxml2::XMLElement;

/// What a "setvar" does to the score with its value.
struct ScoreAction {
    std::string_view name;
    // Both tests see only the value of the "setvar", not the score that it is applied to.
    bool (*raises)(double value);
    bool (*lowers)(double value);
};

// A value may do neither: "Set" 0, "Multiply" 1 and "Subtract" -5 neither raise nor lower.
constexpr ScoreAction kScoreActions[] = {
    {"Set", [](double value) { return value > 0; }, [](double value) { return value < 0; }},
    {"Add", [](double value) { return value > 0; }, [](double value) { return value < 0; }},
    {"Subtract", [](double) { return false; }, [](double value) { return value > 0; }},
    {"Multiply", [](double value) { return value > 1; }, [](double value) { return value < 1; }},
    {"Divide", [](double value) { return value > 0 && value < 1; }, [](double value) { return value > 1; }},
};

constexpr std::string_view kDefaultAction = "Set";
constexpr std::string_view kDefaultVariable = "SCORE";
/// Characters of the shortest form of a double that reads back the same.
constexpr std::size_t kLongestNumber = 32;

MString trimmedTextOf(const XMLElement& element) {
    const char* text = element.GetText();
    return text ? MString::fromUtf8(text).trimmed() : MString{};
}

/// The "decvar" of the outcomes that declares `variable`, or the only one when none is named so.
const XMLElement* declarationOf(const XMLElement* processing, std::string_view variable) {
    const XMLElement* outcomes = processing ? processing->FirstChildElement("outcomes") : nullptr;
    const XMLElement* first = outcomes ? outcomes->FirstChildElement("decvar") : nullptr;
    for (const XMLElement* declared = first; declared; declared = declared->NextSiblingElement("decvar")) {
        const char* name = declared->Attribute("varname");
        // A "decvar" without a "varname" declares "SCORE". Letter case counts here, unlike in
        // action names.
        if (variable == (name ? name : kDefaultVariable)) return declared;
    }
    // With several declarations and no match there is no telling which is meant, so the result is
    // null.
    return first && !first->NextSiblingElement("decvar") ? first : nullptr;
}

std::optional<double> numberIn(const char* text) {
    return text ? MString::fromUtf8(text).trimmed().toDouble() : std::nullopt;
}

/// A number, or the bound that the outcomes declare for a variable ("SCORE.max"); a maximum that they leave open is
/// more than any number, and an open minimum is nothing.
std::optional<double> valueOf(const XMLElement& setvar) {
    const std::string text = trimmedTextOf(setvar).toUtf8();
    if (const auto number = MString::fromUtf8(text).toDouble()) return number;
    // Numbers were tried first, so the point in "2.5" is never taken for a separator. "SCORE.max"
    // splits at 5 into "SCORE" and "max".
    const std::size_t point = text.rfind('.');
    if (point == std::string::npos) return std::nullopt;
    // A view into `text`, which must therefore stay alive and unchanged until the last comparison
    // below.
    const std::string_view bound = std::string_view{text}.substr(point + 1);
    const tinyxml2::XMLNode* condition = setvar.Parent();
    const XMLElement* declared = declarationOf(
        condition && condition->Parent() ? condition->Parent()->ToElement() : nullptr, text.substr(0, point));
    // Infinity passes the "Set" test for raising, so a condition that sets an undeclared maximum
    // still gives credit.
    if (bound == "max")
        return numberIn(declared ? declared->Attribute("maxvalue") : nullptr)
            .value_or(std::numeric_limits<double>::infinity());
    if (bound == "min") return numberIn(declared ? declared->Attribute("minvalue") : nullptr).value_or(0);
    return std::nullopt;
}

// Null for an action that the table lacks; callers then pass over that "setvar".
const ScoreAction* actionOf(const XMLElement& setvar) {
    const char* named = setvar.Attribute("action");
    const MString action = MString::fromUtf8(named ? std::string_view{named} : kDefaultAction);
    const auto known = std::ranges::find_if(kScoreActions, [&](const ScoreAction& known) {
        return action.equals(MString::fromUtf8(known.name), Case::Ignore);
    });
    return known != std::end(kScoreActions) ? &*known : nullptr;
}

/// Whether one of the condition's "setvar" changes the score as `effect` of its action asks.
bool anySetvar(const XMLElement& condition, bool (*ScoreAction::*effect)(double)) {
    for (const XMLElement* setvar = condition.FirstChildElement("setvar"); setvar;
         setvar = setvar->NextSiblingElement("setvar")) {
        const ScoreAction* action = actionOf(*setvar);
        const auto value = valueOf(*setvar);
        if (action && value && (action->*effect)(*value)) return true;
    }
    return false;
}

/// The highest score that one of the condition's "setvar" sets; nothing when none sets one.
std::optional<double> scoreSetBy(const XMLElement& condition) {
    std::optional<double> highest;
    for (const XMLElement* setvar = condition.FirstChildElement("setvar"); setvar;
         setvar = setvar->NextSiblingElement("setvar")) {
        const ScoreAction* action = actionOf(*setvar);
        const auto value = valueOf(*setvar);
        // The first value seeds the maximum, not 0, so -5 alone gives -5, and -5 with 50 gives 50.
        if (action && action->name == kDefaultAction && value) highest = std::max(highest.value_or(*value), *value);
    }
    return highest;
}

struct Limit {
    std::string_view name;
    const char* wording;
};

// Serves both to recognise a limit and to word it, so an entry added here is collected and
// described at once.
constexpr Limit kLimits[] = {
    {"vargte", "at least"}, {"vargt", "more than"},         {"varlte", "at most"},
    {"varlt", "less than"}, {"varsubstring", "containing"}, {"varinside", "inside"},
};

const Limit* limitNamed(std::string_view name) {
    const auto known = std::ranges::find(kLimits, name, &Limit::name);
    return known != std::end(kLimits) ? &*known : nullptr;
}

/// The terms of `element` all hold at once when `together` (a "conditionvar", an "and"), so that its limits make one
/// range; otherwise (an "or") each is an alternative.
void collectTerms(const XMLElement& element, bool together, ConditionTerms& terms) {
    // Each call has its own range, so the limits of a nested "and" do not join those around it.
    // "vargte" 41.5 and "varlte" 42.5 make one range of two limits directly under a
    // "conditionvar", but two ranges of one limit each under an "or".
    ResponseRange range;
    for (const XMLElement* term = element.FirstChildElement(); term; term = term->NextSiblingElement()) {
        const std::string_view name = term->Name();
        if (name == "varequal") terms.equal.push_back(term);
        if (name == "and" || name == "or") collectTerms(*term, name == "and", terms);
        if (!limitNamed(name)) continue;
        if (together)
            range.limits.push_back(term);
        else
            terms.ranges.push_back({{term}});
    }
    // An empty range is not stored, since callers take a non-empty `ranges` to mean that the
    // condition has limits.
    if (!range.limits.empty()) terms.ranges.push_back(std::move(range));
}

} // namespace

std::vector<const XMLElement*> conditionsOf(const XMLElement* processing) {
    if (!processing) return {};
    const XMLElement* outcomes = processing->FirstChildElement("outcomes");
    std::vector<const XMLElement*> conditions;
    // With "outcomes" present the walk starts from its siblings, so a condition placed before it
    // is left out.
    for (const XMLElement* condition = outcomes ? outcomes->NextSiblingElement("respcondition")
                                                : processing->FirstChildElement("respcondition");
         condition; condition = condition->NextSiblingElement("respcondition"))
        conditions.push_back(condition);
    return conditions;
}

bool givesCredit(const XMLElement& condition) {
    return anySetvar(condition, &ScoreAction::raises);
}

bool takesCreditAway(const XMLElement& condition) {
    return anySetvar(condition, &ScoreAction::lowers);
}

std::optional<SetCredit> creditSetBy(const XMLElement& condition) {
    const auto points = scoreSetBy(condition);
    // A score of 0 or less is no credit, even if another "setvar" of the condition adds points.
    if (!points || *points <= 0) return std::nullopt;
    const XMLElement* processing = condition.Parent() ? condition.Parent()->ToElement() : nullptr;
    const XMLElement* declared = declarationOf(processing, kDefaultVariable);
    double full = numberIn(declared ? declared->Attribute("maxvalue") : nullptr).value_or(0);
    // A condition from `conditionsOf` is itself in this loop, so `full` is never below its points.
    // With no declared maximum and conditions that set 50 and 100, `full` is 100 and only the
    // first is partial.
    for (const XMLElement* other : conditionsOf(processing)) full = std::max(full, scoreSetBy(*other).value_or(0));
    return SetCredit{*points, full};
}

MString SetCredit::wording() const {
    const auto number = [](double value) {
        std::array<char, kLongestNumber> digits{};
        const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
        // `to_chars` writes no terminating null, so the end comes from `written.ptr`.
        return MString::fromUtf8({digits.data(), written.ptr});
    };
    return std::isinf(full) ? MString::concat(number(points), " points")
                            : MString::concat(number(points), " of ", number(full));
}

std::optional<MString> ResponseRange::onlyValue() const {
    // A third limit could narrow the range further, so only a bare pair qualifies.
    if (limits.size() != 2) return std::nullopt;
    const auto bound = [&](std::string_view name) {
        const auto found = std::ranges::find_if(limits, [&](const XMLElement* limit) { return limit->Name() == name; });
        return found != limits.end() ? trimmedTextOf(**found) : MString{};
    };
    const MString lowest = bound("vargte");
    const auto low = lowest.toDouble();
    const auto high = bound("varlte").toDouble();
    // The bounds are compared as numbers but the lower one's text is returned: "42" and "42.0"
    // give "42".
    return low && high && *low == *high ? std::optional{lowest} : std::nullopt;
}

MString ResponseRange::wording() const {
    MString said;
    for (const XMLElement* limit : limits) {
        if (!said.isEmpty()) said += u" and ";
        // The lookup is not tested for null, so `limits` may hold only elements named in
        // `kLimits`, as `collectTerms` ensures.
        said += MString::concat(limitNamed(limit->Name())->wording, " \"", trimmedTextOf(*limit), "\"");
    }
    return said;
}

ConditionTerms termsOf(const XMLElement* condition) {
    ConditionTerms terms;
    // The direct children of a "conditionvar" must all hold, hence `true`. A null condition, or
    // one without a "conditionvar", gives empty terms.
    if (const XMLElement* variables = condition ? condition->FirstChildElement("conditionvar") : nullptr)
        collectTerms(*variables, true, terms);
    return terms;
}

} // namespace quillet
