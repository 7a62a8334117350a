#pragma once

#include "model/question/MCalcVariant.h"
#include "support/Builders.h"

/// Algorithmic questions made in code:
///
///     const auto node = bank.add({.text = R"(What is twice \v\o1\v?)", .answers = {R"(*\v\o2\v)"}});
///     makeAlgorithmic(*node, R"(\v1(2,9))", R"(\v2(\v1 2*))");
namespace quillet::test {

/// Reads each plain text of the node's question as markup, in which a reference in group form becomes a field. Then
/// gives the question these variables and shows a first draw. Answers the question.
MRefPtr<MQuestion> makeAlgorithmic(MNode& node, const MString& generation, const MString& calculation = {});

/// Replaces the text by what the markup describes.
void setMarkup(MFormattedText& text, const MString& markup);

} // namespace quillet::test
