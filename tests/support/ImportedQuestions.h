#pragma once

#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"

#include <vector>

/// What an imported question says, the way a test compares it.
namespace quillet::test {

/// The text without its formats and the blanks around it; empty for no text.
inline MString plainTextOf(const MRefPtr<MFormattedText>& text) {
    return text ? text->getPlainText().trimmed() : MString{};
}

/// The texts of its answers, in order.
inline std::vector<MString> answerTexts(const MQuestion& question) {
    std::vector<MString> texts;
    for (const auto& answer : question.getAnswers()) texts.push_back(plainTextOf(answer->getText()));
    return texts;
}

/// Whether each answer, in order, is correct.
inline std::vector<bool> keyOf(const MQuestion& question) {
    std::vector<bool> key;
    for (const auto& answer : question.getAnswers()) key.push_back(answer->isCorrect());
    return key;
}

} // namespace quillet::test
