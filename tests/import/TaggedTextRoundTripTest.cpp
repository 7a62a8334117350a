/*
 * Exports questions as tagged text through the export commands, reads the file back with
 * importQuarrytomeData, and compares the result with what went out. The source testbank feeds the
 * export and a separate target receives the import, so whatever is found in the target has
 * travelled through the file. Alerts and chooser answers are queued before the step that raises
 * them. Two tests go through RTF and one through zipped plain text. In the last two, describe()
 * flattens a question into one line, so that a failure shows the whole question at once.
 */
#include "export/ExportSettings.h"
#include "export/testbank/CTestbankExport.h"
#include "export/testbank/TaggedTextWriter.h"
#include "import/TaggedTextReader.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "model/resources/MStringResource.h"
#include "model/sets/MBook.h"
#include "model/text/MFormattedText.h"
#include "model/text/TextFormat.h"
#include "platform/os/FileSystem.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/Programs.h"
#include "support/ScriptedUser.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class TaggedTextRoundTripTest : public ModelFixture {
protected:
    // Runs before each test body, because all the exports here go out in tagged form.
    TaggedTextRoundTripTest() { registerTaggedTextWriter(); }

    /// The questions of the testbank's chapter in a tagged RTF file, read into a new testbank.
    std::vector<MRefPtr<MQuestion>> exportedAndReadBack() {
        const std::string path = folder / "Cells.rtf";
        // Both answers must be queued before the command runs, since it asks for them while it is
        // running.
        user.expectChooser(path);
        user.expectAlert("questions exported");
        EXPECT_TRUE(runCommand<CExportQy>(*source.book, nullptr, NodeList{source.node(1)}));

        // This makes "First" the target's chapter 1, so the imported chapter becomes node 2, which
        // is where the leaves are collected below. It also shows that an import adds to a testbank
        // that is already in use.
        target.chapter("First").add({.text = "Already there."});
        const Bytes file = os::readFile(path);
        user.expectAlert("copy existing explanation", "No"); // only one choice has feedback
        const ImportResult result = importQuarrytomeData(file, TaggedForm::Rtf, {.book = target.book});
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        // The caller's check on the number of questions stops a failed import.
        EXPECT_TRUE(result.message.isEmpty()) << result.message;
        NodeList leaves;
        target.node(2)->collectContentNodes(leaves);
        std::vector<MRefPtr<MQuestion>> questions;
        for (const auto& node : leaves) questions.push_back(node->getQuestion());
        return questions;
    }

    // A question holds only a reference to its descriptor, and the text lives in the resource
    // manager of its book. The lookup goes to the target's manager, so this works only for
    // questions that were read back. A descriptor that is not set gives an empty string.
    MString descriptorValue(const MQuestion& question, Descriptor descriptor) const {
        const auto value = target.book->getResourceManager()->getStringResource(question.getDescriptor(descriptor));
        return value ? value->getString() : MString{};
    }

    ScriptedUser user;
    TestBank source{pathOf("Source.BOK")};
    TestBank target{pathOf("Target.BOK")};
};

TEST_F(TaggedTextRoundTripTest, ARtfExportReadsBackWithFormattingPinsDescriptorsAndOneInstruction) {
    source.chapter("Cells");
    // In an answer, "*" marks the key and "^" the pin, so "*^Membrane" is both. Feedback goes by
    // position: the blank belongs to Nucleus, the sentence to Membrane, and Wall has none.
    const auto first = source.add({.text = "placeholder",
                                   .answers = {"Nucleus", "*^Membrane", "Wall"},
                                   .feedback = {"", "It holds the cell in."},
                                   .instruction = "Choose the best answer.",
                                   .topic = "Cell parts",
                                   .pageReference = "p. 41",
                                   .difficulty = 2});
    // Replaces the placeholder with HTML, to give the question a bold word whose formatting has to
    // survive the trip.
    first->getQuestion()->getText()->importText(u"Which part is <b>outside</b> the cytoplasm?", TextFormat::Html);
    // Repeats the first question's instruction word for word, which lets the end of the test ask
    // for a single shared instruction.
    source.add({.type = QuestionType::ShortAnswer,
                .text = "Name the cell's power plant.",
                .answers = {"Mitochondrion"},
                .instruction = "Choose the best answer.",
                .skill = "Recall"});

    const auto questions = exportedAndReadBack();
    // Fatal, because the lines below index both questions.
    ASSERT_EQ(questions.size(), 2u);
    const auto& choice = *questions[0];
    EXPECT_EQ(choice.getText()->getPlainText().trimmed(), "Which part is outside the cytoplasm?");
    EXPECT_THAT(choice.getText()->exportText(TextFormat::Html).toUtf8(), HasSubstr("<b>outside</b>"));
    // Collected in answer order, so the two matches below check the number of answers and their
    // positions along with the flags.
    std::vector<bool> key, pins;
    for (const auto& answer : choice.getAnswers()) {
        key.push_back(answer->isCorrect());
        pins.push_back(answer->isPinned());
    }
    EXPECT_THAT(key, ElementsAre(false, true, false));
    EXPECT_THAT(pins, ElementsAre(false, true, false));
    EXPECT_EQ(choice.getAnswers()[1]->getText()->getPlainText().trimmed(), "Membrane");
    EXPECT_EQ(choice.getAnswers()[1]->getFeedback()->getPlainText().trimmed(), "It holds the cell in.");
    EXPECT_EQ(descriptorValue(choice, Descriptor::Topic), "Cell parts");
    EXPECT_EQ(choice.getPageReference(), "p. 41");
    EXPECT_EQ(choice.getDifficulty(), 2);

    const auto& brief = *questions[1];
    EXPECT_EQ(brief.getType(), QuestionType::ShortAnswer);
    EXPECT_EQ(brief.getAnswers()[0]->getText()->getPlainText().trimmed(), "Mitochondrion");
    EXPECT_EQ(descriptorValue(brief, Descriptor::Skill), "Recall");
    // Without this check the next one would also pass if neither question had an instruction, as
    // two empty names are equal.
    EXPECT_FALSE(choice.getInstructionName().isEmpty());
    EXPECT_EQ(brief.getInstructionName(), choice.getInstructionName()) << "one instruction serves both";
    EXPECT_EQ(target.book->getResourceManager()->iterateInstructions().count(), 1);
}

/// A question's type, text and answers, each with its key, pin and feedback.
std::string describe(const MQuestion& question) {
    // The line starts with the number of the question type. A short answer with feedback, for
    // example, becomes "2 Name the even prime. | *2 (Only 2)".
    std::string line = std::to_string(static_cast<int>(question.getType())) + " " +
                       question.getText()->getPlainText().trimmed().toUtf8();
    // A true/false question keeps its key in the question itself and not in an answer, so it is
    // written as a letter after the text.
    if (question.getType() == QuestionType::TrueFalse) line += question.getTrueFalseAnswer() ? " T" : " F";
    for (const auto& answer : question.getAnswers()) {
        line += std::string{" | "} + (answer->isCorrect() ? "*" : "") + (answer->isPinned() ? "^" : "") +
                answer->getText()->getPlainText().trimmed().toUtf8();
        // Brackets appear whenever a feedback object exists, even one without text. An expected "|
        // 6" therefore also states that no blank feedback was made for that answer.
        if (const auto feedback = answer->getFeedback())
            line += " (" + feedback->getPlainText().trimmed().toUtf8() + ")";
    }
    return line;
}

TEST_F(TaggedTextRoundTripTest, EveryTypeReadsBackWithItsKeyFeedbackAndEveryFoil) {
    source.chapter("Numbers");
    // Each spec is a copy, so it can be changed here before it is added.
    for (QuestionSpec spec : everyQuestionType()) {
        // The third place is that of the answer 7, which is why "(Prime)" is expected behind it
        // and behind no other answer.
        if (spec.type == QuestionType::MultipleChoice) spec.feedback = {"", "", "Prime"};
        if (spec.type == QuestionType::ShortAnswer) spec.feedback = {"Only 2"};
        // Builds a fresh spec from the old type and text, with the other fields at their defaults.
        // 49 is the key, while 50 and 51 are foils that have to come back although they match
        // nothing.
        if (spec.type == QuestionType::Matching)
            spec = {.type = spec.type, .text = spec.text, .answers = {"*49", "50", "51"}};
        source.add(spec);
    }
    const std::string path = folder / "Numbers.rtf";
    user.expectChooser(path);
    user.expectAlert("questions exported");
    ASSERT_TRUE(runCommand<CExportQy>(*source.book, nullptr, NodeList{source.node(1)}));
    user.expectAlert("copy existing explanation", "No");
    const ImportResult result = importQuarrytomeData(os::readFile(path), TaggedForm::Rtf, {.book = target.book});
    ASSERT_TRUE(result.message.isEmpty()) << result.message;

    NodeList leaves;
    // Nothing was added to this target beforehand, so the imported chapter is node 1 here.
    target.node(1)->collectContentNodes(leaves);
    // The order of the questions is not compared, but there must be exactly the eight lines
    // listed: a lost, doubled or altered question fails the match.
    std::vector<std::string> read;
    for (const auto& node : leaves) read.push_back(describe(*node->getQuestion()));
    // A bimodal question goes out as a choice question and a multiple-part one as a short answer.
    EXPECT_THAT(read,
                testing::UnorderedElementsAre(
                    "0 Which number is prime? | 4 | 6 | *7 (Prime) | ^None of these", "0 Halve 18. | 6 | *9 | 12",
                    "1 Explain why 1 is not prime. | *It has only one divisor.", "2 Name the even prime. | *2 (Only 2)",
                    "2 Give the two roots of 25. | *5 and -5", "3 A square number | *49 | 50 | 51",
                    "4 Every square is a rectangle. T", "6 Divisor | *A number that divides another"));
}

TEST_F(TaggedTextRoundTripTest, PlainLinesReadBackWithEveryLetterWhateverTheirLineEnds) {
    source.chapter("Words");
    // No single 8-bit character set holds Greek, Hebrew, Cyrillic, Chinese and an emoji together,
    // so this chapter can only survive in a Unicode file.
    source.add({.type = QuestionType::ShortAnswer, .text = u"Café α שלום Привет 中文 😀", .answers = {u"*Œuvre"}});
    const std::string accentsOnly = "Café"; // which either 8-bit set holds
    source.chapter("Accents").add(
        {.type = QuestionType::ShortAnswer, .text = MString::fromUtf8(accentsOnly), .answers = {"*x"}});
    // Three line ends times two chapters make six exports. Each has its own name, built from the
    // number of the line end plus an "a" for the accents chapter, so no pass reads the file of
    // another.
    for (const auto ends : {LineEnding::Cr, LineEnding::CrLf, LineEnding::Lf}) {
        for (const bool onlyAccents : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "line ends " << static_cast<int>(ends) << ", only accents " << onlyAccents);
            const std::string name = "Words" + std::to_string(static_cast<int>(ends)) + (onlyAccents ? "a" : "");
            // Node 1 is the chapter "Words" and node 2 is "Accents".
            CTestbankExport command{*source.book, nullptr, NodeList{source.node(onlyAccents ? 2 : 1)}};
            command.getSettings() = {
                .format = ExportFormat::Tagged, .textKind = ExportTextKind::Plain, .lineEnds = ends};
            // With the path set here and exportTo called directly, no file chooser is expected in
            // this test.
            command.setOutputPath(pathOf(name + ".zip"));
            user.expectAlert("questions exported");
            ASSERT_TRUE(command.exportTo(noProgress()));
            // With -p, unzip writes the contents of the archive to standard output without file
            // names, so the string holds the bare text.
            const std::string file = outputOf("unzip", {"-p", folder / (name + ".zip")});
            // A file that its 8-bit set holds stays in it, for the readers that know no other.
            EXPECT_EQ(file.starts_with("\xEF\xBB\xBF"), !onlyAccents);

            // A new testbank for each pass, so that node 1 is the imported chapter and one leaf is
            // the right count.
            TestBank into{pathOf(name + ".BOK")};
            const ImportResult result = importQuarrytomeData(asBytes(file), TaggedForm::PlainText, {.book = into.book});
            ASSERT_TRUE(result.message.isEmpty()) << result.message;
            NodeList leaves;
            into.node(1)->collectContentNodes(leaves);
            ASSERT_EQ(leaves.count(), 1);
            EXPECT_EQ(describe(*leaves.first()->getQuestion()),
                      onlyAccents ? "2 " + accentsOnly + " | *x" : "2 Café α שלום Привет 中文 😀 | *Œuvre");
        }
    }
}
} // namespace
} // namespace quillet::test
