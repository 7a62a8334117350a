#pragma once

#include "util/MString.h"

#include <vector>

/// A question's algorithmic variables and criteria as the XML from which a target draws values itself: every variable
/// a `vardef` or `arraydef`, every criterion a `criteria` element, and the arrays "numerics" and "strings" that give
/// each variable number its value expression, all in one `vardefseq`.
namespace quillet {

class MQuestion;

/// Variables are numbered 1 to this; the arrays hold no others.
inline constexpr int kMostExportedVariables = 50;

/// The `vardefseq` of the question, drawn afresh; empty when it has no variables. Also records which variables are
/// lists, so that later expressions of the same question refer to their elements.
[[nodiscard]] MString writeVariableDefinitions(MQuestion& question);

/// A postfix expression in the evaluator's infix form, list variables with their index. A text that does not parse
/// logs an Error with `error` and gives nothing.
[[nodiscard]] MString exportExpression(const MString& postfix, const MString& error);

/// Every "vN" of a list variable becomes "vN[vMi]", M the variable whose index chooses its element.
[[nodiscard]] MString rewriteArrayReferences(const MString& text);

/// A criterion "!(" condition ")" for each condition that "&" joins, each the text of one `criteria` element.
[[nodiscard]] std::vector<MString> criterionConditions(const MString& criterion);

/// "1" for fewer than two elements, else a random choice of one of them.
[[nodiscard]] MString indexExpression(int count);

/// The markup's variable references as export names: "\v\o3\v" and "\v3" become "v3", and string variable 3,
/// "\v$3", becomes "vS3" as its definitions name it.
[[nodiscard]] MString variableReferenceExpression(const MString& text);

/// A plot's expression over x, y and t in export form; a text that is no equation keeps its words, with its variables
/// named for export.
[[nodiscard]] MString plotExpression(const MString& text);

} // namespace quillet
