/*
 * Exports a small question bank through two variants of the markup writer and checks the XML that
 * comes out. Variant 2 is read as one document, testbank.vrsml, out of Markup.zip; variant 1 gives
 * Pages.zip, whose files are taken one by one. A test either runs the whole export command through
 * exportEntry or exportPages, or has the writer write a single question, which needs neither
 * archive nor alert. Results are searched as text or parsed with tinyxml2 and queried through the
 * helpers at the top. Questions that a test adds must be in the bank before it exports.
 */
#include "export/markup/VrsMarkupWriter.h"

#include "export/testbank/CTestbankExport.h"
#include "model/base/Progress.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/sets/MBook.h"
#include "plot/PlotHooks.h"
#include "plot/PlotStatementList.h"
#include "plot/statements/PointStatement.h"
#include "support/Algorithmic.h"
#include "support/Builders.h"
#include "support/ModelFixture.h"
#include "support/PlotFixtures.h"
#include "support/PrintedPages.h"
#include "support/Programs.h"
#include "support/ScriptedUser.h"
#include "util/files/LineFile.h"

#include <gmock/gmock.h>
#include <tinyxml2.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

namespace quillet::test {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using Element = tinyxml2::XMLElement;

// Walks the tree depth first and takes an element before its children, so matches come in document
// order. A match does not stop the descent: elements of the same name nested inside it are found
// too.
void collect(const Element& element, const char* name, std::vector<const Element*>& found) {
    if (std::string_view(element.Name()) == name) found.push_back(&element);
    for (const auto* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        collect(*child, name, found);
}

// The root itself counts when its name fits. The pointers belong to the tinyxml2 document, so they
// hold only as long as that document lives and is not parsed again.
std::vector<const Element*> all(const Element& root, const char* name) {
    std::vector<const Element*> found;
    collect(root, name, found);
    return found;
}

// tinyxml2 answers null for an absent attribute, and a std::string must not be built from null. A
// missing attribute therefore looks the same as an empty one to the tests.
std::string attribute(const Element& element, const char* name) {
    const char* value = element.Attribute(name);
    return value ? value : "";
}

std::string allTextOf(const tinyxml2::XMLNode& node) {
    // For an element Value() is the tag name, so it is taken only where ToText() says that the
    // node is text; CDATA sections count as text as well. Pieces are joined in document order with
    // nothing between them.
    std::string text = node.ToText() ? node.Value() : "";
    for (const auto* child = node.FirstChild(); child; child = child->NextSibling()) text += allTextOf(*child);
    return text;
}

// GoogleTest builds this fixture anew for each test, so questions that one test adds are not there
// in the next. The counts in the tests rest on the four questions that the constructor adds.
class VrsMarkupTest : public ModelFixture {
protected:
    VrsMarkupTest() {
        registerVrsMarkupWriter();
        // A level's name with blanks still makes a well-formed element.
        bank.chapter("Numbers").section("Whole products");
        // The variables 1 and 3 stand in the text and variable 2 in the answer, so the exported
        // question must refer to at least three variables. It is added first, which lets a test
        // find it as the first problem of the document.
        const auto node = bank.add({.type = QuestionType::ShortAnswer,
                                    .text = R"(What is \v\o1\v times \v\o3\v?)",
                                    .answers = {R"(*\v\o2\v)"},
                                    .instruction = "Work it out.",
                                    .topic = "Multiplication"});
        // Variable 2 is the product of the other two in postfix form: draws of 4 and 3 give 12.
        // The condition between variables 1 and 3 is the single criteria element expected later.
        makeAlgorithmic(*node, R"(\v1({2}{4}{8}) \v3(1,9) n(\v1=\v3))", R"(\v2(\v1 \v3 *))");
        // The asterisk marks the right answer. This is the only question here with a skill, so
        // "Recall" can reach the export from nowhere else.
        bank.add({.text = "Which is even?", .answers = {"3", "*4"}, .topic = "Parity", .skill = "Recall"});
        // This question and the next share their instruction and go out as one matching run. The
        // four questions of the bank thus make three problems.
        bank.add({.type = QuestionType::Matching,
                  .text = "Cube",
                  .answers = {"*six faces"},
                  .instruction = "Match",
                  .topic = "Solids"});
        bank.add({.type = QuestionType::Matching,
                  .text = "Cone",
                  .answers = {"*one apex"},
                  .instruction = "Match",
                  .topic = "Solids"});
    }

    /// Exports the whole testbank as VRS markup and answers the package's entry.
    std::string exportEntry(const std::string& entry) {
        // The alert must be announced before the command runs, because it comes up during
        // exportTo.
        user.expectAlert("questions exported");
        CTestbankExport command{*bank.book, nullptr, NodeList{bank.node()}};
        // The whole settings object is replaced, so a field not named here takes its default and
        // not what the command held before.
        command.getSettings() = {.format = ExportFormat::Vrs,
                                 .variant = 2,
                                 .textKind = ExportTextKind::MathML,
                                 .exportUnit = ExportUnit::Outline,
                                 .encoding = ExportEncoding::Utf8};
        command.setOutputPath(pathOf("Markup.zip"));
        EXPECT_TRUE(command.exportTo(noProgress()));
        // With -p, unzip writes just the content of the entry to standard output, with no names or
        // headings around it, so the result can go straight to the XML parser.
        return outputOf("unzip", {"-p", folder / "Markup.zip", entry});
    }

    /// Exports the whole testbank as DVML pages to "Pages.zip".
    bool exportPages() {
        user.expectAlert("questions exported");
        CTestbankExport command{*bank.book, nullptr, NodeList{bank.node()}};
        command.getSettings() = {.format = ExportFormat::Vrs, .variant = 1, .exportUnit = ExportUnit::Outline};
        command.setOutputPath(pathOf("Pages.zip"));
        // The outcome goes back to the caller, which asserts it before it opens the archive.
        return command.exportTo(noProgress());
    }

    /// The one item that the writer of that variant writes for the question.
    std::string itemOf(int variant, MNode& question) {
        // The variant is needed twice, in the command's settings and in the writer's constructor,
        // and the two must agree. The item is collected in memory, so no output path is set.
        CTestbankExport command{*bank.book, nullptr, NodeList{bank.node()}};
        command.getSettings().format = ExportFormat::Vrs;
        command.getSettings().variant = variant;
        VrsMarkupWriter writer{variant};
        LineFile item;
        writer.writeQuestion(command, item, question);
        return item.getText().toUtf8();
    }

    // Built before the constructor's body runs, which fills it. The chapter and section opened
    // last receive the questions added after them, so a test that wants a new matching run opens a
    // new chapter first.
    TestBank bank{pathOf("Numbers.BOK"), "NUM"};
    ScriptedUser user;
};

// Gathers the names that the first problem defines, then looks up each variable reference of the
// same problem among them. A reference names an array and an index into it, and both have to
// resolve.
TEST_F(VrsMarkupTest, EveryVariableOfAQuestionResolvesInItsDefinitions) {
    const std::string vrsml = exportEntry("testbank.vrsml");
    tinyxml2::XMLDocument xml;
    ASSERT_EQ(xml.Parse(vrsml.c_str()), tinyxml2::XML_SUCCESS) << vrsml;
    const auto problems = all(*xml.RootElement(), "problem");
    // The short answer, the multiple choice and the one matching run.
    ASSERT_EQ(problems.size(), 3U) << vrsml;

    const Element* algorithmic = problems.front();
    const Element* definitions = algorithmic->FirstChildElement("vardefseq");
    ASSERT_NE(definitions, nullptr) << vrsml;
    std::set<std::string> scalars;
    // From the name of an array to the index values of its elements. A set is enough, since the
    // test asks only whether an index exists.
    std::map<std::string, std::set<std::string>> arrays;
    for (const Element* vardef : all(*definitions, "vardef")) scalars.insert(attribute(*vardef, "name"));
    for (const Element* array : all(*definitions, "arraydef"))
        for (const Element* element : all(*array, "arrayelem"))
            arrays[attribute(*array, "name")].insert(attribute(*element, "index"));

    const auto references = all(*algorithmic, "variable");
    ASSERT_GE(references.size(), 3U) << vrsml;
    for (const Element* reference : references) {
        const std::string name = attribute(*reference, "name");
        const std::string index = attribute(*reference, "indexvar");
        // This has to end the test when the name is unknown: the lookup with [] in the next line
        // would otherwise quietly create an empty array under that name.
        ASSERT_TRUE(arrays.contains(name)) << name;
        // The index is either the name of a scalar, whose value then picks the element, or the
        // literal index of one element.
        EXPECT_TRUE(scalars.contains(index) || arrays[name].contains(index)) << name << "[" << index << "]";
    }
    EXPECT_EQ(all(*definitions, "criteria").size(), 1U);
    // Beside its definition a variable shows the value of the draw, whatever the stored text last showed.
    EXPECT_THAT(vrsml, testing::Not(HasSubstr("ungenerated")));
}

TEST_F(VrsMarkupTest, EveryReferenceHasItsListElementAndNoMarkerIsLeft) {
    const std::string vrsml = exportEntry("testbank.vrsml");
    EXPECT_THAT(vrsml, testing::Not(HasSubstr("~%")));
    tinyxml2::XMLDocument xml;
    ASSERT_EQ(xml.Parse(vrsml.c_str()), tinyxml2::XML_SUCCESS) << vrsml;

    // Two kinds of target are kept apart, whole lists and single list elements, because a
    // reference may point to either.
    std::set<std::string> elements, lists;
    for (const Element* list : all(*xml.RootElement(), "rulist")) lists.insert(attribute(*list, "id"));
    for (const Element* element : all(*xml.RootElement(), "ruelement")) elements.insert(attribute(*element, "id"));
    EXPECT_THAT(lists, testing::IsSupersetOf({"Instruction", "Topic"}));
    const auto references = all(*xml.RootElement(), "ruref");
    // Without a lower bound, an export that wrote no references at all would pass the loop below.
    ASSERT_GE(references.size(), 5U) << vrsml;
    for (const Element* reference : references) {
        const std::string target = attribute(*reference, "linkend");
        EXPECT_TRUE(elements.contains(target) || lists.contains(target)) << target;
    }
    // Each list element holds what it stands for, and the lists stand before the outline in the volume.
    const Element* volume = xml.RootElement()->FirstChildElement("volume");
    ASSERT_NE(volume, nullptr);
    // The order of the lists matters here: the first one holds the instructions and the last one
    // the skills.
    EXPECT_THAT(allTextOf(*volume->FirstChildElement("rulist")), HasSubstr("Work it out."));
    EXPECT_THAT(allTextOf(*volume->LastChildElement("rulist")), HasSubstr("Recall"));
    // The outline is the last child of the volume, and its element is named after the chapter
    // "Numbers" in lower case, with a 1 behind it.
    EXPECT_STREQ(volume->LastChildElement()->Name(), "numbers1");
}

TEST_F(VrsMarkupTest, APlotTravelsAsItsDescription) {
    registerPlotHooks();
    const auto node = bank.add({.type = QuestionType::Essay, .text = "placeholder"});
    // The placeholder text is replaced by stored markup that carries a plot inside the sentence.
    // The plot hooks are registered before this, so the embedded plot can be handled.
    setMarkup(*node->getQuestion()->getText(), u"Sketch \\j\\o\"Xt4u1 tick\"VYo50\\v(\\v\\o49\\vs)j\\j.");
    const std::string vrsml = exportEntry("testbank.vrsml");
    tinyxml2::XMLDocument xml;
    ASSERT_EQ(xml.Parse(vrsml.c_str()), tinyxml2::XML_SUCCESS) << vrsml;
    const auto plots = all(*xml.RootElement(), "plot");
    ASSERT_EQ(plots.size(), 1U) << vrsml;
    const auto axes = all(*plots[0], "axis");
    ASSERT_EQ(axes.size(), 2U) << vrsml;
    const Element* range = axes[0]->FirstChildElement("range");
    ASSERT_NE(range, nullptr);
    // The range must reach across zero. std::stod throws on an empty string, so an absent minimum
    // or maximum also fails the test.
    EXPECT_LT(std::stod(attribute(*range, "minimum")), 0);
    EXPECT_GT(std::stod(attribute(*range, "maximum")), 0);
    EXPECT_EQ(all(*axes[0], "tick").size(), 2U) << vrsml;
    EXPECT_THAT(allTextOf(*plots[0]->FirstChildElement("graphs")), HasSubstr("sin")) << vrsml;
    // Looked for in the whole document, so a complaint outside the plot element counts as well.
    EXPECT_THAT(vrsml, testing::Not(HasSubstr("Unknown tag")));
}

// The description must name the variable as the question's definitions do, or the label shows no value.
TEST_F(VrsMarkupTest, APlotsLabelNamesAStringVariableAsItsDefinitionsDo) {
    registerPlotHooks();
    const auto plot = cartesianPlotOfEveryType();
    PlotStatementList& statements = *plot->getStatementList();
    // The cast yields null for an empty slot and for statements of other classes. The type is
    // tested too, because a PointStatement need not be a label.
    for (int slot = 0; slot < PlotStatementList::kSlotCount; ++slot)
        if (auto* label = dynamic_cast<PointStatement*>(statements.statementAt(slot));
            label && label->type() == StatementType::Label)
            label->labelText = u"\\v$1";
    const auto node = bank.add({.type = QuestionType::Essay, .text = "Name the point. "});
    // Defines the string variable $1, with the two texts P and Q to draw from, that the plot's
    // label refers to.
    makeAlgorithmic(*node, R"(\v$1({P\x},{Q\x}))");
    MFormattedText& text = *node->getQuestion()->getText();
    // An empty selection at the very end of the text makes the plot follow the sentence instead of
    // replacing part of it.
    text.setSelection(text.getTextLength(), text.getTextLength());
    (void)insertPlotReference(text, storedPlot(*plot), GraphicPlacement::Inline);

    const std::string vrsml = exportEntry("testbank.vrsml");
    tinyxml2::XMLDocument xml;
    ASSERT_EQ(xml.Parse(vrsml.c_str()), tinyxml2::XML_SUCCESS) << vrsml;
    const auto plots = all(*xml.RootElement(), "plot");
    ASSERT_EQ(plots.size(), 1U) << vrsml;
    // The label is compared as a name: the stored $1 has to appear as vS1, the spelling that the
    // array definition is checked for at the end of the test.
    std::set<std::string> labels;
    for (const Element* point : all(*plots[0], "point")) labels.insert(attribute(*point, "label"));
    EXPECT_TRUE(labels.contains("vS1")) << vrsml;
    EXPECT_FALSE(labels.contains("v$1")) << vrsml;

    // Climbs from the plot to the problem around it, so that only the definitions of the plot's
    // own question are looked at. At the top the parent is the document, for which ToElement()
    // gives null, and the climb ends.
    const Element* problem = plots[0]->Parent()->ToElement();
    while (problem && std::string_view(problem->Name()) != "problem") problem = problem->Parent()->ToElement();
    ASSERT_NE(problem, nullptr) << vrsml;
    std::set<std::string> arrays;
    for (const Element* array : all(*problem, "arraydef")) arrays.insert(attribute(*array, "name"));
    EXPECT_TRUE(arrays.contains("vS1")) << vrsml;
}

TEST_F(VrsMarkupTest, DvmlGroupsListTheDescriptorsOfTheWholeExportSoFar) {
    // Names that XML must escape, in the pages' attributes too.
    bank.chapter("Shapes & \"Solids\"").section("Flat <shapes>");
    // The new run has two topics. "Solids" was already used by the run in the first chapter, while
    // "Polygons" is new, so the last group must show an old descriptor without repeating it.
    bank.add({.type = QuestionType::Matching,
              .text = "Square",
              .answers = {"*4"},
              .instruction = "Count",
              .topic = "Solids"});
    bank.add({.type = QuestionType::Matching,
              .text = "Triangle",
              .answers = {"*3"},
              .instruction = "Count",
              .topic = "Polygons"});
    ASSERT_TRUE(exportPages());
    // Every file is one document: a page, a list, or one item, which is a question or a matching run.
    std::string groups;
    int items = 0;
    // With -Z1, unzip prints one entry name to a line, in the order of the archive. The groups are
    // joined in that order, and the last one is found by searching from the end.
    std::istringstream listing{outputOf("unzip", {"-Z1", folder / "Pages.zip"})};
    for (std::string name; std::getline(listing, name);) {
        const std::string content = outputOf("unzip", {"-p", folder / "Pages.zip", name});
        tinyxml2::XMLDocument xml;
        EXPECT_EQ(xml.Parse(content.c_str()), tinyxml2::XML_SUCCESS) << name << content;
        // The chapter's name contains quotation marks, which must not get into the name of a file.
        EXPECT_EQ(name.find('"'), std::string::npos) << name;
        // Pages and lists open with an XML declaration and items do not. That alone tells them
        // apart here, so a declaration added to the items would bring the count to zero.
        if (content.starts_with("<?xml")) continue;
        ++items;
        // tinyxml2 parses a text with several top-level elements without complaint, so a single
        // root has to be checked separately.
        EXPECT_EQ(xml.RootElement()->NextSiblingElement(), nullptr) << name << content;
        groups += content;
    }
    // The short answer and the multiple choice, plus one run in each of the two chapters.
    EXPECT_EQ(items, 4) << "two questions and two matching runs";
    // The second group lists the first group's topics too, each once, and nobody's skills.
    const std::string second = groups.substr(groups.rfind("<subjects>"));
    EXPECT_THAT(second, HasSubstr("Solids"));
    EXPECT_THAT(second, HasSubstr("Polygons"));
    // The first and the last occurrence are the same place, so the topic stands there exactly
    // once; the check above has already shown that it is there.
    EXPECT_EQ(second.find("Solids"), second.rfind("Solids"));
    EXPECT_THAT(groups, testing::Not(HasSubstr("<skills>")));
}

TEST_F(VrsMarkupTest, ADvmlMatchingRunShowsItsInstructionAndTheMarkupNamesItsPlaceInTheList) {
    bank.chapter("Shapes").section("Flat");
    // Two questions with one instruction, so the run should show that instruction once and not
    // once for each question.
    for (const char* shape : {"Square", "Triangle"})
        bank.add(
            {.type = QuestionType::Matching, .text = shape, .answers = {"*sides"}, .instruction = "Count & match"});
    ASSERT_TRUE(exportPages());
    std::string run;
    std::istringstream listing{outputOf("unzip", {"-Z1", folder / "Pages.zip"})};
    for (std::string name; std::getline(listing, name);)
        if (name.ends_with(".dvml")) run += outputOf("unzip", {"-p", folder / "Pages.zip", name});
    std::vector<std::string> instructions;
    // The lazy group stops at the first end of a CDATA section. A greedy one would run on to the
    // last and join several instructions into one.
    for (const auto& found : findAll(run, R"(<instruction><!\[CDATA\[(.*?)\]\]></instruction>)"))
        instructions.push_back(found[1]);
    // One entry for each run, and none for the short answer's "Work it out.". Inside CDATA the
    // parser leaves &amp; alone, so what is checked here is the HTML that the section holds.
    EXPECT_THAT(instructions, testing::ElementsAre("<b>Match</b>", "<b>Count &amp; match</b>")) << run;

    // The markup document lists its instructions once and refers to them by place.
    EXPECT_THAT(exportEntry("testbank.vrsml"), HasSubstr("Count &amp; match"));
    EXPECT_THAT(itemOf(2, *bank.node(1, 1, 1)), testing::Not(HasSubstr("Count &amp; match")));
}

TEST_F(VrsMarkupTest, ThePackageManifestNamesTheDocument) {
    const std::string manifest = exportEntry("imsmanifest.xml");
    tinyxml2::XMLDocument xml;
    ASSERT_EQ(xml.Parse(manifest.c_str()), tinyxml2::XML_SUCCESS) << manifest;
    // The name in the manifest has to be the very entry name under which the other tests unpack
    // the document.
    EXPECT_THAT(manifest, HasSubstr(R"(href="testbank.vrsml")"));
}

TEST_F(VrsMarkupTest, OnlyWhatGoesOutAsAnEssayIsReportedAsConverted) {
    const auto word = bank.add({.type = QuestionType::Vocabulary, .text = "Prime", .answers = {"*Has two divisors"}});
    const auto rules = bank.add({.type = QuestionType::MultiplePart, .text = "Name 2", .answers = {"*2"}});
    struct Case {
        int variant;
        MRefPtr<MNode> node;
        const char* item;
        bool converted;
    };
    // A vocabulary question has a type of its own in variant 2 but becomes an essay in variant 1;
    // a multiple-part question becomes an essay in both. Each expected tag is left open at its
    // end, since more attributes may follow.
    const Case cases[] = {
        {1, word, R"(<problem type="essay")", true},
        {1, rules, R"(<problem type="essay")", true},
        {2, word, R"(<problem type="vocab")", false},
        {2, rules, R"(<problem type="essay")", true},
    };
    for (const Case& c : cases) {
        // A fresh command for each case gives it a fresh log. With a shared one, the message from
        // the first case would still be there for the vocabulary question in variant 2, which must
        // not report a conversion. The log is also why itemOf does not serve here.
        CTestbankExport command{*bank.book, nullptr, NodeList{bank.node()}};
        command.getSettings().format = ExportFormat::Vrs;
        command.getSettings().variant = c.variant;
        VrsMarkupWriter writer{c.variant};
        LineFile item;
        writer.writeQuestion(command, item, *c.node);
        EXPECT_THAT(item.getText().toUtf8(), HasSubstr(c.item)) << c.variant << " " << c.item;
        EXPECT_EQ(command.getLog().getText().contains("converted to essay"), c.converted) << c.variant << c.item;
    }
}

TEST_F(VrsMarkupTest, APatternMatchAcceptsOnlyItsCorrectAnswers) {
    // Right and wrong answers alternate, so neither taking the first answer nor taking the first
    // two would pass.
    const auto capital = bank.add({.type = QuestionType::ShortAnswer,
                                   .text = "Name the capital of France.",
                                   .answers = {"Lyon", "*Paris", "Nice", "*Lutetia"}});
    for (const int variant : {1, 2}) {
        const std::string markup = itemOf(variant, *capital);
        EXPECT_THAT(markup, HasSubstr(R"(<problem type="patternmatch")")) << variant;
        // The blank after the name limits the count to opening tags with attributes; closing tags
        // and longer names such as "<answers" do not match.
        EXPECT_EQ(countOf(markup, "<answer "), 2) << variant << markup;
        EXPECT_THAT(markup, AllOf(HasSubstr("Paris"), HasSubstr("Lutetia"))) << variant;
        EXPECT_THAT(markup, AllOf(testing::Not(HasSubstr("Lyon")), testing::Not(HasSubstr("Nice")))) << variant;
    }
}

TEST_F(VrsMarkupTest, ADvmlPatternMatchHoldsTheKeyAsAStudentTypesIt) {
    const auto negative = bank.add({.type = QuestionType::ShortAnswer, .text = "x", .answers = {"*\\v\\o2\\v"}});
    // The first variable is always negative, and so is the key: a draw of -20 gives -60.
    makeAlgorithmic(*negative, "\\v1(-50,-10)", "\\v2(\\v1 3 *)");
    // The text as the question shows it after the draw, with the printed minus sign, U+2212, in
    // front. That sign takes three bytes in UTF-8, which are cut off below and replaced by a
    // hyphen.
    const std::string shown = negative->getQuestion()->getAnswer(1)->getText()->getPlainText().toUtf8();
    const auto firm = bank.add({.type = QuestionType::ShortAnswer, .text = "Name it.", .answers = {"*R&D <b>"}});
    // Gives the content of the answer only if there is exactly one; otherwise the text returned
    // cannot equal a key, and it appears in the failure message.
    const auto answerOf = [this](MNode& question) {
        const auto found = findAll(itemOf(1, question), R"(<answer [^>]*><!\[CDATA\[(.*?)\]\]></answer>)");
        return found.size() == 1 ? found[0][1] : std::string{"no one answer"};
    };
    // The keyboard's hyphen, not a picture of the printed minus sign.
    EXPECT_EQ(answerOf(*negative), "-" + shown.substr(std::string_view{"\u2212"}.size()));
    EXPECT_EQ(answerOf(*firm), "R&amp;D &lt;b&gt;") << "HTML, which shows the characters that were typed";
}

TEST_F(VrsMarkupTest, AMatchingQuestionIsMatchedWithItsRightAnswerWhereverItStands) {
    // The right answer stands second, so a writer that simply took the first one would pair the
    // question with "six faces".
    const auto sphere = bank.add({.type = QuestionType::Matching,
                                  .text = "Sphere",
                                  .answers = {"six faces", "*no edge"},
                                  .instruction = "Match"});
    for (const int variant : {1, 2}) {
        const std::string markup = itemOf(variant, *sphere);
        const std::size_t match = markup.find("<match ");
        ASSERT_NE(match, std::string::npos) << variant << markup;
        // Only the stretch from the opening tag to its end tag is searched. The right answer may
        // also stand elsewhere in the item, where finding it would prove nothing about the match.
        EXPECT_THAT(markup.substr(match, markup.find("</match>", match) - match), HasSubstr("no edge")) << variant;
    }
}

TEST_F(VrsMarkupTest, AVocabularyItemAcceptsItsMeaningAndNotItsPronunciation) {
    const auto word = bank.add(
        {.type = QuestionType::Vocabulary, .text = "Prime", .answers = {"*Has two divisors"}, .secondAnswer = "PRYM"});
    CTestbankExport command{*bank.book, nullptr, NodeList{bank.node()}};
    command.getSettings().format = ExportFormat::Vrs;
    command.getSettings().variant = 2;
    VrsMarkupWriter writer{2};
    LineFile item;
    writer.writeQuestion(command, item, *word);
    const std::string markup = item.getText().toUtf8();
    // A single answer element shows that the second answer is not offered as an alternative; the
    // next line shows that it is not anywhere else in the item either.
    EXPECT_EQ(countOf(markup, "<answer "), 1) << markup;
    EXPECT_THAT(markup, AllOf(HasSubstr("Has two divisors"), testing::Not(HasSubstr("PRYM")))) << markup;
}

} // namespace
} // namespace quillet::test
