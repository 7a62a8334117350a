#include "export/learning/BlackboardPoolWriter.h"

#include "export/CExportCommand.h"
#include "export/fields/FieldText.h"
#include "export/fields/QuestionFields.h"
#include "export/items/LearningTypes.h"
#include "export/items/SharedChoices.h"
#include "export/items/TypedKey.h"
#include "export/packages/ScriptFiles.h"
#include "export/xhtml/XmlText.h"
#include "model/outline/MNode.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "model/text/MFormattedText.h"
#include "translate/ExportContext.h"
#include "util/Dates.h"
#include "util/Paths.h"
#include "util/Random.h"
#include "util/files/AppFolders.h"
#include "util/files/FileSink.h"
#include "util/files/LineFile.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr const char* kEntryMarker = "<~%QUESTION_ENTRY/>";
constexpr const char* kInstructions =
    "<INSTRUCTIONS>The following questions are from the Instructor's Test Item  File. We have attempted to match the "
    "online content to the printed content as closely as possible. Some content may have been modified for online "
    "presentation or deleted due to the online conversion.  We apologize for any  inconvenience. We recommend that "
    "you create a new assessment, rather than editing the questions in this directory when you want to use the "
    "questions. There are image tags that permit  the use of multiple images. DO NOT edit the /ppg/directory image "
    "tags.</INSTRUCTIONS>";
constexpr int kLongestAnswer = 2000;
constexpr int kTextElementLength = 13;
constexpr std::uint32_t kItemText = field_flag::kHtml | field_flag::kXml;

enum class ItemType { MultipleChoice, MultipleAnswer, Essay, FillInBlank, TrueFalse, Match };

constexpr const char* kTypeNames[] = {"QUESTION_MULTIPLECHOICE", "QUESTION_MULTIPLEANSWER", "QUESTION_ESSAY",
                                      "QUESTION_FILLINBLANK",    "QUESTION_TRUEFALSE",      "QUESTION_MATCH"};

MString nameOf(ItemType type) {
    return kTypeNames[static_cast<int>(type)];
}

ItemType itemTypeOf(const MQuestion& question) {
    switch (question.getType()) {
    case QuestionType::MultipleChoice:
    case QuestionType::Bimodal:
        return learningTypeName(ExportFormat::Blackboard, question) == "Multiple_Answer" ? ItemType::MultipleAnswer
                                                                                         : ItemType::MultipleChoice;
    case QuestionType::TrueFalse: return ItemType::TrueFalse;
    case QuestionType::Essay: return ItemType::Essay;
    case QuestionType::Matching: return ItemType::Match;
    case QuestionType::Vocabulary: return ItemType::Essay;
    default:
        return learningTypeName(ExportFormat::Blackboard, question) == "Essay" ? ItemType::Essay
                                                                               : ItemType::FillInBlank;
    }
}

bool isPool(const CExportCommand& command) {
    return command.getSettings().blackboardKind == BlackboardKind::Pool;
}

MString itemId(const CExportCommand& command) {
    return "q" + MString{const_cast<CExportCommand&>(command).getRunState().questionNumber};
}

/// "2024-05-03 10:20:30 EST" of a stored date.
MString dateValue(const MString& stamp) {
    const MString date = ctimeToDateText(stamp);
    if (date.isEmpty()) return {};
    const MString year = stamp.trimmed().substring(stamp.trimmed().length() - 4);
    return MString::concat(year, "-", date.substring(0, 2), "-", date.substring(3, 2), " ", ctimeTimePart(stamp),
                           " EST");
}

MString text(MFormattedText* source) {
    const MString converted = convertFieldText(source, kItemText);
    return converted.isEmpty() ? MString{} : MString::concat("<TEXT>", converted, "</TEXT>");
}

void writeBody(LineFile& file, const MString& body) {
    file.appendLine("<BODY>");
    file.appendLine(body);
    for (const char* line :
         {"<FLAGS>", "<ISHTML value=\"true\"/>", "<ISNEWLINELITERAL value=\"true\"/>", "</FLAGS>", "</BODY>"})
        file.appendLine(line);
}

void writeDates(LineFile& file, const MQuestion& question) {
    file.appendLine("<DATES>");
    file.appendText("<CREATED value=\"", dateValue(question.getCreationDate()), "\"/>");
    file.appendText("<UPDATED value=\"", dateValue(question.getModificationDate()), "\"/>");
    file.appendLine("</DATES>");
}

/// The instruction and the question text, after `prefix`; empty when the question has no text.
MString bodyText(const MQuestion& question, const MString& prefix) {
    MString body = convertFieldText(question.getText().get(), kItemText);
    if (const auto manager = question.getResourceManager()) {
        const auto instruction = manager->getInstruction(question.getInstructionName());
        if (instruction && instruction->getText()) {
            const MString before = convertFieldText(instruction->getText().get(), kItemText);
            if (!before.isEmpty()) body = MString::concat(before, "&lt;p&gt;&lt;/p&gt;", body);
        }
    }
    return body.isEmpty() ? MString{} : MString::concat("<TEXT>", prefix, body, "</TEXT>");
}

/// The feedback of one answer, or the question's explanation when it has none.
MString answerFeedback(const MQuestion& question, int index) {
    const auto answer = question.getAnswer(index);
    const MString feedback = answer ? convertFieldText(answer->getFeedback().get(), kItemText) : MString{};
    return feedback.isEmpty() ? convertFieldText(question.getExplanation().get(), kItemText) : feedback;
}

/// What an item shows when answered right and when answered wrong: for a typed or true/false answer the feedback of
/// its correct answer, for choices what the correct, and the wrong, answers all say; the explanation otherwise.
std::pair<MString, MString> feedbackOf(MNode& node, const MQuestion& question, ItemType type, int firstCorrect) {
    switch (type) {
    case ItemType::TrueFalse: {
        const MString feedback = answerFeedback(question, question.getTrueFalseAnswer() ? 1 : 2);
        return {feedback, feedback};
    }
    case ItemType::FillInBlank: {
        const MString feedback = answerFeedback(question, firstCorrect);
        return {feedback, feedback};
    }
    case ItemType::MultipleChoice:
    case ItemType::MultipleAnswer:
        return {resolveQuestionField(&node, "explanation[CORRECT].body[TYPE_HTML+TYPE_XML]"),
                resolveQuestionField(&node, "explanation[INCORRECT].body[TYPE_HTML+TYPE_XML]")};
    default: return {};
    }
}

void writeFeedback(LineFile& file, const std::pair<MString, MString>& feedback) {
    if (!feedback.first.isEmpty())
        file.appendText("<FEEDBACK_WHEN_CORRECT>", feedback.first, "</FEEDBACK_WHEN_CORRECT>");
    if (!feedback.second.isEmpty())
        file.appendText("<FEEDBACK_WHEN_INCORRECT>", feedback.second, "</FEEDBACK_WHEN_INCORRECT>");
}

/// With the preview setting, each question begins with its label on a line of its own.
MString previewPrefix(const CExportCommand& command, const MNode& node) {
    if (!command.getSettings().preview) return {};
    return MString::concat(xmlEscape(xmlEscape(node.getIDLabel())), "&lt;BR&gt;");
}

/// The answers that the item lists, by their numbers.
std::vector<int> answerRange(const MQuestion& question, ItemType type) {
    std::vector<int> range;
    if (type == ItemType::TrueFalse) return {1, 2};
    for (int index = 1; index <= question.getAnswerCount(); ++index) {
        const bool correct = question.getAnswer(index)->isCorrect();
        if (type == ItemType::Essay || type == ItemType::FillInBlank) {
            if (correct) return {index};
            continue;
        }
        range.push_back(index);
    }
    return range;
}

bool isCorrect(const MQuestion& question, int index) {
    if (question.getType() == QuestionType::TrueFalse) return question.getTrueFalseAnswer() == (index == 1);
    const auto answer = question.getAnswer(index);
    return answer && answer->isCorrect();
}

/// The members of a matching group in order, or each put at a random place among those before it.
std::vector<int> ordering(int count, bool shuffled) {
    std::vector<int> order;
    for (int member = 0; member < count; ++member) {
        const int place = shuffled ? randomInt(member + 1) - 1 : member;
        order.insert(order.begin() + place, member);
    }
    return order;
}

} // namespace

void BlackboardPoolWriter::beginPackage(CExportCommand& command, const MString& /*name*/, MNode& /*root*/) {
    FileSink* sink = exportContext().currentExportArchive;
    command.getRunState().questionNumber = 1;
    if (!sink) return;
    manifest_ = newPackageFile(*sink, makeFilePath(getExportFolderPath(), "imsmanifest.xml"));
    for (const char* line : {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<manifest>", "<organization>",
                             "</organization>", "<resources>"})
        manifest_->appendLine(line);
}

void BlackboardPoolWriter::endPackage(CExportCommand& /*command*/) {
    if (!manifest_) return;
    manifest_->appendLine("</resources>");
    manifest_->appendLine("</manifest>");
    manifest_->save();
    manifest_.reset();
}

void BlackboardPoolWriter::addManifestEntry(CExportCommand& command, const MString& name, const MString& /*title*/) {
    if (!manifest_) return;
    const MString kind = isPool(command) ? "pool" : "quiz";
    // The pool names its pictures from the package's root, which an empty base leaves them under.
    const MString entry = MString::concat("<resource baseurl=\"\" file=\"", xmlEscape(name), ".dat\" identifier=\"",
                                          xmlEscape(name), "\" type=\"assessment/x-bb-", kind, "\"");
    if (media_.empty()) {
        manifest_->appendText(entry, "/>");
        return;
    }
    manifest_->appendText(entry, ">");
    for (const MString& picture : media_) manifest_->appendText("<file href=\"", xmlEscape(picture), "\"/>");
    manifest_->appendLine("</resource>");
    media_.clear();
}

void BlackboardPoolWriter::beginFile(CExportCommand& command, LineFile& file, const MString& title) {
    file.setUtf8(true);
    const bool pool = isPool(command);
    file.appendLine("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    file.appendLine(pool ? "<POOL>" : "<ASSESSMENT>");
    file.appendText("<TITLE value=\"", xmlEscape(title), "\"/>");
    file.appendLine("<DESCRIPTION>");
    file.appendText("<TEXT>", xmlEscape(command.getSettings().poolDescription), "</TEXT>");
    file.appendLine("</DESCRIPTION>");
    if (!pool) {
        file.appendLine(kInstructions);
        file.appendLine("<ASSESSMENTTYPE value=\"quiz\"/>");
    }
    file.appendLine("<DATES>");
    const MString today = currentDateText();
    file.appendText("<CREATED value=\"20", today.substring(6, 2), "-", today.substring(0, 2), "-",
                    today.substring(3, 2), " ", currentTimeText(), ":00 EST\"/>");
    file.appendLine("</DATES>");
    if (!pool)
        for (const char* flag : {"<FLAGS>", "<ISAVAILABLE value=\"false\"/>", "<ISANONYMOUS value=\"false\"/>",
                                 "<GIVEFEEDBACK value=\"false\"/>", "<SHOWCORRECT value=\"false\"/>",
                                 "<SHOWRESULTS value=\"false\"/>", "<ALLOWMULTIPLE value=\"false\"/>", "</FLAGS>"})
            file.appendLine(flag);
    file.appendLine("<QUESTIONLIST>");
    file.appendLine(kEntryMarker);
    file.appendLine("</QUESTIONLIST>");
}

void BlackboardPoolWriter::endFile(CExportCommand& command, LineFile& file) {
    for (int index = 0; index < file.lineCount(); ++index) {
        if (file.lineAt(index) != kEntryMarker) continue;
        file.removeLine(index);
        break;
    }
    file.appendLine(isPool(command) ? "</POOL>" : "</ASSESSMENT>");
}

void BlackboardPoolWriter::listItem(CExportCommand& command, LineFile& file, int firstLine, const MString& type,
                                    int points) {
    for (int index = 0; index < file.lineCount(); ++index) {
        if (file.lineAt(index) != kEntryMarker) continue;
        file.insertText(index, MString::concat("<QUESTION id=\"", itemId(command), "\" class=\"", type, "\" points=\"",
                                               MString{points == 0 ? 1 : points}, "\"/>"));
        ++firstLine;
        break;
    }
    for (const MString& picture : collectMediaReferences(file, firstLine))
        if (std::ranges::find(media_, picture) == media_.end()) media_.push_back(picture);
}

void BlackboardPoolWriter::writeQuestion(CExportCommand& command, LineFile& file, MNode& node) {
    const auto question = node.getQuestion();
    ExportRunState& state = command.getRunState();
    if (!question) return;
    command.setCurrentNode(&node);
    command.setImageNamePattern(state.questionNumber, command.getSettings().textKind, "q");
    const int firstLine = file.lineCount();
    const ItemType type = itemTypeOf(*question);
    const MString id = itemId(command);
    file.appendText("<", nameOf(type), " id=\"", id, "\">");
    writeDates(file, *question);

    std::vector<int> range = answerRange(*question, type);
    const auto key =
        type == ItemType::FillInBlank && !range.empty() ? question->getAnswer(range.front())->getText() : nullptr;
    const std::vector<MString> forms = key ? typedKeyForms(*key) : std::vector<MString>{};
    const MString typed = forms.empty() ? MString{} : forms.front();
    // A blank takes every form of its key that a student may type, each an answer of its own.
    if (!forms.empty()) {
        range.assign(forms.size(), range.front());
        logUntypableCharacters(command, forms);
        logExponentKey(command, forms);
    }
    logHandMarking(command, *question);
    const MString body = bodyText(*question, previewPrefix(command, node));
    if (body.isEmpty()) logPlaceholder(command, "it has no question text.");
    writeBody(file, body.isEmpty() ? MString{kPlaceholderText} : body);
    if (!body.isEmpty()) {
        int position = 0;
        std::vector<int> correct;
        for (const int index : range) {
            ++position;
            file.appendText("<ANSWER id=\"", id, "_a", MString{position}, "\" position=\"", MString{position}, "\">");
            // A typed key is the text that students type, escaped once, never the markup of its look.
            const MString answer =
                type == ItemType::TrueFalse ? MString::concat("<TEXT>", index == 1 ? "True" : "False", "</TEXT>")
                : key && !typed.isEmpty()
                    ? MString::concat("<TEXT>",
                                      xmlEscape(withoutWildcards(forms[static_cast<std::size_t>(position - 1)])),
                                      "</TEXT>")
                    : text(question->getAnswer(index)->getText().get());
            if (!answer.isEmpty()) file.appendLine(answer);
            if (answer.length() > kLongestAnswer + kTextElementLength)
                command.logIssue("\tAlert\tAnswer length exceeds limit of 2000 characters. Please edit to avoid "
                                 "truncation on import");
            file.appendLine("</ANSWER>");
            // The key names the answer as it was written, whatever its place among the question's answers.
            if (isCorrect(*question, index) || type == ItemType::Essay || type == ItemType::FillInBlank)
                correct.push_back(position);
        }
        if (!range.empty()) {
            file.appendLine("<GRADABLE>");
            if (command.getSettings().explanationLetters.contains("E"))
                writeFeedback(file, feedbackOf(node, *question, type, range.front()));
            for (const int position : correct)
                file.appendText("<CORRECTANSWER answer_id=\"", id, "_a", MString{position}, "\"/>");
            file.appendLine("</GRADABLE>");
        }
    }
    file.appendText("</", nameOf(type), ">");
    listItem(command, file, firstLine, nameOf(type), question->getPoints());
    ++state.questionNumber;
}

void BlackboardPoolWriter::writeMatchingGroup(CExportCommand& command, LineFile& file, const MRefArray<MNode>& group) {
    std::vector<MRefPtr<MQuestion>> members;
    for (const auto& node : group)
        if (const auto question = node->getQuestion()) members.push_back(question);
    if (members.empty()) return;
    ExportRunState& state = command.getRunState();
    command.setCurrentNode(group.first());
    command.setImageNamePattern(state.questionNumber, command.getSettings().textKind, "q");
    const int firstLine = file.lineCount();
    const MString type = nameOf(ItemType::Match);
    const MString id = itemId(command);
    file.appendText("<", type, " id=\"", id, "\">");
    writeDates(file, *members.front());
    if (const auto manager = members.front()->getResourceManager()) {
        const auto instruction = manager->getInstruction(members.front()->getInstructionName());
        if (const MString body = instruction ? text(instruction->getText().get()) : MString{}; !body.isEmpty())
            writeBody(file, body);
    }
    const int count = static_cast<int>(members.size());
    const ExportSettings& settings = command.getSettings();
    const std::vector<int> left = ordering(count, settings.scrambleMultipleAnswer);
    const std::vector<int> right = ordering(count, settings.shuffleMultipleAnswer);
    for (int position = 1; position <= count; ++position) {
        file.appendText("<ANSWER id=\"", id, "_a", MString{position}, "\" position=\"", MString{position},
                        "\" placement=\"left\">");
        const auto& member = members[static_cast<std::size_t>(left[position - 1])];
        if (const MString premise = text(member->getText().get()); !premise.isEmpty()) file.appendLine(premise);
        file.appendLine("</ANSWER>");
    }
    for (int position = 1; position <= count; ++position) {
        file.appendText("<CHOICE id=\"", id, "_c", MString{position}, "\" position=\"", MString{position},
                        "\" placement=\"right\">");
        const auto match = matchOf(*members[static_cast<std::size_t>(right[position - 1])]);
        if (const MString choice = match ? text(match->getText().get()) : MString{}; !choice.isEmpty())
            file.appendLine(choice);
        file.appendLine("</CHOICE>");
    }
    file.appendLine("<GRADABLE>");
    for (int position = 1; position <= count; ++position) {
        const auto paired = std::ranges::find(right, left[position - 1]) - right.begin() + 1;
        file.appendText("<CORRECTANSWER answer_id=\"", id, "_a", MString{position}, "\" choice_id=\"", id, "_c",
                        MString{static_cast<int>(paired)}, "\"/>");
    }
    file.appendLine("</GRADABLE>");
    file.appendText("</", type, ">");
    listItem(command, file, firstLine, type, members.front()->getPoints());
    // The one item holds every pair; the members after the first get none, and the questions after them keep their
    // numbers of the printed test.
    const int firstNumber = state.questionNumber++;
    for (int member = 1; member < group.count(); ++member) {
        if (!group[member]->getQuestion()) continue;
        command.setCurrentNode(group[member]);
        logMatchingMemberLeftOut(command, firstNumber);
        ++state.questionNumber;
    }
}

MString BlackboardPoolWriter::exportTypeName(const MNode& node) const {
    const auto question = node.getQuestion();
    return question ? nameOf(itemTypeOf(*question)) : QuestionWriter::exportTypeName(node);
}

} // namespace quillet
