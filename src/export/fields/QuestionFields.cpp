/*
 * Resolves a dotted field path such as "answer[2].body" against an outline node and gives the text
 * an export script puts in its place. resolveQuestionField splits the path and hands it to a
 * FieldReading, whose firstLevel either answers a tag or moves the reading to another node and
 * lets the next tag go on from there. Handlers share one position in the path, so a tag that one
 * of them consumes is not read again. The running export supplies the format, settings, shared
 * choices, UUIDs and descriptor numbers; without one, fixed defaults or empty text take their
 * place. Bracket arguments can be paths or expressions themselves, so resolution is recursive.
 */
#include "export/fields/QuestionFields.h"

#include "calc/expression/PlotValue.h"
#include "export/CExportCommand.h"
#include "export/fields/FieldPath.h"
#include "export/fields/FieldText.h"
#include "export/fields/VariableDefinitions.h"
#include "export/items/LearningTypes.h"
#include "export/items/SharedChoices.h"
#include "export/items/TypedKey.h"
#include "export/scripts/ExportScript.h"
#include "export/xhtml/XmlText.h"
#include "model/outline/MNode.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "model/resources/MStringResource.h"
#include "model/sets/MBook.h"
#include "model/sets/MProblemSet.h"
#include "model/text/MFormattedText.h"
#include "util/files/LineFile.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace quillet {
namespace {

using namespace field_flag;

// A field whose whole value is this placeholder comes out of resolveQuestionField as empty text.
constexpr const char* kNotSet = "~%1";
constexpr int kLettersInAlphabet = 26;
constexpr int kFullCredit = 100;
constexpr int kHundredths = 100;

using Component = FieldPathComponent;

// Text that is not a whole number gives 0. Answers, choices and group members count from 1 here,
// so for them 0 means no position, and callers need no error path of their own.
int toInt(const MString& text) {
    return isWholeNumber(text) ? static_cast<int>(text.trimmed().toDouble().value_or(0)) : 0;
}

// Without a running export the format counts as WebCTVista, which also decides the default points
// in questionPoints.
ExportFormat currentFormat() {
    const auto* command = CExportCommand::currentExportCommand();
    return command ? command->getSettings().format : ExportFormat::WebCTVista;
}

// Null when no export is running, so each caller has to check it before use.
ExportRunState* runState() {
    auto* command = CExportCommand::currentExportCommand();
    return command ? &command->getRunState() : nullptr;
}

// Within one run the same number gives the same UUID, so that separate places in the output can
// refer to one object. Without a run there is nowhere to remember it, and each call gives a new
// one.
MString uuidFor(std::uint32_t number) {
    ExportRunState* state = runState();
    if (!state) return newUuidText(true);
    // try_emplace leaves an existing entry alone and otherwise adds an empty one, so a UUID is
    // made only on the first request for a number.
    auto [entry, added] = state->uuids.try_emplace(number);
    if (added) entry->second = newUuidText(true);
    return entry->second;
}

/// The share of a correct answer, in percent, as the targets take it.
int creditShare(int correctCount, int correctPosition) {
    constexpr int kThirdsOfTheWhole = 3;
    constexpr int kLastThird = 34;
    // Three correct answers get 33, 33 and 34, which add up to 100. Other counts use the
    // whole-number quotient, such as 25 for four. The count must not be 0; answerPoints makes sure
    // of that by asking only for an answer that is correct.
    if (correctCount == kThirdsOfTheWhole && correctPosition == kThirdsOfTheWhole) return kLastThird;
    return kFullCredit / correctCount;
}

// Works on the printed number: "3" becomes "3.00" and "2.5" is filled up to "2.50". Digits past
// the second are cut off, not rounded.
MString twoDecimals(double value) {
    MString text{value};
    const int point = text.find(u'.');
    if (point < 0) return text + ".00";
    text = text.substring(0, point + 3);
    while (text.length() < point + 3) text += u'0';
    return text;
}

/// A stored date, "Fri May 03 10:20:30 2024", and where its parts stand.
struct DateField {
    const char* tag;
    MString (MQuestion::*read)() const;
};
// Pairs each date tag with the getter that dateField calls through a member pointer, so another
// date needs only another row.
constexpr DateField kDateFields[] = {{"date_created", &MQuestion::getCreationDate},
                                     {"date_modified", &MQuestion::getModificationDate},
                                     {"date_used", &MQuestion::getLastUsedDate}};
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// The offsets below count characters from 0 in this fixed layout: month at 4, day at 8, time at 11
// to 18, year at 20 to 23. They hold only for text of at least this length, which dateField checks
// first.
constexpr int kDateTextLength = 24;
constexpr int kMonthAt = 4;
constexpr int kDayAt = 8;
constexpr int kTimeAt = 11;
constexpr int kTimeLength = 8;
constexpr int kYearAt = 20;
constexpr int kYearLength = 4;

// Pads one digit with a zero, for days and months and also for the hundredths in pointsField,
// where 5 hundredths must read "05" and not "5".
MString twoDigits(int number) {
    constexpr int kTen = 10;
    return number < kTen ? MString::concat("0", MString{number}) : MString{number};
}

/// One resolution: the node being read and what the path has chosen so far.
class FieldReading {
public:
    // The node is borrowed, so the caller has to keep it alive while the reading lasts. It may be
    // null, and then most fields give empty text or a default.
    explicit FieldReading(MNode* node) : node_(node) { question_ = node ? node->getQuestion() : nullptr; }

    // Goes through the path from left to right. A tag that yields a value ends the reading; one
    // that yields nothing has either moved node_ and question_ or is passed over. A path that ends
    // without a value gives empty text.
    MString resolve(const std::vector<Component>& components) {
        for (position_ = 0; position_ < components.size(); ++position_) {
            const Component& component = components[position_];
            if (std::optional<MString> result = firstLevel(component, components)) return *result;
        }
        return {};
    }

private:
    bool isLast(const std::vector<Component>& components) const { return position_ + 1 == components.size(); }
    // Moves the shared position_ on, so the loop in resolve does not see the component again. At
    // the end of the path it returns null and leaves the position as it was.
    const Component* next(const std::vector<Component>& components) {
        return position_ + 1 < components.size() ? &components[++position_] : nullptr;
    }

    std::optional<MString> firstLevel(const Component& component, const std::vector<Component>& components) {
        const MString& tag = component.tag;
        if (tag == "question") {
            const ExportRunState* state = runState();
            const int position = toInt(component.argument);
            // Inside a matching group the number picks a member from the run's group, whichever
            // member the reading started at. In a group of four, "question[2]" reads group[1] and
            // sets pair_ to 2 of 4, which pointsField needs later.
            if (question_ && state && !state->group.isEmpty() && !component.argument.isEmpty()) {
                // A position outside the group leaves no node and no question, so question fields
                // further along the path come out empty.
                child_ = position >= 1 && position <= state->group.count() ? state->group[position - 1] : nullptr;
                node_ = child_.get();
                question_ = node_ ? node_->getQuestion() : nullptr;
                pair_ = {position, state->group.count()};
            } else if (!question_ && node_ && !component.argument.isEmpty()) {
                // The count is read before child_ changes, because the assignment gives up the
                // reference to the earlier child, which may be the node that node_ still points
                // to.
                const int children = node_->getChildCount();
                child_ = node_->getChild(position);
                node_ = child_.get();
                question_ = node_ ? node_->getQuestion() : nullptr;
                pair_ = {position, children};
            } else if (question_ && !component.argument.isEmpty() && position != 1) {
                // A question outside a group is the group's only member.
                node_ = nullptr;
                question_ = nullptr;
            }
            return std::nullopt;
        }
        // Only a final "body" is the question's text. With more tags behind it, "body" is passed
        // over and the next tag is read on the same node.
        if (tag == "body" && isLast(components)) return questionText(component.argument);
        if (tag == "preview") return previewText(component.argument);
        // Changes the starting point to the top of a problem set and reads on, so "itemlist.count"
        // gives the number of children of the top node.
        if (tag == "itemlist") {
            moveToRoot(toInt(component.argument));
            return std::nullopt;
        }
        if (tag == "answer") return answerField(component, components);
        if (tag == "choice") return choiceField(component, components);
        if (tag == "instruction") {
            const Component* body = next(components);
            return body && body->tag == "body" ? instructionText(flagsOf(*body)) : MString{};
        }
        if (tag == "explanation") return explanationField(component, components);
        if (tag == "correct") return correctLetters(component.argument);
        // A question counts as one item, any other node as the number of its children, and no node
        // gives empty text.
        if (tag == "count") return question_ ? MString{1} : (node_ ? MString{node_->getChildCount()} : MString{});
        // An index given in the brackets comes back as it stands. Otherwise it is the number of
        // the question being exported, or 1 when no export is running.
        if (tag == "index") {
            if (!component.argument.isEmpty()) return component.argument;
            const ExportRunState* state = runState();
            return MString{state ? state->questionNumber : 1};
        }
        // One pinned answer is enough to stop the shuffling of the whole question. With no
        // question the field says "Yes".
        if (tag == "shuffle") return hasPinnedAnswer() ? MString{"No"} : MString{"Yes"};
        if (tag == "title") return titleField(components);
        if (tag == "origin") return originField(components);
        if (tag == "page_ref") return pageReferenceField(components);
        if (const std::optional<Descriptor> descriptor = descriptorOf(tag))
            return descriptorField(*descriptor, components);
        if (const DateField* date = dateFieldOf(tag)) return dateField(*date, components);
        if (const std::optional<MString> book = bookField(tag)) return *book;
        if (tag == "points") return pointsField(component.argument);
        if (tag == "id") return identifier(component.argument);
        if (tag == "type") return kindName();
        if (tag == "export_type") return question_ ? learningTypeName(currentFormat(), *question_) : MString{};
        if (tag == "category") {
            const auto* command = CExportCommand::currentExportCommand();
            return command ? convertPlainField(command->getSettings().category, flagsOf(component)) : MString{};
        }
        if (tag == "description") {
            const auto* command = CExportCommand::currentExportCommand();
            return command ? convertPlainField(command->getSettings().poolDescription, flagsOf(component)) : MString{};
        }
        if (tag == "learning") return learningField(components);
        if (tag == "difficulty") return question_ ? MString{question_->getDifficulty()} : MString{};
        if (tag == "variations") return MString{1};
        if (tag == "vardefs") return question_ ? writeVariableDefinitions(*question_) : MString{};
        if (tag == "variable") return MString{0};
        if (tag == "comment") {
            const Component* body = next(components);
            return question_ && body ? convertFieldText(question_->getComment().get(), flagsOf(*body)) : MString{};
        }
        // Reached only when no handler took the tag. An unknown tag is reported only at the end of
        // the path; earlier ones are skipped, and tags that isFieldTag knows give empty text. The
        // caller compares this exact text before it adds the path, so both places must change
        // together.
        if (isLast(components) && !isFieldTag(tag)) return MString{"Unknown tag: "};
        return std::nullopt;
    }

    static std::uint32_t flagsOf(const Component& component) { return parseFieldModifiers(component.argument); }

    // The question holds only the name of its instruction; the text comes from its resource
    // manager. If any link on that way is missing, the result is empty.
    MString instructionText(std::uint32_t flags) const {
        if (!question_ || !question_->getResourceManager()) return {};
        const auto instruction = question_->getResourceManager()->getInstruction(question_->getInstructionName());
        return instruction && instruction->getText() ? convertFieldText(instruction->getText().get(), flags)
                                                     : MString{};
    }

    /// The entry that an argument such as "{~%#index}+2*{~%index}-2" names. A web page counts from the group's first
    /// question number, two choices to a question, so that its members' items can name their own choices.
    int sharedChoiceNumber(const MString& argument, const ExportRunState& state) const {
        LineFile unused;
        // Fields inside the argument are resolved on the current node first, through
        // resolveQuestionField again, and only then is the resulting text computed as an
        // expression.
        const MString expression = expandScriptLine(argument, {unused, node_, resolveQuestionField}, {}, {});
        const PlotValue value = evaluatePlotValue(expression);
        // An expression without a finite value becomes 0, which is no entry, instead of going
        // through a cast to int that would be undefined.
        if (!value.isFinite()) return 0;
        const int number = static_cast<int>(value.value);
        // For a web page, take a group that starts at question 5 and an argument that comes to
        // 1+2*6-2 = 11 for question 6. Then 11-2*5+2 = 3, the first choice of the group's second
        // member.
        return currentFormat() == ExportFormat::Html ? number - 2 * state.groupFirstNumber + 2 : number;
    }

    /// An entry of the choices that a matching group shares, by its number from 1.
    MString choiceField(const Component& component, const std::vector<Component>& components) {
        const ExportRunState* state = runState();
        if (!state) return {};
        const int number = sharedChoiceNumber(component.argument, *state);
        const auto& choices = state->sharedChoices;
        const bool inList = number >= 1 && number <= static_cast<int>(choices.size());
        // A shared choice records a node and the position of an answer in its question, so the
        // answer is looked up anew each time and can be null.
        const auto answerOf = [&](const ExportRunState::SharedChoice& choice) {
            const auto question = choice.node ? choice.node->getQuestion() : nullptr;
            return question ? question->getAnswer(choice.answer) : nullptr;
        };
        const auto answer = inList ? answerOf(choices[static_cast<std::size_t>(number - 1)]) : nullptr;
        // Tags not listed here are skipped until one matches or the path ends. "count", "label"
        // and "correctindex" do not need the number to lie within the list; the body, index and id
        // are empty when it does not.
        while (const Component* part = next(components)) {
            if (part->tag == "body")
                return answer ? convertFieldText(answer->getText().get(), flagsOf(*part)) : MString{};
            if (part->tag == "count") return MString{static_cast<int>(choices.size())};
            if (part->tag == "index") return inList ? MString{number} : MString{};
            if (part->tag == "label") return choiceLabel(number);
            if (part->tag == "id") return answer ? uuidFor(answer->getID()) : MString{};
            if (part->tag == "correctindex") {
                // Finds the entry that holds this question's own match. Answers are compared by
                // ID, not by text, so two entries that read the same stay apart. Without a match
                // the result is -1.
                const auto match = question_ ? matchOf(*question_) : nullptr;
                for (std::size_t index = 0; match && index < choices.size(); ++index)
                    if (const auto entry = answerOf(choices[index]); entry && entry->getID() == match->getID())
                        return MString{static_cast<int>(index + 1)};
                return MString{-1};
            }
        }
        return {};
    }

    /// What stands between the instruction and the question: in a text that is escaped for XML, the break is too.
    static MString instructionBreak(std::uint32_t flags) {
        // Plain text wins when both flags are set, because a break tag would show there as
        // characters.
        if ((flags & kText) != 0) return " ";
        return (flags & kXml) != 0 ? xmlEscape("<br/>") : MString{"<br/>"};
    }

    MString questionText(const MString& argument) const {
        if (!question_) return {};
        const std::uint32_t flags = parseFieldModifiers(argument);
        MString text = convertFieldText(question_->getText().get(), flags);
        // The instruction goes in front only when the argument asks for it with "+INST", and never
        // for a matching question. An instruction that converts to empty text adds no break
        // either.
        if (argument.contains("+INST") && question_->getType() != QuestionType::Matching) {
            const auto instruction =
                question_->getResourceManager()
                    ? question_->getResourceManager()->getInstruction(question_->getInstructionName())
                    : nullptr;
            if (instruction && instruction->getText()) {
                const MString before = convertFieldText(instruction->getText().get(), flags);
                if (!before.isEmpty()) text = MString::concat(before, instructionBreak(flags), text);
            }
        }
        return text;
    }

    bool isTrueFalse() const { return question_ && question_->getType() == QuestionType::TrueFalse; }

    // A true/false question counts as two answers, position 1 for true and 2 for false, whatever
    // number of answers it stores. Loops over positions use this count together with
    // isCorrectAnswer.
    int answerCount() const {
        if (!question_) return 0;
        return isTrueFalse() ? 2 : question_->getAnswerCount();
    }

    /// The two answers of a true/false question; nothing past them, so that a loop over the answers ends.
    static MString trueFalseWord(int index, std::uint32_t flags) {
        constexpr int kTrue = 1;
        constexpr int kFalse = 2;
        if (index != kTrue && index != kFalse) return {};
        return convertPlainField(index == kTrue ? "True" : "False", flags);
    }

    // For true/false the stored truth value decides, so exactly one of the positions 1 and 2 is
    // correct and every other is not. For other types a missing answer counts as incorrect.
    bool isCorrectAnswer(int index) const {
        if (isTrueFalse()) return question_->getTrueFalseAnswer() ? index == 1 : index == 2;
        const auto answer = question_ ? question_->getAnswer(index) : nullptr;
        return answer && answer->isCorrect();
    }

    int correctCount() const {
        int count = 0;
        for (int index = 1; index <= answerCount(); ++index) count += isCorrectAnswer(index) ? 1 : 0;
        return count;
    }

    bool hasPinnedAnswer() const {
        if (!question_) return false;
        const auto answers = question_->getAnswers();
        return std::ranges::any_of(answers, [](const auto& answer) { return answer->isPinned(); });
    }

    MString answerField(const Component& component, const std::vector<Component>& components) {
        // The argument may be a path of its own. "2" comes straight back as 2, while
        // "answer.correctindex" gives the position of the first correct answer, which is then the
        // one read. Text that is no whole number gives 0.
        const int index = toInt(resolveQuestionField(node_, component.argument));
        const auto answer = question_ ? question_->getAnswer(index) : nullptr;
        while (const Component* part = next(components)) {
            const MString& tag = part->tag;
            if (tag == "body") {
                // Comes before the stored answer is looked at, since the two words of a true/false
                // question are not stored as two answers.
                if (isTrueFalse()) return trueFalseWord(index, flagsOf(*part));
                // A key that students type takes its own route, so that it is written as typed and
                // checked on the way. Other bodies go through the ordinary text conversion.
                if (answer && answer->getText() && isTypedKey(flagsOf(*part)))
                    return typedKey(*answer->getText(), flagsOf(*part));
                return answer ? convertFieldText(answer->getText().get(), flagsOf(*part)) : MString{};
            }
            if (tag == "typed") return typedForm(answer, part->argument, components);
            if (tag == "explanation") {
                const Component* body = next(components);
                if (!body) return {};
                if (body->tag == "count") return feedbackCount();
                return answer ? convertFieldText(answer->getFeedback().get(), flagsOf(*body)) : MString{};
            }
            // Ten for each character of the plain text, so an answer of five characters gives 50,
            // and a missing answer gives 0.
            if (tag == "size")
                return MString{answer && answer->getText() ? 10 * answer->getText()->getPlainText().length() : 0};
            if (tag == "count") return MString{answerCount()};
            if (tag == "index") {
                // "%c" and "%C" ask for the label as a small or a capital letter. Any other
                // argument is a number to add: "index[2]" on answer 3 gives 5, and without an
                // argument it is the position itself.
                if (part->argument.contains("%c")) return choiceLabel(index).lowered();
                if (part->argument.contains("%C")) return choiceLabel(index);
                return MString{index + toInt(part->argument)};
            }
            if (tag == "label") return choiceLabel(labelNumber(index));
            if (tag == "label_type") return labelType();
            if (tag == "shuffle") return answer && answer->isPinned() ? MString{"No"} : MString{"Yes"};
            if (tag == "status") return isCorrectAnswer(index) ? MString{"correct"} : MString{"incorrect"};
            if (tag == "matchcase") return "yes";
            if (tag == "correctcount") return MString{correctCount()};
            if (tag == "correctindex") {
                // The argument says where to start looking, so a script can step through several
                // correct answers. With answers 2 and 4 of four correct, starting at 1 gives 2, at
                // 3 gives 4 and at 5 gives -1, which marks the end.
                const int from = part->argument.isEmpty() ? 1 : toInt(part->argument);
                // A true/false question has one key, asked for from the start or not at all.
                if (isTrueFalse() && from != 1) return MString{-1};
                for (int candidate = std::max(from, 1); candidate <= answerCount(); ++candidate)
                    if (isCorrectAnswer(candidate)) return MString{candidate};
                return MString{-1};
            }
            if (tag == "points") return MString{answerPoints(index)};
            if (tag == "id") {
                // Only UUIDs are given here. An answer keeps the same one through uuidFor during a
                // run; a position without a stored answer gets a new one at each request.
                if (!part->argument.contains("UUID")) return {};
                return answer ? uuidFor(answer->getID()) : newUuidText(true);
            }
        }
        return {};
    }

    /// Whether the answer's plain text is a key that students type: that of a short answer that the target marks.
    bool isTypedKey(std::uint32_t flags) const {
        constexpr const char* kMarkedKinds[] = {"ShortAnswer", "Fill_in_the_Blank", "Short_Response", "patternmatch"};
        if ((flags & kText) == 0 || !question_) return false;
        // The comparison uses the name that the current format gives the question's type, so
        // whether a key counts as typed depends on the target as well as on the question.
        const MString kind = learningTypeName(currentFormat(), *question_);
        return std::ranges::any_of(kMarkedKinds, [&kind](const char* typed) { return kind == typed; });
    }

    /// The key as students type it, checked as it is written: nothing that is typed can match a picture. An essay's
    /// model answer is never such a key, since nothing typed is compared with it.
    static MString typedKey(MFormattedText& source, std::uint32_t flags) {
        const MString typed = typedKeyText(source);
        // The checks only write to the export's log. The key is returned whatever they find, and
        // without a running export they are left out.
        if (auto* command = CExportCommand::currentExportCommand()) {
            if (const MString why = whyKeyCannotBeTyped(typed, &source); !why.isEmpty()) logUntypableKey(*command, why);
            logExponentKey(*command, {typed});
        }
        return convertPlainField(forTarget(typed), flags);
    }

    /// "typed[k]": the k-th form of the answer's key that a student may type, escaped for XML; "typed.count": how
    /// many there are.
    MString typedForm(const MRefPtr<MAnswer>& answer, const MString& argument,
                      const std::vector<Component>& components) {
        const bool count = argument.isEmpty();
        // Without a number, any tag that follows asks for the count, and "typed" alone gives empty
        // text. With a number, the form itself is returned and the rest of the path is not read.
        if (count && !next(components)) return {};
        if (!answer || !answer->getText()) return count ? MString{0} : MString{};
        const std::vector<MString> forms = typedKeyForms(*answer->getText());
        if (count) return MString{static_cast<int>(forms.size())};
        const int index = toInt(argument);
        if (index < 1 || index > static_cast<int>(forms.size())) return {};
        // A script asks for the forms one after another, so the checks are tied to the first form;
        // otherwise the same key would be logged again for every form.
        if (auto* command = CExportCommand::currentExportCommand(); command && index == 1) {
            if (const MString why = whyKeyCannotBeTyped(forms.front(), answer->getText().get()); !why.isEmpty())
                logUntypableKey(*command, why);
            logUntypableCharacters(*command, forms);
            logExponentKey(*command, forms);
        }
        return convertPlainField(forTarget(forms[static_cast<std::size_t>(index - 1)]), kText | kXml);
    }

    /// A typed key as the target takes it, whose "*" may stand for any text.
    static MString forTarget(const MString& typed) {
        return takesWildcards(currentFormat()) ? withoutWildcards(typed) : typed;
    }

    // Members of a matching group have two choices each and share one run of labels. In a group
    // that starts at question 5, choice 1 of question 6 becomes 1+2*(6-5) = 3 and is labelled "C".
    // Other question types keep the position.
    int labelNumber(int index) const {
        if (!question_ || question_->getType() != QuestionType::Matching) return index;
        const ExportRunState* state = runState();
        return state ? index + 2 * (state->questionNumber - state->groupFirstNumber) : index;
    }

    /// How the printed test labels the choices, by its label style.
    MString labelType() const {
        constexpr const char* kLabelTypes[] = {"letter_upper", "letter_upper", "letter_lower", "letter_lower",
                                               "none",         "arabic",       "arabic"};
        const auto set = node_ ? node_->getProblemSet() : MRefPtr<MProblemSet>{};
        // A node without a problem set gets -1, which falls outside the table and so gives "none",
        // as does a style past its end.
        const int style = set ? set->getMCAnswerStyle() : -1;
        return style >= 0 && style < static_cast<int>(std::size(kLabelTypes)) ? kLabelTypes[style] : "none";
    }

    // Runs over the stored answers and not over answerCount, whose two positions for true/false
    // need not be stored. An answer whose feedback has no plain text is not counted.
    MString feedbackCount() const {
        int count = 0;
        for (int index = 1; question_ && index <= question_->getAnswerCount(); ++index) {
            const auto feedback = question_->getAnswer(index)->getFeedback();
            count += feedback && !feedback->getPlainText().isEmpty() ? 1 : 0;
        }
        return MString{count};
    }

    int answerPoints(int index) const {
        if (!isCorrectAnswer(index)) return 0;
        if (isTrueFalse()) return kFullCredit;
        int position = 0;
        // Counts the correct answers up to and including this one, because creditShare needs its
        // place among them. With answers 1, 3 and 4 correct, answer 4 is the third and gets 34,
        // while the other two get 33.
        for (int candidate = 1; candidate <= index; ++candidate) position += isCorrectAnswer(candidate) ? 1 : 0;
        return creditShare(correctCount(), position);
    }

    MString explanationField(const Component& component, const std::vector<Component>& components) {
        const Component* body = next(components);
        if (!question_ || !body || body->tag != "body") return {};
        // The longer word has to be tested first, since "INCORRECT" also contains "CORRECT" and
        // would otherwise give the feedback for correct answers.
        if (component.argument.contains("INCORRECT")) return sharedFeedback(false, flagsOf(*body));
        if (component.argument.contains("CORRECT")) return sharedFeedback(true, flagsOf(*body));
        return convertFieldText(question_->getExplanation().get(), flagsOf(*body));
    }

    /// The feedback that every correct, or every incorrect, answer shows; the explanation when they differ or have
    /// none. A true/false question's answers share the feedback of its one answer.
    MString sharedFeedback(bool correct, std::uint32_t flags) const {
        std::optional<MString> shared;
        bool differ = false;
        for (int index = 1; index <= question_->getAnswerCount(); ++index) {
            const auto answer = question_->getAnswer(index);
            if (!isTrueFalse() && answer->isCorrect() != correct) continue;
            const auto feedback = answer->getFeedback();
            const MString text = feedback ? convertFieldText(feedback.get(), flags) : MString{};
            // Empty feedback is compared like any other text, so one answer with feedback beside
            // one without counts as a difference and leads to the explanation.
            if (!shared) shared = text;
            differ = differ || *shared != text;
        }
        if (shared && !differ && !shared->isEmpty()) return *shared;
        return convertFieldText(question_->getExplanation().get(), flags);
    }

    MString previewText(const MString& argument) const {
        constexpr int kPreviewLength = 40;
        if (!question_) return {};
        MString text = question_->getText() ? question_->getText()->getPlainText() : MString{};
        if (const MString instruction = instructionText(field_flag::kText); !instruction.isEmpty())
            text = MString::concat(instruction, " ", text);
        // The plain text, instruction included, is cut to forty characters before it is converted.
        // Cutting afterwards could split an escape such as "&amp;" and leave broken markup.
        return convertPlainField(text.substring(0, kPreviewLength), parseFieldModifiers(argument));
    }

    void moveToRoot(int which) {
        constexpr int kDeliveredRoot = 2;
        const auto set = node_ ? node_->getProblemSet() : MRefPtr<MProblemSet>{};
        const auto* command = CExportCommand::currentExportCommand();
        // The node's own problem set comes first and the exported one stands in when there is
        // none, so "itemlist" also works on a path that starts without a node.
        MProblemSet* problemSet = set ? set.get() : (command ? &command->getProblemSet() : nullptr);
        // Only 2 chooses the delivered order; any other number, and a missing argument, which
        // counts as 0, choose the ordinary top node.
        child_ = problemSet ? (which == kDeliveredRoot ? problemSet->getDeliveredTopNode() : problemSet->getTopNode())
                            : nullptr;
        node_ = child_.get();
        question_ = node_ ? node_->getQuestion() : nullptr;
    }

    MString kindName() const {
        // A node without a question is told apart by its parent alone: with one it is a section,
        // without one the book.
        if (!question_) return node_ ? (node_->getParent() ? MString{"section"} : MString{"book"}) : MString{};
        switch (question_->getType()) {
        case QuestionType::MultipleChoice: return "multiplechoice";
        case QuestionType::Essay: return "essay";
        case QuestionType::ShortAnswer:
        case QuestionType::MultiplePart: return "shortanswer";
        case QuestionType::Matching: return "matching";
        case QuestionType::TrueFalse: return "true/false";
        case QuestionType::Bimodal: return "bimodal";
        case QuestionType::Vocabulary: return "vocabulary";
        }
        return "unknown";
    }

    /// "size" gives the length of the text so far, "variable" 0, anything else the node's label.
    MString originField(const std::vector<Component>& components) {
        const MString label = node_ ? node_->getIDLabel() : MString{};
        while (const Component* part = next(components)) {
            if (part->tag == "size") return MString{label.length()};
            if (part->tag == "variable") return MString{0};
            return convertPlainField(label, flagsOf(*part));
        }
        return convertPlainField(label, exportTextFlags());
    }

    /// The learning text that the export fills in from a descriptor of the teacher's choice: the text of the descriptor
    /// that the running export labels its questions by, or else the one the question keeps.
    MString learningField(const std::vector<Component>& components) {
        const auto* command = CExportCommand::currentExportCommand();
        const MString chosen = command && node_ ? command->getDescriptorText(*node_) : MString{};
        const MString learning = !chosen.isEmpty() ? chosen : question_ ? question_->getExportCategory() : MString{};
        // "learning" by itself, or with any other tag behind it, gives empty text. The length is
        // that of the text before escaping.
        const Component* part = next(components);
        if (part && part->tag == "body") return xmlEscape(learning);
        if (part && part->tag == "size") return MString{learning.length()};
        if (part && part->tag == "variable") return MString{0};
        return {};
    }

    MString pageReferenceField(const std::vector<Component>& components) {
        const MString reference = question_ ? question_->getPageReference() : MString{};
        const Component* part = next(components);
        if (part && part->tag == "size") return MString{reference.length()};
        if (part && part->tag == "variable") return MString{0};
        // Every other tag, and none at all, gives the reference converted with the HTML flag;
        // flags in the path have no effect here.
        return convertPlainField(reference, kHtml);
    }

    static std::optional<Descriptor> descriptorOf(const MString& tag) {
        constexpr std::pair<const char*, Descriptor> kTags[] = {{"topic", Descriptor::Topic},
                                                                {"skill", Descriptor::Skill},
                                                                {"objective", Descriptor::Objective},
                                                                {"user_1", Descriptor::User1},
                                                                {"user_2", Descriptor::User2}};
        for (const auto& [name, descriptor] : kTags)
            if (tag == name) return descriptor;
        return std::nullopt;
    }

    /// The descriptor names a string of the testbank's, whose text "body" gives; the value itself is never written.
    MString descriptorField(Descriptor descriptor, const std::vector<Component>& components) {
        const MString value = question_ ? question_->getDescriptor(descriptor) : MString{};
        // A "body" with more tags behind it is stepped over, so "topic.body.size" measures the
        // descriptor's value, which is the name of the string, and not the text behind that name.
        while (const Component* part = next(components)) {
            if (part->tag == "body" && !isLast(components)) continue;
            if (part->tag == "body") {
                const auto resources = question_ ? question_->getResourceManager() : nullptr;
                const auto text = resources && !value.isEmpty() ? resources->getStringResource(value) : nullptr;
                if (!text) return {};
                const std::uint32_t flags = flagsOf(*part);
                return xmlEscape((flags & kLowerCase) != 0 ? text->getString().lowered() : text->getString());
            }
            if (part->tag == "size") return MString{value.length()};
            if (part->tag == "label") {
                const auto* command = CExportCommand::currentExportCommand();
                return command ? makeXmlName(command->getProblemSet().getDescriptorLabel(descriptor)) : MString{};
            }
            if (part->tag == "index") {
                ExportRunState* state = runState();
                if (!state || value.isEmpty()) return {};
                // Each kind of descriptor has its own list of values, chosen by the enumerator
                // less one, so the enumerators must count from 1 and the array must have a place
                // for each.
                auto& names = state->descriptorNames[static_cast<std::size_t>(descriptor) - 1];
                auto found = std::ranges::find(names, value);
                // Values are numbered in the order in which the run first meets them: topics A, B
                // and A again give 1, 2 and 1. Asking for an index can therefore change the run's
                // state, and the order of requests decides the numbers.
                if (found == names.end()) found = names.insert(names.end(), value);
                return MString{static_cast<int>(found - names.begin()) + 1};
            }
            return {};
        }
        return {};
    }

    static const DateField* dateFieldOf(const MString& tag) {
        for (const DateField& field : kDateFields)
            if (tag == field.tag) return &field;
        return nullptr;
    }

    /// Of a stored date such as "Fri May 03 10:20:30 2024": its time, day, month and year, or the whole text.
    MString dateField(const DateField& field, const std::vector<Component>& components) {
        const MString date = question_ ? (question_.get()->*field.read)() : MString{};
        const Component* part = next(components);
        // A date that is too short to have all its parts is returned whole, whatever part was
        // asked for, and so is any date when no part is named.
        if (!part || date.length() < kDateTextLength) return date;
        if (part->tag == "time") return date.substring(kTimeAt, kTimeLength);
        // Going through a number and back gives every day two digits: "03" becomes 3 and then "03"
        // again.
        if (part->tag == "day") return twoDigits(toInt(date.substring(kDayAt, 2)));
        if (part->tag == "year") return MString{toInt(date.substring(kYearAt, kYearLength))};
        if (part->tag == "month") {
            // The English abbreviation is looked up exactly as stored: "May" is at place 4 and
            // gives "05". A name that is not in the table gives empty text.
            const MString name = date.substring(kMonthAt, 3);
            for (std::size_t month = 0; month < std::size(kMonthNames); ++month)
                if (name == kMonthNames[month]) return twoDigits(static_cast<int>(month) + 1);
            return {};
        }
        return date;
    }

    /// The testbank's own texts, which a test does not have.
    std::optional<MString> bookField(const MString& tag) const {
        constexpr std::array kBookTags{"bkdesc", "bktitle", "bkedition", "bkisbn", "bkauthlast", "bkauthfirst"};
        // No value at all means the tag is not one of these, and firstLevel goes on trying. Empty
        // text means the tag is known but the exported set is no testbank, so the search ends
        // there.
        if (std::ranges::none_of(kBookTags, [&tag](const char* known) { return tag == known; })) return std::nullopt;
        const auto* command = CExportCommand::currentExportCommand();
        const auto* book = command ? dynamic_cast<const MBook*>(&command->getProblemSet()) : nullptr;
        if (!book) return MString{};
        const MString author = book->getAuthor();
        // The author's name is split at its first blank: "First Middle Last" gives "First" and
        // "Middle Last". A name without a blank is all last name, and the first name is empty.
        const int blank = author.find(u' ');
        if (tag == "bkdesc") return xmlEscape(book->getTitle());
        if (tag == "bktitle") return xmlEscape(book->getName());
        if (tag == "bkedition") return xmlEscape(book->getEdition());
        if (tag == "bkisbn") return xmlEscape(book->getISBN());
        if (tag == "bkauthlast") return xmlEscape(blank < 0 ? author : author.substring(blank + 1));
        return xmlEscape(blank < 0 ? MString{} : author.substring(0, blank));
    }

    MString correctLetters(const MString& argument) const {
        if (!question_) return {};
        if (isTrueFalse()) {
            const MString word = question_->getTrueFalseAnswer() ? "true" : "false";
            // With "CHAR" in the argument only the first letter is given, "t" or "f".
            return argument.contains("CHAR") ? word.substring(0, 1) : word;
        }
        MString letters;
        for (int index = 1; index <= answerCount(); ++index) {
            if (!isCorrectAnswer(index)) continue;
            // The comma goes before every letter but the first, so correct answers 1 and 3 give
            // "A,C" and a question with none gives empty text.
            if (!letters.isEmpty()) letters += u',';
            letters += choiceLabel(index);
        }
        return letters;
    }

    MString titleField(const std::vector<Component>& components) {
        const Component* part = next(components);
        MString title;
        if (node_) {
            // A node without a name is known by its label. With no node at all the pool's title
            // from the settings is used, and if that is empty, the title of the exported problem
            // set.
            title = node_->getName();
            if (title.isEmpty()) title = node_->getLabel();
        } else if (const auto* command = CExportCommand::currentExportCommand()) {
            title = command->getSettings().poolTitle;
            if (title.isEmpty()) title = command->getProblemSet().getTitle();
        }
        // The length is that of the title before conversion, so characters that grow when escaped
        // count once.
        if (part && part->tag == "size") return MString{title.length()};
        if (part && part->tag == "variable") return MString{0};
        return convertPlainField(title, part ? flagsOf(*part) : exportTextFlags());
    }

    double questionPoints(const MNode& node) const {
        const auto question = node.getQuestion();
        if (!question) return 0;
        const int points = question->getPoints();
        constexpr int kQtiDefault = 10;
        // Stored points of 0 stand for none set: WebCTVista then takes 10 and the other formats 1.
        // A node that holds no question is worth 0 here, and the caller decides what that means.
        if (points != 0) return points;
        return currentFormat() == ExportFormat::WebCTVista ? kQtiDefault : 1;
    }

    /// A pair's share of the hundred points of its matching item, in hundredths: the last pair takes what the
    /// others leave, so that the pairs together are worth the whole item.
    int pairShare() const {
        constexpr int kWhole = 100 * kHundredths;
        // With three pairs the share is 10000/3 = 3333 hundredths, and the last takes 10000-2*3333
        // = 3334, so 33.33, 33.33 and 33.34 add up to 100. The count must be above 0, which
        // pointsField checks before calling.
        const int share = kWhole / pair_.count;
        return pair_.position < pair_.count ? share : kWhole - (pair_.count - 1) * share;
    }

    MString pointsField(const MString& argument) const {
        double value = 0;
        if (question_ && question_->getType() == QuestionType::Matching) {
            // A matching item is worth a hundred, shared among its pairs when a pair is asked for.
            constexpr int kWholeItem = 100;
            // pair_ has a count only after the path has gone through a "question[n]" step; a
            // matching question read directly is worth the whole hundred.
            const int share = pair_.count > 0 ? pairShare() : kWholeItem * kHundredths;
            // A share that is not whole is written from its integer parts and returned at once:
            // eight pairs have 1250 hundredths each, which gives "12.50". The "%d" form does not
            // apply to it.
            if (share % kHundredths != 0)
                return MString::concat(MString{share / kHundredths}, ".", twoDigits(share % kHundredths));
            value = share / kHundredths;
        } else if (!node_) {
            const ExportRunState* state = runState();
            value = state ? state->defaultPoints : 1;
        } else if (question_) {
            value = questionPoints(*node_);
        } else {
            // A section is worth the sum of its direct children, each at least 1, so a child that
            // is itself a section adds 1 whatever it contains.
            for (const auto& child : node_->getChildren()) value += std::max(1.0, questionPoints(*child));
        }
        const bool whole = value == static_cast<double>(static_cast<long>(value));
        if (whole && !argument.contains("%d")) return MString{static_cast<long>(value)};
        // "%d" turns a whole value into a part of one: 25 gives "0.25" and 100 gives "1.00". A
        // value with a fraction is not divided, only written with two decimals.
        return twoDecimals(whole ? value / kHundredths : value);
    }

    /// The node's label; in a testbank from its chapter number on, without blanks: "BIO 01.02-3" gives "01.02-3".
    static MString labelIdentifier(const MNode& node) {
        MString label = node.getLabel();
        const auto set = node.getProblemSet();
        if (!set || !set->isBook()) return label;
        // The first point marks the chapter, and a hyphen does so only when there is no point:
        // "BIO 12-3" gives "12-3". With neither, the label stays whole except for its blanks.
        int mark = label.find(u'.');
        if (mark < 0) mark = label.find(u'-');
        constexpr int kDigitsBefore = 2;
        // Two characters before the mark are kept as the chapter number. A label such as "1.2" has
        // only one there, so the start is held at 0.
        if (mark >= 0) label = label.substring(std::max(0, mark - kDigitsBefore));
        label.replace(" ", "");
        return label;
    }

    MString identifier(const MString& argument) const {
        MString text;
        if (argument.contains("UUID")) {
            // A question's own ID comes before that of its node. With neither, the number is 0, so
            // all such requests in one run share a UUID.
            const ObjectID number = question_ ? question_->getID() : (node_ ? node_->getID() : 0);
            text = uuidFor(number);
        } else {
            text = node_ ? labelIdentifier(*node_) : MString{};
        }
        int limit = -1;
        const std::uint32_t flags = parseFieldModifiers(argument, &limit);
        // The length limit is applied before escaping, so that it cannot cut an escape in two; the
        // escaped text may therefore be longer than the limit. A limit of 0 or none leaves the
        // text whole.
        if (limit > 0) text = text.substring(0, limit);
        return (flags & kXml) != 0 ? xmlEscape(text) : text;
    }

    // Not owned: it points either to the node the caller passed in or to the one child_ holds.
    // Whoever sets child_ must set node_ and question_ along with it, or they would describe
    // different nodes.
    MNode* node_;
    // Keeps alive a node that the path has moved to, for as long as node_ points to it.
    MRefPtr<MNode> child_;
    /// Where the path went into a member of a matching group, and how many members the group has.
    struct {
        int position = 0, count = 0;
    } pair_;
    // Null whenever the current node is missing or is not a question, so this is what handlers
    // test before reading a question's fields.
    MRefPtr<MQuestion> question_;
    std::size_t position_ = 0;
};

} // namespace

MString choiceLabel(int number) {
    // Labels run from "A" to "Z" for 1 to 26 and then start over with a number behind them: 27
    // gives "A1" and 53 gives "A2". A number below 1 has no label.
    if (number < 1) return {};
    MString label{static_cast<char16_t>(u'A' + (number - 1) % kLettersInAlphabet)};
    if (number > kLettersInAlphabet) label += MString{(number - 1) / kLettersInAlphabet};
    return label;
}

MString resolveQuestionField(MNode* context, const MString& path) {
    const int lastDot = path.findLast(u'.');
    const MString last = lastDot < 0 ? path : path.substring(lastDot + 1);
    // A path that ends in a whole number stands for that number and needs no node, which lets
    // bracket arguments such as "2" go through the same call as real paths.
    if (isWholeNumber(last)) return last.trimmed();
    // Every call has its own reading, so a path nested in an argument cannot disturb the position
    // or the node of the one around it.
    FieldReading reading{context};
    MString result = reading.resolve(splitFieldPath(path));
    // The path is added so that the output shows which field failed: "question.foo" gives "Unknown
    // tag: question.foo".
    if (result == "Unknown tag: ") return result + path;
    return result == kNotSet ? MString{} : result;
}

} // namespace quillet
