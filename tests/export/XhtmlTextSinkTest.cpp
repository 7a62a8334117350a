/*
 * Follows one matrix, with a fraction under a root in its seventh cell, through two exports. One
 * test hands the text to the XHTML sink and parses the collected MathML as XML to compare rows,
 * cells and nesting; the other exports markup, clears the document and imports that markup again.
 * Both build the matrix through the document's selection, so where an equation lands depends on
 * where the cursor was put before it.
 */
#include "export/xhtml/XhtmlTextSink.h"
#include "translate/TranslateFixture.h"

#include <gmock/gmock.h>
#include <tinyxml2.h>

#include <string>
#include <vector>

namespace quillet::test {
namespace {

using enum TemplateCode;

class XhtmlTextSinkTest : public TranslateFixture {
protected:
    /// The slots of the object that hold text, in their order.
    std::vector<RtSubref*> slotsOf(RtSubref& object) {
        std::vector<RtSubref*> slots;
        for (RtSubref* child : copyChildEmbeds(*doc, &object)) {
            const std::vector<RtSubref*> inner = slotsOf(*child);
            // An object with nothing embedded counts as a slot itself; any other gives only what
            // its recursion found, so the sixteen cells come back without the grid around them.
            if (inner.empty()) slots.push_back(child);
            slots.insert(slots.end(), inner.begin(), inner.end());
        }
        return slots;
    }

    /// The types of every object of the text, depth first, with the text of each slot.
    std::vector<std::string> shapeOf(RtSubref* object = nullptr) {
        std::vector<std::string> shape;
        for (RtSubref* child : copyChildEmbeds(*doc, object)) {
            shape.push_back(std::to_string(static_cast<int>(getEmbedType(child))));
            const std::vector<std::string> inner = shapeOf(child);
            if (inner.empty()) shape.push_back(MString(getEmbedItemText(*doc, *child, 0)).toUtf8());
            shape.insert(shape.end(), inner.begin(), inner.end());
        }
        return shape;
    }

    /// A 4 by 4 matrix whose cells read c1 to c16, but the seventh holds the square root of a half.
    void typeMatrixWithARootOfAFraction() {
        type(u"M = ");
        RtSubref* first = insertMatrix(*doc, Matrix, {.rows = 4, .columns = 4});
        ASSERT_NE(first, nullptr);
        const std::vector<RtSubref*> cells = slotsOf(*first->parent);
        ASSERT_EQ(cells.size(), 16U);
        // Index 6 is left empty, since the root is to be the whole content of the seventh cell;
        // the others are labelled by index plus one, c1 for index 0 and c16 for index 15.
        for (std::size_t i = 0; i < cells.size(); ++i)
            setEmbedItemText(*doc, *cells[i], 0, i == 6 ? MString{} : "c" + MString(static_cast<int>(i + 1)));
        rtSelectInSubref(*doc, cells[6], 0, 0);
        RtSubref& root = equation(SquareRoot, {""});
        const std::vector<RtSubref*> radicand = slotsOf(root);
        // The fraction has to land under the root, so the cursor goes to the root's first slot, or
        // to the root itself when it has no slot of its own.
        rtSelectInSubref(*doc, radicand.empty() ? &root : radicand.front(), 0, 0);
        equation(Fraction, {"1", "2"});
        rtLeaveAllSubrefs(*doc);
    }
};

void collect(const tinyxml2::XMLElement& element, const char* name, std::vector<const tinyxml2::XMLElement*>& found) {
    if (std::string_view(element.Name()) == name) found.push_back(&element);
    for (const auto* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        collect(*child, name, found);
}

// Joins the text nodes in document order with nothing between them, so a fraction of 1 over 2
// reads "12".
std::string allTextOf(const tinyxml2::XMLNode& node) {
    std::string text = node.ToText() ? node.Value() : "";
    for (const auto* child = node.FirstChild(); child; child = child->NextSibling()) text += allTextOf(*child);
    return text;
}

TEST_F(XhtmlTextSinkTest, AFractionInARootInAMatrixIsWellFormedMathMLWithItsCellsInOrder) {
    typeMatrixWithARootOfAFraction();
    XhtmlTextSink sink;
    sink.drawFormattedText(text, 500);
    // The collected text is a fragment: the wrapper gives it one root element and declares its
    // prefixes. tinyxml2 does not resolve namespaces, so the searches below name elements with
    // their prefix.
    const std::string xhtml = "<item xmlns:xhtml=\"http://www.w3.org/1999/xhtml\" "
                              "xmlns:mathml=\"http://www.w3.org/1998/Math/MathML\">" +
                              sink.getCollectedText().toUtf8() + "</item>";

    tinyxml2::XMLDocument xml;
    ASSERT_EQ(xml.Parse(xhtml.c_str()), tinyxml2::XML_SUCCESS) << xhtml;
    std::vector<const tinyxml2::XMLElement*> rows, cells;
    collect(*xml.RootElement(), "mathml:mtr", rows);
    collect(*xml.RootElement(), "mathml:mtd", cells);
    ASSERT_EQ(rows.size(), 4U) << xhtml;
    ASSERT_EQ(cells.size(), 16U) << xhtml;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // With four cells to a row, cell 6 must sit in row 6 / 4 = 1, the second.
        EXPECT_EQ(cells[i]->Parent(), rows[i / 4]);
        EXPECT_EQ(allTextOf(*cells[i]), i == 6 ? "12" : "c" + std::to_string(i + 1)) << i;
    }
    std::vector<const tinyxml2::XMLElement*> fractions;
    collect(*cells[6], "mathml:mfrac", fractions);
    ASSERT_EQ(fractions.size(), 1U);
    // Exactly one element may stand between the fraction and the root.
    EXPECT_STREQ(fractions[0]->Parent()->Parent()->ToElement()->Name(), "mathml:msqrt");
}

// The markup has no code for a grid, which it writes as linear text; the constructs inside the cells keep theirs.
TEST_F(XhtmlTextSinkTest, TheMarkupOfTheMatrixReadsBackToTheSameObjects) {
    typeMatrixWithARootOfAFraction();
    const MString markup = text->exportText(TextFormat::Markup);
    EXPECT_TRUE(markup.contains("[c6][\\s\\o\\f\\o1\\x2\\x\\f\\s][c8]")) << markup;

    clear();
    ASSERT_TRUE(text->importText(markup, TextFormat::Markup));
    // No cells come back as objects: what remains is the nesting of the seventh cell, ending in
    // two innermost slots that read 1 and 2.
    EXPECT_THAT(shapeOf(), testing::ElementsAre("-4", "-2", "-1", "1", "-1", "2")) << markup;
    EXPECT_EQ(text->exportText(TextFormat::Markup), markup);
}

} // namespace
} // namespace quillet::test
