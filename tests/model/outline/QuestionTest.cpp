/*
 * Checks that questions keep their content through saving, copying, scrambling and reading of
 * older record versions. Most tests flatten a question into a string with describe(), do something
 * to its document, then compare strings. Record tests bypass documents and feed hand-made bytes to
 * readObject() through an in-memory stream, where both the values and the number of bytes consumed
 * matter. The remaining tests cover fonts, display options, answer spaces and the unique names of
 * resources.
 */
#include "model/question/MCalcVariant.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MGraphicResource.h"
#include "model/resources/MStringResource.h"
#include "model/sets/MAdornment.h"
#include "objectstore/CDbStore.h"
#include "objectstore/stream/CDbStream.h"
#include "platform/os/FileSystem.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "util/Format.h"

#include <gmock/gmock.h>
#include <set>

namespace quillet {
namespace {

using namespace test;
using testing::ElementsAre;

// A missing text gives "(none)", so a comparison can tell it from a text that exists but is empty.
MString textOf(const MRefPtr<MFormattedText>& text) {
    return text ? text->getPlainText() : "(none)";
}

/// Everything about a question that a copy or a reopening must keep.
MString describe(const MNode& node) {
    const auto q = node.getQuestion();
    const auto resources = node.getResourceManager();
    MString text =
        formatText("%d %d %d %d %d%d%d %s|", q->getType(), q->getDifficulty(), q->getPoints(), q->getWorkspace(),
                   q->getTrueFalseAnswer(), q->isValuesLocked(), q->isAlternateForm(), q->getPageReference());
    // The separators keep neighbouring texts apart: without them "ab" followed by "c" would equal
    // "a" followed by "bc".
    for (const auto& each : q->getAllTexts()) text += textOf(each) + u'|';
    for (const auto& answer : q->getAnswers()) text += formatText("%d%d", answer->isCorrect(), answer->isPinned());
    // Descriptors are compared by what their resources say and not by the names stored in the
    // question, since a copy may have to refer to its resources under other names.
    for (const Descriptor descriptor : kDescriptors)
        text += resources->descriptionOf(q->getDescriptor(descriptor)) + u'|';
    if (const auto instruction = resources->getInstruction(q->getInstructionName()))
        text += textOf(instruction->getText());
    return text + q->getCreationDate();
}

std::vector<MString> choicesOf(const MQuestion& question) {
    std::vector<MString> choices;
    for (const auto& answer : question.getAnswers()) choices.push_back(textOf(answer->getText()));
    return choices;
}

/// A record alone, as the file of some version would hold it.
class RecordBytes final : public CDbStream {
public:
    explicit RecordBytes(std::uint16_t version, Bytes bytes = {})
        : format_{DbLayout::Current, dbFileVersion(version)}, bytes_(std::move(bytes)) {
        // Reading and writing use the same format, so a record is handled in the layout of the
        // version given to the constructor.
        setFormats(format_, format_);
    }

    std::uint32_t getLength() const override { return static_cast<std::uint32_t>(bytes_.size()); }
    const Bytes& bytes() const { return bytes_; }

protected:
    // Reads must stay within getLength(), since the copy relies on the bytes being there.
    void readAt(FileMark position, std::span<std::uint8_t> bytes) override {
        std::copy_n(bytes_.begin() + position, bytes.size(), bytes.begin());
    }
    void writeAt(FileMark position, ByteSpan bytes) override {
        // A write past the end grows the buffer, with zeros in any gap. A write over earlier bytes
        // leaves the length as it is.
        if (bytes_.size() < position + bytes.size()) bytes_.resize(position + bytes.size());
        std::ranges::copy(bytes, bytes_.begin() + position);
    }

private:
    CDbFormat format_;
    Bytes bytes_;
};

class QuestionTest : public ModelFixture {
protected:
    // Fills the fields that every question type shares and leaves type, text and answers as given.
    // The explanation has a letter outside ASCII, so that a narrowing of the text would show.
    static QuestionSpec filled(QuestionSpec spec) {
        spec.instruction = "Choose well.";
        spec.explanation = u"Because π.";
        spec.comment = "Checked";
        spec.topic = "Sums", spec.skill = "Recall", spec.objective = "1.a", spec.user1 = "u", spec.user2 = "v";
        spec.pageReference = "12-14";
        spec.difficulty = 3, spec.points = 2, spec.workspace = 4;
        return spec;
    }

    TestBank bank{pathOf("Bank.BOK")};
};

TEST_F(QuestionTest, ATestbankReopensEqual) {
    std::vector<MString> before;
    for (const QuestionSpec& spec : everyQuestionType()) {
        // Each type gets a chapter of its own, so question n is found again at chapter n, section
        // 1, position 1.
        const auto node = bank.chapter().section().add(filled(spec));
        node->getQuestion()->setValuesLocked(true);
        node->getQuestion()->setAlternateForm(true);
        before.push_back(node->getLabel() + describe(*node));
    }
    const DisplayOptions options{.vocabularyDisplay = false,
                                 .renumber = true,
                                 .alternateEvenLetters = true,
                                 .mcAnswerStyle = 5,
                                 .questionSpacing = 9};
    const PageSettings page{.width = 595, .height = 842, .margins = {1, 2, 3, 4}};
    const MFont style{"Times", 14, gfx::kItalic, ColorCode::Red};
    bank.book->setDisplayOptions(options);
    bank.book->setPageSettings(page);
    bank.book->setStyle(StyleRole::Explanation, style);
    bank.book->setInfoField(3, "Match these.");
    bank.book->setAdornment(AdornmentPlace::TestbankFooter, bank.document->newAdornment());

    bank.reopen();
    for (int chapter = 1; chapter <= std::ssize(before); ++chapter) {
        const auto node = bank.node(chapter, 1, 1);
        // Chapters count from 1 and the vector from 0, so chapter 1 is compared with before[0].
        EXPECT_EQ(node->getLabel() + describe(*node), before[chapter - 1]);
    }
    EXPECT_EQ(bank.book->getDisplayOptions(), options);
    EXPECT_EQ(bank.book->getPageSettings(), page);
    EXPECT_EQ(bank.book->getExplanationStyle(), style);
    EXPECT_EQ(bank.book->getInfoField(3), "Match these.");
    EXPECT_TRUE(bank.book->getAdornment(AdornmentPlace::TestbankFooter));
}

// Only the font name is replaced, while size and bold stay. Quillet is recognised in either case
// and with a face name after it, an empty name and the retired ones give the default font, and
// Liberation Serif passes through.
TEST_F(QuestionTest, AStyleOfARetiredFontComesBackInItsSuccessor) {
    const struct {
        const char* stored;
        const char16_t* shown;
    } kCases[] = {
        {"", kDefaultFontName},
        {"dudu Sans", kDefaultFontName},
        {"Palatino Linotype", kDefaultFontName},
        {"Quillet", u"Quillet Regular"},
        {"QUILLET Bold", u"Quillet Regular"},
        {"Liberation Serif", u"Liberation Serif"},
    };
    for (const auto& [stored, shown] : kCases) {
        bank.book->setStyle(StyleRole::Explanation, MFont{stored, 12, gfx::kBold});
        EXPECT_EQ(bank.book->getExplanationStyle(), (MFont{shown, 12, gfx::kBold})) << stored;
    }
}

TEST_F(QuestionTest, ChangingOnlyTheChoiceLabelsIsSaved) {
    // Starts from a freshly opened testbank, so that no change left over from building it can
    // cause the save this test is about.
    bank.reopen();
    DisplayOptions options = bank.book->getDisplayOptions();
    options.mcAnswerStyle = 4;
    // Negating the value makes it differ from the stored one whatever the default is.
    options.alternateEvenLetters = !options.alternateEvenLetters;
    bank.book->setDisplayOptions(options);
    bank.reopen();
    EXPECT_EQ(bank.book->getDisplayOptions(), options);
}

TEST_F(QuestionTest, RecordsHaveTheLengthsOfTheirFileVersions) {
    const auto lengthAt = [](const CDbPersist& object, std::uint16_t version) {
        return object.getFileLength({DbLayout::Current, dbFileVersion(version)});
    };
    const auto question = dbNew<MQuestion>();
    // Later versions only add to the record: 8 bytes in version 2, then 16, 14, 12 and 28, which
    // takes 130 to 208.
    const std::pair<std::uint16_t, std::uint32_t> lengths[] = {{1, 130}, {2, 138}, {3, 154},
                                                               {5, 168}, {8, 180}, {11, 208}};
    for (const auto& [version, length] : lengths) EXPECT_EQ(lengthAt(*question, version), length) << version;

    const auto exam = dbNew<MExam>();
    // The sum comes to 427 bytes. Version 11 adds 119 and 54, which makes 600.
    EXPECT_EQ(lengthAt(*exam, 2), 6 + 32 + 7 * 36 + 3 * 8 + 4 + 33 + 7 * 8 + 20);
    EXPECT_EQ(lengthAt(*exam, 11) - lengthAt(*exam, 2), (1 + 72 + 6 + 40) + (22 + 28 + 4));
}

TEST_F(QuestionTest, AHandMadeRecordOfAnOldVersionReadsAndConverts) {
    // A multiple-part question as versions 1 and 3 wrote it: no strings, texts or answers.
    const auto words = [](std::initializer_list<std::uint32_t> values) {
        Bytes bytes;
        for (const std::uint32_t value : values)
            for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
        return bytes;
    };
    Bytes first{0, 0, 0, 0, 0, 0};
    // The parts add 20, 88, 4 and 12 bytes to the first 6, making 130. In the last word the low
    // half is the workspace, 3, and the high half the number of answer lines, 40.
    for (const Bytes& part : {words({0, 0, DbClass::IDList, fourCC("null"), MAnswer::kClassID}), Bytes(10 * 8 + 8),
                              Bytes{1, 1, 0, 144}, words({8, 4, 40 << 16 | 3})})
        first.insert(first.end(), part.begin(), part.end());
    // Version 2 contributed 8 bytes and version 3 another 16. The odd values among those 16 are
    // there to be dropped on conversion, all but the final 0xFF and 3, which hold the rule labels
    // and the rule count.
    Bytes third = first;
    for (const Bytes& part : {Bytes(8), words({0xDEADBEEF, 1, 2}), Bytes{0x7F, 0x55, 0xFF, 3}})
        third.insert(third.end(), part.begin(), part.end());
    ASSERT_EQ(first.size(), 130);
    ASSERT_EQ(third.size(), 154);

    const auto read = [](std::uint16_t version, const Bytes& bytes) {
        RecordBytes stream{version, bytes};
        const auto question = dbNew<MQuestion>();
        question->readObject(stream);
        // A reader that stops short or runs on would misplace whatever follows the record, so the
        // mark must end exactly at the last byte.
        EXPECT_EQ(stream.getMark(), bytes.size()) << version;
        return question;
    };
    const auto old = read(1, first);
    // Version 1 stored neither rule count nor labels, so the question falls back to one rule
    // without labels.
    EXPECT_EQ(old->getRuleCount(), 1);
    EXPECT_FALSE(old->hasRuleLabels());

    const auto question = read(3, third);
    const auto settingsOf = [](const MQuestion& q) {
        return formatText("%d %d %d/%d %d%d%d %d %d%d %d", q.getType(), q.getDifficulty(), q.getWorkspace(),
                          q.getAnswerLineCount(), q.getTrueFalseAnswer(), q.isValuesLocked(), q.isAlternateForm(),
                          q.getRuleLength(), q.getRuleCount(), q.hasRuleLabels(), q.getPoints());
    };
    // In order: type 8, difficulty 4, workspace 3 of 40 lines, three flags, rule length 144, three
    // rules with labels, no points.
    EXPECT_EQ(settingsOf(*question), "8 4 3/40 110 144 31 0");

    question->changeFormat({DbLayout::Current, dbFileVersion(3)}, {DbLayout::Current, kCurrentFileVersion});
    RecordBytes current{11};
    question->writeObject(current);
    ASSERT_EQ(current.bytes().size(), 208);
    // These are the 16 bytes that came with version 3. The conversion has cleared the leftovers
    // and kept the label flag and the count.
    EXPECT_EQ(Bytes(current.bytes().begin() + 138, current.bytes().begin() + 154),
              (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 3}));
    EXPECT_EQ(settingsOf(*read(11, current.bytes())), settingsOf(*question));
}

TEST_F(QuestionTest, HandMadeAnswerRecordsOfOldVersionsRead) {
    // Text 7, pinned, correct, number 3; then positions 5 and 6; then feedback 9; then the evaluated texts.
    const Bytes first{0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 1, 0xFF, 0, 3};
    // Of the two positions only the first, 5, is what getPosition() returns.
    const Bytes positions{0, 5, 0, 6}, feedback{0, 0, 0, 9};
    const auto join = [](std::initializer_list<Bytes> parts) {
        Bytes bytes;
        for (const Bytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
        return bytes;
    };
    // Each case extends the one before. What a version did not store reads as 0: version 1 has no
    // position or feedback, version 2 no feedback. The correct flag is stored as 0xFF and must
    // still read as plain true.
    const std::tuple<std::uint16_t, Bytes, const char*> cases[] = {
        {1, first, "1 1 3 0 0"},
        {2, join({first, positions}), "1 1 3 5 0"},
        {8, join({first, positions, feedback}), "1 1 3 5 9"},
    };
    for (const auto& [version, bytes, expected] : cases) {
        RecordBytes stream{version, bytes};
        const auto answer = dbNew<MAnswer>();
        answer->readObject(stream);
        EXPECT_EQ(stream.getMark(), bytes.size()) << version;
        EXPECT_EQ(formatText("%d %d %d %d %d", answer->isPinned(), answer->isCorrect(), answer->getNumber(),
                             answer->getPosition(), static_cast<int>(answer->getFeedbackID())),
                  expected)
            << version;
        EXPECT_EQ(answer->getEvaluatedTextCount(), 0);
    }
}

TEST_F(QuestionTest, ACopyKeepsItsOwnResourcesWhereNamesClashAndOutlivesItsTestbank) {
    const auto source = bank.add(filled({.text = "Which?", .answers = {"*this", "^that"}, .feedback = {"Yes", ""}}));
    const auto graphic = bank.book->getResourceManager()->newGraphicResource("Maps");
    graphic->setName("Europe");
    const MString description = graphic->getDescription();
    const auto variables = bank.document->newCalcVariant();
    // The name of the graphic is embedded in the text of the variables, so a copy that gives the
    // graphic another name has to change this text too.
    variables->setTexts("\\v$1(\\g\\o" + graphic->getUniqueName() + "\\g\\x)", "");
    source->getQuestion()->setVariables(variables);
    const MString expected = describe(*source);

    TestExam exam{pathOf("Quiz.tst")};
    const auto resources = exam.exam->getResourceManager();
    const auto stranger = resources->newStringResource("Topic");
    stranger->setString("Another topic");
    // The exam now has a different topic under the very name the source question uses, and the
    // next lines do the same to the graphic. Copying by name alone would pick up the wrong
    // resources.
    stranger->setUniqueName(source->getQuestion()->getTopic());
    resources->newGraphicResource("Plans")->setUniqueName(graphic->getUniqueName());

    exam.add(*source);
    // The second copy must share what the first brought along: the topic is then used twice and
    // there is still one instruction.
    exam.add(*source);
    EXPECT_EQ(stranger->getUseCount(), 0);
    EXPECT_EQ(resources->getStringResource(exam.node(1)->getQuestion()->getTopic())->getUseCount(), 2);
    EXPECT_EQ(resources->iterateInstructions().count(), 1);

    bank.close();
    // With the testbank gone, whatever the copy did not take with it would be missing after the
    // exam reopens.
    ASSERT_TRUE(os::removeFile(bank.path.toUtf8()));
    exam.reopen();
    EXPECT_EQ(describe(*exam.node(1)), expected);
    NameList names;
    exam.node(1)->getQuestion()->collectResourceNames(names);
    // The last name collected is that of the graphic mentioned in the variables.
    EXPECT_EQ(exam.exam->getResourceManager()->descriptionOf(*(names.end() - 1)), description);
}

TEST_F(QuestionTest, ScramblingKeepsPinsAndTheKeyAndCanBeTakenBack) {
    const auto question = bank.add({.answers = {"a", "^b", "*c", "d"}})->getQuestion();
    // This saved order is what restoreAnswerOrder() goes back to at the end.
    question->saveAnswerOrder();
    std::set<std::vector<MString>> orders;
    for (int i = 0; i < 40; ++i) {
        const auto before = choicesOf(*question);
        question->scrambleAnswers();
        const auto after = choicesOf(*question);
        // A scramble may not leave the order as it was, even though a plain random shuffle would
        // do so now and then.
        EXPECT_NE(after, before);
        EXPECT_EQ(after[1], "b");
        // The key follows the answer and not the position. findCorrectAnswer() counts from 1,
        // hence the subtraction.
        EXPECT_EQ(after[question->findCorrectAnswer() - 1], "c");
        orders.insert(after);
    }
    // With "b" pinned in second place the other three can stand in 3! = 6 ways, and forty rounds
    // are expected to meet them all.
    EXPECT_EQ(orders.size(), 6);
    question->restoreAnswerOrder();
    EXPECT_THAT(choicesOf(*question), ElementsAre("a", "b", "c", "d"));
}

TEST_F(QuestionTest, AMatchingShuffleSurvivesReopening) {
    bank.add({QuestionType::Matching, "One", {"*1"}});
    // Reopening first leaves the shuffle as the only change, so it alone has to get the question
    // saved.
    bank.reopen();
    bank.node(1, 1, 1)->getQuestion()->shuffleMatchingAnswers();
    const int position = bank.node(1, 1, 1)->getQuestion()->getAnswer(1)->getPosition();
    bank.reopen();
    // Rules out 0, which would also be equal on both sides if no position had been set or stored.
    EXPECT_GT(position, 0);
    EXPECT_EQ(bank.node(1, 1, 1)->getQuestion()->getAnswer(1)->getPosition(), position);
}

TEST_F(QuestionTest, SettingAnEvaluatedTextToItselfChangesNothing) {
    const auto answer =
        bank.add({.type = QuestionType::ShortAnswer, .answers = {"*seven"}})->getQuestion()->getAnswer(1);
    const auto text = bank.document->newFormattedText();
    text->setPlainText("7");
    answer->appendEvaluatedText(*text);
    // Passes the very object the answer already holds. Releasing the old text before taking the
    // new one would delete it, so the test then checks that it is still stored.
    answer->setEvaluatedText(1, text);
    EXPECT_EQ(answer->getEvaluatedText(1), text);
    EXPECT_TRUE(text->isStored());
    bank.reopen();
    const auto reopened = bank.node(1, 1, 1)->getQuestion()->getAnswer(1);
    ASSERT_EQ(reopened->getEvaluatedTextCount(), 1);
    EXPECT_EQ(textOf(reopened->getEvaluatedText(1)), "7");
}

TEST_F(QuestionTest, AStudyGuideIsKnownByTheExtensionOfItsOwnFile) {
    // The name contains ".Bos" in the middle, but only the part after the last dot counts.
    EXPECT_FALSE(TestBank{pathOf("Dr.Bosch.BOK")}.book->isStudyGuide());
    TestBank guide{pathOf("Cells.bos")};
    EXPECT_TRUE(guide.book->isStudyGuide());
    guide.reopen(true);
    // The document now works on a copy in another file, so the answer has to come from the name of
    // the testbank's own file.
    ASSERT_TRUE(guide.document->hasWorkingCopy());
    EXPECT_TRUE(guide.book->isStudyGuide());
}

TEST_F(QuestionTest, ANewAnswerSpaceHasALineForEachLineOfWorkspace) {
    TestExam exam{pathOf("Quiz.tst")};
    exam.exam->setOption1501(2);
    // With the option at 2, each line of workspace gives two returns except the last, which gives
    // one: 3 gives 5, 1 gives 1, and 0 leaves the text empty. The answer line count of 40 must
    // play no part.
    for (const auto& [workspace, returns] : {std::pair{3, 5}, {1, 1}, {0, 0}}) {
        const auto question = exam.add({.type = QuestionType::Essay, .text = "Explain."})->getQuestion();
        question->setWorkspace(workspace);
        question->setAnswerLineCount(40);
        const auto space = question->getOrCreateText(QuestionTag::AnswerSpace);
        EXPECT_EQ(space->getPlainText(), MString(std::u16string(returns, u'\r'))) << workspace;
        EXPECT_EQ(question->getAnswerSpaceText(), space);
    }
    // In a testbank the text is created empty, whatever the workspace.
    const auto inBank = bank.add({.type = QuestionType::Essay, .workspace = 5})->getQuestion();
    EXPECT_EQ(inBank->getOrCreateText(QuestionTag::AnswerSpace)->getTextLength(), 0);
}

TEST_F(QuestionTest, NamesStayUniqueBeyondAMinutesSupply) {
    bank.book->setAbbreviation("A title of more than 18 units");
    std::set<MString> names;
    // The names are made in quick succession, so a clock reading alone could not tell them apart.
    for (int i = 0; i < 1000; ++i)
        names.insert(bank.book->getResourceManager()->newStringResource("Topic")->getUniqueName());
    EXPECT_EQ(names.size(), 1000);
    // The long abbreviation is cut to fit: a name stays at 31 units.
    EXPECT_EQ(names.rbegin()->length(), 31);
}

} // namespace
} // namespace quillet
