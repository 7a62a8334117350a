#pragma once

#include "render/pages/BookLayout.h"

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

/// Calls `print` with `questions` and then with the key's style, as far as the parts ask; false as soon as it is.
template <class Print>
bool forEachBookPart(BookParts parts, BookStyle questions, const Print& print) {
    return (!hasQuestions(parts) || print(questions)) && (!hasAnswerKey(parts) || print(BookStyle::AnswerKey));
}

/// For a dialog that includes "BookPrintParts".
void mapBookParts(VPanel& dialog, BookParts& parts);

/// The selected chapters, sections and questions, without those that lie under another. A selected answer or
/// instruction stands for its question.
NodeList printableSelection(const NodeList& selection);

/// While a search narrows the testbank down, only what it found is printed.
void applySearchFilter(LayoutHost& host);

} // namespace quillet
