/*
 * Exports one quiz as a Tressal archive in several versions, as a Blackboard pool and as a Vista
 * package, and checks the order, types and labels of its questions. Most tests use ElementWriter,
 * whose simple XML readVersion turns into lists that are easy to compare. One test registers the
 * script item writers instead, to see the descriptor labels in their output. Where the export runs
 * as a command, its dialogs, chooser and alert are scripted first, because running the command is
 * what raises them.
 */
#include "export/exam/ExamVersions.h"

#include "export/QuestionWriter.h"
#include "export/exam/CExamExportCommand.h"
#include "export/learning/ScriptItemWriter.h"
#include "model/base/Progress.h"
#include "model/question/MQuestion.h"
#include "model/sets/MExam.h"
#include "model/text/MFormattedText.h"
#include "render/pages/LayoutHost.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/Programs.h"
#include "support/WindowDriver.h"
#include "util/files/LineFile.h"

#include <gmock/gmock.h>

#include <QXmlStreamReader>

namespace quillet::test {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAreArray;

/// Writes each question as an element that names its type and holds its text.
class ElementWriter final : public QuestionWriter {
public:
    void writeQuestion(CExportCommand& command, LineFile& file, MNode& node) override {
        file.appendText("<question type='", exportTypeName(node), "' label='", command.getDescriptorText(node), "'>",
                        node.getQuestion()->getText()->getPlainText(), "</question>");
    }
    void writeMatchingGroup(CExportCommand&, LineFile& file, const MRefArray<MNode>& group) override {
        file.appendLine("<matching>");
        // The members are written by writeQuestion, so they look the same inside a group as
        // outside. The command is taken from currentExportCommand(), which must therefore be set
        // while a group is written.
        for (const auto& node : group) writeQuestion(*CExportCommand::currentExportCommand(), file, *node);
        file.appendLine("</matching>");
    }
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::string line;
    // The added newline ends the last line, so it is kept even when the output has no newline of
    // its own. Empty lines are dropped: "a\n\nb" gives "a" and "b".
    for (const char c : text + "\n") {
        if (c != '\n')
            line += c;
        else if (!line.empty())
            result.push_back(std::exchange(line, {}));
    }
    return result;
}

// A matching group is one entry in types, but its questions have a text each. The quiz of the
// fixture therefore gives seven types and eight texts.
struct Version {
    std::vector<std::string> types, texts;
    std::string letter;
};

/// The questions of a version in order, or a failure when it is not well-formed.
Version readVersion(const std::string& xml) {
    Version version;
    QXmlStreamReader reader{QByteArray::fromStdString(xml)};
    // The root element is at depth 1, so a question directly below it is at depth 2 and one inside
    // a matching group at depth 3. That tells the questions that add a type from those their group
    // stands for.
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            if (reader.name() == u"matching") version.types.push_back("group");
            // Reading the element's text also consumes its end tag, so the branch for end elements
            // never sees it. The depth has to be lowered by hand, here and for questions, or later
            // questions would seem nested too deep.
            if (reader.name() == u"version") version.letter = reader.readElementText().toStdString(), --depth;
            if (reader.name() == u"question") {
                if (depth == 2) version.types.push_back(reader.attributes().value("type").toString().toStdString());
                version.texts.push_back(reader.readElementText().toStdString());
                --depth;
            }
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    // A fatal assertion needs a function that returns nothing, so a parse error is recorded with
    // EXPECT and whatever was read up to it is returned.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << "\n" << xml;
    return version;
}

class TressalArchiveTest : public ModelFixture {
protected:
    TressalArchiveTest() {
        for (const char* text : {"One", "Two", "Three", "Four", "Five", "Six"}) {
            // The first letter picks the type: "Two" and "Three" become true/false and the other
            // four multiple choice. This gives the run MC, TF, TF, MC, MC, MC that the tests
            // expect.
            const bool choice = text[0] != 'T';
            quiz.add({.type = choice ? QuestionType::MultipleChoice : QuestionType::TrueFalse,
                      .text = text,
                      .answers = choice ? std::vector<MString>{"*a", "b"} : std::vector<MString>{}});
        }
        // The shared instruction makes these two one matching group, the seventh entry in a
        // version's types.
        for (const char* text : {"Seven", "Eight"})
            quiz.add({.type = QuestionType::Matching, .text = text, .answers = {"*m"}, .instruction = "Match"});
    }

    // Reads the order from the exam itself, so that a test can compare it before and after an
    // export.
    std::vector<MString> order() const {
        std::vector<MString> texts;
        for (const auto& node : quiz.exam->getTopNode()->getChildren())
            texts.push_back(node->getQuestion()->getText()->getPlainText());
        return texts;
    }

    /// Exports the test as a Tressal archive of that name, its questions labelled by their topics.
    bool exportLabelledByTopic(WindowDriver& ui, const std::string& name) {
        ui.expectDialog("CExamExport", [&] {
            ui.click("CRButTressal");
            ui.click("CPButExport");
        });
        ui.expectDialog("CTressalExport", [&] {
            ui.click("CRButTopic");
            ui.click("CPButOK");
        });
        ui.expectChooser(folder / name);
        ui.expectAlert("was exported to " + (folder / name) + ".");
        return runCommand<CExamExportCommand>(*quiz.exam, nullptr);
    }

    TestExam quiz{pathOf("Quiz.tst")};
};

TEST_F(TressalArchiveTest, VersionsAreWellFormedAndKeepTheQuestionsTheirTypesAndTheTestsOrder) {
    const std::vector<MString> before = order();
    CExamExportCommand command{*quiz.exam, nullptr};
    // If these characters reached the XML without escaping, readVersion would report a parse
    // error.
    command.getSettings().poolTitle = "Unit <1> & more";
    ElementWriter writer;
    LayoutHost host{*quiz.exam};
    ASSERT_TRUE(writeTressalArchive(command, writer, host, pathOf("Unit1.QLN"), 3, noProgress()));
    EXPECT_EQ(order(), before);

    const std::string archive = folder / "Unit1.QLN";
    std::vector<Version> versions;
    for (const char* letter : {"A", "B", "C"})
        versions.push_back(readVersion(outputOf("unzip", {"-p", archive, std::string{"Unit1-"} + letter + ".xml"})));
    EXPECT_EQ(versions[0].letter, "A");
    EXPECT_EQ(versions[2].letter, "C");
    EXPECT_THAT(versions[0].types, ElementsAre("MC", "TF", "TF", "MC", "MC", "MC", "group"));
    // Version A keeps the order of the test, which makes it the yardstick for the other two.
    EXPECT_THAT(versions[0].texts, ElementsAre("One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight"));
    bool reordered = false;
    for (const Version& version : versions) {
        // The sequence of types is the same in all versions, so questions change places with
        // others of their type. The texts may come in another order, but none may be lost or
        // doubled.
        EXPECT_EQ(version.types, versions[0].types);
        EXPECT_THAT(version.texts, UnorderedElementsAreArray(versions[0].texts));
        reordered = reordered || version.texts != versions[0].texts;
    }
    // A single version that differs from A is enough. Comparing A with itself adds nothing to the
    // flag.
    EXPECT_TRUE(reordered);
}

TEST_F(TressalArchiveTest, TheDialogRefusesAVersionCountPastTwentySixAndTheExportWritesEachVersion) {
    registerQuestionWriter(ExportFormat::Tressal,
                           [](const ExportSettings&) { return std::make_unique<ElementWriter>(); });
    WindowDriver ui;
    ui.expectDialog("CExamExport", [&] {
        ui.click("CRButTressal");
        ui.click("CPButExport");
    });
    ui.expectDialog("CTressalExport", [&] {
        EXPECT_FALSE(ui.isEnabled("CRButTopic")) << "no question has a topic";
        // Entering the number raises the alert, so the alert is scripted first. The refused 27
        // leaves the field at 2, and confirming that value gives the archive exactly the versions
        // A and B.
        ui.expectAlert("Versions must be from 1 to 26");
        ui.enter("CSTEdVersions", "27");
        EXPECT_EQ(ui.text("CSTEdVersions"), "2");
        ui.click("CPButOK");
    });
    ui.expectChooser(folder / "Unit2.QLN");
    ui.expectAlert("was exported to " + (folder / "Unit2.QLN") + ".");
    ASSERT_TRUE(runCommand<CExamExportCommand>(*quiz.exam, nullptr));
    EXPECT_THAT(lines(outputOf("unzip", {"-Z1", folder / "Unit2.QLN"})), ElementsAre("Unit2-A.xml", "Unit2-B.xml"));

    // Labelled by a descriptor that one question has.
    quiz.node(1)->getQuestion()->setDescriptor(Descriptor::Topic, "Fractions");
    ASSERT_TRUE(exportLabelledByTopic(ui, "Unit3.QLN"));
    EXPECT_THAT(outputOf("unzip", {"-p", folder / "Unit3.QLN", "Unit3-A.xml"}),
                testing::HasSubstr("label='Fractions'>One</question>"));
}

TEST_F(TressalArchiveTest, TheItemsCarryTheTextOfTheChosenDescriptor) {
    registerScriptItemWriters();
    // The reader undoes the escaping, so the label must come back exactly as it was set. The seven
    // questions without a topic must add no label at all.
    quiz.node(1)->getQuestion()->setDescriptor(Descriptor::Topic, "Fractions & <ratios>");
    WindowDriver ui;
    ASSERT_TRUE(exportLabelledByTopic(ui, "Unit4.QLN"));
    const std::string xml = outputOf("unzip", {"-p", folder / "Unit4.QLN", "Unit4-A.xml"});
    QXmlStreamReader reader{QByteArray::fromStdString(xml)};
    std::vector<std::string> labels;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"label")
            labels.push_back(reader.readElementText().toStdString());
    EXPECT_FALSE(reader.hasError()) << xml;
    EXPECT_THAT(labels, ElementsAre("Fractions & <ratios>")) << "only the question that has a topic";
}

TEST_F(TressalArchiveTest, APoolOrAVistaPackageHoldsTheTestThroughItsFormatsWriter) {
    for (const ExportFormat format : {ExportFormat::Blackboard, ExportFormat::WebCTVista})
        registerQuestionWriter(format, [](const ExportSettings&) { return std::make_unique<ElementWriter>(); });
    WindowDriver ui;
    ui.expectDialog("CExamExport", [&] {
        ui.click("CRButBB6");
        ui.click("CPButExport");
    });
    ui.expectDialog("CBBExport", [&] {
        ui.enter("CSTEdPoolName", "Unit 3");
        ui.click("CPButOK");
    });
    ui.expectChooser(folder / "Pool.zip");
    ui.expectAlert("was exported to " + (folder / "Pool.zip") + ".");
    ASSERT_TRUE(runCommand<CExamExportCommand>(*quiz.exam, nullptr));
    const Version pool =
        readVersion("<pool>" + outputOf("unzip", {"-p", folder / "Pool.zip", "res00001.dat"}) + "</pool>");
    EXPECT_THAT(pool.types, ElementsAre("MC", "TF", "TF", "MC", "MC", "MC", "group"));

    ui.expectDialog("CExamExport", [&] {
        ui.click("CRButVISTA");
        ui.click("CPButExport");
    });
    ui.expectChooser(folder / "Vista.zip");
    ui.expectAlert("was exported to " + (folder / "Vista.zip") + ".");
    ASSERT_TRUE(runCommand<CExamExportCommand>(*quiz.exam, nullptr));
    const auto entries = lines(outputOf("unzip", {"-Z1", folder / "Vista.zip"}));
    EXPECT_EQ(entries.size(), 7u);
    EXPECT_THAT(entries, testing::Contains("x-webct-vista-v0/vista_7_r.xml"));
}

TEST(ExamVersionsTest, LettersRunFromAToZ) {
    // Versions are counted from 1 and not from 0, and 26 is also the highest count the dialog
    // accepts.
    EXPECT_EQ(versionLetter(1), "A");
    EXPECT_EQ(versionLetter(26), "Z");
}

} // namespace
} // namespace quillet::test
