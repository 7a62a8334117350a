/*
 * Converts backslash-coded markup to XHTML and MathML and checks the output. Exact results are
 * compared as strings through xhtmlOf, while parse puts the output inside a root element for the
 * tests that care about nesting or about being well formed. The helpers that name a computed part
 * and build a number format are also checked directly.
 */
#include "export/xhtml/XhtmlMarkupWriter.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>

namespace quillet {
namespace {

// With closeVariables false the variable elements lack their end, so the output is not well formed
// by itself. That is why parse uses the default.
std::string xhtmlOf(std::u16string_view markup, bool closeVariables = true) {
    return XhtmlMarkupWriter::convert(markup, closeVariables).toUtf8();
}

/// The output inside one element that declares both prefixes, as the exports embed it.
bool parse(std::u16string_view markup, tinyxml2::XMLDocument& document) {
    const std::string text = "<item xmlns:xhtml=\"http://www.w3.org/1999/xhtml\" "
                             "xmlns:mathml=\"http://www.w3.org/1998/Math/MathML\">" +
                             xhtmlOf(markup) + "</item>";
    // The parser keeps its own copy of the text, so the local string may go. On failure the
    // document holds the error for the caller to print.
    return document.Parse(text.c_str()) == tinyxml2::XML_SUCCESS;
}

struct Conversion {
    const char16_t* markup;
    const char* xhtml;
};

TEST(XhtmlMarkupTest, WritesStylesConstructsSymbolsAndVariables) {
    // A construct begins and ends with the same code, \o starts its contents and \x ends a part,
    // so \f\o1\x2\x\f is 1 over 2. A symbol name that is not known gives a question mark, and a
    // known one is escaped where XML needs it. In \v the number becomes the index, and a dollar
    // sign before it selects strings. A fraction or root marked with R or M turns into a single
    // variable element whose parts are short references, such as v1 or tc7. The codes \m and \#
    // pass through unchanged.
    const Conversion conversions[] = {
        {u"a\rb", "a<xhtml:br/>b"},
        // Every change closes and reopens all styles, so bold is reopened inside the subscript.
        {u"\\dA\\lB\\r\\dC", "<xhtml:b>A</xhtml:b><mathml:msub><xhtml:b>B</xhtml:b></mathml:msub><xhtml:b></xhtml:b>C"},
        {u"\\rx\\l", "<mathml:msup>x</mathml:msup>"},
        {u"\\uopen", "<xhtml:u>open</xhtml:u>"},
        // Only the outer construct is wrapped.
        {u"\\f\\o\\f\\o1\\x2\\x\\f\\x3\\x\\f",
         "<mathml:math><mathml:mfrac><mathml:mrow><mathml:mfrac><mathml:mrow>1</mathml:mrow><mathml:mrow>2</"
         "mathml:mrow>"
         "</mathml:mfrac></mathml:mrow><mathml:mrow>3</mathml:mrow></mathml:mfrac></mathml:math>"},
        {u"\\s\\o3\\o8\\s",
         "<mathml:math><mathml:mroot><mathml:mrow><mathml:mn>3</mathml:mn></mathml:mrow><mathml:mrow><mathml:mn>8"
         "</mathml:mn></mathml:mrow></mathml:mroot></mathml:math>"},
        {u"\\s\\o2\\s", "<mathml:math><mathml:msqrt><mathml:mrow><mathml:mn>2</mathml:mn></mathml:mrow></mathml:msqrt>"
                        "</mathml:math>"},
        {u"\\q\\o7\\x\\q",
         "<mathml:math><mathml:mquotient><mathml:mrow>7</mathml:mrow></mathml:mquotient></mathml:math>"},
        {u"\\i\\o1\\xn\\x\\i", "<mathml:math><mathml:mrow><mathml:msubsup><mathml:mo>&#x0222B;</mathml:mo>1"
                               "</mathml:msubsup>n</mathml:mrow></mathml:math>"},
        {u"\\h\\o~pi_l\\h r", "\u03C0 r"},
        {u"\\h\\o~nothing\\h", "?"},
        {u"1 \\h\\o~lt\\h 2", "1 &lt; 2"},
        {u"\\g\\oGraph 1\\g", "<xhtml:img align=\"middle\" src=\"Graph 1\"/>"},
        {u"\\b\\oleft\\b(\\y\\osideR\\y", "[(}"},
        {u"\\v12", "<variable name=\"numerics\" indexvar=\"12\"/>"},
        {u"\\v$3", "<variable name=\"strings\" indexvar=\"3\"/>"},
        {u"\\v\\o\\v\\o7\\v\\v", "<variable name=\"numerics\" indexvar=\"v7\"/>"},
        {u"\\v4:2", "<variable name=\"numerics\" indexvar=\"4\" format=\"##,\"/>"},
        {u"3 - \\v1", "3 <mathml:mo>-</mathml:mo><variable name=\"numerics\" indexvar=\"1\"/>"},
        {u"\\f\\oR:2\\o\\v1\\x\\v2\\x\\f", "<variable name=\"v1\" p2=\"v2\" format=\"#/###,\"/>"},
        {u"\\f\\oM\\o7\\x\\v2\\x\\f", "<variable name=\"tc7\" p2=\"v2\" format=\" ##/#\"/>"},
        {u"\\s\\oR\\o3\\x\\v5\\x\\s", "<variable name=\"v5\" format=\"#R#\" p2=\"tc3\"/>"},
        {u"\\m\\o\\v1\\x42\\x\\m", "\\m\\o\\v1\\x42\\x\\m"},
        {u"a\\#b", "a\\#b"},
    };
    for (const auto& [markup, xhtml] : conversions) EXPECT_EQ(xhtmlOf(markup), xhtml) << xhtml;
}

TEST(XhtmlMarkupTest, LeavesVariablesOpenForTheCallerToClose) {
    // Both elements stop after their last attribute, and the plain text between them follows
    // directly. Here r without a number of places gives the format #/#, where R:2 in the table
    // above gives #/###, with a comma at the end.
    EXPECT_EQ(xhtmlOf(u"\\v12 and \\f\\or\\o\\v1\\x\\v2\\x\\f", false),
              "<variable name=\"numerics\" indexvar=\"12\" and <variable name=\"v1\" p2=\"v2\" format=\"#/#\"");
}

TEST(XhtmlMarkupTest, NamesTheSignAndKindOfAComputedPart) {
    EXPECT_EQ(compactReferenceOf(MString("2")).toUtf8(), "tc2");
    // The minus sign moves to the end as an n, so the reference itself contains no sign.
    EXPECT_EQ(compactReferenceOf(MString("-2")).toUtf8(), "tc2n");
    EXPECT_EQ(compactReferenceOf(MString("<variable name=\"numerics\" indexvar=\"5\"/>")).toUtf8(), "v5");
    // An index that already is a reference, v5, gets the prefix tv, which keeps it apart from the
    // plain index 5 above.
    EXPECT_EQ(compactReferenceOf(MString("<variable name=\"numerics\" indexvar=\"v5\"/>")).toUtf8(), "tvv5");
    // No options at all still give a comma. The 2 in the next line stands for two number signs.
    EXPECT_EQ(pictureFormatOf(u"").toUtf8(), ",");
    EXPECT_EQ(pictureFormatOf(u":$:2:N").toUtf8(), "$##");
    EXPECT_EQ(pictureFormatOf(u":+:P:^:e").toUtf8(), "+s(#.#E+0),");
}

TEST(XhtmlMarkupTest, AFractionInARootIsNestedMathmlInOrder) {
    tinyxml2::XMLDocument document;
    ASSERT_TRUE(parse(u"\\s\\o\\f\\o1\\x\\v2\\x\\f\\s", document)) << document.ErrorStr();
    const auto* root = document.RootElement()->FirstChildElement("mathml:math")->FirstChildElement("mathml:msqrt");
    ASSERT_NE(root, nullptr);
    // The operand of the root stays inside an mn element even when it is a whole fraction, so the
    // path to the fraction leads through it.
    const auto* fraction =
        root->FirstChildElement("mathml:mrow")->FirstChildElement("mathml:mn")->FirstChildElement("mathml:mfrac");
    ASSERT_NE(fraction, nullptr);
    const auto* numerator = fraction->FirstChildElement("mathml:mrow");
    EXPECT_STREQ(numerator->GetText(), "1");
    // The second mrow is the denominator and holds the variable as an element, not as text.
    EXPECT_STREQ(numerator->NextSiblingElement("mathml:mrow")->FirstChildElement("variable")->Attribute("indexvar"),
                 "2");
}

TEST(XhtmlMarkupTest, StaysWellFormedWhateverTheMarkup) {
    // These inputs leave styles open, stop inside a construct or start one inside another. The
    // writer must itself close whatever is still open at the end, and in the right order, or the
    // parser refuses the result.
    const char16_t* const markups[] = {
        u"\\d\\u\\rbold under raised\\f\\o\\l1\\x2\\x\\f still",
        u"\\f\\o1\\x", // unfinished
        u"\\s\\o3\\o\\d8",
        u"\\i\\o\\d0\\x\\u1\\x\\i dx",
        u"\\h\\o~pi_l", // no closing code
        u"\\g\\o",
        u"\\h\\o~lt\\h\\h\\o~gt\\h",
        u"\\~\\o^\\ox\\x\\f\\o1\\x2\\x\\f\\x\\~",
        u"\\v\\o-\\v\\o\\v\\o3\\v\\v\\v",
        u"\\f\\oR\\o\\v1\\x",
    };
    for (const char16_t* markup : markups) {
        // A new document for each input keeps one failure from touching the next, and EXPECT lets
        // the loop go on to the rest.
        tinyxml2::XMLDocument document;
        EXPECT_TRUE(parse(markup, document)) << xhtmlOf(markup) << ": " << document.ErrorStr();
    }
    // Deeper than the reader goes, and deeper than the parser allows: count the elements instead.
    std::u16string deep;
    // Each round opens a fraction, finishes its numerator and leaves the denominator open for the
    // next round, so nothing is closed by the markup itself.
    for (int level = 0; level < 60; ++level) deep += u"\\f\\o1\\x";
    const std::string xhtml = xhtmlOf(deep);
    const auto count = [&xhtml](const std::string& tag) {
        std::size_t found = 0;
        // The search moves on by one character after each hit. The tags cannot overlap, since each
        // has its only opening bracket at the start, so none is counted twice.
        for (std::size_t at = xhtml.find(tag); at != std::string::npos; at = xhtml.find(tag, at + 1)) ++found;
        return found;
    };
    // Only the balance is checked and not the number 60, because the conversion may stop nesting
    // before it gets that deep.
    EXPECT_EQ(count("<mathml:mfrac>"), count("</mathml:mfrac>"));
    EXPECT_EQ(count("<mathml:mrow>"), count("</mathml:mrow>"));
}

} // namespace
} // namespace quillet
