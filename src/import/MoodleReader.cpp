#include "import/MoodleReader.h"

#include "import/XmlFile.h"

#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/sets/MBook.h"
#include "model/text/MFormattedText.h"
#include "model/text/TextFormat.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/Lookup.h"
#include "util/Format.h"

#include <algorithm>
#include <cstdlib>
#include <tinyxml2.h>

namespace quillet {
namespace {

using tinyxml2::XMLElement;

constexpr std::pair<const char*, QuestionType> kTypes[] = {
    {"multichoice", QuestionType::MultipleChoice}, {"truefalse", QuestionType::TrueFalse},
    {"shortanswer", QuestionType::ShortAnswer},    {"numerical", QuestionType::ShortAnswer},
    {"matching", QuestionType::Matching},          {"essay", QuestionType::Essay},
};

MString attributeOf(const XMLElement& element, const char* name) {
    const char* value = element.Attribute(name);
    return value ? MString::fromUtf8(value) : MString{};
}

std::vector<const XMLElement*> childrenNamed(const XMLElement& parent, const char* name) {
    std::vector<const XMLElement*> children;
    for (const auto* child = parent.FirstChildElement(name); child; child = child->NextSiblingElement(name))
        children.push_back(child);
    return children;
}

std::optional<QuestionType> typeNamed(const MString& name) {
    for (const auto& [known, type] : kTypes)
        if (name.equals(known, Case::Ignore)) return type;
    return std::nullopt;
}

/// The content of the holder's "text". Some programs write its HTML as elements instead of escaping it.
MString textOf(const XMLElement* holder) {
    const XMLElement* element = holder ? holder->FirstChildElement("text") : nullptr;
    std::string content;
    for (const auto* node = element ? element->FirstChild() : nullptr; node; node = node->NextSibling()) {
        if (node->ToText()) {
            content += node->Value();
        } else if (node->ToElement()) {
            tinyxml2::XMLPrinter printer{nullptr, true};
            node->Accept(&printer);
            content += printer.CStr();
        }
    }

    constexpr std::u16string_view kOpening = u"<p>", kClosing = u"</p>";
    const MString text = MString::fromUtf8(content).trimmed();
    std::u16string_view inner = text;
    if (inner.starts_with(kOpening)) inner.remove_prefix(kOpening.size());
    if (inner.ends_with(kClosing)) inner.remove_suffix(kClosing.size());
    return inner;
}

/// An auto-formatted text is HTML whose every line ends where it does in the file, but for the blanks between two
/// tags, which go.
MString withLineBreaks(const MString& text) {
    constexpr std::u16string_view kBlanks = u" \t\r\n";
    const std::u16string_view units = text;
    std::u16string html;
    for (std::size_t at = 0; at < units.size();) {
        const std::size_t end = std::min(units.find_first_not_of(kBlanks, at), units.size());
        if (end == at) {
            html += units[at++];
            continue;
        }
        const bool betweenTags = at > 0 && units[at - 1] == u'>' && end < units.size() && units[end] == u'<';
        for (const char16_t unit : units.substr(at, betweenTags ? 0 : end - at)) {
            if (unit == u'\n')
                html += u"<br>";
            else if (unit != u'\r')
                html += unit;
        }
        at = end;
    }
    return html;
}

/// Writers end a text with line breaks and empty paragraphs, which would push what follows it onto a line of its
/// own: the text ends with its last character that shows. A table's last row keeps its end.
void trimEnd(MFormattedText& text) {
    RtDocument* doc = text.getDocumentForEdit();
    if (!doc) return;
    const std::u16string units = rtGetText(*doc);
    const auto isBlank = [&](char16_t unit) {
        return unit == doc->globals.paragraphEndChar || unit == doc->globals.lineBreakChar || unit == u' ' ||
               unit == u'\u00A0';
    };
    auto start = static_cast<RtOffset>(units.size());
    while (start > 0 && isBlank(units[start - 1]) && !rtGetParInfoAtOffset(*doc, start - 1).isTable()) --start;
    const bool trimmed = start < static_cast<RtOffset>(units.size());
    if (trimmed) rtDeleteText(*doc, RtRange{start, static_cast<RtOffset>(units.size())});
    text.releaseDocument();
    if (trimmed) text.markChanged();
}

/// The text of an element that holds nothing but text; empty for null.
MString plainTextOf(const XMLElement* element) {
    const char* text = element ? element->GetText() : nullptr;
    return text ? MString::fromUtf8(text) : MString{};
}

bool isCorrect(const XMLElement& answer) {
    const char* fraction = answer.Attribute("fraction");
    return fraction && std::strtol(fraction, nullptr, 10) > 0;
}

/// The share of the question's credit that an answer earns, in percent.
constexpr double kFullCredit = 100;

double creditOf(const XMLElement& answer) {
    const char* fraction = answer.Attribute("fraction");
    return fraction ? std::strtod(fraction, nullptr) : 0;
}

/// A multiple-choice question that says it is not single takes every choice that earns credit, each a part of it; any
/// other question has one right answer, which earns all of it, in one or more forms.
bool takesSeveralAnswers(const XMLElement& question, QuestionType type) {
    if (type != QuestionType::MultipleChoice) return false;
    const MString single = plainTextOf(question.FirstChildElement("single")).trimmed();
    return single.equals("false", Case::Ignore) || single == u"0";
}

class MoodleReader {
public:
    explicit MoodleReader(const ImportTarget& target)
        : book_(*target.book), chapter_(target, "Imported Moodle Chapter") {}

    ImportResult read(const std::vector<const XMLElement*>& elements, Progress& progress) {
        progress.setStepCount(static_cast<int>(elements.size()));
        for (const XMLElement* element : elements) {
            if (progress.isCancelled() || !readQuestion(*element)) break;
            progress.step();
        }
        return chapter_.finish(describeLosses());
    }

private:
    bool readQuestion(const XMLElement& element) {
        const MString typeName = attributeOf(element, "type");
        const auto type = typeNamed(typeName);
        if (!type) {
            skipped_ += !typeName.equals("category", Case::Ignore);
            return true;
        }

        const auto question = book_.newQuestion();
        question->setType(*type);
        hasFiles_ = hasFeedback_ = false;
        if (type == QuestionType::Matching) {
            ++leftEmpty_;
        } else {
            readText(element.FirstChildElement("questiontext"), *question->getText(), book_.getQuestionEditStyle());
            const auto answers = childrenNamed(element, "answer");
            partCreditIsAKey_ = takesSeveralAnswers(element, *type);
            fullyCredited_ =
                std::ranges::any_of(answers, [](const XMLElement* answer) { return creditOf(*answer) >= kFullCredit; });
            for (const XMLElement* answer : answers) readAnswer(*answer, *question);
        }
        notePictureField(element);
        withoutFiles_ += hasFiles_;
        withoutFeedback_ += hasFeedback_;
        if (!chapter_.place(*question)) return false;
        ++placed_;
        return true;
    }

    /// Older files give a question's picture in fields of its own, by address or as its bytes; neither is read, so
    /// each is named.
    void notePictureField(const XMLElement& question) {
        const MString address = plainTextOf(question.FirstChildElement("image")).trimmed();
        const bool written = !plainTextOf(question.FirstChildElement("image_base64")).trimmed().isEmpty();
        if (address.isEmpty() && !written) return;
        hasFiles_ = true;
        const MString number{placed_ + 1};
        unreadPictures_.push_back(address.isEmpty() ? MString::concat("the picture written into question ", number)
                                                    : MString::concat("\"", address, "\" of question ", number));
    }

    void readAnswer(const XMLElement& element, MQuestion& question) {
        const XMLElement* feedback = element.FirstChildElement("feedback");
        if (question.getType() == QuestionType::TrueFalse) {
            if (isCorrect(element) && element.FirstChildElement("text"))
                question.setTrueFalseAnswer(textOf(&element).contains("true", Case::Ignore));
            // A true/false question holds its key alone.
            hasFeedback_ |= !textOf(feedback).isEmpty();
            return;
        }
        const auto answer = book_.newAnswer(&question);
        // A short or numerical answer is what the student must type, whatever format the file gives it: "a<b" is
        // no tag.
        const Markup markup = question.getType() == QuestionType::ShortAnswer ? Markup::Plain : Markup::Declared;
        readText(&element, *answer->getText(), book_.getAnswerEditStyle(), markup);
        answer->setCorrect(isCorrect(element));
        const MString text = answer->getText()->getPlainText().trimmed();
        if (answer->isCorrect() && !partCreditIsAKey_ && creditOf(element) < kFullCredit) {
            // A key is right or wrong: an answer worth part of the credit is the key only where none is worth all.
            answer->setCorrect(!fullyCredited_);
            notePartCredit(text, element);
        }
        noteTolerance(text, element, *answer);
        if (!textOf(feedback).isEmpty())
            readText(feedback, *answer->getOrCreateFeedback(), book_.getExplanationStyle());
    }

    void notePartCredit(const MString& answer, const XMLElement& element) {
        const MString credit = MString::concat(MString::fromUtf8(element.Attribute("fraction")).trimmed(), "%");
        notes_.push_back(fullyCredited_
                             ? MString::concat("Question ", MString{placed_ + 1}, ": the answer \"", answer,
                                               "\" earns part of the credit (", credit,
                                               "), which a key cannot hold, so it is not marked correct.")
                             : MString::concat("Question ", MString{placed_ + 1}, ": the answer \"", answer,
                                               "\" earns only part of the credit (", credit,
                                               "), yet is marked correct, since no answer earns all of it."));
    }

    /// A numerical answer may be right within a tolerance, which a key cannot hold: a student's answer near it would
    /// be marked wrong, so the teacher is told.
    void noteTolerance(const MString& answer, const XMLElement& element, const MAnswer& imported) {
        const MString tolerance = plainTextOf(element.FirstChildElement("tolerance")).trimmed();
        if (!imported.isCorrect() || tolerance.isEmpty() || !(std::strtod(tolerance.toUtf8().c_str(), nullptr) > 0))
            return;
        notes_.push_back(MString::concat("Question ", MString{placed_ + 1}, ": the answer \"", answer,
                                         "\" is right within ", tolerance,
                                         " of it, which a key cannot hold; mark answers near it by hand."));
    }

    /// How a text is read: as its "format" says (HTML unless it says plain text or Markdown), or as plain text
    /// whatever it says.
    enum class Markup { Declared, Plain };

    /// The text keeps its emphasis and colours, and takes the testbank's font.
    void readText(const XMLElement* holder, MFormattedText& text, const MFont& style,
                  Markup markup = Markup::Declared) {
        const MString content = textOf(holder);
        if (content.isEmpty()) return;
        // A picture comes as an attached file, or inline or by address in an image tag: none of them is read.
        hasFiles_ |= holder->FirstChildElement("file") != nullptr || content.contains("<img", Case::Ignore);

        const MString format = attributeOf(*holder, "format");
        // Markdown is shown as it was typed, which is how it was meant to be read.
        if (markup == Markup::Plain || format == u"plain_text" || format == u"markdown" ||
            !text.importText(format == u"moodle_auto_format" ? withLineBreaks(content) : content, TextFormat::Html))
            text.setPlainText(content);
        trimEnd(text);
        text.applyTextStyle({style.getFontName(), style.getSize(), TextStyle::Unchanged, ColorCode{}});
    }

    MString describeLosses() const {
        const std::pair<int, const char*> losses[] = {
            {skipped_, "Skipped, being of a type that cannot be imported: "},
            {leftEmpty_, "Left empty, because matching questions cannot be read: "},
            {withoutFiles_, "Imported without their pictures or attached files: "},
            {withoutFeedback_, "Imported without the feedback of their true/false answers: "},
        };
        MString message;
        for (const auto& [count, what] : losses)
            if (count > 0) message += MString::concat("\n", what, countOfQuestions(count), ".");
        for (const MString& note : notes_) message += MString::concat("\n", note);
        for (std::size_t index = 0; index < unreadPictures_.size(); ++index)
            message += MString::concat(index == 0 ? "\nPictures not imported: " : "; ", unreadPictures_[index],
                                       index + 1 == unreadPictures_.size() ? "." : "");
        return message.isEmpty() ? message : "Not everything in the file could be imported.\n" + message;
    }

    MBook& book_;
    ImportChapter chapter_;
    int skipped_ = 0, leftEmpty_ = 0, withoutFiles_ = 0, withoutFeedback_ = 0;
    int placed_ = 0;
    std::vector<MString> unreadPictures_; ///< As the message names them.
    std::vector<MString> notes_;          ///< What became of a key, a line each.
    /// Of the question being read: whether an answer worth part of the credit is one of its keys, and whether an
    /// answer is worth all of it.
    bool partCreditIsAKey_ = false, fullyCredited_ = false;
    bool hasFiles_ = false, hasFeedback_ = false; ///< Of the question being read; feedback that has no place.
};

} // namespace

ImportResult importMoodleXml(ByteSpan file, const ImportTarget& target, Progress& progress) {
    tinyxml2::XMLDocument xml;
    if (!parseXmlFile(xml, file))
        return {.message = formatText("The file is not well-formed XML (line %d), so nothing was imported.",
                                      std::max(xml.ErrorLineNum(), 1))};

    const XMLElement* quiz = xml.FirstChildElement("quiz");
    ImportResult result = quiz ? MoodleReader{target}.read(childrenNamed(*quiz, "question"), progress) : ImportResult{};
    if (result.questions == 0 && result.message.isEmpty() && !progress.isCancelled())
        result.message = "No questions found.";
    return result;
}

} // namespace quillet
