/*
 * Builds questions from the numbered lines of a tagged text, where a line such as ".QUE" is a
 * command and the lines after it are its text. The entry point counts the ".END" lines, then a
 * reader walks the lines with a single cursor and sends each command to the step that takes what
 * follows it. At most one question is open at a time, from its ".TYPE" to its ".END", and the
 * steps fill it in before the chapter receives it. In a merge, existing questions are opened in
 * turn instead of new ones.
 */
#include "import/TaggedTextReader.h"

#include "model/documents/MDocument.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "model/resources/MStringResource.h"
#include "model/sets/MBook.h"
#include "richtext/document/Errors.h"
#include "util/Errors.h"

#include <algorithm>
#include <cstdlib>

namespace quillet {
namespace {

using enum QuestionType;

// The commands ".A" to ".J" name choices. A later letter such as ".K" still ends a block in
// endsBlock, but obey does nothing with it.
constexpr int kMaxChoices = 10;
constexpr int kMaxWorkspace = 12;
constexpr int kMaxDifficulty = INT16_MAX;
constexpr int kInstructionNameLength = 60;
constexpr int kMaxKeyLength = 16;

// The code stands on the line after ".TYPE". Both "MF" and "MA" give Matching.
constexpr std::pair<const char16_t*, QuestionType> kTypeCodes[] = {
    {u"MC", MultipleChoice}, {u"TF", TrueFalse}, {u"ES", Essay},   {u"SA", ShortAnswer},
    {u"MF", Matching},       {u"MA", Matching},  {u"BI", Bimodal}, {u"VO", Vocabulary},
};

constexpr std::pair<const char16_t*, Descriptor> kDescriptorCommands[] = {
    {u".TOPIC", Descriptor::Topic}, {u".SKILL", Descriptor::Skill}, {u".OBJ", Descriptor::Objective},
    {u".OTH1", Descriptor::User1},  {u".OTH2", Descriptor::User2},
};

// The whole key has to equal the name, so ".ANSWER" does not find ".ANS".
template <class Value, std::size_t kCount>
std::optional<Value> lookUp(const std::pair<const char16_t*, Value> (&table)[kCount], const MString& key) {
    for (const auto& [name, value] : table)
        if (key == name) return value;
    return std::nullopt;
}

/// 1 for 'A'; 0 for what is no capital letter.
int choiceNumber(char16_t letter) {
    return letter >= u'A' && letter <= u'Z' ? letter - u'A' + 1 : 0;
}

/// The choice that a line of `prefix` and one letter names; else 0.
int choiceAfter(const MString& prefix, const MString& line) {
    // The exact length keeps ".ANS" from counting as choice A. With the prefix ".X", ".XB" gives
    // 2; with the prefix ".", a bare ".X" gives 24, which is above kMaxChoices and so is not read
    // as a choice.
    return line.length() == prefix.length() + 1 && line.startsWith(prefix) ? choiceNumber(line[prefix.length()]) : 0;
}

// Without digits at the start strtol gives 0, and the clamp takes care of negative and overflowing
// numbers. With a highest of 12, "15 lines" gives 12 and "-3" gives 0.
int leadingNumber(const MString& line, int highest) {
    return static_cast<int>(std::clamp<long>(std::strtol(line.toUtf8().c_str(), nullptr, 10), 0, highest));
}

class TaggedTextReader {
public:
    // The lines and the progress are kept by reference and must outlive the reader. The target
    // needs a book; `mergeInto` may be null, and ".MERGE" then has no effect.
    TaggedTextReader(const TaggedLines& lines, const ImportTarget& target, MRefPtr<MNode> mergeInto, Progress& progress)
        : lines_(lines), book_(*target.book), chapter_(target, "Imported Quarrytome Chapter"),
          mergeInto_(std::move(mergeInto)), progress_(progress) {}

    ImportResult read() {
        while (next_ < lines_.count() && !stopped_) obey(takeLine());
        // A question still open here has no ".END". It has to be dealt with before `skipped_` is
        // read for the message.
        abandonQuestion();
        if (skipped_ == 0) return chapter_.finish({});
        return chapter_.finish(MString::concat(
            "Skipped for an unknown or unsuitable type, or a missing \".END\": ", countOfQuestions(skipped_), "."));
    }

private:
    using Step = void (TaggedTextReader::*)();
    // The bound must stand here, because lookUp deduces it inside the class, ahead of the
    // definition. A new command changes both places, or the definition does not compile.
    static const std::pair<const char16_t*, Step> kQuestionCommands[12];

    // Lines

    MString takeLine() { return lines_.line(next_++); }

    // Has to know each command that obey acts on, or that command would be swallowed as text.
    // Other lines with a full stop in front, such as ".5 litres", stay in the block. ".COMMENT"
    // has no step, so it ends the block before it and its own lines are passed over.
    static bool endsBlock(const MString& line) {
        if (line[0] != u'.') return false;
        const MString command = line.uppered();
        return command == u".TYPE" || command == u".MERGE" || command == u".COMMENT" ||
               lookUp(kQuestionCommands, command) || lookUp(kDescriptorCommands, command) ||
               choiceAfter(".", command) > 0 || choiceAfter(".X", command) > 0;
    }

    // The command that ends the block stays unread, for read() to take next. The block is empty
    // when one command directly follows another.
    TextRange takeBlock() {
        const int first = next_;
        while (next_ < lines_.count() && !endsBlock(lines_.line(next_))) ++next_;
        return lines_.rangeOf(first, next_);
    }

    // A step moves `next_` past the lines it uses. Lines that are no command fall through without
    // effect, which is how leftover text is passed over.
    void obey(const MString& line) {
        if (line == u".TYPE") return openQuestion();
        if (line == u".MERGE") merging_ = mergeInto_ != nullptr;
        // After a ".TYPE" that opened nothing, the rest of that question is passed over here, up
        // to the next ".TYPE".
        if (!question_) return;

        const auto isChoice = [this](int number) {
            return question_->hasChoices() && number > 0 && number <= kMaxChoices;
        };
        if (const auto step = lookUp(kQuestionCommands, line))
            (this->**step)();
        else if (const auto descriptor = lookUp(kDescriptorCommands, line))
            readDescriptor(*descriptor);
        else if (const int choice = choiceAfter(".", line); isChoice(choice))
            readChoice(*answer(choice));
        else if (const int explained = choiceAfter(".X", line); isChoice(explained))
            readFeedback(*answer(explained));
    }

    // The question

    bool isOfType(std::initializer_list<QuestionType> types) const {
        return std::ranges::count(types, question_->getType()) > 0;
    }

    // A merged question keeps the type it has; the code in the file only has to be an accepted
    // one. The place in the merge advances only for accepted types.
    void openQuestion() {
        abandonQuestion();
        const auto type = lookUp(kTypeCodes, takeLine());
        if (type && !(type == Essay && book_.isStudyGuide())) {
            if (merging_) {
                mergedNode_ = nextMergedNode();
                question_ = mergedNode_ ? mergedNode_->getQuestion() : nullptr;
            } else {
                question_ = book_.newQuestion();
                question_->setType(*type);
            }
        }
        // Counts an unknown type, an essay for a study guide, and a merge that found no node.
        skipped_ += !question_;
    }

    // Goes down through first children until a level has a section with the multiple-choice name,
    // then takes the child at the next position: 1 at the first call, 2 at the second. Null when
    // no such section is met before a node that holds content.
    MRefPtr<MNode> nextMergedNode() {
        ++mergePosition_;
        const MString name = ImportChapter::sectionNameOf(MultipleChoice);
        for (auto parent = mergeInto_; parent && !parent->holdsContent(); parent = parent->getChild(1))
            for (const auto children = parent->getChildren(); const auto& child : children)
                if (!child->holdsContent() && child->getName() == name) return child->getChild(mergePosition_);
        return nullptr;
    }

    /// One that was being merged has been changed already, and stays so.
    void abandonQuestion() {
        if (!question_) return;
        if (mergedNode_) return fileQuestion();
        // A new question has not been placed in the chapter yet, so it is deleted from the
        // document itself.
        book_.getDocument()->deleteQuestion(*std::exchange(question_, nullptr));
        ++skipped_;
    }

    // An essay, short answer or vocabulary question that came without an answer gets an empty
    // correct one. Explanations are spread before filing, while the question is still open.
    void closeQuestion() {
        if (isOfType({Essay, ShortAnswer, Vocabulary}) && question_->getAnswerCount() == 0) answer(1)->setCorrect(true);
        if (question_->hasChoices()) spreadExplanation();
        fileQuestion();
        progress_.step();
        // Adds to the flag rather than setting it, so that a stop asked for by fileQuestion is
        // kept.
        stopped_ |= progress_.isCancelled();
    }

    void fileQuestion() {
        // Both members are cleared before the chapter is called, so no question counts as open
        // afterwards, whatever the chapter returns. A false result ends the reading.
        const auto question = std::exchange(question_, nullptr);
        const auto merged = std::exchange(mergedNode_, nullptr);
        stopped_ |= !(merged ? chapter_.noteModified(merged) : chapter_.place(*question));
    }

    // The user's reply is remembered for the rest of the file, so the question is put once at
    // most.
    void spreadExplanation() {
        const MRefArray<MAnswer> answers = question_->getAnswers();
        const auto isExplained = [](const MRefPtr<MAnswer>& choice) { return choice->getFeedbackID() != 0; };
        const auto explained = std::ranges::count_if(answers, isExplained);
        if (explained == answers.count()) return;
        if (!copiesExplanations_)
            copiesExplanations_ =
                confirmAlert("Explanations were not found for all MC/BI choices, copy existing explanation?");
        // Only a single explanation is copied. With one of four choices explained the other three
        // receive it; with two of four nothing changes.
        if (!*copiesExplanations_ || explained != 1) return;

        const auto explanation = (*std::ranges::find_if(answers, isExplained))->getFeedback();
        for (const auto& choice : answers)
            if (!isExplained(choice)) choice->getOrCreateFeedback()->copyFrom(explanation);
    }

    // Its texts and properties

    void readQuestionText() { lines_.copyInto(*question_->getText(), takeBlock(), book_.getQuestionEditStyle()); }

    // Takes exactly one line, not a block. Prepending keeps the question text that was read before
    // it, also in the RTF form, where copyInto would replace it.
    void readFigure() {
        lines_.prependTo(*question_->getText(), lines_.rangeOf(next_, next_ + 1), book_.getQuestionEditStyle());
        ++next_;
    }

    // Reuses an instruction when both its description, ignoring case, and its content match. The
    // description alone is not enough, since two long instructions can share their first 60
    // characters.
    void readInstruction() {
        const TextRange block = takeBlock();
        const MString name = lines_.normalised(block).substring(0, kInstructionNameLength);
        const auto text = dbNew<MFormattedText>();
        lines_.copyInto(*text, block, book_.getInstructionEditStyle());

        const auto resources = book_.getResourceManager();
        for (const auto known = resources->iterateInstructions(); const auto& instruction : known)
            if (instruction->getDescription().equals(name, Case::Ignore) && text->contentEquals(instruction->getText()))
                return question_->setInstructionName(instruction->getUniqueName());

        // Only now is a text made in the document; the one compared above was a working copy.
        const auto instruction = resources->newInstructionResource();
        instruction->setDescription(name);
        instruction->setText(book_.getDocument()->newFormattedText());
        instruction->getText()->copyFrom(text);
        question_->setInstructionName(instruction->getUniqueName());
    }

    // The value's line is used up even when it is empty, and the descriptor is then left as it
    // was.
    void readDescriptor(Descriptor descriptor) {
        const MString value = takeLine();
        if (value.isEmpty()) return;
        const auto resource = book_.getResourceManager()->findOrAddString(book_.getDescriptorName(descriptor), value);
        question_->setDescriptor(descriptor, resource->getUniqueName());
    }

    void readPage() { question_->setPageReference(takeLine()); }
    void readWorkspace() { question_->setWorkspace(leadingNumber(takeLine(), kMaxWorkspace)); }
    void readDifficulty() { question_->setDifficulty(leadingNumber(takeLine(), kMaxDifficulty)); }
    // Passes over the value after ".NUM". Its place in the table also makes ".NUM" end a block.
    void skipLine() { ++next_; }

    // Its answers

    MRefPtr<MAnswer> answer(int position) {
        while (question_->getAnswerCount() < position) book_.newAnswer(question_);
        // The loop fills any gap: ".C" on a question without answers makes three, and the first
        // two stay empty until their own commands come.
        return question_->getAnswer(position);
    }

    void readAnswerText(MFormattedText& text) { lines_.copyInto(text, takeBlock(), book_.getAnswerEditStyle()); }

    // What follows ".ANS" depends on the type: letters, a truth value or a text. For matching,
    // each ".ANS" adds one more correct answer, whereas vocabulary writes to answer 1.
    void readKey() {
        switch (question_->getType()) {
        case MultipleChoice:
        case Bimodal: return readCorrectLetters();
        case TrueFalse: return question_->setTrueFalseAnswer(takeLine().startsWith("t", Case::Ignore));
        case Vocabulary: return readAnswerText(*correct(answer(1))->getText());
        case Matching: return readAnswerText(*correct(book_.newAnswer(question_))->getText());
        default: return readAcceptedAnswer(*correct(answer(1)));
        }
    }

    static MRefPtr<MAnswer> correct(MRefPtr<MAnswer> choice) {
        choice->setCorrect(true);
        return choice;
    }

    /// Every second character is a separator.
    void readCorrectLetters() {
        MString letters = takeLine().uppered();
        // Spaces go first so that the letters fall on even places: "a, c" becomes "A,C" and marks
        // choices 1 and 3.
        letters.replace(" ", "");
        for (; !letters.isEmpty(); letters = letters.substring(2, kMaxKeyLength))
            if (const int choice = choiceNumber(letters[0]); choice > 0) correct(answer(choice));
    }

    // The first ".ANS" fills the answer's own text. Once that holds text, further ones are
    // appended to the same answer as evaluated text.
    void readAcceptedAnswer(MAnswer& first) {
        if (!first.hasText()) return readAnswerText(*first.getText());
        const auto further = book_.getDocument()->newFormattedText();
        readAnswerText(*further);
        first.appendEvaluatedText(*further);
    }

    // The mark is looked for in the normalised text, but cut from the original range to keep its
    // formatting. "f Paris" becomes a pinned choice "Paris".
    void readChoice(MAnswer& choice) {
        const MString pinMark = "F ";
        TextRange block = takeBlock();
        if (lines_.normalised(block).startsWith(pinMark, Case::Ignore)) {
            block = lines_.skipping(block, pinMark.length());
            choice.setPinned(true);
        }
        lines_.copyInto(*choice.getText(), block, book_.getAnswerEditStyle());
    }

    void readFeedback(MAnswer& explained) {
        lines_.copyInto(*explained.getOrCreateFeedback(), takeBlock(), book_.getExplanationStyle());
    }

    // For other types the block is not taken, and obey passes its lines over. Choices have their
    // explanations from ".XA" and the like.
    void readExplanation() {
        if (isOfType({TrueFalse, Essay, ShortAnswer})) readFeedback(*answer(1));
    }

    // The added answer is not marked correct, unlike one from ".ANS".
    void readFoil() {
        if (isOfType({Matching})) readAnswerText(*book_.newAnswer(question_)->getText());
    }

    // Answer 1 is the one that ".ANS" fills; it is created here when the pronunciation comes
    // first.
    void readPronunciation() {
        if (isOfType({Vocabulary})) readAnswerText(*answer(2)->getText());
    }

    const TaggedLines& lines_;
    MBook& book_;
    ImportChapter chapter_;
    MRefPtr<MNode> mergeInto_;
    Progress& progress_;

    // The first line not yet taken. Steps leave it on the line that obey is to see next.
    int next_ = 0;
    MRefPtr<MQuestion> question_; ///< The open one.
    MRefPtr<MNode> mergedNode_;   ///< Its node, when it is not a new one.
    int mergePosition_ = 0;
    int skipped_ = 0;
    bool merging_ = false;
    bool stopped_ = false;
    // Empty until the user has been asked.
    std::optional<bool> copiesExplanations_;
};

// Names are in upper case because endsBlock looks up the line in upper case.
const std::pair<const char16_t*, TaggedTextReader::Step> TaggedTextReader::kQuestionCommands[] = {
    {u".QUE", &TaggedTextReader::readQuestionText},  {u".FIG", &TaggedTextReader::readFigure},
    {u".INS", &TaggedTextReader::readInstruction},   {u".ANS", &TaggedTextReader::readKey},
    {u".EXP", &TaggedTextReader::readExplanation},   {u".FOIL", &TaggedTextReader::readFoil},
    {u".PRO", &TaggedTextReader::readPronunciation}, {u".PAGE", &TaggedTextReader::readPage},
    {u".BLANK", &TaggedTextReader::readWorkspace},   {u".DIFF", &TaggedTextReader::readDifficulty},
    {u".NUM", &TaggedTextReader::skipLine},          {u".END", &TaggedTextReader::closeQuestion},
};

} // namespace

// The lines are held here for as long as the reader refers to them. Without any ".END" no reader
// is made, and so no chapter is begun.
ImportResult importQuarrytomeData(ByteSpan file, TaggedForm form, const ImportTarget& target, MRefPtr<MNode> mergeInto,
                                  Progress& progress) {
    const TaggedLines lines{file, form, *target.book->getDocument()};
    progress.setStatusText("Scanning...");
    int ends = 0;
    for (int index = 0; index < lines.count(); ++index) ends += lines.line(index) == u".END";

    ImportResult result;
    if (ends > 0) {
        progress.setStatusText("Importing Quarrytome Data...");
        progress.setStepCount(ends);
        result = TaggedTextReader{lines, target, std::move(mergeInto), progress}.read();
    }
    // A message from the reader, such as the count of skipped questions, takes precedence. RTF
    // that could not be read has no lines, so it arrives here with an empty result.
    if (result.questions == 0 && result.message.isEmpty())
        result.message = lines.failure() == RtError::NestedTooDeeply
                             ? "The file could not be read: its text is nested too deeply."
                             : "No questions found.";
    return result;
}

} // namespace quillet
