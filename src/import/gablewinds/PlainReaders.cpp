/*
 * Turns the lines of plain Gablewinds files into questions, and the outline of either form into
 * outline entries and topics. The question readers take a fixed number of lines for each record
 * and stop at an empty line where a question should begin, so every line of a record must be
 * consumed, even an unused one. The vocabulary reader instead joins a key file with two term
 * files, which it searches repeatedly. New questions come from GablewindsImport::newQuestion,
 * which also hangs them in the section.
 */
#include "import/gablewinds/GablewindsReaders.h"

#include "model/documents/MDocument.h"
#include "model/outline/MNode.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "model/resources/MStringResource.h"
#include "model/sets/MBook.h"
#include "model/text/MFormattedText.h"
#include "util/RomanNumeral.h"

#include <array>

namespace quillet {
namespace {

// In the order of the answer lines; the array's size also sets how many answer lines are read for
// each question.
constexpr std::array<char16_t, 4> kAnswerLetters = {u'a', u'b', u'c', u'd'};
/// A term file is searched from wherever the last term was found, and from its start at most twice more.
constexpr int kTermFilePasses = 3;

void addAnswer(const GablewindsImport& import, MQuestion& question, const MString& text, bool correct) {
    const auto answer = import.book.newAnswer(&question);
    answer->getText()->setPlainText(text);
    answer->setCorrect(correct);
}

/// The question text of the next question, or nothing at the end of the file.
std::optional<MString> nextQuestionText(GablewindsLines& file) {
    // next() gives the same empty text for a blank line and for the end of the file, so either one
    // ends the reading.
    MString text = file.next();
    if (text.isEmpty()) return std::nullopt;
    return text;
}

/// "PHOTO" of "PHOTO ... 12".
MString leadingWord(const MString& line) {
    const int blank = line.find(u' ');
    return blank < 0 ? line : line.substring(0, blank);
}

/// Whether the key line's last blank-separated item is the chapter's number.
bool vocabLineInChapter(const MString& line, int chapter) {
    if (line.isEmpty()) return false;
    // Walks back from the last character to the blank before the last item: in "PHOTO 12" it stops
    // at the 1 and reads 12.
    int start = line.length() - 1;
    while (start > 1 && line[start - 1] != u' ') --start;
    const auto number = line.substring(start).toLong();
    return number && *number == chapter;
}

// Keys that begin with a digit are filed with A to M; everything else goes to the second half. The
// line must not be empty, which vocabLineInChapter has already ruled out.
bool isFirstHalfKey(const MString& line) {
    const char16_t first = line[0];
    return (first >= u'A' && first <= u'M') || (first >= u'0' && first <= u'9');
}

/// Its letters only, in capitals: "Photo-synthesis" gives "PHOTOSYNTHESIS".
MString upperLetters(const MString& line) {
    MString letters;
    for (const char16_t unit : line) {
        // Only the letters A to Z count; an accented letter is dropped just as a hyphen is.
        if (unit >= u'a' && unit <= u'z') letters += static_cast<char16_t>(unit - u'a' + u'A');
        if (unit >= u'A' && unit <= u'Z') letters += unit;
    }
    return letters;
}

/// Reads on from where the file stands to the term line that holds the key, and its definition.
std::optional<std::pair<MString, MString>> findVocabDefinition(const MString& key, GablewindsLines& terms) {
    // Only empty lines advance the count, so the search is bounded by passes, not by terms. The
    // first pass may begin in the middle of the file, which is why it has to start over to see the
    // earlier terms.
    for (int emptyLines = 0; emptyLines < kTermFilePasses;) {
        const MString term = terms.next();
        if (term.isEmpty()) {
            // An empty line is taken as the end of the file. Rewinding before counting also leaves
            // the file at its start after a failed search, ready for the next key.
            terms.seek(0);
            ++emptyLines;
            continue;
        }
        // Read even when the term does not match, because terms and definitions alternate and
        // skipping this would make the next definition look like a term.
        const MString definition = terms.next();
        // The key may be just part of the term: "PHOTO" finds "Photo-synthesis". The first match
        // in reading order wins.
        if (upperLetters(term).contains(key)) return std::pair{term, definition};
    }
    return std::nullopt;
}

MString withoutLeadingBlanks(const MString& line) {
    int start = 0;
    while (line[start] == u' ') ++start;
    return line.substring(start);
}

} // namespace

// The section holds outline nodes, not questions, so each question is wrapped in a node of its own
// before it is appended.
MRefPtr<MQuestion> GablewindsImport::newQuestion(MNode& section, QuestionType type) const {
    const auto question = book.newQuestion();
    question->setType(type);
    question->setWorkspace(0);
    const auto node = book.newOutlineNode();
    node->setContent(question);
    section.appendChild(*node);
    return question;
}

MString readChapterTitle(GablewindsLines& file) {
    return file.next();
}

void readGablewindsMC(GablewindsLines& file, MNode& section, GablewindsImport& import) {
    while (const auto text = nextQuestionText(file)) {
        const auto question = import.newQuestion(section, QuestionType::MultipleChoice);
        question->getText()->setPlainText(*text);
        // The answers are held back because the line with the correct letter follows them, and
        // addAnswer needs to know which one is correct.
        std::array<MString, kAnswerLetters.size()> answers;
        for (MString& answer : answers) answer = file.next();
        const MString key = file.next().trimmed();
        // A key line of " B " marks the second answer; a key other than a to d marks none.
        for (std::size_t index = 0; index < answers.size(); ++index)
            addAnswer(import, *question, answers[index], key.equals(MString(kAnswerLetters[index]), Case::Ignore));
        // The line after the page reference is read and dropped, so that the next read starts at a
        // question's text.
        question->setPageReference(file.next());
        (void)file.next();
    }
}

void readGablewindsSA(GablewindsLines& file, MNode& section, GablewindsImport& import) {
    while (const auto text = nextQuestionText(file)) {
        const auto question = import.newQuestion(section, QuestionType::ShortAnswer);
        question->getText()->setPlainText(*text);
        // The one answer is the model answer, so it is marked correct.
        addAnswer(import, *question, file.next(), true);
        question->setPageReference(file.next());
        (void)file.next();
    }
}

void readGablewindsTF(GablewindsLines& file, MNode& section, GablewindsImport& import) {
    while (const auto text = nextQuestionText(file)) {
        const auto question = import.newQuestion(section, QuestionType::TrueFalse);
        question->getText()->setPlainText(*text);
        // Only "t" or "T" means true; any other text, or a line missing at the end of the file,
        // gives false.
        question->setTrueFalseAnswer(file.next().trimmed().equals("t", Case::Ignore));
        question->setPageReference(file.next());
        (void)file.next();
    }
}

// Questions follow the order of the key file. Both term files keep their place between keys, so
// keys listed in the same order as the terms are found without starting over.
void readGablewindsVocabulary(GablewindsLines& key, GablewindsLines& firstHalf, GablewindsLines& secondHalf,
                              MNode& section, GablewindsImport& import) {
    while (!key.atEnd()) {
        const MString line = key.next();
        // Blank lines and lines of other chapters are passed over here; unlike in the question
        // readers, a blank line does not end the file.
        if (!vocabLineInChapter(line, import.chapterNumber)) continue;
        const auto found = findVocabDefinition(leadingWord(line), isFirstHalfKey(line) ? firstHalf : secondHalf);
        if (!found) continue;
        const auto question = import.newQuestion(section, QuestionType::Vocabulary);
        question->getText()->setPlainText(found->first);
        addAnswer(import, *question, found->second, true);
    }
}

// Walks the outline with one expected heading number and one open entry: a matching heading opens
// the next entry, and other lines add to the one that is open.
void readChapterOutline(GablewindsLines& file, ObjectID chapter, GablewindsLines::Form form, GablewindsImport& import) {
    const auto resources = import.book.getResourceManager();
    const MString topicCategory = import.book.getDescriptorName(Descriptor::Topic);
    // The blank keeps " V. " from being found inside " IV. " in a plain outline.
    const MString lead = form == GablewindsLines::Form::Plain ? MString{" "} : MString{};
    const auto headingOf = [&](int number) { return MString::concat(lead, romanNumeral(number), ". "); };

    MRefPtr<MOutlineResource> entry;
    for (int number = 1; !file.atEnd();) {
        MString line = file.next();
        // Only the next number in sequence counts. While 2 is expected, " II. Cells" opens an
        // entry titled "Cells", but a line with " III. " is treated as text.
        const MString heading = headingOf(number);
        if (line.contains(heading)) {
            line.replace(heading, MString{});
            const MString title = withoutLeadingBlanks(line);
            entry = resources->newOutlineResource("Outline");
            entry->setText(import.book.getDocument()->newFormattedText());
            entry->setParentID(chapter);
            entry->setPosition(number);
            entry->setDescription(title);
            // The topic repeats the entry's title, and its unique name goes into import.topics at
            // index number - 1 when the list starts empty.
            const auto topic = resources->newStringResource(topicCategory);
            topic->setString(title);
            import.topics.push_back(topic->getUniqueName());
            ++number;
        } else if (entry) {
            // Wrapped lines are joined with a blank, and an empty line becomes a paragraph break
            // of two carriage returns. Text before the first heading has no entry to go to and is
            // dropped.
            entry->getText()->appendPlainText(line.isEmpty() ? MString{"\r\r"} : withoutLeadingBlanks(line) + u' ');
        }
    }
    import.book.getDocument()->saveChanges();
}

} // namespace quillet
