/*
 * Converts the options of an evaluated answer to and from text, and checks them. writeOptions and
 * readOptions must agree on the attribute names and on the order of a variable's values, because
 * reading is done by plain text searches and not by a parser. The checks evaluate numbers as
 * matching does, so a calculation is accepted where a number is.
 */
#include "calc/answers/AnswerOptions.h"

#include "calc/expression/PlotValue.h"
#include "util/Errors.h"
#include "util/Format.h"
#include "util/Utf16.h"

namespace quillet {
namespace {

constexpr double kLargestTolerance = 999;
constexpr const char* kValueStart = "=\"";
// The blank at the end matters: it keeps the search from stopping at the opening of the variables
// list, where an s follows instead.
constexpr const char* kVariableStart = "<variable ";

MString attribute(const MString& name, const MString& value) {
    return MString::concat(" ", name, kValueStart, value, "\"");
}

MString flagAttribute(const MString& name, bool on) {
    return attribute(name, on ? "true" : "false");
}

// Trials count from 0 but names from 1, so trial 0 is value1.
MString valueName(std::size_t trial) {
    return "value" + MString{trial + 1};
}

MString writeVariable(const TestVariable& variable) {
    MString entry = "<variable" + attribute("name", variable.name);
    for (std::size_t trial = 0; trial < variable.values.size(); ++trial)
        entry += attribute(valueName(trial), variable.values[trial].value_or(""));
    return entry + '>';
}

TestVariable readVariable(const MString& entry) {
    TestVariable variable{attributeValueAt(entry, entry.find("name="))};
    int at = 0;
    for (std::size_t trial = 0; trial < variable.values.size(); ++trial) {
        // Each search goes on from the last find, so the values must stand in rising order, as
        // writeVariable puts them.
        at = entry.find(valueName(trial), at);
        if (at >= 0) variable.values[trial] = attributeValueAt(entry, at);
    }
    return variable;
}

bool isLetter(char16_t unit) {
    // Digits, signs and letters of scripts without case are the same in both cases, and so are
    // refused.
    return utf16ToLower(unit) != utf16ToUpper(unit);
}

bool isTolerance(const MString& text) {
    // An empty tolerance is allowed and counts as 0, while text without a finite value becomes -1
    // and fails the range test.
    const double tolerance = text.isEmpty() ? 0 : evaluateOptionNumber(text).value_or(-1);
    return tolerance >= 0 && tolerance <= kLargestTolerance;
}

std::vector<MString> findVariableFaults(const TestVariable& variable) {
    if (variable.name.length() != 1 || !isLetter(variable.name[0])) return {"Illegal variable name."};
    for (const auto& value : variable.values) {
        if (evaluateOptionNumber(value.value_or(""))) continue;
        const MString invalid = formatText("Invalid test value for variable %s.", variable.name);
        // An empty value gives two messages, a missing one only the second.
        if (value && value->isEmpty())
            return {formatText("Missing test value for variable %s.", variable.name), invalid};
        return {invalid};
    }
    return {};
}

} // namespace

std::optional<AnswerKind> answerKindOf(std::uint32_t textStyle) {
    // The order decides when several bits are set: 0x60000000 has those of Numeric and Expression,
    // and gives Numeric.
    for (const AnswerKind kind : {AnswerKind::Literal, AnswerKind::Numeric, AnswerKind::Expression})
        if (textStyle & static_cast<std::uint32_t>(kind)) return kind;
    return std::nullopt;
}

MString writeOptions(const AnswerOptions& options) {
    MString text = MString::concat(
        "<answer", flagAttribute("matchcase", options.matchCase), flagAttribute("matchspace", options.matchSpace),
        flagAttribute("reduced", options.reduced), attribute("sigdigits", options.sigDigits),
        attribute("numerictolerance", options.numericTolerance), flagAttribute("similarform", options.similarForm),
        attribute("expressiontolerance", options.expressionTolerance), "<variables ");
    for (const TestVariable& variable : options.variables)
        if (!variable.name.isEmpty()) text += " " + writeVariable(variable);
    // The first bracket closes the list of variables, the second the whole answer.
    return text + ">>";
}

AnswerOptions readOptions(const MString& optionText) {
    const auto valueOf = [&](const char* name) { return attributeValueAt(optionText, optionText.find(name)); };
    const auto isOn = [&](const char* name) { return valueOf(name).contains("true"); };
    AnswerOptions options{.matchCase = isOn("matchcase"),
                          .matchSpace = isOn("matchspace"),
                          .reduced = isOn("reduced"),
                          .sigDigits = valueOf("sigdigits"),
                          .numericTolerance = valueOf("numerictolerance"),
                          .similarForm = isOn("similarform"),
                          .expressionTolerance = valueOf("expressiontolerance")};

    // Each entry is cut at the first closing bracket after its start, so that a value it lacks is
    // not taken from the next variable. An entry without that bracket is skipped.
    for (int at = optionText.find(kVariableStart); at >= 0; at = optionText.find(kVariableStart, at + 1))
        if (const int end = optionText.find(u'>', at); end >= 0)
            options.variables.push_back(readVariable(optionText.substring(at, end - at + 1)));
    return options;
}

std::vector<MString> findOptionFaults(const AnswerOptions& options) {
    // Empty means that no count is asked for. Text without a finite value counts as 0 and is
    // refused.
    if (!options.sigDigits.isEmpty() && evaluateOptionNumber(options.sigDigits).value_or(0) < 1)
        return {"Significant digits must be a number between 1 and 9."};
    if (!isTolerance(options.numericTolerance) || !isTolerance(options.expressionTolerance))
        return {"Tolerance must be a number between 0 and 999."};
    for (const TestVariable& variable : options.variables)
        if (auto faults = findVariableFaults(variable); !faults.empty()) return faults;
    return {};
}

bool checkOptions(const MString& optionText) {
    const std::vector<MString> faults = findOptionFaults(readOptions(optionText));
    for (const MString& fault : faults) reportErrorText(fault);
    return faults.empty();
}

// 1/100 gives 0.01. Callers decide what a failure stands for: matching takes 0 for a tolerance,
// isTolerance takes -1.
std::optional<double> evaluateOptionNumber(const MString& text) {
    const PlotValue number = evaluatePlotValue(text);
    return number.status == PlotValue::Status::Finite ? std::optional{number.value} : std::nullopt;
}

// The attribute's name is not checked; the start alone picks it. In a="12" from 0, the opening is
// found at 1, the value starts at 3 and the closing quote is at 5, so two units are taken.
MString attributeValueAt(const MString& text, int start) {
    const int equals = text.find(kValueStart, start);
    const int first = equals + MString{kValueStart}.length();
    const int quote = equals < 0 ? -1 : text.find(u'"', first);
    return quote < 0 ? MString{} : text.substring(first, quote - first);
}

void replaceAttributeValue(MString& text, const MString& name, const MString& value) {
    const MString opening = name + kValueStart;
    const int at = text.find(opening);
    const int quote = at < 0 ? -1 : text.find(u'"', at + opening.length());
    // The tail begins with the old closing quote, so none is added: a="1" with the new value 25
    // becomes a="25".
    if (quote >= 0) text = MString::concat(text.substring(0, at), opening, value, text.substring(quote));
}

} // namespace quillet
