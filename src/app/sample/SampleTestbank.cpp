/*
 * Builds a testbank from a text resource whose lines read "key: value". buildSampleTestbank()
 * creates the document, splits the lines and passes them in order to SampleReader::read(). A line
 * that starts a question opens it, the lines after it fill it in, and the first key that does not
 * belong to a question closes it. Tables and calculated variables are gathered meanwhile and added
 * when the question closes. Chapter, section, topic and instruction stay current between
 * questions, so the order of the lines matters.
 */
#include "app/sample/SampleTestbank.h"

#include "model/documents/MBookDocument.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/outline/MNode.h"
#include "model/prefs/DefaultExam.h"
#include "model/prefs/Preferences.h"
#include "model/question/MAnswer.h"
#include "model/question/MCalcVariant.h"
#include "model/question/MQuestion.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MGraphicResource.h"
#include "model/resources/MResourceManager.h"
#include "model/resources/MStringResource.h"
#include "model/sets/MBook.h"
#include "model/text/MFormattedText.h"
#include "model/text/RichTextMarkupReader.h"
#include "platform/gfx/ImagePort.h"
#include "platform/kit/Icon.h"
#include "platform/os/Clock.h"
#include "platform/os/FileSystem.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/editing/CopyPaste.h"
#include "richtext/editing/Edit.h"
#include "richtext/table/TableEditing.h"
#include "util/files/AppFolders.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace quillet {
namespace {

constexpr int kLevels = 2;
// Pictures are drawn at 4 pixels per point and marked as 4 * 72 = 288 pixels per inch, so a
// drawing 100 points wide becomes 400 pixels and still measures 100 points.
constexpr int kPixelsPerPoint = 4, kPointsPerInch = 72;

const std::map<MString, QuestionType> kTypeKeys{
    {"choice", QuestionType::MultipleChoice}, {"bimodal", QuestionType::Bimodal},
    {"statement", QuestionType::TrueFalse},   {"short", QuestionType::ShortAnswer},
    {"parts", QuestionType::MultiplePart},    {"essay", QuestionType::Essay},
    {"matching", QuestionType::Matching},     {"word", QuestionType::Vocabulary},
};

// Turns a broken rule into a Failure. While lines are being read, buildSampleTestbank() adds the
// line number to it.
void require(bool condition, const char* complaint) {
    if (!condition) throw Failure{os::BadParameter, complaint};
}

void appendMarkup(MFormattedText& text, const MString& markup) {
    // An empty selection at the end makes the reader add to the text instead of replacing part of
    // it.
    text.setSelection(text.getTextLength(), text.getTextLength());
    RichTextMarkupReader{markup, text}.run();
}

// Holds the book being built and the question that is open. Call read() for each line, then
// finishQuestion() for the last question, and dateQuestionsApart() once no more questions follow.
class SampleReader {
public:
    explicit SampleReader(MBookDocument& document) : document_(document), book_(document.createBook()) {
        book_->addDefaultLevelFormats(kLevels);
        // Done before any line is read, because addInstruction() applies the book's instruction
        // style to its text.
        for (const Pref style : {Pref::InstructionEditStyle, Pref::QuestionHeaderStyle, Pref::AnnotationStyle})
            book_->setStyle(*styleRoleOf(style), getDefaultPreferenceStyle(style));
    }

    // The open question gets the first chance at a line. A "topic" line after an answer closes the
    // question, and a "points" line after that is refused as an unknown key, since no question is
    // open to take it.
    void read(const MString& key, const MString& value) {
        if (readQuestionLine(key, value)) return;
        finishQuestion();
        if (const auto type = kTypeKeys.find(key); type != kTypeKeys.end())
            beginQuestion(type->second, value);
        else if (key == u"name")
            book_->setName(value);
        else if (key == u"abbreviation")
            book_->setAbbreviation(value);
        else if (key == u"author")
            book_->setAuthor(value);
        else if (key == u"chapter")
            chapter_ = addSection(book_->getTopNode(), value);
        else if (key == u"section")
            section_ = addSection(chapter_, value);
        else if (key == u"topic")
            topic_ = descriptorValue(Descriptor::Topic, value);
        else if (key == u"instruction")
            instruction_ = value.isEmpty() ? value : addInstruction(value);
        else
            require(false, "unknown key");
    }

    // Does nothing when no question is open, so it can be called before every line that is not
    // part of one.
    void finishQuestion() {
        if (!question_) return;
        // The table can be made only now, when all its rows are known, and so it follows the rest
        // of the question's text, wherever the "row" lines stood.
        if (!rows_.empty()) appendTable(*question_->getText());
        if (!generation_.isEmpty()) {
            const auto variables = document_.newCalcVariant();
            // The exchanges empty both texts, so that the next question does not take over these
            // variables.
            variables->setTexts(std::exchange(generation_, {}), std::exchange(calculation_, {}));
            question_->setVariables(variables);
            require(regenerateQuestion(*question_, nullptr, true), "the question before this line has no values");
        }
        question_.reset();
    }

    /// A question made in the same second as another is taken for a copy of it, so each gets a second of its own, the
    /// last the present one.
    void dateQuestionsApart() {
        const std::int64_t now = os::currentTime();
        const auto count = std::ssize(written_);
        for (std::ptrdiff_t index = 0; index < count; ++index)
            written_[static_cast<std::size_t>(index)]->stampCreationDate(now - (count - 1 - index));
    }

private:
    // Returns false when no question is open or the key is not one of a question's, and read()
    // then looks the key up itself. "pinned" applies to the answer added last, and for "is" any
    // value but "true" counts as false.
    bool readQuestionLine(const MString& key, const MString& value) {
        if (!question_) return false;
        // Worked out for every key, though few use it. Text that is no number gives 0, which
        // setDifficulty() refuses.
        const int number = value.toLong().value_or(0);
        if (key == u"right" || key == u"wrong")
            addAnswer(value, key == u"right");
        else if (key == u"pinned")
            question_->getAnswer(question_->getAnswerCount())->setPinned(true);
        else if (key == u"is")
            question_->setTrueFalseAnswer(value == u"true");
        else if (key == u"explanation")
            appendMarkup(*explanationText(), value);
        else if (key == u"difficulty")
            setDifficulty(number);
        else if (key == u"points")
            question_->setPoints(number);
        else if (key == u"workspace")
            question_->setWorkspace(number);
        else if (key == u"rules")
            question_->setRuleCount(number);
        else if (key == u"generate")
            generation_ = value;
        else if (key == u"calculate")
            calculation_ = value;
        else if (key == u"picture")
            appendPicture(*question_->getText(), value);
        else if (key == u"row")
            rows_.push_back(value);
        else
            return false;
        return true;
    }

    /// A question with choices explains itself in the feedback of its right choice, where its items show it.
    MRefPtr<MFormattedText> explanationText() const {
        const QuestionType type = question_->getType();
        if (type == QuestionType::MultipleChoice || type == QuestionType::Bimodal) {
            // The right answer must already have been read, so its line has to stand above the
            // explanation.
            const auto right = question_->getAnswer(question_->findCorrectAnswer());
            require(right != nullptr, "an explanation of choices follows the right one");
            return right->getOrCreateFeedback();
        }
        return question_->getOrCreateText(QuestionTag::Feedback);
    }

    // Serves chapters, which hang from the top node, and sections, which hang from the current
    // chapter. That chapter is null until the first "chapter" line, which the check catches.
    MRefPtr<MNode> addSection(const MRefPtr<MNode>& parent, const MString& name) {
        require(parent != nullptr, "a section needs a chapter");
        // Topic and instruction hold for one section at most, so a new chapter or section starts
        // without them.
        topic_ = instruction_ = {};
        const auto section = book_->newSectionNode();
        section->setName(name);
        parent->appendChild(*section);
        return section;
    }

    // Questions refer to a descriptor by the unique name of its string resource. Looking for the
    // value before adding it lets questions with the same topic or skill share one resource.
    MString descriptorValue(Descriptor descriptor, const MString& value) {
        return book_->getResourceManager()
            ->findOrAddString(book_->getDescriptorName(descriptor), value)
            ->getUniqueName();
    }

    // Returns the name under which later questions refer to the instruction. An empty value never
    // gets here: read() stores it as it is, which ends the current instruction.
    MString addInstruction(const MString& text) {
        const auto instruction = book_->getResourceManager()->newInstructionResource();
        instruction->setDescription(text);
        instruction->setText(document_.newFormattedText());
        instruction->getText()->applyTextStyle(book_->getInstructionEditStyle());
        instruction->getText()->insertPlainText(text);
        return instruction->getUniqueName();
    }

    // Topic and instruction are taken as they stand now, so lines that change them affect later
    // questions only.
    void beginQuestion(QuestionType type, const MString& text) {
        require(section_ != nullptr, "a question needs a section");
        question_ = book_->newQuestion();
        written_.push_back(question_);
        question_->setType(type);
        question_->setTopic(topic_);
        question_->setInstructionName(instruction_);
        // A question without a "difficulty" line keeps 1 and the skill "Recall"; such a line
        // replaces both.
        setDifficulty(1);
        appendMarkup(*question_->getText(), text);

        // The outline holds nodes, not questions, so the question is wrapped in a node of its own
        // to get its place in the section.
        const auto node = book_->newOutlineNode();
        node->setContent(question_);
        section_->appendChild(*node);
    }

    // Sets level and skill together so that they agree: 2 gives kSkills[1], "Application". The
    // check must come before the array is read.
    void setDifficulty(int difficulty) {
        constexpr const char* kSkills[] = {"Recall", "Application", "Reasoning"};
        require(difficulty >= 1 && difficulty <= std::ssize(kSkills), "a difficulty is 1, 2 or 3");
        question_->setDifficulty(difficulty);
        question_->setSkill(descriptorValue(Descriptor::Skill, kSkills[difficulty - 1]));
    }

    void addAnswer(const MString& text, bool correct) {
        const auto answer = book_->newAnswer(question_);
        answer->setCorrect(correct);
        appendMarkup(*answer->getText(), text);
    }

    void appendPicture(MFormattedText& text, const MString& name) {
        const kit::Icon drawing{name.toUtf8()};
        gfx::ImagePort port{drawing.size(), kPixelsPerPoint};
        drawing.draw(port, gfx::Rect::at({}, drawing.size()));

        const auto graphic = book_->getResourceManager()->newGraphicResource(GraphicKind::Image);
        graphic->setFromKitImage(port.image(), {kPixelsPerPoint * kPointsPerInch, kPixelsPerPoint * kPointsPerInch});
        graphic->setGraphicCategory("Figures");
        graphic->setName(name);
        // Starts a new paragraph, so that the picture does not stand in the line of the text
        // before it.
        appendMarkup(text, "\r");
        insertGraphicReference(text, *graphic, GraphicPlacement::Inline);
    }

    /// Each of the gathered rows reads "cell | cell".
    void appendTable(MFormattedText& text) {
        constexpr std::int32_t kColumnWidth = 72, kCellInset = 3;
        constexpr std::uint32_t kThinLines = 0x81818181;

        std::u16string cells;
        for (const MString& row : rows_) cells += std::u16string{row.view()} + u'\r';
        // Drops the return after the last row, which would otherwise count as the start of
        // another. finishQuestion() calls this only with rows gathered, so there is a character to
        // remove and the division below is never by zero.
        cells.pop_back();
        std::ranges::replace(cells, u'|', u'\t');
        const auto rowCount = static_cast<std::int32_t>(std::exchange(rows_, {}).size());
        // Rows "a | b" and "c | d" hold two tabs, and 2 / 2 + 1 = 2 columns. The tabs are counted
        // over all rows together, so every row must have the same number of cells.
        const auto columnCount = static_cast<std::int32_t>(std::ranges::count(cells, u'\t')) / rowCount + 1;

        const FormattedTextAccess access{text};
        RtDocument& doc = *access;
        rtInsertTable(doc, doc.textSize,
                      {.columnCount = columnCount,
                       .defaultColumnWidth = kColumnWidth,
                       .tableBorder = kThinLines,
                       .gridBorder = kThinLines,
                       .cellInset = kCellInset},
                      rowCount);
        const RtDocumentPtr source = rtNewDocument();
        rtInsertText(*source, cells);
        // Pastes at the selection and not at a given position, so nothing may move the selection
        // between inserting the table and this call.
        rtPasteDocument(doc, *source, kRtSelection, true);
    }

    MBookDocument& document_;
    MRefPtr<MBook> book_;
    MRefPtr<MNode> chapter_, section_;
    // These hold the unique names of resources, not the texts from the file.
    MString topic_, instruction_;
    // Null between questions, which is how readQuestionLine() and finishQuestion() know that none
    // is open.
    MRefPtr<MQuestion> question_;
    MString generation_, calculation_;
    std::vector<MString> rows_;
    // Keeps every question in file order until dateQuestionsApart() has stamped them.
    std::vector<MRefPtr<MQuestion>> written_;
};

} // namespace

// Creates the testbank at the path, fills it and saves it last. A failure on the way throws before
// the changes are saved.
void buildSampleTestbank(const MString& path) {
    const auto document = makeRef<MBookDocument>(path);
    require(document->createFile() && document->openStore(true), "the testbank cannot be created");
    SampleReader reader{*document};

    std::istringstream source{
        std::string{asText(os::readFile(getResourceFilePath("sample/Sample.testbank").toUtf8()))}};
    int number = 0;
    try {
        for (std::string bytes; std::getline(source, bytes);) {
            ++number;
            const MString line = MString::fromUtf8(bytes).trimmed();
            // Splits at the first colon, so a value may hold more of them: "name: Unit 1: Cells"
            // gives the name "Unit 1: Cells".
            const int colon = line.find(u':');
            if (!line.isEmpty() && line[0] != u'#')
                reader.read(line.substring(0, colon), line.substring(colon + 1).trimmed());
        }
        // No line follows the last question to close it, so it is closed here, inside the try
        // block, and a failure still carries a line number.
        reader.finishQuestion();
        reader.dateQuestionsApart();
    } catch (const Failure& failure) {
        throw Failure{failure.code(), "Sample.testbank:" + std::to_string(number) + ": " + failure.what()};
    }
    require(document->saveChanges(), "the testbank cannot be saved");
}

} // namespace quillet
