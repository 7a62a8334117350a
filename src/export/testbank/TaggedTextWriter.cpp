/*
 * Turns each question into dot-command lines, as RTF or as plain text. The output goes through
 * `Writing`, a short-lived bundle of writer, command and file: its `question` fixes the order of
 * the blocks, and the helpers `plain`, `rich` and `block` all end in `line`, which adds the RTF
 * paragraph codes. `endFile` chooses the encoding of a plain file from the characters collected in
 * it, so it has to run after the questions. In RTF the fonts and colours of the texts gather in
 * the command's header, which is complete only after the last question.
 */
#include "export/testbank/TaggedTextWriter.h"

#include "export/CExportCommand.h"
#include "export/QuestionWriter.h"
#include "export/document/RtfHeader.h"
#include "model/outline/MNode.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "model/resources/MStringResource.h"
#include "model/sets/MProblemSet.h"
#include "model/text/MFormattedText.h"
#include "model/text/TextFormat.h"
#include "platform/os/Unicode.h"

namespace quillet {
namespace {

// Resets paragraph and character formatting, then sets 10 point text and colour 0, so that a line
// takes nothing over from the one before it.
constexpr const char* kRtfLineStart = "\\pard\\plain\\fs20\\cf0";
constexpr const char* kRtfLineEnd = "\\par";
constexpr char16_t kFirstChoiceLetter = u'A';

/// The descriptor lines, by the option letter that asks for each.
struct DescriptorLine {
    char16_t letter;
    Descriptor descriptor;
    const char* command;
};
// The lines come out in the order of this table, whatever the order of the option letters.
constexpr DescriptorLine kDescriptorLines[] = {
    {u'T', Descriptor::Topic, ".TOPIC"}, {u'S', Descriptor::Skill, ".SKILL"}, {u'O', Descriptor::Objective, ".OBJ"},
    {u'1', Descriptor::User1, ".OTH1"},  {u'2', Descriptor::User2, ".OTH2"},
};
// P, W and D are tested one by one in `descriptors`; the other letters are found through the table
// above.
constexpr const char* kTestbankOptionLetters = "PWDTOS12";

// Bimodal questions share "MC", and a type without a case becomes "SA". The switch in `answers`
// groups the types in a similar way, so a new type needs a look at both.
MString typeCodeOf(QuestionType type) {
    switch (type) {
    case QuestionType::MultipleChoice:
    case QuestionType::Bimodal: return "MC";
    case QuestionType::TrueFalse: return "TF";
    case QuestionType::Essay: return "ES";
    case QuestionType::Matching: return "MA";
    case QuestionType::Vocabulary: return "VO";
    default: return "SA";
    }
}

/// Text that RTF shows as it stands.
MString rtfPlainText(const MString& text) {
    MString escaped;
    for (const char16_t unit : text) {
        if (unit == u'\\' || unit == u'{' || unit == u'}') escaped += u'\\';
        if (unit < 0x80) {
            escaped += unit;
        } else {
            escaped += MString::concat("\\u", MString{static_cast<std::int16_t>(unit)}, "?");
        }
    }
    return escaped;
}

/// The 8-bit set that a reader of tagged text takes a file with these line ends to be in.
CodePage eightBitSetFor(LineEnding ending) {
    return ending == LineEnding::Cr ? CodePage::MacRoman : CodePage::Windows1252;
}

// Stops at the first unit that the set cannot encode. A file without lines passes and so keeps its
// 8-bit set.
bool holdsEveryCharacter(CodePage page, const LineFile& file) {
    for (int index = 0; index < file.lineCount(); ++index)
        for (const char16_t unit : file.lineAt(index))
            if (!encodeUnit(page, unit)) return false;
    return true;
}

class TaggedTextWriter final : public QuestionWriter {
public:
    explicit TaggedTextWriter(const ExportSettings& settings)
        : rtf_(settings.textKind == ExportTextKind::Rtf), utf8_(settings.encoding == ExportEncoding::Utf8),
          lineEnds_(settings.lineEnds) {}

    /// A file of plain lines stays in the 8-bit set that its line ends stand for, as long as that set holds every
    /// character of it; otherwise it is UTF-8, which its reader knows by its mark. RTF names its characters itself.
    void endFile(CExportCommand& /*command*/, LineFile& file) override {
        if (rtf_ || utf8_) return;
        const CodePage page = eightBitSetFor(lineEnds_);
        // A file has one encoding for all its lines, so a single Greek alpha, which neither 8-bit
        // set holds, turns the whole file to UTF-8.
        if (!holdsEveryCharacter(page, file)) return file.setUtf8(true);
        file.setEncoding(page == CodePage::MacRoman ? LineEncoding::MacRoman : LineEncoding::Windows1252);
    }

    void writeQuestion(CExportCommand& command, LineFile& file, MNode& node) override {
        const auto question = node.getQuestion();
        if (!question) return;
        Writing writing{*this, command, file};
        // Texts that were not loaded go again once written, so that a large export stays within memory.
        const bool closed = question->hasUnloadedText();
        writing.question(*question);
        // The flag was read before the writing, because getting the texts loads them. Texts that
        // were already loaded at that point stay open.
        if (closed) question->closeTextDocuments();
    }

    void writeMatchingGroup(CExportCommand& command, LineFile& file, const MRefArray<MNode>& group) override {
        for (const auto& node : group) writeQuestion(command, file, *node);
    }

private:
    /// One question going into one file.
    struct Writing {
        // These refer to the arguments of `writeQuestion`, so a `Writing` must not outlive that
        // call.
        const TaggedTextWriter& writer;
        CExportCommand& command;
        LineFile& file;

        // In RTF one call adds three lines to the file: the start codes, the text and the
        // paragraph end.
        void line(const MString& text) const {
            if (writer.rtf_) file.appendLine(kRtfLineStart);
            file.appendLine(text);
            if (writer.rtf_) file.appendLine(kRtfLineEnd);
        }
        /// A command, or a value that is plain text.
        void plain(const MString& text) const { line(writer.rtf_ ? rtfPlainText(text) : text); }
        /// A rich text, in the file's form; in RTF with the fonts and colours of the whole file.
        void rich(MFormattedText& text, const MString& prefix = {}) const {
            if (!writer.rtf_) return plain(prefix + text.getPlainText());
            // The exported text is an RTF document with a header of its own. That header has to be
            // merged first, because the references in the body are then mapped to the entries of
            // the merged one.
            const RtfPart part = splitRtfDocument(text.exportText(TextFormat::Rtf));
            mergeRtfHeader(command.getRtfHeader(), part.header);
            line(rtfPlainText(prefix) + remapReferences(part, command.getRtfHeader()));
        }
        // The parameter is the dot command and hides the member of the same name. The command line
        // is written even when the text is null, so callers that want neither must test first.
        void block(const MString& command, const MRefPtr<MFormattedText>& text) const {
            plain(command);
            if (text) rich(*text);
        }

        void question(MQuestion& question) const {
            plain(".TYPE");
            plain(typeCodeOf(question.getType()));
            MProblemSet& set = command.getProblemSet();
            if (set.isBook()) {
                plain(".QNUMBER");
                // The number stays empty but still takes its line, since a command is followed by
                // its content.
                plain({});
            }
            if (const auto instruction = set.getResourceManager()->getInstruction(question.getInstructionName());
                instruction && instruction->getText())
                block(".INS", instruction->getText());
            block(".QUE", question.getText());
            answers(question);
            descriptors(question, set.isBook() ? MString{kTestbankOptionLetters} : set.getOptionLetters());
            if (const auto comment = question.getComment(); comment && !comment->getPlainText().isEmpty())
                block(".COMMENT", comment);
            plain(".END");
            plain({});
        }

        void answers(MQuestion& question) const {
            const auto answers = question.getAnswers();
            // An index past the end gives null, so the cases below can ask for a second answer
            // without counting first.
            const auto textOf = [&](int index) {
                return index < answers.count() ? answers[index]->getText() : MRefPtr<MFormattedText>{};
            };
            const auto hasText = [&](int index) {
                const auto text = textOf(index);
                return text && !text->getPlainText().isEmpty();
            };
            switch (question.getType()) {
            case QuestionType::MultipleChoice:
            case QuestionType::Bimodal: return choices(question);
            case QuestionType::TrueFalse: plain(".ANS"); return plain(question.getTrueFalseAnswer() ? "True" : "False");
            case QuestionType::Matching:
                // Every answer past the match is a foil, and the reader takes each one back.
                if (hasText(0)) block(".ANS", textOf(0));
                for (int index = 1; index < answers.count(); ++index)
                    if (hasText(index)) block(".FOIL", textOf(index));
                return;
            case QuestionType::Vocabulary:
                if (hasText(0)) block(".ANS", textOf(0));
                if (hasText(1)) block(".PRO", textOf(1));
                return;
            // Essays and the types without a case use the first answer alone, with its feedback as
            // ".EXP".
            default:
                if (hasText(0)) block(".ANS", textOf(0));
                if (const auto feedback = answers.isEmpty() ? nullptr : answers[0]->getFeedback())
                    block(".EXP", feedback);
            }
        }

        /// The first correct letter ("?" for none), then each choice, "F " before a pinned one, with its feedback.
        void choices(MQuestion& question) const {
            plain(".ANS");
            const int correct = question.findCorrectAnswer();
            // The position counts from 1, so 2 gives "A" - 1 + 2, which is "B"; 0 or less gives
            // "?".
            plain(MString(static_cast<char16_t>(correct > 0 ? kFirstChoiceLetter - 1 + correct : u'?')));
            const auto answers = question.getAnswers();
            for (int index = 0; index < answers.count(); ++index) {
                // The letter follows the position and not the number of choices written. With an
                // empty second choice the lines are ".A" and ".C", and the letter under ".ANS"
                // still points at the right one.
                const MString letter(static_cast<char16_t>(kFirstChoiceLetter + index));
                const auto& answer = answers[index];
                if (const auto text = answer->getText(); text && !text->getPlainText().isEmpty()) {
                    plain("." + letter);
                    rich(*text, answer->isPinned() ? MString{"F "} : MString{});
                }
                // Feedback has a test of its own, so it is written even for a choice whose text is
                // empty.
                if (const auto feedback = answer->getFeedback()) block(".X" + letter, feedback);
            }
        }

        // The page line needs both its letter and a value, while workspace and difficulty are
        // written with whatever value they have once their letter is there.
        void descriptors(const MQuestion& question, const MString& letters) const {
            if (letters.containsChar(u'P') && !question.getPageReference().isEmpty()) {
                plain(".PAGE");
                plain(question.getPageReference());
            }
            if (letters.containsChar(u'W')) {
                plain(".BLANK");
                plain(MString{question.getWorkspace()});
            }
            if (letters.containsChar(u'D')) {
                plain(".DIFF");
                plain(MString{question.getDifficulty()});
            }
            const auto resources = command.getProblemSet().getResourceManager();
            for (const auto& [letter, descriptor, name] : kDescriptorLines) {
                if (!letters.containsChar(letter)) continue;
                // The question names a string resource; where none is found, the command is left
                // out together with its value.
                if (const auto value = resources->getStringResource(question.getDescriptor(descriptor))) {
                    plain(name);
                    plain(value->getString());
                }
            }
        }
    };

    bool rtf_;
    bool utf8_;
    LineEnding lineEnds_;
};

} // namespace

void registerTaggedTextWriter() {
    registerQuestionWriter(ExportFormat::Tagged,
                           [](const ExportSettings& settings) { return std::make_unique<TaggedTextWriter>(settings); });
}

} // namespace quillet
