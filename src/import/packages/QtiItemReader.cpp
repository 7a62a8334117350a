#include "import/packages/QtiItemReader.h"

#include "import/ImportedText.h"
#include "import/XmlFile.h"
#include "import/packages/QtiConditions.h"
#include "import/packages/QtiMaterial.h"
#include "model/documents/MDocument.h"
#include "model/question/MAnswer.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MGraphicResource.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MProblemSet.h"
#include "model/text/MFormattedText.h"
#include "objectstore/CDbPersist.h"
#include "util/Paths.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <initializer_list>
#include <string_view>
#include <tuple>

namespace quillet {
namespace {

using tinyxml2::XMLElement;

enum class Reader { MultipleChoice, TrueFalse, ShortAnswer, Paragraph, Matching, None };

struct ItemType {
    const char* name;
    QuestionType type;
    Reader reader;
    /// For a type that is not imported: what its question says instead.
    const char* refusal = nullptr;
};

constexpr ItemType kItemTypes[] = {
    {"WCT_MultipleChoice", QuestionType::MultipleChoice, Reader::MultipleChoice},
    {"WCT_TrueFalse", QuestionType::TrueFalse, Reader::TrueFalse},
    {"WCT_ShortAnswer", QuestionType::ShortAnswer, Reader::ShortAnswer},
    {"WCT_Paragraph", QuestionType::Essay, Reader::Paragraph},
    {"WCT_Matching", QuestionType::Matching, Reader::Matching},
    {"WCT_JumbledSentence", QuestionType::ShortAnswer, Reader::None,
     "ERROR : 'Jumbled Sentence' type questions are not supported at this time"},
    {"WCT_FillInTheBlank", QuestionType::ShortAnswer, Reader::None,
     "ERROR : 'Fill in the Blank' type questions are not supported at this time"},
    {"WCT_Combination", QuestionType::ShortAnswer, Reader::None,
     "ERROR : 'Combination' type questions are not supported at this time"},
    {"WCT_Calculated", QuestionType::ShortAnswer, Reader::None,
     "ERROR : 'Calculated' type questions are not supported at this time"},
};

constexpr const char* kQuestionTypeLabel = "wct_questiontype";
constexpr const char* kUnsupportedAnswer = "change this";
constexpr const char* kPlaceholderWords = "ALERT....THIS QUESTION COULD NOT BE FORMATTED FOR ON-LINE DISPLAY.";
constexpr const char* kSharedInstructionName = "inst";
constexpr std::string_view kResponsePrefix = "response_";
constexpr const char* kNothingAccepted = "no answer that it accepts could be read, so it has no key";

// Walking the item

const XMLElement* child(const XMLElement* element, const char* name) {
    return element ? element->FirstChildElement(name) : nullptr;
}

template <class... Names>
const XMLElement* path(const XMLElement* element, Names... names) {
    ((element = child(element, names)), ...);
    return element;
}

const XMLElement* nextNamed(const XMLElement* element, const char* name) {
    return element ? element->NextSiblingElement(name) : nullptr;
}

/// The element and the siblings of its name that follow it.
std::vector<const XMLElement*> runFrom(const XMLElement* first) {
    std::vector<const XMLElement*> run;
    for (const XMLElement* element = first; element; element = element->NextSiblingElement(first->Name()))
        run.push_back(element);
    return run;
}

MString textOf(const XMLElement* element) {
    const char* text = element ? element->GetText() : nullptr;
    return text ? MString::fromUtf8(text) : MString{};
}

MString attributeOf(const XMLElement* element, const char* name) {
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? MString::fromUtf8(value) : MString{};
}

MString firstAttributeValueOf(const XMLElement* element) {
    const tinyxml2::XMLAttribute* attribute = element ? element->FirstAttribute() : nullptr;
    return attribute ? MString::fromUtf8(attribute->Value()) : MString{};
}

/// The leading decimal number, with an optional sign; 0 when there is none.
long leadingNumber(const MString& text) {
    const std::string digits = text.trimmed().toUtf8();
    return std::strtol(digits.c_str(), nullptr, 10);
}

/// Which answer a feedback label names: its whole trailing number, when there is an answer of that index, else its
/// last digit, so that "fb2" is the third answer and "fb10" the eleventh, or the first of fewer.
std::optional<std::size_t> feedbackLabelIndex(const MString& label, std::size_t answers) {
    int start = label.length();
    while (start > 0 && label[start - 1] >= u'0' && label[start - 1] <= u'9') --start;
    if (start == label.length()) return std::nullopt;
    if (const auto whole = label.substring(start).toLong(); whole && static_cast<std::size_t>(*whole) < answers)
        return static_cast<std::size_t>(*whole);
    const auto lastDigit = static_cast<std::size_t>(label[label.length() - 1] - u'0');
    return lastDigit < answers ? std::optional{lastDigit} : std::nullopt;
}

class ItemReader {
public:
    ItemReader(MProblemSet& set, const XMLElement& item, const ItemPictures& bringIn)
        : set_(set), item_(item), bringIn_(bringIn) {}

    QtiItem read() {
        const MString typeName = questionTypeName();
        const auto known =
            std::ranges::find_if(kItemTypes, [&](const ItemType& type) { return typeName == type.name; });
        result_.title = attributeOf(&item_, "title").trimmed();
        question_ = set_.newQuestion();
        result_.questions.push_back(question_);
        locateParts();
        if (known != std::end(kItemTypes) && known->refusal) {
            refuse(*known);
            return std::move(result_);
        }
        const Shape shape = known != std::end(kItemTypes) ? Shape{known->reader, known->type} : shapeOf();
        if (shape.reader == Reader::None) {
            leaveOut(shape.problem);
            return std::move(result_);
        }
        if (shape.type != QuestionType::Matching) question_->setType(shape.type);
        readBody(shape.reader);
        if (standsInForAQuestion())
            leaveOut("it only stands in the place of a question that the program which wrote it could not export.");
        else if (showsNothing())
            leaveOut("it shows no text, in its question or its answers, so there is nothing to ask.");
        return std::move(result_);
    }

private:
    /// Exports write such an item where a target cannot hold a question, to keep the numbers of the printed test.
    bool standsInForAQuestion() const {
        return !result_.questions.empty() &&
               result_.questions.front()->getText()->getPlainText().trimmed().startsWith(kPlaceholderWords);
    }

    /// No question comes of the item; why comes first of its notes.
    void leaveOut(const MString& why) {
        result_.questions.clear();
        std::erase(result_.notes, why);
        result_.notes.insert(result_.notes.begin(), why);
    }

    /// A single question with no text and no answer that says anything.
    bool showsNothing() const {
        if (result_.questions.size() != 1) return false;
        const MQuestion& question = *result_.questions.front();
        const auto says = [](const MRefPtr<MFormattedText>& text) { return text && text->getTextLength() > 0; };
        return !says(question.getText()) &&
               std::ranges::none_of(question.getAnswers(), [&](const auto& answer) { return says(answer->getText()); });
    }

    /// The last type field of all the item's metadata.
    MString questionTypeName() const {
        MString name;
        forEachMetadataField([&](const MString& label, const XMLElement* entry) {
            if (label == kQuestionTypeLabel) name = textOf(entry);
        });
        return name;
    }

    template <class Visit>
    void forEachMetadataField(Visit visit) const {
        const XMLElement* metadata = child(&item_, "itemmetadata");
        for (const XMLElement* group = child(metadata, "qtimetadata"); group;
             group = group->NextSiblingElement("qtimetadata"))
            for (const XMLElement* field = group->FirstChildElement("qtimetadatafield"); field;
                 field = field->NextSiblingElement("qtimetadatafield")) {
                const XMLElement* label = child(field, "fieldlabel");
                visit(textOf(label), nextNamed(label, "fieldentry"));
            }
    }

    void refuse(const ItemType& type) {
        result_.typeSupported = false;
        question_->setType(type.type);
        question_->getText()->appendPlainText(type.refusal);
        question_->getText()->clearUndo();
        const auto answer = set_.newAnswer(question_);
        answer->getText()->appendPlainText(kUnsupportedAnswer);
        answer->getText()->clearUndo();
        answer->setCorrect(true);
    }

    void locateParts() {
        presentation_ = child(&item_, "presentation");
        stem_ = stemOf(presentation_);
        processing_ = nextNamed(presentation_, "resprocessing");
    }

    /// The first material of the presentation that belongs to no response.
    static const XMLElement* stemOf(const XMLElement* element) {
        for (const XMLElement* inner = element ? element->FirstChildElement() : nullptr; inner;
             inner = inner->NextSiblingElement()) {
            const std::string_view name = inner->Name();
            if (name == "material") return inner;
            if (name.starts_with(kResponsePrefix)) continue;
            if (const XMLElement* deeper = stemOf(inner)) return deeper;
        }
        return nullptr;
    }

    void readBody(Reader reader) {
        readMetadata();
        const XMLElement* objectives = nextNamed(child(&item_, "itemmetadata"), "objectives");
        if (!objectives) objectives = child(&item_, "objectives");
        if (const auto comment = newText(objectives, set_.getExplanationStyle())) question_->setComment(comment);

        const XMLElement* stem = stem_;
        switch (reader) {
        case Reader::MultipleChoice: return readMultipleChoice(stem);
        case Reader::TrueFalse: return readTrueFalse(stem);
        case Reader::ShortAnswer: return readShortAnswer(stem);
        case Reader::Paragraph: return readParagraph(stem);
        case Reader::Matching: return readMatching(stem);
        case Reader::None: return;
        }
    }

    // An item known by its structure alone

    struct Shape {
        Reader reader = Reader::None;
        QuestionType type = QuestionType::ShortAnswer;
        /// Why an item of no reader gives no question.
        MString problem{};
    };

    /// What the responses that the item asks for make of it.
    Shape shapeOf() const {
        std::vector<const XMLElement*> responses;
        collectResponses(presentation_, responses);
        const auto all = [&](std::initializer_list<std::string_view> names) {
            return std::ranges::all_of(responses, [&](const XMLElement* response) {
                return std::ranges::find(names, std::string_view{response->Name()}) != names.end();
            });
        };
        if (responses.empty()) return {.problem = "it asks for no response, so it is no question."};
        if (all({"response_lid"})) {
            if (responses.size() > 1) return {Reader::Matching, QuestionType::Matching};
            const XMLElement* response = responses.front();
            if (!child(response, "render_choice"))
                return {.problem = MString::concat("it asks for a response of a kind that cannot be imported (",
                                                   renderingsOf(response), ").")};
            if (attributeOf(response, "rcardinality").equals("Ordered", Case::Ignore))
                return {.problem = "it asks for its choices in an order, which cannot be imported."};
            if (offersTrueAndFalse()) return {Reader::TrueFalse, QuestionType::TrueFalse};
            return {Reader::MultipleChoice, QuestionType::MultipleChoice};
        }
        if (all({"response_str", "response_num"}) && std::ranges::all_of(responses, [](const XMLElement* response) {
                return child(response, "render_fib") != nullptr;
            })) {
            if (responses.size() > 1)
                return {.problem = MString::concat("it asks for ", MString{static_cast<long>(responses.size())},
                                                   " typed answers, which one question cannot hold.")};
            if (acceptsTypedAnswers()) return {Reader::ShortAnswer, QuestionType::ShortAnswer};
            return {Reader::Paragraph, QuestionType::Essay};
        }
        MString kinds;
        for (const XMLElement* response : responses) {
            const MString kind = renderingsOf(response);
            if (!kinds.contains(kind)) kinds += (kinds.isEmpty() ? "" : ", ") + kind;
        }
        return {.problem = MString::concat("it asks for a response of a kind that cannot be imported (", kinds, ").")};
    }

    /// The response elements, and not what they hold.
    static void collectResponses(const XMLElement* element, std::vector<const XMLElement*>& found) {
        for (const XMLElement* inner = element ? element->FirstChildElement() : nullptr; inner;
             inner = inner->NextSiblingElement()) {
            const std::string_view name = inner->Name();
            if (name.starts_with(kResponsePrefix) && name != "response_label")
                found.push_back(inner);
            else
                collectResponses(inner, found);
        }
    }

    /// A response's own name and the names of its renderings: "response_xy render_hotspot".
    static MString renderingsOf(const XMLElement* response) {
        MString names = MString::fromUtf8(response->Name());
        for (const XMLElement* inner = response->FirstChildElement(); inner; inner = inner->NextSiblingElement())
            if (std::string_view{inner->Name()}.starts_with("render_")) names += " " + MString::fromUtf8(inner->Name());
        return names;
    }

    /// Two choices, "True" and "False" in either order.
    bool offersTrueAndFalse() const {
        const auto choices = choiceTexts(stem_);
        const auto says = [&](const char* word) {
            return std::ranges::count_if(
                       choices, [&](const auto& choice) { return choice.second.equals(word, Case::Ignore); }) == 1;
        };
        return choices.size() == 2 && says("true") && says("false");
    }

    /// Whether a condition that gives credit accepts some answer that can be typed.
    bool acceptsTypedAnswers() const {
        for (const XMLElement* processing = processing_; processing;
             processing = processing->NextSiblingElement("resprocessing"))
            for (const XMLElement* condition : conditionsOf(processing)) {
                if (!givesCredit(*condition)) continue;
                const ConditionTerms terms = termsOf(condition);
                if (!terms.equal.empty() || !terms.ranges.empty() ||
                    path(condition, "conditionvar", "var_extension", "webct:varregex"))
                    return true;
            }
        return false;
    }

    void readMetadata() {
        forEachMetadataField([&](const MString& label, const XMLElement* entry) {
            const long value = leadingNumber(textOf(entry));
            if (label == u"Difficulty") question_->setDifficulty(static_cast<int>(value));
            if (label == u"answerBoxWidth") question_->setRuleLength(static_cast<int>(value & 0xFF));
            if (label == u"answerBoxHeight") question_->setWorkspace(static_cast<int>(value & 0xFFFF));
            if (label == u"wct_sa_answerBoxNumber") question_->setRuleCount(static_cast<int>(value & 0xFF));
        });
    }

    // The question types

    void readMultipleChoice(const XMLElement* stem) {
        fill(*question_->getText(), stem, set_.getQuestionEditStyle());
        const XMLElement* choices = child(responseLid(stem), "render_choice");
        const bool shuffle = firstAttributeValueOf(choices) == u"Yes";

        std::vector<MString> identifiers;
        for (const XMLElement* choice : responseLabelsOf(choices)) {
            const auto answer = set_.newAnswer(question_);
            fill(*answer->getText(), choice, set_.getAnswerEditStyle());
            answers_.push_back(answer);
            identifiers.push_back(attributeOf(choice, "ident"));
        }
        question_->setRuleCount(static_cast<int>(answers_.size()));
        markCorrectChoices(identifiers);
        if (std::ranges::none_of(answers_, &MAnswer::isCorrect)) note(MString::concat(kNothingAccepted, "."));
        readFeedbackByLabel();
        readFeedbackOfChoices(identifiers);
        if (shuffle) question_->scrambleAnswers();
    }

    /// The choices, whether each stands in a "flow_label" of its own or several share one.
    static std::vector<const XMLElement*> responseLabelsOf(const XMLElement* choices) {
        std::vector<const XMLElement*> labels;
        for (const XMLElement* element = choices ? choices->FirstChildElement() : nullptr; element;
             element = element->NextSiblingElement()) {
            if (element->Name() == std::string_view{"response_label"}) labels.push_back(element);
            if (element->Name() != std::string_view{"flow_label"}) continue;
            for (const XMLElement* label = element->FirstChildElement("response_label"); label;
                 label = label->NextSiblingElement("response_label"))
                labels.push_back(label);
        }
        return labels;
    }

    /// A condition that gives credit marks each choice that it requires, and none that it forbids ("not"). One that
    /// names a single response, but no choice by it, marks the choice at its own place. A choice that earns only
    /// part of the credit is a key only where no choice earns all of it.
    void markCorrectChoices(const std::vector<MString>& identifiers) {
        const auto conditions = conditionsOf(processing_);
        std::vector<std::optional<SetCredit>> partCredit(answers_.size());
        for (std::size_t place = 0; place < conditions.size(); ++place) {
            if (!givesCredit(*conditions[place])) continue;
            const auto credit = creditSetBy(*conditions[place]);
            const auto credited = [&](std::size_t index) {
                if (!credit || !credit->isPartial())
                    answers_[index]->setCorrect(true);
                else if (!partCredit[index] || partCredit[index]->points < credit->points)
                    partCredit[index] = credit;
            };
            const auto required = termsOf(conditions[place]).equal;
            bool named = false;
            for (const XMLElement* response : required) {
                const MString identifier = textOf(response).trimmed();
                const auto match = std::ranges::find(identifiers, identifier);
                if (identifier.isEmpty() || match == identifiers.end()) continue;
                credited(static_cast<std::size_t>(match - identifiers.begin()));
                named = true;
            }
            if (!named && required.size() == 1 && place < answers_.size()) credited(place);
        }
        const bool fullyCredited = std::ranges::any_of(answers_, &MAnswer::isCorrect);
        for (std::size_t index = 0; index < answers_.size(); ++index) {
            if (!partCredit[index] || answers_[index]->isCorrect()) continue;
            if (!fullyCredited) answers_[index]->setCorrect(true);
            notePartCredit(answers_[index]->getText()->getPlainText().trimmed(), *partCredit[index], !fullyCredited);
        }
    }

    void notePartCredit(const MString& answer, const SetCredit& credit, bool keyed) {
        note(keyed ? MString::concat("the answer \"", answer, "\" earns only part of the credit (", credit.wording(),
                                     "), yet is marked correct, since no answer earns all of it.")
                   : MString::concat("the answer \"", answer, "\" earns part of the credit (", credit.wording(),
                                     "), which a key cannot hold, so it is not marked correct."));
    }

    /// The text that each choice of the item shows, by its identifier.
    std::vector<std::pair<MString, MString>> choiceTexts(const XMLElement* stem) const {
        std::vector<std::pair<MString, MString>> texts;
        for (const XMLElement* choice : responseLabelsOf(child(responseLid(stem), "render_choice"))) {
            const auto scratch = dbNew<MFormattedText>();
            fillWith(*scratch, contentOf(choice), set_.getAnswerEditStyle());
            texts.emplace_back(attributeOf(choice, "ident"), scratch->getPlainText().trimmed());
        }
        return texts;
    }

    /// The response of a choice question: the one after the stem, or else the first of the presentation.
    const XMLElement* responseLid(const XMLElement* stem) const {
        if (const XMLElement* after = nextNamed(stem, "response_lid")) return after;
        return firstInside(presentation_, "response_lid");
    }

    /// The response that earns credit is the key, wherever it stands, and one that loses credit says that the key is
    /// the other answer; without either, the first response stands in for a key, which the teacher is told. A response
    /// that names a choice means what that choice says ("True", "False"); any other is taken as it stands.
    void readTrueFalse(const XMLElement* stem) {
        fill(*question_->getText(), stem, set_.getQuestionEditStyle());
        const auto choices = choiceTexts(stem);
        bool standsIn = false;
        for (const XMLElement* processing = processing_; processing;
             processing = processing->NextSiblingElement("resprocessing")) {
            const auto conditions = conditionsOf(processing);
            const auto credited =
                std::ranges::find_if(conditions, [](auto* condition) { return givesCredit(*condition); });
            const auto lost =
                std::ranges::find_if(conditions, [](auto* condition) { return takesCreditAway(*condition); });
            const bool other = credited == conditions.end() && lost != conditions.end();
            const XMLElement* key = credited != conditions.end() ? *credited : other ? *lost : nullptr;
            if (!key && !conditions.empty()) key = conditions.front();
            const XMLElement* named = path(key, "conditionvar", "varequal");
            if (!named) continue;
            const MString response = textOf(named).trimmed();
            const auto choice = std::ranges::find(choices, response, &std::pair<MString, MString>::first);
            const MString said = choice != choices.end() && !response.isEmpty() ? choice->second : response;
            question_->setTrueFalseAnswer(said.equals("true", Case::Ignore) != other);
            standsIn = credited == conditions.end() && !other;
        }
        if (standsIn)
            note(MString::concat(kNothingAccepted, "; ", question_->getTrueFalseAnswer() ? "True" : "False",
                                 ", its first response, stands in for one."));
        answer_ = set_.newAnswer(question_);
        readFeedbackOfAnswer();
    }

    /// Each exact response that a condition giving credit accepts is a form of the one answer: the first is its text,
    /// the others are further forms that a typed response is compared with. A condition that gives no credit
    /// accepts nothing; what an answer cannot stand for (a range of numbers) is noted, and never becomes the key.
    void readShortAnswer(const XMLElement* stem) {
        fill(*question_->getText(), stem, set_.getQuestionEditStyle());
        answer_ = set_.newAnswer(question_);
        std::vector<MString> accepted;
        const auto accept = [&](const MString& value) {
            if (!value.isEmpty() && std::ranges::find(accepted, value) == accepted.end()) accepted.push_back(value);
        };
        std::vector<std::pair<MString, SetCredit>> partlyCredited;
        for (const XMLElement* processing = processing_; processing;
             processing = processing->NextSiblingElement("resprocessing"))
            for (const XMLElement* condition : conditionsOf(processing)) {
                if (!givesCredit(*condition)) continue;
                const ConditionTerms terms = termsOf(condition);
                if (const auto credit = creditSetBy(*condition); credit && credit->isPartial()) {
                    for (const XMLElement* value : terms.equal)
                        if (const MString typed = textOf(value).trimmed(); !typed.isEmpty())
                            partlyCredited.emplace_back(typed, *credit);
                    continue;
                }
                for (const XMLElement* value : terms.equal) accept(textOf(value).trimmed());
                accept(textOf(path(condition, "conditionvar", "var_extension", "webct:varregex")));
                for (const ResponseRange& range : terms.ranges) {
                    if (const auto only = range.onlyValue())
                        accept(*only);
                    else
                        note(MString::concat("it accepts any answer ", range.wording(),
                                             ", which cannot be kept as a key; enter such answers by hand."));
                }
            }
        const bool fullyCredited = !accepted.empty();
        for (const auto& [typed, credit] : partlyCredited) {
            if (std::ranges::find(accepted, typed) != accepted.end()) continue;
            notePartCredit(typed, credit, !fullyCredited);
            if (!fullyCredited) accept(typed);
        }
        if (!accepted.empty()) {
            answer_->getText()->appendPlainText(accepted.front());
            for (std::size_t index = 1; index < accepted.size(); ++index) {
                const auto form = set_.getDocument()->newFormattedText();
                form->appendPlainText(accepted[index]);
                form->clearUndo();
                answer_->appendEvaluatedText(*form);
            }
        }
        answer_->getText()->clearUndo();
        readFeedbackOfAnswer();
        // A solution may have given the answer its text.
        const bool keyed = answer_->getText()->getTextLength() > 0;
        answer_->setCorrect(keyed);
        if (!keyed) note(MString::concat(kNothingAccepted, "."));
    }

    void note(const MString& text) {
        if (std::ranges::find(result_.notes, text) == result_.notes.end()) result_.notes.push_back(text);
    }

    void readParagraph(const XMLElement* stem) {
        fill(*question_->getText(), stem, set_.getQuestionEditStyle());
        const XMLElement* response = nextNamed(stem, "response_str");
        const XMLElement* space =
            path(response ? response : firstInside(presentation_, "response_str"), "render_fib", "response_label");
        if (const auto text = newText(space, set_.getAnswerEditStyle())) question_->setAnswerSpaceText(text);
        answer_ = set_.newAnswer(question_);
        answer_->setCorrect(true);
        readFeedbackOfAnswer();
    }

    /// The premises and the matches of a matching item: the two lists of the WebCT table after the stem or, as
    /// QTI writes them elsewhere, a "response_lid" for each premise whose choices are the matches.
    void readMatching(const XMLElement* stem) {
        question_->setType(QuestionType::Matching);
        const XMLElement* leftFlow =
            path(nextNamed(stem, "material"), "mat_extension", "material_table", "webct:matching_ext_flow");
        auto left = entriesOf(leftFlow);
        auto right = entriesOf(nextNamed(leftFlow, "webct:matching_ext_flow"));
        if (left.empty()) std::tie(left, right) = premisesAndMatches();
        // Without premises there is no question to place.
        if (left.empty()) {
            note("it holds no premises to match.");
            return result_.questions.clear();
        }

        std::vector<MRefPtr<MQuestion>>& group = result_.questions;
        for (std::size_t index = 0; index < left.size(); ++index) {
            if (index > 0) {
                group.push_back(set_.newQuestion());
                group.back()->setType(QuestionType::Matching);
            }
            fill(*group.back()->getText(), left[index], set_.getQuestionEditStyle());
        }
        shareInstruction(stem, group);

        const auto pairs = pairsOf(left, right);
        std::vector<bool> used(right.size(), false);
        for (std::size_t index = 0; index < left.size(); ++index) {
            if (!pairs[index]) continue;
            answer_ = addMatch(*group[index], right[*pairs[index]], true);
            question_ = group[index];
            used[*pairs[index]] = true;
        }
        // What no premise takes stays on offer, as a choice that matches nothing.
        for (std::size_t index = 0; index < right.size(); ++index)
            if (!used[index]) addMatch(*group.back(), right[index], false);
        if (answer_) readFeedbackOfAnswer();
    }

    static std::vector<const XMLElement*> entriesOf(const XMLElement* flow) {
        const XMLElement* first = child(flow, "webct:matching_text_ext");
        return first ? runFrom(first) : std::vector<const XMLElement*>{};
    }

    /// Each "response_lid" of the presentation is a premise; the choices of all of them, each once, the matches.
    std::pair<std::vector<const XMLElement*>, std::vector<const XMLElement*>> premisesAndMatches() const {
        std::vector<const XMLElement*> premises, matches;
        collectNamed(presentation_, "response_lid", premises);
        for (const XMLElement* premise : premises)
            for (const XMLElement* match : responseLabelsOf(child(premise, "render_choice")))
                if (std::ranges::none_of(matches, [&](const XMLElement* known) {
                        return attributeOf(known, "ident") == attributeOf(match, "ident");
                    }))
                    matches.push_back(match);
        return {premises, matches};
    }

    static void collectNamed(const XMLElement* element, std::string_view name, std::vector<const XMLElement*>& found) {
        for (const XMLElement* inner = element ? element->FirstChildElement() : nullptr; inner;
             inner = inner->NextSiblingElement()) {
            if (inner->Name() == name)
                found.push_back(inner);
            else
                collectNamed(inner, name, found);
        }
    }

    /// For each premise, the match that a condition giving credit names ("varequal" with the premise's identifier as
    /// its respident and the match's as its text); when no condition names any pair, premise and match by position.
    std::vector<std::optional<std::size_t>> pairsOf(const std::vector<const XMLElement*>& left,
                                                    const std::vector<const XMLElement*>& right) const {
        const auto indexOf = [](const std::vector<const XMLElement*>& entries, const MString& identifier) {
            const auto found = std::ranges::find_if(
                entries, [&](const XMLElement* entry) { return attributeOf(entry, "ident") == identifier; });
            return found == entries.end() || identifier.isEmpty()
                       ? std::nullopt
                       : std::optional{static_cast<std::size_t>(found - entries.begin())};
        };
        std::vector<std::optional<std::size_t>> pairs(left.size());
        bool anyNamed = false;
        for (const XMLElement* condition : conditionsOf(processing_)) {
            if (!givesCredit(*condition)) continue;
            for (const XMLElement* named : termsOf(condition).equal) {
                const auto premise = indexOf(left, attributeOf(named, "respident"));
                const auto match = indexOf(right, textOf(named).trimmed());
                if (!premise || !match) continue;
                pairs[*premise] = match;
                anyNamed = true;
            }
        }
        if (!anyNamed)
            for (std::size_t index = 0; index < std::min(left.size(), right.size()); ++index) pairs[index] = index;
        return pairs;
    }

    MRefPtr<MAnswer> addMatch(MQuestion& question, const XMLElement* entry, bool correct) {
        const auto answer = set_.newAnswer(&question);
        fill(*answer->getText(), entry, set_.getAnswerEditStyle());
        answer->setCorrect(correct);
        return answer;
    }

    void shareInstruction(const XMLElement* stem, const std::vector<MRefPtr<MQuestion>>& group) {
        const auto text = newText(stem, set_.getInstructionEditStyle());
        if (!text) return;
        const auto instruction = set_.getResourceManager()->newInstructionResource();
        instruction->setDescription(kSharedInstructionName);
        instruction->setText(text);
        for (const auto& question : group) question->setInstructionName(instruction->getUniqueName());
    }

    // Feedback

    /// Each "itemfeedback" after the answers' "resprocessing" gives the current answer its feedback, and a solution
    /// becomes that answer's text; but not one that only conditions giving no credit show, which is for wrong answers.
    void readFeedbackOfAnswer() {
        std::vector<std::pair<MString, bool>> shownBy;
        for (const XMLElement* condition : conditionsOf(processing_))
            for (const XMLElement* shown = child(condition, "displayfeedback"); shown;
                 shown = nextNamed(shown, "displayfeedback"))
                shownBy.emplace_back(attributeOf(shown, "linkrefid"), givesCredit(*condition));
        const auto forWrongAnswers = [&](const XMLElement* feedback) {
            const MString identifier = attributeOf(feedback, "ident");
            const auto links = [&](bool credited) {
                return std::ranges::find(shownBy, std::pair{identifier, credited}) != shownBy.end();
            };
            return !identifier.isEmpty() && links(false) && !links(true);
        };
        for (const XMLElement* feedback : feedbackElements()) {
            if (forWrongAnswers(feedback)) continue;
            if (const auto text = newText(child(feedback, "flow_mat"), set_.getExplanationStyle()))
                answer_->setFeedback(text);
            if (const XMLElement* solution = child(feedback, "solution"); !contentOf(solution).text.isEmpty())
                fill(*answer_->getText(), solution, set_.getAnswerEditStyle());
        }
    }

    /// From the first "itemfeedback" that has a "material", one for each answer at most; the label of each one's
    /// labelled "mattext" (the second, where a blank plain one comes first) names its answer.
    void readFeedbackByLabel() {
        const auto all = feedbackElements();
        const auto first =
            std::ranges::find_if(all, [](const XMLElement* feedback) { return child(feedback, "material"); });
        const auto count = std::min(static_cast<std::size_t>(all.end() - first), answers_.size());
        for (auto feedback = first; feedback != first + static_cast<std::ptrdiff_t>(count); ++feedback) {
            const XMLElement* labelled = path(*feedback, "material", "mattext");
            while (labelled && !labelled->Attribute("label")) labelled = nextNamed(labelled, "mattext");
            const auto index = feedbackLabelIndex(attributeOf(labelled, "label"), answers_.size());
            if (!index) continue;
            if (const auto text = newText(labelled, set_.getExplanationStyle())) answers_[*index]->setFeedback(text);
        }
    }

    /// Feedback that a condition naming a single choice shows ("displayfeedback"), or that bears the choice's own
    /// identifier, is that choice's, where the labels gave it none.
    void readFeedbackOfChoices(const std::vector<MString>& identifiers) {
        const auto all = feedbackElements();
        const auto feedbackNamed = [&](const MString& identifier) -> const XMLElement* {
            const auto found = std::ranges::find_if(
                all, [&](const XMLElement* feedback) { return attributeOf(feedback, "ident") == identifier; });
            return identifier.isEmpty() || found == all.end() ? nullptr : *found;
        };
        const auto give = [&](std::size_t index, const XMLElement* feedback) {
            if (answers_[index]->getFeedback()) return;
            if (const auto text = newText(feedback, set_.getExplanationStyle())) answers_[index]->setFeedback(text);
        };
        for (const XMLElement* condition : conditionsOf(processing_)) {
            const auto named = termsOf(condition).equal;
            const auto choice =
                named.size() == 1 ? std::ranges::find(identifiers, textOf(named.front()).trimmed()) : identifiers.end();
            if (choice == identifiers.end()) continue;
            for (const XMLElement* shown = child(condition, "displayfeedback"); shown;
                 shown = nextNamed(shown, "displayfeedback"))
                if (const XMLElement* feedback = feedbackNamed(attributeOf(shown, "linkrefid")))
                    give(static_cast<std::size_t>(choice - identifiers.begin()), feedback);
        }
        for (std::size_t index = 0; index < identifiers.size(); ++index)
            if (const XMLElement* feedback = feedbackNamed(identifiers[index])) give(index, feedback);
    }

    std::vector<const XMLElement*> feedbackElements() const {
        const XMLElement* first = nextNamed(processing_, "itemfeedback");
        return first ? runFrom(first) : std::vector<const XMLElement*>{};
    }

    // Texts

    /// Fills a text with what the element shows, once the pictures that it shows are graphics of the file: a text
    /// keeps an image only of a graphic that is there.
    void fill(MFormattedText& text, const XMLElement* holder, const MFont& style) {
        MaterialContent content = contentOf(holder);
        if (!content.plain) {
            ShownPictures pictures = picturesShownIn(content.text);
            for (const MString& source : pictures.sources) bringInPicture(source);
            content.text = std::move(pictures.html);
        }
        fillWith(text, content, style);
    }

    /// A text that says it is plain goes in as it stands; "<" and "&" in it are no markup.
    static void fillWith(MFormattedText& text, const MaterialContent& content, const MFont& style) {
        if (content.text.isEmpty()) return;
        if (content.plain)
            importPlainText(text, content.text, style);
        else
            importHtmlText(text, content.text, style);
    }

    /// Null when the element shows nothing.
    MRefPtr<MFormattedText> newText(const XMLElement* holder, const MFont& style) {
        if (contentOf(holder).text.isEmpty()) return nullptr;
        const auto text = set_.getDocument()->newFormattedText();
        fill(*text, holder, style);
        return text;
    }

    // Pictures

    /// A picture that a text shows is a graphic of the file, found by its name or brought in; or a note says that it
    /// did not come in.
    void bringInPicture(const MString& source) {
        if (std::ranges::find(shownPictures_, source) != shownPictures_.end()) return;
        shownPictures_.push_back(source);
        if (!hasGraphicFor(source) && !(bringIn_ && bringIn_(source) && hasGraphicFor(source)))
            note(source.startsWith("data:", Case::Ignore)
                     ? MString{"a picture written into its text did not come in."}
                     : MString::concat("its picture \"", source, "\" did not come in."));
    }

    /// A text keeps an image of the graphic named for the file that its address names, as it is written.
    bool hasGraphicFor(const MString& source) const {
        const MString name = getFileBaseName(source);
        const auto graphics = set_.getResourceManager()->iterateGraphics();
        return !name.isEmpty() && std::ranges::any_of(graphics, [&](const MRefPtr<MGraphicResource>& graphic) {
            return graphic->getName().equals(name, Case::Ignore);
        });
    }

    MProblemSet& set_;
    const XMLElement& item_;
    QtiItem result_;
    MRefPtr<MQuestion> question_;
    MRefPtr<MAnswer> answer_;
    std::vector<MRefPtr<MAnswer>> answers_;
    const ItemPictures& bringIn_;
    const XMLElement* presentation_ = nullptr;
    const XMLElement* stem_ = nullptr;
    const XMLElement* processing_ = nullptr;
    /// The addresses of the pictures that its texts show, each once, as they were brought in.
    std::vector<MString> shownPictures_;
};

} // namespace

std::optional<QtiItem> QtiItemReader::read(ByteSpan item) {
    tinyxml2::XMLDocument xml;
    problem_.clear();
    if (!parseXmlFile(xml, item)) {
        problem_ = MString::concat("it is not well-formed XML (line ", MString{xml.ErrorLineNum()}, ")");
        return std::nullopt;
    }
    const XMLElement* element = path(xml.RootElement(), "item");
    if (!element || xml.RootElement()->Name() != std::string_view{"questestinterop"}) {
        problem_ = "it holds no QTI item";
        return std::nullopt;
    }
    return ItemReader{set_, *element, pictures_}.read();
}

} // namespace quillet
