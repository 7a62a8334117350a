#pragma once

#include "util/MString.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

/// An evaluated answer is the text of a question's first correct answer and up to nine further texts. Each has a kind,
/// kept as a style of its characters, and an option text, kept as its attached data.
namespace quillet {

inline constexpr int kMostEvaluatedTexts = 9;

/// By their text style bits.
enum class AnswerKind : std::uint32_t { Literal = 0x10000000, Numeric = 0x20000000, Expression = 0x40000000 };

/// Nothing for a style that has none.
std::optional<AnswerKind> answerKindOf(std::uint32_t textStyle);

/// A letter of an expression answer, and what it stands for in each of the three trials.
struct TestVariable {
    MString name;
    std::array<std::optional<MString>, 3> values; ///< From the first that is missing, all are.

    bool operator==(const TestVariable&) const = default;
};

/// The numbers are kept as they were typed, and may be empty.
struct AnswerOptions {
    bool matchCase = false;
    bool matchSpace = false;
    bool reduced = false;
    MString sigDigits;
    MString numericTolerance;
    bool similarForm = false;
    MString expressionTolerance;
    std::vector<TestVariable> variables;

    bool operator==(const AnswerOptions&) const = default;
};

/// The option text. It looks like XML but is not well-formed, and files and exports rely on that. A variable without
/// a name is left out.
MString writeOptions(const AnswerOptions& options);
/// Whatever the text lacks is off or empty.
AnswerOptions readOptions(const MString& optionText);

/// The messages for the first fault, in the order in which they are shown; none for valid options.
std::vector<MString> findOptionFaults(const AnswerOptions& options);
/// Shows those messages; true when there are none.
bool checkOptions(const MString& optionText);

/// The finite value of a typed number or calculation, such as "1/100".
std::optional<double> evaluateOptionNumber(const MString& text);

/// The first quoted value at or after `start`; empty when there is none.
MString attributeValueAt(const MString& text, int start);
/// Changes nothing when the text has no such attribute.
void replaceAttributeValue(MString& text, const MString& name, const MString& value);

} // namespace quillet
