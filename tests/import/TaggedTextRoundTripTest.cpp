#include "export/testbank/CTestbankExport.h"
#include "import/TaggedTextReader.h"
#include "import/TaggedTextWriter.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"
#include "model/resources/MStringResource.h"
#include "model/sets/MBook.h"
#include "model/text/MFormattedText.h"
#include "platform/os/FileSystem.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/ScriptedUser.h"
#include "translate/TextFormat.h"

#include <gmock/gmock.h>

namespace quillet::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class TaggedTextRoundTripTest : public ModelFixture {
protected:
    TaggedTextRoundTripTest() { registerTaggedTextWriter(); }

    /// The questions of the testbank's chapter in a tagged RTF file, read into a new testbank.
    std::vector<MRefPtr<MQuestion>> exportedAndReadBack() {
        const std::string path = folder / "Cells.rtf";
        user.expectChooser(path);
        user.expectAlert("questions exported");
        EXPECT_TRUE(runCommand<CExportQy>(*source.book, nullptr, NodeList{source.node(1)}));

        target.chapter("First").add({.text = "Already there."});
        const Bytes file = os::readFile(path);
        user.expectAlert("copy existing explanation", "No"); // only one choice has feedback
        const ImportResult result = importQuarrytomeData(file, TaggedForm::Rtf, {.book = target.book});
        EXPECT_TRUE(result.message.isEmpty()) << result.message;
        NodeList leaves;
        target.node(2)->collectContentNodes(leaves);
        std::vector<MRefPtr<MQuestion>> questions;
        for (const auto& node : leaves) questions.push_back(node->getQuestion());
        return questions;
    }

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
    const auto first = source.add({.text = "placeholder",
                                   .answers = {"Nucleus", "*^Membrane", "Wall"},
                                   .feedback = {"", "It holds the cell in."},
                                   .instruction = "Choose the best answer.",
                                   .topic = "Cell parts",
                                   .pageReference = "p. 41",
                                   .difficulty = 2});
    first->getQuestion()->getText()->importText(u"Which part is <b>outside</b> the cytoplasm?", TextFormat::Html);
    source.add({.type = QuestionType::ShortAnswer,
                .text = "Name the cell's power plant.",
                .answers = {"Mitochondrion"},
                .instruction = "Choose the best answer.",
                .skill = "Recall"});

    const auto questions = exportedAndReadBack();
    ASSERT_EQ(questions.size(), 2u);
    const auto& choice = *questions[0];
    EXPECT_EQ(choice.getText()->getPlainText().trimmed(), "Which part is outside the cytoplasm?");
    EXPECT_THAT(choice.getText()->exportText(TextFormat::Html).toUtf8(), HasSubstr("<b>outside</b>"));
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
    EXPECT_FALSE(choice.getInstructionName().isEmpty());
    EXPECT_EQ(brief.getInstructionName(), choice.getInstructionName()) << "one instruction serves both";
    EXPECT_EQ(target.book->getResourceManager()->iterateInstructions().count(), 1);
}

} // namespace
} // namespace quillet::test
