/*
 * Turns choice and question numbers into the short texts that stand beside them on a page or in a
 * key. The functions keep no state, and choices count from 1. The overload of choiceLetterLabel
 * that takes a node gets the style and the alternation from the context and hands over to the
 * plain one. The text of the key is built with that same overload, so its letters agree with those
 * drawn beside the choices.
 */
#include "render/items/Labels.h"

#include "model/outline/MNode.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"

namespace quillet {
namespace {

constexpr int kAlphabetLength = 26;
/// Without I, which reads as a one.
constexpr std::u16string_view kChoiceLetters = u"ABCDEFGHJKLMNOPQRSTUVWXYZ";
constexpr std::size_t kAlternateShift = 5;

bool isDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

} // namespace

MString matchingLetterLabel(int number) {
    if (number < 1) return {};
    // 26 is Z without a suffix. 27 starts at A again, since 26 % 26 is 0, and gets the suffix 26 /
    // 26 = 1, so A1; 52 is Z1 and 53 is A2.
    const MString letter{static_cast<char16_t>(u'A' + (number - 1) % kAlphabetLength)};
    return number > kAlphabetLength ? letter + MString{(number - 1) / kAlphabetLength} : letter;
}

MString choiceLetterLabel(int number, ChoiceLetterStyle style, bool alternate) {
    using enum ChoiceLetterStyle;
    if (number < 1) return {};
    if (style == NumberParenthesis || style == NumberPeriod) return MString{number};
    const auto index = static_cast<std::size_t>(number - 1);
    // The shift moves the letter but not the repeat count below, so shifted labels stay distinct:
    // 1 is F, 20 is Z, 21 wraps round to a single A, and 26 is FF. Unshifted, 26 is AA.
    const char16_t letter = kChoiceLetters[(index + (alternate ? kAlternateShift : 0)) % kChoiceLetters.size()];
    const MString label{std::u16string(index / kChoiceLetters.size() + 1, letter)};
    return style == LowerParenthesis || style == LowerPeriod ? label.lowered() : label;
}

MString choiceLetterLabel(int number, const MNode& node, const ItemDisplayContext& context) {
    // A number text that does not parse counts as 0 and therefore as even.
    const bool alternate = context.alternateEvenLetters() && context.getNumberText(node).toLong().value_or(0) % 2 == 0;
    return choiceLetterLabel(number, context.getChoiceLetterStyle(), alternate);
}

char16_t choicePunctuation(ChoiceLetterStyle style) {
    using enum ChoiceLetterStyle;
    // Bubble, like the parenthesis styles, ends up with the parenthesis.
    return style == UpperPeriod || style == LowerPeriod || style == NumberPeriod ? u'.' : u')';
}

int choiceCount(const MQuestion& question) {
    return question.getType() == QuestionType::TrueFalse ? 2 : question.getAnswerCount();
}

bool isChoiceCorrect(const MQuestion& question, int number) {
    if (question.getType() == QuestionType::TrueFalse) return number == (question.getTrueFalseAnswer() ? 1 : 2);
    const auto answer = question.getAnswer(number);
    return answer && answer->isCorrect();
}

MString correctChoiceLabels(const MNode& node, const ItemDisplayContext& context) {
    const auto question = node.getQuestion();
    MString labels;
    // Without a question the loop ends at once, and the result is the text for a missing answer.
    for (int number = 1; question && number <= choiceCount(*question); ++number) {
        if (!isChoiceCorrect(*question, number)) continue;
        if (!labels.isEmpty()) labels += ", ";
        labels += choiceLetterLabel(number, node, context);
    }
    return labels.isEmpty() ? kNoCorrectAnswerText : labels;
}

MString punctuatedNumber(const MString& number, const MNode& node, const ItemDisplayContext& context) {
    if (number.isEmpty()) return {};
    return number + (context.getNumberPunctuation(node) == NumberPunctuation::Period ? u'.' : u')');
}

// The first run of digits becomes four eights and later runs two, however long they are: "A12.3"
// and "A7.45" both give "A8888.88) ".
MString numberWidthPattern(const MString& number) {
    MString pattern;
    bool firstRun = true;
    for (int index = 0; index < number.length(); ++index) {
        if (!isDigit(number[index]))
            pattern += number[index];
        else if (!isDigit(number[index - 1]))
            pattern += std::exchange(firstRun, false) ? "8888" : "88";
    }
    return pattern + ") ";
}

MString displayTypeName(DisplayType type) {
    switch (type) {
    case DisplayType::MultipleChoice: return "Multiple Choice";
    case DisplayType::Essay: return "Essay";
    case DisplayType::ShortAnswer: return "Short Answer";
    case DisplayType::Matching: return "Matching";
    case DisplayType::TrueFalse: return "True/False";
    case DisplayType::VocabularyWord:
    case DisplayType::VocabularyDefinition: return "Vocabulary";
    case DisplayType::Glossary: return "Glossary";
    default: return "Unknown Type";
    }
}

} // namespace quillet
