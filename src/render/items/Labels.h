#pragma once

#include "render/context/ItemDisplayContext.h"

namespace quillet {

class MQuestion;

/// The ink of a greyed row (one left out, or a testbank open elsewhere): grey, and still dark enough to read on white
/// and on the selection.
inline constexpr ColorCode kDimmedInk = ColorCode::Gray;

/// What a key prints for a question that was given no right answer.
inline constexpr const char* kNoCorrectAnswerText = "No Correct Answer Was Provided.";

/// The label of a matching choice: A to Z, then A1 to Z1, A2 and so on. Empty below 1.
MString matchingLetterLabel(int number);

/// The label of a multiple-choice choice, from 1, without punctuation. Letters skip I, and after Z go on AA, BB.
/// `alternate` starts them at F.
MString choiceLetterLabel(int number, ChoiceLetterStyle style, bool alternate = false);
/// The same as the context labels the choices of the node's question.
MString choiceLetterLabel(int number, const MNode& node, const ItemDisplayContext& context);
char16_t choicePunctuation(ChoiceLetterStyle style);

/// A true/false question has two choices, True and False.
int choiceCount(const MQuestion& question);
bool isChoiceCorrect(const MQuestion& question, int number);
/// What a key prints for a question shown with choices, such as "A, C".
MString correctChoiceLabels(const MNode& node, const ItemDisplayContext& context);

/// A number with the context's ")" or "."; empty for an empty number.
MString punctuatedNumber(const MString& number, const MNode& node, const ItemDisplayContext& context);
/// A text that is as wide as any number of the same shape, so that a column of numbers lines up.
MString numberWidthPattern(const MString& number);

/// "Multiple Choice", "Essay" and so on.
MString displayTypeName(DisplayType type);

} // namespace quillet
