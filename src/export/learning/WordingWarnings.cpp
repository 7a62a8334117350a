/*
 * Searches the resolved text of a question for listed phrases and for markup that stands for
 * pictures or tables, and reports hits through the export command's issue log. Body, answers and
 * explanations come through field paths, then pass through padded so that a phrase with blanks
 * around it can match at the ends or beside punctuation. The phrases are read anew from their
 * scripts on each check. Both checks set the current node on the command before they log an issue.
 */
#include "export/learning/WordingWarnings.h"

#include "embed/graphics/GraphicEmbeds.h"
#include "export/CExportCommand.h"
#include "export/learning/ExportScript.h"
#include "export/learning/QuestionFields.h"
#include "model/outline/MNode.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"

#include <vector>

namespace quillet {
namespace {

// Numbers 1 to 5 are tried after each phrase, which matches the five choices A to E.
constexpr int kHighestAnswerNumber = 5;
// A is left out: the search ignores case, so " A " would hit the article in ordinary prose.
constexpr const char* kAnswerLetters[] = {"B", "C", "D", "E"};

/// The phrases of a list, up to its first empty line; none when the list is missing.
std::vector<MString> phraseList(const char* name) {
    std::vector<MString> phrases;
    const auto source = openExportScript(name);
    if (!source) return phrases;
    // The empty line that ends the list is also what ends the loop, so phrases placed after a
    // blank line are not read.
    for (MString line = source->readLine(); !line.isEmpty(); line = source->readLine()) phrases.push_back(line);
    return phrases;
}

/// The text between blanks, so that phrases match at its ends, with the punctuation that ends words made blanks.
MString padded(const MString& text, std::initializer_list<const char*> separators) {
    // Separators turn into blanks, so "see B, C" becomes " see B  C " and both " B " and " C " can
    // be found.
    MString result = MString::concat(" ", text, " ");
    for (const char* separator : separators) result.replace(separator, " ");
    return result;
}

// A letter counts when it stands alone between blanks, which needs both texts padded. A number
// counts when it follows one of the phrases, so with an empty phrase list the letters are still
// looked for.
bool refersToAnswers(const MString& answer, const MString& explanation, const std::vector<MString>& phrases) {
    const auto either = [&](const MString& sought) {
        return answer.contains(sought, Case::Ignore) || explanation.contains(sought, Case::Ignore);
    };
    for (const char* letter : kAnswerLetters)
        if (either(MString::concat(" ", letter, " "))) return true;
    for (const MString& phrase : phrases)
        for (int number = 1; number <= kHighestAnswerNumber; ++number)
            if (either(MString::concat(phrase, " ", MString{number}))) return true;
    return false;
}

/// Whether the key that students must type holds a picture.
bool keyIsPicture(const MQuestion& question) {
    for (const auto& answer : question.getAnswers()) {
        if (!answer->isCorrect()) continue;
        const auto text = answer->getText();
        // The first correct answer decides, and later ones are not looked at. A picture shows
        // either as an embed in the text itself or as a "src=" in its HTML form.
        return text && (!collectGraphicEmbeds(*text).empty() ||
                        convertFieldText(text.get(), field_flag::kHtml).contains("src="));
    }
    return false;
}

} // namespace

void checkQuestionWording(CExportCommand& command, MNode& node) {
    // The test for a question also guards the dereference in the short answer and essay branch
    // below.
    if (!command.getSettings().questionChecks || !node.getQuestion()) return;
    command.setCurrentNode(&node);
    const auto field = [&node](const MString& path) { return resolveQuestionField(&node, path); };

    const MString body = padded(field("question.body[+INST+TYPE_TEXT]"), {",", ".", ";"});
    // These phrases are matched without blanks around them, so they also hit inside longer words.
    // Commas, full stops and semicolons are already gone from the body, so a phrase that contains
    // one cannot match.
    for (const MString& phrase : phraseList("bad_question_phrases"))
        if (body.contains(phrase, Case::Ignore)) {
            command.logIssue("\tWarning\tThis item may contain external references.");
            // One hit is enough: each list gives at most one warning for a question.
            break;
        }
    for (const MString& phrase : phraseList("bad_question_phrases_2"))
        if (body.contains(MString::concat(" ", phrase, " "), Case::Ignore)) {
            command.logIssue("\tWarning\tThis item may require drawing.");
            break;
        }

    const MString type = field("question.type");
    if (type == "multiplechoice") {
        const std::vector<MString> phrases = phraseList("bad_answer_phrases");
        // The count arrives as text; when it does not parse as a number it becomes 0 and no answer
        // is checked. Answers are numbered from 1 in field paths.
        const int count = static_cast<int>(field("question.answer.count").toDouble().value_or(0));
        for (int index = 1; index <= count; ++index) {
            const MString answer = MString::concat("question.answer[", MString{index}, "]");
            const MString text = padded(field(answer + ".body[TYPE_TEXT]"), {","});
            const MString explanation = padded(field(answer + ".explanation.body[TYPE_TEXT]"), {","});
            if (refersToAnswers(text, explanation, phrases)) {
                command.logIssue("\tWarning\tThis item may reference answers directly.");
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

void checkMatchingAnswers(CExportCommand& command, const MRefArray<MNode>& group) {
    for (const auto& member : group) {
        const auto question = member->getQuestion();
        const int correct = question ? question->findCorrectAnswer() : 0;
        // When no answer is marked correct, the first one is taken as the match. A member without
        // a question or an answer yields empty text and is skipped.
        const auto key = question ? question->getAnswer(correct > 0 ? correct : 1) : nullptr;
        const MString match = key ? convertFieldText(key->getText().get(), field_flag::kHtml) : MString{};
        if (!match.contains("<table", Case::Ignore) && !match.contains("<img", Case::Ignore)) continue;
        command.setCurrentNode(member);
        command.logIssue("\tAlert\tQuestion contains formatting that may not display properly online. Please check and "
                         "edit this question after it has been imported to your online course.");
    }
}

} // namespace quillet
