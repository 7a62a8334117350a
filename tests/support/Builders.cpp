/*
 * Builds testbanks and tests through the model itself: a document creates its problem set, and the
 * set creates the nodes, questions and resources that are hung in its outline. Questions made from
 * a spec, for either kind of document, pass through `addQuestion`, which fills the question before
 * its node joins the parent. Creating, opening and saving are checked by `require`, which throws.
 * Closing saves and lets go of the set before the document, and reopening starts with a close,
 * then looks up the set in a new document object.
 */
#include "support/Builders.h"

#include "model/graphics/GraphicEmbeds.h"
#include "model/prefs/DefaultExam.h"
#include "model/prefs/Preferences.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MGraphicResource.h"
#include "model/resources/MResourceManager.h"
#include "model/resources/MStringResource.h"
#include "plot/FunctionPlot.h"
#include "plot/PlotHooks.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/editing/CopyPaste.h"
#include "richtext/editing/Edit.h"
#include "richtext/table/TableEditing.h"

#include <stdexcept>

namespace quillet::test {
namespace {

// `action` completes the sentence: a failed save reads "The test's document could not be saved".
void require(bool worked, const char* action) {
    if (!worked) throw std::runtime_error{std::string{"The test's document could not be "} + action};
}

// Removes one mark at most, so a second star stays as part of the text.
bool takeMark(MString& text, char16_t mark) {
    if (text[0] != mark) return false;
    text.remove(0, 1);
    return true;
}

void addAnswers(MProblemSet& set, MQuestion& question, const QuestionSpec& spec) {
    for (std::size_t index = 0; index < spec.answers.size(); ++index) {
        MString text = spec.answers[index];
        const auto answer = set.newAnswer(&question);
        // The star is looked for before the caret, so the order in the spec matters: "*^7" becomes
        // a correct, pinned "7", while "^*7" becomes a pinned "*7" that is not correct.
        answer->setCorrect(takeMark(text, u'*'));
        answer->setPinned(takeMark(text, u'^'));
        answer->getText()->insertPlainText(text);
        // The feedback list may be shorter than the answers, and a blank entry skips one. Neither
        // creates a feedback text.
        if (index < spec.feedback.size() && !spec.feedback[index].isEmpty())
            answer->getOrCreateFeedback()->insertPlainText(spec.feedback[index]);
    }
}

// Looks for an instruction by its description, which holds the wording, and creates one when there
// is none. The answer is the unique name, since that is what a question stores.
MString instructionNamed(MProblemSet& set, const MString& text) {
    const auto resources = set.getResourceManager();
    for (const auto& instruction : resources->iterateInstructions())
        if (instruction->getDescription() == text) return instruction->getUniqueName();

    const auto instruction = resources->newInstructionResource();
    // The wording doubles as the description. Without this the next question with the same
    // instruction would not find it, and would get a second resource.
    instruction->setDescription(text);
    instruction->setText(set.getDocument()->newFormattedText());
    instruction->getText()->applyTextStyle(set.getInstructionEditStyle());
    instruction->getText()->insertPlainText(text);
    return instruction->getUniqueName();
}

void addResources(MProblemSet& set, MQuestion& question, const QuestionSpec& spec) {
    if (!spec.instruction.isEmpty()) question.setInstructionName(instructionNamed(set, spec.instruction));
    // Has to follow the order of `kDescriptors`, because the index alone pairs a value with its
    // descriptor.
    const std::array values{spec.topic, spec.skill, spec.objective, spec.user1, spec.user2};
    for (std::size_t index = 0; index < values.size(); ++index) {
        if (values[index].isEmpty()) continue;
        const auto value =
            set.getResourceManager()->findOrAddString(set.getDescriptorName(kDescriptors[index]), values[index]);
        // The question refers to the string resource by its unique name and does not hold the text
        // itself.
        question.setDescriptor(kDescriptors[index], value->getUniqueName());
    }
}

/// Without the preferences, whose files most tests have no need to make.
void giveBuiltInHeadingsAndStyles(MProblemSet& set) {
    using enum Pref;
    // The place in this list is the number of the info field: the multiple choice heading goes to
    // 0 and the vocabulary definition heading to 6. Moving an entry would put headings in the
    // wrong fields.
    int field = 0;
    for (const Pref heading : {MultipleChoiceHeading, EssayHeading, ShortAnswerHeading, MatchingHeading,
                               TrueFalseHeading, VocabularyWordHeading, VocabularyDefinitionHeading})
        set.setInfoField(field++, getDefaultPreferenceString(heading));
    // The role is dereferenced unchecked, so a style added here must be one for which
    // `styleRoleOf` has an answer.
    for (const Pref style : {InstructionEditStyle, QuestionHeaderStyle, AnnotationStyle})
        set.setStyle(*styleRoleOf(style), getDefaultPreferenceStyle(style));
    set.setOptionLetters(getDefaultPreferenceString(OptionLetters));
}

// Serves for chapters as well as sections; only the parent's depth makes the difference.
MRefPtr<MNode> addSection(MNode& parent, const MString& name) {
    const auto section = parent.getProblemSet()->newSectionNode();
    section->setName(name);
    parent.appendChild(*section);
    return section;
}

// Children are counted from 1, so the count is also the position of the last one. Callers make
// sure first that there is a child.
MRefPtr<MNode> lastChild(const MNode& node) {
    return node.getChild(node.getChildCount());
}

/// A line of one point on every side of a cell.
constexpr std::uint32_t kThinLines = 0x81818181;

} // namespace

std::vector<QuestionSpec> everyQuestionType() {
    using enum QuestionType;
    return {
        {.type = MultipleChoice, .text = "Which number is prime?", .answers = {"4", "6", "*7", "^None of these"}},
        {.type = Essay,
         .text = "Explain why 1 is not prime.",
         .answers = {"*It has only one divisor."},
         .workspace = 3},
        {.type = ShortAnswer, .text = "Name the even prime.", .answers = {"*2"}},
        {.type = Matching, .text = "A square number", .answers = {"*49"}, .secondAnswer = "50"},
        {.type = TrueFalse, .text = "Every square is a rectangle.", .isTrue = true},
        {.type = Bimodal, .text = "Halve 18.", .answers = {"6", "*9", "12"}},
        {.type = Vocabulary, .text = "Divisor", .answers = {"*A number that divides another"}},
        {.type = MultiplePart, .text = "Give the two roots of 25.", .answers = {"*5 and -5"}},
    };
}

void addInlinePicture(MProblemSet& set, MFormattedText& text) {
    const auto graphic = set.getResourceManager()->newGraphicResource(GraphicKind::Image);
    graphic->setFromKitImage(gfx::Image{{24, 24}, gfx::kBlackPixel}, {72, 72});
    // An empty selection at the very end, so the picture follows the existing text and replaces
    // none of it.
    text.setSelection(text.getTextLength(), text.getTextLength());
    insertGraphicReference(text, *graphic, GraphicPlacement::Inline);
}

void addInlineGraph(MFormattedText& text) {
    FunctionPlot plot;
    plot.createPlot(PlotKind::Cartesian);
    text.setSelection(text.getTextLength(), text.getTextLength());
    (void)insertPlotReference(text, storedPlot(plot), GraphicPlacement::Inline);
}

// Makes an empty table at the end of the text, then fills it by pasting all cells at once from a
// scratch document. The first row sets the number of columns, so `rows` must not be empty.
void appendTable(MFormattedText& text, const std::vector<std::vector<std::string>>& rows, std::int32_t columnWidth) {
    std::u16string cells;
    // Tabs part the cells and returns part the rows: {{"a", "b"}, {"c", "d"}} becomes a, tab, b,
    // return, c, tab, d. The first cell of a row is known by its address, so a later cell with the
    // same text still gets its tab.
    for (const auto& row : rows) {
        if (!cells.empty()) cells += u'\r';
        for (const std::string& cell : row)
            cells += (&cell == &row.front() ? u"" : u"\t") + MString::fromUtf8(cell).str();
    }
    const FormattedTextAccess doc{text};
    rtInsertTable(*doc, doc->textSize,
                  {.columnCount = static_cast<std::int32_t>(rows.front().size()),
                   .defaultColumnWidth = columnWidth,
                   .tableBorder = kThinLines,
                   .cellInset = 3},
                  static_cast<std::int32_t>(rows.size()));
    const RtDocumentPtr source = rtNewDocument();
    rtInsertText(*source, cells);
    // Pastes at the selection, so it depends on where `rtInsertTable` left that. Nothing may move
    // the selection in between.
    rtPasteDocument(*doc, *source, kRtSelection, true);
    // The edits above went to the underlying document and not through the text's own methods, so
    // the text has to be told.
    text.markChanged();
}

MRefPtr<MNode> addQuestion(MNode& parent, const QuestionSpec& spec) {
    const auto set = parent.getProblemSet();
    const auto question = set->newQuestion();
    question->setType(spec.type);
    question->setTrueFalseAnswer(spec.isTrue);
    question->setDifficulty(spec.difficulty);
    question->setPoints(spec.points);
    question->setWorkspace(spec.workspace);
    question->setPageReference(spec.pageReference);
    question->setOriginTag(spec.origin);
    question->getText()->insertPlainText(spec.text);
    addAnswers(*set, *question, spec);
    // A blank entry is passed over before `getOrCreateText` runs, so the question gets no empty
    // text of that kind.
    for (const auto& [kind, text] : {std::pair{QuestionTag::Feedback, spec.explanation},
                                     {QuestionTag::Comment, spec.comment},
                                     {QuestionTag::SecondAnswer, spec.secondAnswer}})
        if (!text.isEmpty()) question->getOrCreateText(kind)->insertPlainText(text);
    addResources(*set, *question, spec);

    const auto node = set->newOutlineNode();
    node->setContent(question);
    parent.appendChild(*node);
    return node;
}

std::vector<MString> questionTexts(MNode& node) {
    NodeList nodes;
    node.collectContentNodes(nodes);
    std::vector<MString> texts;
    for (const auto& leaf : nodes) texts.push_back(leaf->getQuestion()->getText()->getPlainText());
    return texts;
}

TestBank::TestBank(const MString& file, const MString& abbreviation)
    : path(file), document(makeRef<MBookDocument>(file)) {
    constexpr int kLevels = 3;
    // The store must be open before the book can be created in it; `openStore` is not tried when
    // the file could not be made.
    require(document->createFile() && document->openStore(true), "created");
    book = document->createBook();
    book->setName("Algebra");
    book->setAbbreviation(abbreviation);
    book->addDefaultLevelFormats(kLevels);
    book->refreshLevelFormats();
    giveBuiltInHeadingsAndStyles(*book);
}

TestBank& TestBank::chapter(const MString& name) {
    addSection(*node(), name);
    return *this;
}

// Goes into the last chapter, and an empty testbank gets a chapter first.
TestBank& TestBank::section(const MString& name) {
    if (node()->getChildCount() == 0) chapter();
    addSection(*lastChild(*node()), name);
    return *this;
}

MRefPtr<MNode> TestBank::add(const QuestionSpec& spec) {
    // The root is checked first, since `lastChild` needs a child to find. In a new testbank this
    // calls `section`, which calls `chapter`, and the question ends up as `node(1, 1, 1)`. After a
    // bare `chapter("B")` it begins a section in B and does not fall back to the chapter before.
    if (node()->getChildCount() == 0 || lastChild(*node())->getChildCount() == 0) section();
    return addQuestion(*lastChild(*lastChild(*node())), spec);
}

TestBank& TestBank::addAll(const std::vector<QuestionSpec>& specs) {
    for (const QuestionSpec& spec : specs) add(spec);
    return *this;
}

MRefPtr<MNode> TestBank::node(int chapter, int section, int question) const {
    MRefPtr<MNode> found = book->getTopNode();
    // Goes down one level for each position above 0, so `node(2, 1, 3)` is the third question in
    // the first section of the second chapter. A zero is skipped and does not end the descent:
    // `node(0, 2)` is the second chapter, like `node(2)`. Once a child comes back null, the result
    // is null.
    for (const int position : {chapter, section, question})
        if (found && position > 0) found = found->getChild(position);
    return found;
}

void TestBank::close() {
    if (!document) return;
    // When saving fails this throws with the document and book still held. After a close that
    // worked, another call does nothing.
    require(document->save(), "saved");
    book.reset();
    std::exchange(document, nullptr)->close();
}

void TestBank::reopen(bool workingCopy) {
    close();
    document = makeRef<MBookDocument>(path);
    // The working copy, when asked for, has to be opened before the store. `path` outlives the
    // document, so this also works after `close`.
    require((!workingCopy || document->openWorkingCopy()) && document->openStore(true), "opened");
    book = document->findBook();
    book->refreshLevelFormats();
}

TestExam::TestExam(const MString& file) : path(file), document(makeRef<MExamDocument>(file)) {
    require(document->createFile() && document->openStore(true), "created");
    exam = document->createExam();
    exam->setTestType(TestType::Paper);
    giveBuiltInHeadingsAndStyles(*exam);
    // Saved once the headings and styles are in, so the file holds them before the first question
    // is added.
    require(document->saveAs(path, true), "saved");
}

MRefPtr<MNode> TestExam::add(const QuestionSpec& spec) {
    const auto added = addQuestion(*node(), spec);
    // `addQuestion` sets the origin on the question but leaves the node's label alone.
    added->setIDLabel(kUserOrigin);
    return added;
}

MRefPtr<MNode> TestExam::add(const MNode& source) {
    const auto copy = exam->newOutlineNode();
    node()->appendChild(*copy);
    copy->copyContentFrom(source);
    copy->setIDLabel(source.getIDLabel());
    return copy;
}

TestExam& TestExam::addAll(const std::vector<QuestionSpec>& specs) {
    for (const QuestionSpec& spec : specs) add(spec);
    return *this;
}

TestExam& TestExam::addAll(MNode& source) {
    // The leaves are gathered before the first copy is made, so the list does not grow even when
    // `source` lies in this same exam.
    NodeList nodes;
    source.collectContentNodes(nodes);
    for (const auto& leaf : nodes) add(*leaf);
    return *this;
}

MRefPtr<MNode> TestExam::node(int position) const {
    return position > 0 ? exam->getTopNode()->getChild(position) : exam->getTopNode();
}

void TestExam::close() {
    if (!document) return;
    require(document->save(), "saved");
    exam.reset();
    std::exchange(document, nullptr)->close();
}

void TestExam::reopen() {
    close();
    document = makeRef<MExamDocument>(path);
    // Goes through a working copy each time, where a `TestBank` does so only on request.
    require(document->openWorkingCopy() && document->openStore(true), "opened");
    exam = document->findExam();
}

} // namespace quillet::test
