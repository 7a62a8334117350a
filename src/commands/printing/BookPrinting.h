#pragma once

#include "model/outline/MNode.h"

/// What the two ways of printing a testbank share.
namespace quillet {

class LayoutHost;
class VPanel;

enum class BookParts { Questions, AnswerKey, Both };

constexpr bool hasQuestions(BookParts parts) {
    return parts != BookParts::AnswerKey;
}
constexpr bool hasAnswerKey(BookParts parts) {
    return parts != BookParts::Questions;
}

/// For a dialog that includes "BookPrintParts".
void mapBookParts(VPanel& dialog, BookParts& parts);

/// The selected chapters, sections and questions, without those that lie under another. A selected answer or
/// instruction stands for its question.
NodeList printableSelection(const NodeList& selection);

/// While a search narrows the testbank down, only what it found is printed.
void applySearchFilter(LayoutHost& host);

} // namespace quillet
