/*
 * Reads question files in which a header line between slashes opens each entry, and adds the
 * questions to a section. The four entry points differ in their kind, which decides what counts as
 * a header, and in the function that loops over the entries. Those loops share one reader, which
 * looks at a line and seeks back when the line belongs to the next step. A fault in the file is
 * thrown as an Abort, which ends that file only: its message is passed to the import, and the
 * document is saved as after a full read.
 */
#include "import/gablewinds/GablewindsReaders.h"

#include "model/documents/MDocument.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/sets/MBook.h"
#include "model/text/MFormattedText.h"

#include <string_view>

namespace quillet {
namespace {

/// Which header lines count in a file.
enum class Kind { MultipleChoice, ShortAnswer, TrueFalse, Glossary };

/// A fault that ends the reading of one file, with what the user is told.
struct Abort {
    MString message;
};

// The place of a letter here is also the index of its answer, so "c" stands for index 2.
constexpr std::u16string_view kAnswerLetters = u"abcd";

// Blanks after the last slash are ignored. The length test rejects a lone "/", which both starts
// and ends with a slash.
bool isTagLine(const MString& line) {
    MString trimmed = line;
    while (trimmed.endsWith(" ")) trimmed.remove(trimmed.length() - 1);
    return trimmed.length() >= 2 && trimmed.startsWith("/") && trimmed.endsWith("/");
}

// In a multiple-choice file "/a", "/b" or "/c" is enough at the start, while "d" needs its closing
// slash: "/d/45/3/" counts and "/def/" does not. True/false files treat "t" and "f" in the same
// way. The forms with "x" belong to explanations; they count here so that they end the text before
// them.
bool isCountingTag(const MString& line, Kind kind) {
    if (!isTagLine(line)) return false;
    const char16_t second = line[1], third = line[2];
    const auto isOneOf = [](char16_t unit, std::u16string_view units) { return units.find(unit) != units.npos; };
    switch (kind) {
    case Kind::MultipleChoice:
        return isOneOf(second, u"abc") || line.startsWith("/d/") || (second == u'x' && isOneOf(third, u"abc")) ||
               line.startsWith("/xd/");
    case Kind::TrueFalse:
        return second == u't' || line.startsWith("/f/") || (second == u'x' && third == u't') || line.startsWith("/xf/");
    case Kind::ShortAnswer:
    case Kind::Glossary: return true;
    }
    return false;
}

// A tag such as "/xb/" explains an answer and does not open a question.
bool isExplanationTag(const MString& line, Kind kind) {
    return isCountingTag(line, kind) && line[1] == u'x' && line[3] == u'/';
}

/// "b. " and the blanks after it, at the start of a line.
bool isAnswerLine(const MString& line) {
    // Only lower-case a to d count, so a line that starts with "e. " stays part of the text before
    // it.
    return kAnswerLetters.find(line[0]) != kAnswerLetters.npos && line[1] == u'.' && line[2] == u' ';
}

MString withoutTrailingBlanks(MString line) {
    while (line.endsWith(" ")) line.remove(line.length() - 1);
    return line;
}

/// The fields between the slashes of a header line, from the left.
std::vector<MString> fieldsOf(const MString& header) {
    // "/b/45/3/" gives "b", "45" and "3". An empty field is kept, so in "/b//3/" the topic is
    // still the third. Whatever follows the last slash is dropped.
    std::vector<MString> fields;
    for (int start = 1; start < header.length();) {
        const int slash = header.find(u'/', start);
        if (slash < 0) break;
        fields.push_back(header.substring(start, slash - start));
        start = slash + 1;
    }
    return fields;
}

// A header with too few fields reads as if the missing ones were empty, which lets callers test
// for both at once.
MString field(const std::vector<MString>& fields, std::size_t index) {
    return index < fields.size() ? fields[index] : MString{};
}

// Wraps the file's position with the rules of one kind. Its methods use up only what they
// recognise, so they can be tried one after another on the same line.
class CodedReader {
public:
    CodedReader(GablewindsLines& file, MNode& section, GablewindsImport& import, Kind kind)
        : file_(file), section_(section), import_(import), kind_(kind) {}

    /// The next header, skipping whatever stands before it; empty at the end of the file.
    MString skipToTag() {
        // A returned header has at least two characters, so an empty string can only mean the end
        // of the file. Explanations left over from an earlier entry are skipped as well.
        while (!file_.atEnd())
            if (const MString line = file_.next(); isCountingTag(line, kind_) && !isExplanationTag(line, kind_))
                return line;
        return {};
    }

    /// The lines up to the next answer or header, each followed by one blank; that line stays unread.
    MString readTextUntilTag() {
        // Lines "The cell" and "wall" give "The cell wall ", with the last blank kept. Even an
        // empty line adds its blank, so the result is empty only when no line was taken.
        MString text;
        while (!file_.atEnd()) {
            const std::size_t start = file_.position();
            const MString line = file_.next();
            // Answer lines end a text only in multiple-choice files; in the other kinds "a. " is
            // ordinary text.
            if (isCountingTag(line, kind_) || (kind_ == Kind::MultipleChoice && isAnswerLine(line))) {
                // Goes back to the start of the line, so that the next step sees it whole.
                file_.seek(start);
                break;
            }
            text += withoutTrailingBlanks(line) + u' ';
        }
        return text;
    }

    /// The letter of an answer line, leaving its text to be read next; else nothing, with the line left unread.
    std::optional<char16_t> readAnswerLetter() {
        const std::size_t start = file_.position();
        const MString line = file_.next();
        if (!isAnswerLine(line)) {
            file_.seek(start);
            return std::nullopt;
        }
        // For "b.  Paris" this ends at 4, and the seek puts the position on the "P".
        // readTextUntilTag then reads the rest of this line as the first line of the answer.
        int textStart = 2;
        while (line[textStart] == u' ') ++textStart;
        file_.seek(start + static_cast<std::size_t>(textStart));
        return line[0];
    }

    // Gives "b" for "/xb/". Any other line is left unread, and a glossary has no explanations, so
    // nothing is looked for there.
    std::optional<char16_t> readExplanationLetter() {
        const std::size_t start = file_.position();
        if (kind_ != Kind::Glossary && !file_.atEnd())
            if (const MString line = file_.next(); isCountingTag(line, kind_) && line[1] == u'x') return line[2];
        file_.seek(start);
        return std::nullopt;
    }

    MRefPtr<MQuestion> newQuestion(QuestionType type) { return import_.newQuestion(section_, type); }

    // Topics are numbered from 1 in the file, so "3" takes index 2. An absent number or one that
    // cannot be read ends the file, but a number outside the list just leaves the topic unset. The
    // lower bound is tested before the cast, since a negative number would turn into a huge index.
    void setTopic(MQuestion& question, const MString& number, const char* missing, const char* notANumber) {
        if (number.isEmpty()) throw Abort{missing};
        const auto topic = number.toLong();
        if (!topic) throw Abort{notANumber};
        if (*topic >= 1 && static_cast<std::size_t>(*topic) <= import_.topics.size())
            question.setTopic(import_.topics[static_cast<std::size_t>(*topic) - 1]);
    }

    // Answers are added in file order, which readExplanations relies on to match letters to them.
    void addAnswer(MQuestion& question, const MString& text, bool correct) {
        const auto answer = import_.book.newAnswer(&question);
        answer->getText()->setPlainText(text);
        answer->setCorrect(correct);
    }

    /// Explanations name their answer by a letter; `letters` are those the file allows, each for the answer at its
    /// place.
    void readExplanations(MQuestion& question, std::u16string_view letters, const char* badLetter,
                          const char* noAnswer) {
        // Runs until a line is no explanation; that line stays unread for skipToTag. With the
        // letters "abcd", "c" needs at least three answers. It must be called after the answers
        // have been added.
        while (const auto letter = readExplanationLetter()) {
            const auto place = letters.find(*letter);
            if (place == letters.npos) throw Abort{badLetter};
            const auto answers = question.getAnswers();
            if (static_cast<int>(place) >= answers.count()) throw Abort{noAnswer};
            // Without text the answer gets no feedback at all, rather than an empty one.
            if (const MString text = readTextUntilTag(); !text.isEmpty()) {
                const auto feedback = import_.book.getDocument()->newFormattedText();
                feedback->setPlainText(text);
                answers[static_cast<int>(place)]->setFeedback(feedback);
            }
        }
    }

    // Lets the glossary loop see which chapter is being imported.
    GablewindsImport& import() { return import_; }

private:
    GablewindsLines& file_;
    MNode& section_;
    GablewindsImport& import_;
    Kind kind_;
};

// An entry is a header with the correct letter, page and topic, then the question text, the
// answers and any explanations. The steps must run in that order, because each continues where the
// one before stopped.
void readMultipleChoice(CodedReader& reader) {
    for (MString header = reader.skipToTag(); !header.isEmpty(); header = reader.skipToTag()) {
        const auto fields = fieldsOf(header);
        const auto question = reader.newQuestion(QuestionType::MultipleChoice);
        const MString text = reader.readTextUntilTag();
        if (text.isEmpty()) throw Abort{"There is a missing MC question. Aborting MC file import."};
        question->getText()->setPlainText(text);

        auto letter = reader.readAnswerLetter();
        if (!letter) throw Abort{"Answers for MC question are missing. Aborting MC file import."};
        // Letters have to run from "a" without a gap: after "a", a "c" arrives at place 1, where
        // "b" is expected, and ends the file. The size is tested first, so a fifth answer line
        // does not index past the letters.
        for (std::size_t place = 0; letter; ++place, letter = reader.readAnswerLetter()) {
            if (place >= kAnswerLetters.size() || *letter != kAnswerLetters[place])
                throw Abort{"Answer for MC question does not have a valid a-d index, is out of sequence, or missing. "
                            "Aborting MC file import."};
            if (const MString answer = reader.readTextUntilTag(); !answer.isEmpty())
                reader.addAnswer(*question, answer, false);
        }

        // Answers were all added as wrong, and the right one is marked only now that the list is
        // complete: "b" marks index 1.
        const MString correct = field(fields, 0);
        const auto place = correct.length() == 1 ? kAnswerLetters.find(correct[0]) : kAnswerLetters.npos;
        if (place == kAnswerLetters.npos)
            throw Abort{"Correct answer for MC question is not a valid a-d letter. Aborting MC file import."};
        if (const auto answers = question->getAnswers(); static_cast<int>(place) < answers.count())
            answers[static_cast<int>(place)]->setCorrect(true);
        // The page may be missing, but the topic may not.
        if (const MString page = field(fields, 1); !page.isEmpty()) question->setPageReference(page);
        reader.setTopic(*question, field(fields, 2),
                        "The topic reference for an MC question is missing. Aborting MC file import.",
                        "The topic reference for an MC question is not a valid number. Aborting MC file import.");
        reader.readExplanations(
            *question, kAnswerLetters,
            "Explaination for MC question does not have a valid a-d index. Aborting MC file import.",
            "Explaination does not have a valid MC answer match. Aborting MC file import.");
    }
}

// The accepted answer stands in the header itself, as in "/osmosis/45/3/", so no answer lines
// follow the question text.
void readShortAnswer(CodedReader& reader) {
    for (MString header = reader.skipToTag(); !header.isEmpty(); header = reader.skipToTag()) {
        const auto fields = fieldsOf(header);
        const auto question = reader.newQuestion(QuestionType::ShortAnswer);
        const MString text = reader.readTextUntilTag();
        if (text.isEmpty()) throw Abort{"These is a missing SA question. Aborting SA file import."};
        question->getText()->setPlainText(text);
        // Has to come before the explanations, where the letter "s" stands for the answer at index
        // 0.
        reader.addAnswer(*question, field(fields, 0), true);
        if (const MString page = field(fields, 1); !page.isEmpty()) question->setPageReference(page);
        reader.setTopic(*question, field(fields, 2),
                        "The topic reference for an SA question is missing. Aborting SA file import.",
                        "The topic reference for an SA question is not a valid number. Aborting SA file import.");
        reader.readExplanations(*question, u"s",
                                "Explaination for SA question does not have a valid index. Aborting SA file import.",
                                "Explaination does not have a valid SA answer match. Aborting SA file import.");
    }
}

// Only the question text follows the header, whose first field is the truth value.
void readTrueFalse(CodedReader& reader) {
    for (MString header = reader.skipToTag(); !header.isEmpty(); header = reader.skipToTag()) {
        const auto fields = fieldsOf(header);
        const auto question = reader.newQuestion(QuestionType::TrueFalse);
        const MString text = reader.readTextUntilTag();
        if (text.isEmpty()) throw Abort{"These is a missing TF question. Aborting TF file import."};
        question->getText()->setPlainText(text);
        // The answer has no text, but an explanation tagged "/xt/" needs one at index 0 to attach
        // to.
        reader.addAnswer(*question, {}, false);
        question->setTrueFalseAnswer(field(fields, 0).equals("t", Case::Ignore));
        if (const MString page = field(fields, 1); !page.isEmpty()) question->setPageReference(page);
        reader.setTopic(*question, field(fields, 2),
                        "The topic reference for an TF question is missing. Aborting TF file import.",
                        "The topic reference for an TF question is not a valid number. Aborting TF file import.");
        reader.readExplanations(*question, u"t",
                                "Explaination for TF question does not have a valid index. Aborting TF file import.",
                                "Explaination does not have a valid TF answer match. Aborting TF file import.");
    }
}

// Fields are in another order here: term, chapter and page. There is no topic.
void readGlossaryEntries(CodedReader& reader) {
    for (MString header = reader.skipToTag(); !header.isEmpty(); header = reader.skipToTag()) {
        const auto fields = fieldsOf(header);
        const MString term = field(fields, 0);
        const auto chapter = field(fields, 1).toLong();
        // Checked before the chapters are compared, so a bad number ends the file even in an entry
        // that might belong to another chapter.
        if (!chapter)
            throw Abort{MString::concat("The chapter reference for \"", term,
                                        "\" is not a valid number. Aborting Glossary file import.")};
        // The definition of a passed-over entry is still unread; the next skipToTag runs past it.
        if (*chapter != reader.import().chapterNumber) continue;
        const auto question = reader.newQuestion(QuestionType::Vocabulary);
        if (term.isEmpty()) throw Abort{"There is a missing term. Aborting glossary file import."};
        question->getText()->setPlainText(term);
        // The term is the question and its definition the correct answer. An entry without a
        // definition still gets an answer, with empty text.
        reader.addAnswer(*question, reader.readTextUntilTag(), true);
        if (const MString page = field(fields, 2); !page.isEmpty()) question->setPageReference(page);
    }
}

// The kind and the loop must belong together, since the loop expects the headers that the kind
// lets through. Only an Abort is caught; any other exception passes through, and the changes are
// then not saved here.
void readCoded(GablewindsLines& file, MNode& section, GablewindsImport& import, Kind kind, void (*read)(CodedReader&)) {
    CodedReader reader{file, section, import, kind};
    try {
        read(reader);
    } catch (const Abort& abort) {
        import.tell(abort.message);
    }
    import.book.getDocument()->saveChanges();
}

} // namespace

// The one kind whose answers are lines of their own in the file.
void readCodedMC(GablewindsLines& file, MNode& section, GablewindsImport& import) {
    readCoded(file, section, import, Kind::MultipleChoice, readMultipleChoice);
}

void readCodedSA(GablewindsLines& file, MNode& section, GablewindsImport& import) {
    readCoded(file, section, import, Kind::ShortAnswer, readShortAnswer);
}

void readCodedTF(GablewindsLines& file, MNode& section, GablewindsImport& import) {
    readCoded(file, section, import, Kind::TrueFalse, readTrueFalse);
}

// Imports only the entries of the import's own chapter, so the same file can be read for one
// chapter after another.
void readGlossary(GablewindsLines& file, MNode& section, GablewindsImport& import) {
    readCoded(file, section, import, Kind::Glossary, readGlossaryEntries);
}

} // namespace quillet
