#include "export/learning/ScriptItemWriter.h"

#include "export/exam/CExamExportCommand.h"
#include "export/exam/ExamVersions.h"
#include "export/learning/ExportScript.h"
#include "export/learning/QuestionFields.h"
#include "model/base/Progress.h"
#include "model/sets/MExam.h"
#include "platform/os/Folders.h"
#include "render/pages/LayoutHost.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/Programs.h"
#include "translate/ExportContext.h"
#include "util/files/AppFolders.h"

#include <gmock/gmock.h>

#include <QXmlStreamReader>

#include <fstream>
#include <sstream>

namespace quillet::test {
namespace {

using testing::HasSubstr;
using testing::Not;

class ScriptItemTest : public ModelFixture {
protected:
    ScriptItemTest() {
        using enum QuestionType;
        quiz.addAll({
            {.type = MultipleChoice, .text = u"R&D <b> \u00e9 \u03c0", .answers = {"4", "*7", "9"}},
            {.type = TrueFalse, .text = "Zero is positive.", .isTrue = false},
            {.type = Matching, .text = "A square", .answers = {"*49"}, .instruction = "Match"},
            {.type = Matching, .text = "A cube", .answers = {"*27"}, .instruction = "Match"},
            {.type = ShortAnswer, .text = "Name the even prime.", .answers = {"*2"}},
        });
    }

    CExamExportCommand& command(ExportFormat format) {
        command_.reset(); // the command in force is the one made last
        command_ = std::make_unique<CExamExportCommand>(*quiz.exam, nullptr);
        ExportSettings& settings = command_->getSettings();
        settings.format = format;
        settings.textKind = ExportTextKind::Html;
        settings.charMode = ExportCharMode::References;
        settings.baseName = "unit";
        settings.poolTitle = u"R&D <b> \u00e9 \u03c0";
        scope_->exportCharMode = settings.charMode;
        return *command_;
    }

    TestExam quiz{pathOf("Quiz.tst")};
    const ExportScope scope_;
    std::unique_ptr<CExamExportCommand> command_;
};

TEST_F(ScriptItemTest, AWebPageShowsEachQuestionWithItsKeyInThePrintedOrder) {
    quiz.add({.type = QuestionType::ShortAnswer, .text = "Name the odd prime below 5.", .answers = {"two", "*3"}});
    ScriptItemWriter writer{ExportFormat::Html};
    LayoutHost host{*quiz.exam};
    ASSERT_TRUE(writeExamPackage(command(ExportFormat::Html), writer, host, pathOf("Page"), noProgress()));
    std::ifstream in{folder / "Page/Page.html"};
    const std::string page{std::istreambuf_iterator<char>{in}, {}};
    EXPECT_THAT(page, HasSubstr("R&amp;D &lt;b&gt;"));
    EXPECT_THAT(page, HasSubstr("Answer: B"));
    EXPECT_THAT(page, HasSubstr("Answer: false"));
    EXPECT_THAT(page, HasSubstr("<ol start=\"3\">"));
    EXPECT_THAT(page, HasSubstr("<li value=\"5\">"));
    EXPECT_THAT(page, HasSubstr("Answer: 2"));
    EXPECT_THAT(page, HasSubstr("Answer: 3")) << "a short answer's key is its correct answer, not its first";
    EXPECT_THAT(page, Not(HasSubstr("Answer: two")));
}

TEST_F(ScriptItemTest, TressalItemsAreWellFormedAndKeepTheNumbersOfAMatchingRun) {
    ScriptItemWriter writer{ExportFormat::Tressal};
    LayoutHost host{*quiz.exam};
    ASSERT_TRUE(writeTressalArchive(command(ExportFormat::Tressal), writer, host, pathOf("Unit.QLN"), 1, noProgress()));
    const std::string xml = outputOf("unzip", {"-p", folder / "Unit.QLN", "Unit-A.xml"});
    QXmlStreamReader reader{QByteArray::fromStdString(xml)};
    std::vector<std::string> keys, types, outer;
    for (int depth = 0; !reader.atEnd();) {
        reader.readNext();
        if (reader.isEndElement()) --depth;
        if (!reader.isStartElement()) continue;
        if (++depth == 2) outer.push_back(reader.name().toString().toStdString());
        if (reader.name() == u"question") types.push_back(reader.attributes().value("type").toString().toStdString());
        if (reader.name() == u"key") {
            keys.push_back(reader.readElementText().toStdString());
            --depth;
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << "\n" << xml;
    // No web page's list markup around the matching run.
    EXPECT_EQ(outer, (std::vector<std::string>{"header", "question", "question", "question", "question", "question"}));
    EXPECT_EQ(types,
              (std::vector<std::string>{"MultipleChoice", "TrueFalse", "Subjective", "Subjective", "Subjective"}));
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "false", "A"}));
}

TEST_F(ScriptItemTest, EachTressalVersionNumbersItsQuestionsAsTheTestDoes) {
    ScriptItemWriter writer{ExportFormat::Tressal};
    LayoutHost host{*quiz.exam};
    ASSERT_TRUE(writeTressalArchive(command(ExportFormat::Tressal), writer, host, pathOf("Two.QLN"), 2, noProgress()));
    for (const char* version : {"Two-A.xml", "Two-B.xml"}) {
        QXmlStreamReader reader{QByteArray::fromStdString(outputOf("unzip", {"-p", folder / "Two.QLN", version}))};
        std::vector<int> numbers;
        while (!reader.atEnd())
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"question")
                numbers.push_back(reader.attributes().value("number").toInt());
        EXPECT_THAT(numbers, testing::UnorderedElementsAre(1, 2, 3, 4, 5)) << version;
    }
}

TEST_F(ScriptItemTest, EveryShippedScriptEndsOverATrueFalseQuestion) {
    const MRefPtr<MNode> truth = quiz.node(2);
    ASSERT_EQ(truth->getQuestion()->getType(), QuestionType::TrueFalse);
    struct Target {
        ExportFormat format;
        int variant;
    };
    constexpr Target kTargets[] = {{ExportFormat::WebCTVista, 0}, {ExportFormat::Blackboard, 6},
                                   {ExportFormat::Html, 0},       {ExportFormat::Tressal, 0},
                                   {ExportFormat::Vrs, 1},        {ExportFormat::Vrs, 2}};
    for (const auto& [format, variant] : kTargets) {
        CExamExportCommand& run = command(format);
        run.getSettings().variant = variant;
        run.setCurrentNode(truth.get());
        for (const os::FolderEntry& entry : os::listFolder(getResourceFilePath("exportdata").toUtf8())) {
            // The plot's scripts read a plot, and the list files are read as they stand.
            const MString name = MString::fromUtf8(entry.name);
            if (name.startsWith("xml_") || name.equals("VRSML_PLOT", Case::Ignore) || name.startsWith("vrsml_axis") ||
                name.startsWith("vrsml_graph") || name.startsWith("vrsml_tick"))
                continue;
            LineFile item;
            expandExportScript(name + "[item]", {item, truth.get(), resolveQuestionField});
            EXPECT_LT(item.lineCount(), 200) << entry.name << " for format " << static_cast<int>(format);
        }
        EXPECT_THAT(run.getLog().getText().toUtf8(), Not(HasSubstr("\tError\t"))) << static_cast<int>(format);
    }
}

} // namespace
} // namespace quillet::test
