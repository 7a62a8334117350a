/*
 * Checks the XML that defines the variables of an algorithmic question for a question export. Most
 * tests build a question from generation and calculation markup, have its definitions written, and
 * look for the expected arrays, scalars and expressions. The first also parses the result and
 * follows the references in it to their definitions. The last test calls the functions that
 * translate single expressions.
 */
#include "export/fields/VariableDefinitions.h"

#include "support/Algorithmic.h"
#include "support/ModelFixture.h"

#include <gmock/gmock.h>
#include <tinyxml2.h>

#include <set>
#include <string>

namespace quillet::test {
namespace {

class VariableDefinitionsTest : public ModelFixture {
protected:
    // The question shows variable 1 in its text and variable 2 in its answer, while the caller's
    // markup decides how they are drawn or calculated. Without a calculation that argument stays
    // empty.
    std::string definitionsOf(const MString& generation, const MString& calculation = {}) {
        const auto node =
            bank.add({.type = QuestionType::ShortAnswer, .text = R"(What is \v\o1\v?)", .answers = {R"(*\v\o2\v)"}});
        return writeVariableDefinitions(*makeAlgorithmic(*node, generation, calculation)).toUtf8();
    }

    TestBank bank{pathOf("Bank.BOK")};
};

std::set<std::string> namesOf(const tinyxml2::XMLElement& root, const char* element) {
    // The set sorts the names, so a test can list them without depending on the order of the
    // definitions. Only direct children are looked at, and they must have a name attribute.
    std::set<std::string> names;
    for (const auto* child = root.FirstChildElement(element); child; child = child->NextSiblingElement(element))
        names.insert(child->Attribute("name"));
    return names;
}

void collectReferences(const tinyxml2::XMLElement& element, std::vector<const tinyxml2::XMLElement*>& found) {
    if (std::string_view(element.Name()) == "variable") found.push_back(&element);
    for (const auto* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        collectReferences(*child, found);
}

TEST_F(VariableDefinitionsTest, AListACalculationAndACriterionGiveDefinitionsThatEveryReferenceFinds) {
    const std::string xml = definitionsOf(R"(\v1({2}{4}{8}) \v3(1,9) n(\v1=\v3&\v3>7))", R"(\v2(\v1 \v3 *))");
    // The definitions are a fragment, so they get a root element, which also declares the xhtml
    // prefix that they use.
    const std::string page = "<d xmlns:xhtml=\"x\">" + xml + "</d>";
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(page.c_str()), tinyxml2::XML_SUCCESS) << xml;
    const auto* sequence = document.RootElement()->FirstChildElement("vardefseq");
    ASSERT_NE(sequence, nullptr) << xml;

    const std::set<std::string> arrays = namesOf(*sequence, "arraydef");
    const std::set<std::string> scalars = namesOf(*sequence, "vardef");
    // The list v1 becomes an array with a drawn index, v1i. The range v3 and the calculated v2
    // need no array and are scalars.
    EXPECT_THAT(arrays, testing::ElementsAre("numerics", "v1"));
    EXPECT_THAT(scalars, testing::ElementsAre("v1i", "v2", "v3"));
    std::vector<const tinyxml2::XMLElement*> references;
    collectReferences(*sequence, references);
    // Without this check the loop below would pass on an output that holds no references at all.
    ASSERT_FALSE(references.empty());
    for (const auto* reference : references) {
        EXPECT_TRUE(arrays.contains(reference->Attribute("name"))) << reference->Attribute("name");
        EXPECT_TRUE(scalars.contains(reference->Attribute("indexvar"))) << reference->Attribute("indexvar");
    }

    // The list 2, 4, 8 has three elements and array indexes start at 1, so an index of 2 stands
    // for the value 4.
    EXPECT_THAT(xml, testing::HasSubstr("<vardef name=\"v1i\" type=\"int\">\n<expression>rand(1,3)</expression>"));
    // The calculation names the list's element, and each condition of the criterion is a criteria of its own.
    EXPECT_THAT(xml,
                testing::HasSubstr("<vardef name=\"v2\" type=\"float\">\n<expression>(v1[v1i] * v3)</expression>"));
    const auto* criterion = sequence->FirstChildElement("criteria");
    ASSERT_NE(criterion, nullptr);
    // Each condition is negated by itself: with v1 = 4 and v3 = 5 both hold, while v3 = 8 already
    // fails the second.
    EXPECT_STREQ(criterion->FirstChildElement("expression")->GetText(), "!(v1[v1i] = v3)");
    EXPECT_STREQ(criterion->NextSiblingElement("criteria")->FirstChildElement("expression")->GetText(), "!(v3 > 7)");
}

TEST_F(VariableDefinitionsTest, StringsAndParallelListsShareOneIndex) {
    // The pairs tie a number to a word: one draw of v4i gives 9 with "nine" or 12 with "dozen".
    // The second string has a single value, so it is written out as "only" without an index of its
    // own.
    const std::string xml = definitionsOf(R"(\v4,\v$1({9,nine\x}{12,dozen\x}) \v$2({only\x}))");
    EXPECT_THAT(xml, testing::HasSubstr("<arraydef name=\"vS1\" type=\"richstring\">\n<arrayelem index=\"1\">"
                                        "<expression>nine</expression></arrayelem>"));
    EXPECT_THAT(xml, testing::HasSubstr("<vardef name=\"v4i\" type=\"int\">\n<expression>rand(1,2)</expression>"));
    EXPECT_THAT(xml, testing::HasSubstr("<arrayelem index=\"4\"><expression>v4[v4i]</expression></arrayelem>"));
    EXPECT_THAT(xml, testing::HasSubstr(R"(<arrayelem index="1"><xhtml:div><variable name="vS1" indexvar="v4i"/>)"));
    EXPECT_THAT(xml, testing::HasSubstr(R"(<arrayelem index="2"><xhtml:div>only</xhtml:div>)"));
}

TEST_F(VariableDefinitionsTest, AComputedFractionNamesItsConstantPartByAVariableOfItsOwn) {
    const auto node = bank.add(
        {.type = QuestionType::ShortAnswer, .text = R"(Reduce \f\oR\o6\x\v\o1\v\x\f.)", .answers = {R"(*\v\o1\v)"}});
    const std::string xml = writeVariableDefinitions(*makeAlgorithmic(*node, R"(\v1(2,9))")).toUtf8();
    // The constant 6 beside the variable in the fraction gets a variable, tc6, whose expression is
    // just that number.
    EXPECT_THAT(xml, testing::HasSubstr("<vardef name=\"tc6\" type=\"float\">\n<expression>6</expression>")) << xml;
}

TEST_F(VariableDefinitionsTest, AQuestionWithoutVariablesHasNoDefinitions) {
    const auto node = bank.add({.type = QuestionType::Essay, .text = "Why?"});
    EXPECT_TRUE(writeVariableDefinitions(*node->getQuestion()).isEmpty());
}

TEST(VariableExpressionTest, ReferencesAndPlotsTakeTheirExportNames) {
    EXPECT_EQ(variableReferenceExpression(R"(\v\o3\v+\v12)").toUtf8(), "v3+v12");
    // A dollar sign inside a reference marks a string variable and becomes an S in its name. The
    // last one stands after the closing mark, so it is ordinary text and stays.
    EXPECT_EQ(variableReferenceExpression(R"(\v$2 and \v\o$3\v cost \v\o4\v$)").toUtf8(), "vS2 and vS3 cost v4$");
    EXPECT_EQ(indexExpression(1).toUtf8(), "1");
    EXPECT_EQ(plotExpression("2x+1").toUtf8(), "((2 * x) + 1)");
    // The unclosed bracket makes the expression illegal, and the result is then an empty string.
    EXPECT_TRUE(exportExpression("(1 +", "Illegal expression.").isEmpty());
}

} // namespace
} // namespace quillet::test
