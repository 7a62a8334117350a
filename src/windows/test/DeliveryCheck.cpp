/*
 * Collects the reasons why a test does not suit a given test type and platform. checkTest() walks
 * the top-level questions, rejects types that cannot be delivered, tracks runs of matching
 * questions and passes the rest to checkQuestion(), which looks at points, choices and typed
 * answers. Findings go through add() into issues_, which the report methods read. That list is not
 * cleared between checks, so a second checkTest() on the same object adds its findings again.
 */
#include "windows/test/DeliveryCheck.h"

#include "embed/EmbedTree.h"
#include "model/outline/MNode.h"
#include "model/prefs/Product.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"
#include "render/context/DocumentContexts.h"
#include "render/context/SharedInstructions.h"
#include "util/files/LineFile.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr int kLearningSystems = WebBlackboardOld | WebCT | WebBlackboard | WebQti;
// The limit of 10 is also spelled out in kScreenLimit, and the 25 in the message of
// checkChoices(), so number and text have to change together.
constexpr int kFewestChoices = 2, kMostChoicesOnScreen = 10, kMostChoices = 25;
/// A typed answer of this length will hardly match.
constexpr int kLongAnswer = 20;

constexpr const char* kRemoveChoices = " Remove extra answer choices from this question.";
constexpr const char* kScreenLimit = " tests may have no more than 10 answer choices for multiple choice questions.";

// Answers count from 1. A missing answer, an answer without text and an empty text are all treated
// alike.
bool lacksMatch(const MQuestion& question) {
    const auto answer = question.getAnswer(1);
    const auto text = answer ? answer->getText() : nullptr;
    return !text || text->getTextLength() == 0;
}

std::vector<TemplateCode> embedTypesOf(MFormattedText& text) {
    std::vector<TemplateCode> types;
    if (const FormattedTextAccess document{text})
        for (const RtSubref* object : copyChildEmbeds(*document)) types.push_back(getEmbedType(object));
    return types;
}

} // namespace

bool DeliveryCheck::canDeliverType(QuestionType type) const {
    // A test whose type is still open is judged like a paper test.
    const bool paper = type_ == TestType::Unspecified || type_ == TestType::Paper;
    // Tressal is compared with ==, so it counts here as the sole platform, while the learning
    // systems match on one shared bit.
    const bool takesText = isWebFor(kLearningSystems) || (type_ == TestType::Web && platform_ == WebTressal);
    // The practice page shows every question as it prints, and scores those with choices.
    const bool practice = isWebFor(WebPracticeTest);
    switch (type) {
    case QuestionType::MultipleChoice:
    case QuestionType::TrueFalse:
    case QuestionType::Bimodal: return true;
    case QuestionType::Essay:
    case QuestionType::Vocabulary: return paper || takesText || practice;
    case QuestionType::ShortAnswer:
        return paper || takesText || practice || isWebFor(WebPlugIn) || type_ == TestType::Delivery;
    case QuestionType::Matching: return paper || isWebFor(kLearningSystems) || practice;
    case QuestionType::MultiplePart: return paper || practice;
    }
    return false;
}

void DeliveryCheck::checkTest() {
    MRefArray<MNode> matchingGroup;
    // Matching questions with instructions A, A and B, followed by an essay, form two groups. The
    // third question closes the first group, which has two members and passes; the essay closes
    // the second, whose single member gets the error. An empty group reports nothing.
    const auto endGroup = [&] {
        if (matchingGroup.count() == 1)
            add(*matchingGroup.first(), Severity::Error,
                "More matching questions should be selected in order to make the matching group a valid set of "
                "questions.");
        matchingGroup.removeAll();
    };
    for (const auto& node : exam_.getTopNode()->getChildren()) {
        const auto question = node->getQuestion();
        if (!question) continue;
        // Such a question gets this one error and skips the remaining checks.
        if (!canDeliverType(question->getType())) {
            add(*node, Severity::Error, "This question could not be formatted for online display.");
            continue;
        }
        const bool matching = question->getType() == QuestionType::Matching;
        // Grouped as the printed test groups them, where copies of one instruction stand together.
        if (!matchingGroup.isEmpty() &&
            !(matching && shareInstruction(matchingGroup.last()->getQuestion().get(), question.get())))
            endGroup();
        if (matching) matchingGroup.append(node);
        if (matching && lacksMatch(*question))
            add(*node, Severity::Error, "This matching question is missing an answer.");
        checkQuestion(*node);
    }
    // The last group has no later question to close it.
    endGroup();
}

void DeliveryCheck::checkQuestion(const MNode& node) {
    const auto question = node.getQuestion();
    if (!question) return;
    if (question->getPoints() > 0 && !retainsPoints(type_, platform_))
        add(node, Severity::Alert, "Question points will not be retained in target delivery mode.");

    // The checks below follow how the exam displays a question, not its stored type, so the exam's
    // display settings decide which of them run.
    const DisplayType shownAs = exam_.displayTypeOf(question.get());
    if (shownAs == DisplayType::MultipleChoice && question->hasChoices()) checkChoices(node, *question);
    if (shownAs == DisplayType::ShortAnswer && (isWebFor(WebPlugIn) || type_ == TestType::Delivery))
        for (int position = question->getAnswerCount(); position >= 1; --position)
            if (const auto answer = question->getAnswer(position); answer->isCorrect()) checkAnswerEntry(node, *answer);
}

void DeliveryCheck::checkChoices(const MNode& node, const MQuestion& question) {
    const int count = question.getAnswerCount();
    if (count < kFewestChoices)
        add(node, Severity::Error, "Multiple choice and bimodal questions must contain at least two answers.");

    // The two limits exclude each other: 11 choices are an error for the plug-in or a delivery
    // test, whereas other tests that are not on paper pass with 25 and fail with 26. Paper has no
    // upper limit unless the plug-in bit is set.
    if (const bool plugIn = (platform_ & WebPlugIn) != 0; plugIn || type_ == TestType::Delivery) {
        const MString kind = plugIn ? getProductTitle() + " plug-in" : MString{"Kavelhouse"};
        if (count > kMostChoicesOnScreen) add(node, Severity::Error, kind + kScreenLimit + kRemoveChoices);
    } else if (type_ != TestType::Paper && count > kMostChoices) {
        add(node, Severity::Error, MString{"This question has more than 25 answer choices."} + kRemoveChoices);
    }

    if (question.countCorrectAnswers() > 1 && (type_ == TestType::Delivery || isWebFor(WebPlugIn)))
        add(node, Severity::Error, "Multiple correct answers are not supported for online use.");
}

void DeliveryCheck::checkAnswerEntry(const MNode& node, const MAnswer& answer) {
    const auto text = answer.getText();
    const int length = text ? text->getTextLength() : 0;
    // A length of 19 goes on and 20 stops here. Missing text has length 0 and stops here too,
    // which is what allows the dereference below.
    if (length == 0 || length >= kLongAnswer)
        return add(node, Severity::Note,
                   "Check question to make sure that answer can be entered and evaluated online.");

    const std::vector<TemplateCode> embeds = embedTypesOf(*text);
    if (std::ranges::any_of(embeds, [](TemplateCode code) { return isResourceCode(code) || isMatrixCode(code); }))
        return add(node, Severity::Error,
                   "Answer contains information that cannot be entered or evaluated in target delivery mode.");

    // Embeds that get this far are neither resources nor matrices. They can be typed, but like
    // "answers will vary" they need at least one evaluated text to be scored.
    const bool needsRules = !embeds.empty() || text->getPlainText().contains("answers will vary", Case::Ignore);
    if (needsRules && answer.getEvaluatedTextCount() == 0)
        add(node, Severity::Note, "Answer may need more information to be evaluated properly by software.");
}

void DeliveryCheck::add(const MNode& node, Severity severity, MString message) {
    // The location is stored as text, so an issue does not depend on the node afterwards.
    issues_.push_back({node.getLocationText(), severity, std::move(message)});
}

bool DeliveryCheck::hasErrors() const {
    return std::ranges::count(issues_, Severity::Error, &Issue::severity) > 0;
}

MString DeliveryCheck::summary() const {
    struct Concern {
        Severity severity;
        MString message;
        std::vector<MString> locations;
    };
    std::vector<Concern> concerns;
    for (const Issue& issue : issues_) {
        auto concern = std::ranges::find(concerns, issue.message, &Concern::message);
        // Issues are merged by their message, and the first one sets the severity. insert() may
        // move the vector's storage, so its result replaces the old iterator.
        if (concern == concerns.end()) concern = concerns.insert(concern, {issue.severity, issue.message, {}});
        // Two correct answers of one question can raise the same note twice; its location is still
        // listed once.
        if (std::ranges::find(concern->locations, issue.location) == concern->locations.end())
            concern->locations.push_back(issue.location);
    }
    // Sorts by the order of the enumerators, so Error, Note, Alert. Equal severities stay in the
    // order in which they were found.
    std::ranges::stable_sort(concerns, {}, &Concern::severity);
    MString text;
    for (const Concern& concern : concerns) {
        MString where = concern.locations.size() == 1 ? "Question " : "Questions ";
        for (std::size_t i = 0; i < concern.locations.size(); ++i)
            where = MString::concat(where, i == 0 ? "" : ", ", concern.locations[i]);
        text = MString::concat(text, text.isEmpty() ? "" : "\n", where, ": ", concern.message);
    }
    return text;
}

MString DeliveryCheck::getReport() const {
    // Indexed by the value of Severity, so the words must keep the order of its enumerators.
    constexpr const char* kSeverityWords[] = {"Error", "Note", "Alert"};
    LineFile report;
    for (const Issue& issue : issues_)
        report.appendText(issue.location, '\t', kSeverityWords[static_cast<int>(issue.severity)], '\t', issue.message);
    return report.getText();
}

} // namespace quillet
