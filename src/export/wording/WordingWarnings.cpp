/*
 * Searches exported questions for wording or content that may not work on line and reports it
 * through the command's logIssue. Question text is resolved by field path, padded with blanks and
 * compared with the lists of a WordingPhrases, ignoring case; keys and matches are looked at as
 * HTML, where pictures and tables show as tags. The node is made the command's current node before
 * anything is logged, because logIssue is given just the message.
 */
#include "export/wording/WordingWarnings.h"

#include "export/CExportCommand.h"
#include "export/fields/FieldText.h"
#include "export/fields/QuestionFields.h"
#include "export/scripts/ExportScript.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/outline/MNode.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"
#include "translate/ExportContext.h"
#include "util/files/AppFolders.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr int kHighestAnswerNumber = 5;
// A is left out: matching ignores case, so " A " would also be found wherever the article "a"
// stands in a sentence.
constexpr const char* kAnswerLetters[] = {"B", "C", "D", "E"};

/// The phrases of a list, up to its first empty line; none when the list is missing.
std::vector<MString> phraseList(const char* name) {
    std::vector<MString> phrases;
    const auto source = openExportScript(name);
    if (!source) return phrases;
    for (MString line = source->readLine(); !line.isEmpty(); line = source->readLine()) phrases.push_back(line);
    return phrases;
}

/// The text between blanks, so that phrases match at its ends, with the punctuation that ends words made blanks.
MString padded(const MString& text, std::initializer_list<const char*> separators) {
    // With a comma as separator, "Draw, then label" becomes " Draw  then label ", in which the
    // padded word " draw " is found.
    MString result = MString::concat(" ", text, " ");
    for (const char* separator : separators) result.replace(separator, " ");
    return result;
}

bool containsAny(const MString& text, const std::vector<MString>& phrases) {
    return std::ranges::any_of(phrases, [&](const MString& phrase) { return text.contains(phrase, Case::Ignore); });
}

/// The HTML of a text that is converted only to be looked at: its pictures are named, not written into the export.
MString htmlToCheck(MFormattedText* text) {
    const ExportScope checking{getExportFolderPath(), kVerificationFolder};
    return convertFieldText(text, field_flag::kHtml);
}

/// Whether the key that students must type holds a picture.
bool keyIsPicture(const MQuestion& question) {
    // The first correct answer decides, and a question without one gives false. Embeds are looked
    // for first, so the HTML conversion runs just for a text in which none was found.
    for (const auto& answer : question.getAnswers()) {
        if (!answer->isCorrect()) continue;
        const auto text = answer->getText();
        return text && (!collectGraphicEmbeds(*text).empty() || htmlToCheck(text.get()).contains("src="));
    }
    return false;
}

} // namespace

WordingPhrases WordingPhrases::read() {
    WordingPhrases phrases;
    phrases.external = phraseList("bad_question_phrases");
    for (const MString& word : phraseList("bad_question_phrases_2")) phrases.drawing.push_back(padded(word, {}));
    for (const char* letter : kAnswerLetters) phrases.answerReferences.push_back(padded(letter, {}));
    for (const MString& phrase : phraseList("bad_answer_phrases"))
        for (int number = 1; number <= kHighestAnswerNumber; ++number)
            phrases.answerReferences.push_back(MString::concat(phrase, " ", MString{number}));
    return phrases;
}

void checkQuestionWording(CExportCommand& command, MNode& node) {
    // The overload repeats these tests, but making them here first saves reading the three lists
    // for a node that would not be checked.
    if (command.getSettings().questionChecks && node.getQuestion())
        checkQuestionWording(command, node, WordingPhrases::read());
}

void checkQuestionWording(CExportCommand& command, MNode& node, const WordingPhrases& phrases) {
    if (!command.getSettings().questionChecks || !node.getQuestion()) return;
    command.setCurrentNode(&node);
    const auto field = [&node](const MString& path) { return resolveQuestionField(&node, path); };

    // With the punctuation turned into blanks, "Draw." at the end of a sentence still matches a
    // padded word. Both lists are tried, so a question can get both warnings, each once however
    // many phrases match.
    const MString body = padded(field("question.body[+INST+TYPE_TEXT]"), {",", ".", ";"});
    if (containsAny(body, phrases.external)) command.logIssue("\tWarning\tThis item may contain external references.");
    if (containsAny(body, phrases.drawing)) command.logIssue("\tWarning\tThis item may require drawing.");

    const MString type = field("question.type");
    if (type == "multiplechoice") {
        // A count that does not read as a number becomes 0, and no answer is looked at.
        const int count = static_cast<int>(field("question.answer.count").toDouble().value_or(0));
        for (int index = 1; index <= count; ++index) {
            const MString answer = MString::concat("question.answer[", MString{index}, "]");
            const MString text = padded(field(answer + ".body[TYPE_TEXT]"), {","});
            const MString explanation = padded(field(answer + ".explanation.body[TYPE_TEXT]"), {","});
            if (containsAny(text, phrases.answerReferences) || containsAny(explanation, phrases.answerReferences)) {
                command.logIssue("\tWarning\tThis item may reference answers directly.");
                // Stops at the first answer that matches, so a question gets this warning once.
                break;
            }
        }
    } else if ((type == "shortanswer" || type == "essay") && keyIsPicture(*node.getQuestion())) {
        command.logIssue("\tError\tAnswer contains information that cannot be entered or evaluated in target delivery "
                         "mode.");
    }
}

} // namespace quillet

namespace quillet {

// The questionChecks setting is not consulted here, unlike in checkQuestionWording.
void checkMatchingAnswers(CExportCommand& command, const MRefArray<MNode>& group) {
    for (const auto& member : group) {
        const auto question = member->getQuestion();
        const int correct = question ? question->findCorrectAnswer() : 0;
        // When no correct answer is found, answer 1 stands in as the match. A member without a
        // question or without that answer yields an empty text and is passed over.
        const auto key = question ? question->getAnswer(correct > 0 ? correct : 1) : nullptr;
        const MString match = key ? htmlToCheck(key->getText().get()) : MString{};
        if (!match.contains("<table", Case::Ignore) && !match.contains("<img", Case::Ignore)) continue;
        command.setCurrentNode(member);
        command.logIssue("\tAlert\tQuestion contains formatting that may not display properly online. Please check and "
                         "edit this question after it has been imported to your online course.");
    }
}

} // namespace quillet
