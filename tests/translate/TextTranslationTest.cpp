/*
 * Checks how a rich text with nested equations is written as plain text, markup and evaluation
 * text, and the template tables behind that. Tests type characters and insert equations at the
 * caret of the fixture's `doc`, then translate the whole document with `as`. Where a test has
 * moved the caret into a part of an equation, it leaves all subrefs before it translates. Some
 * tests compile the output or read it back as markup, so that they compare meaning and not just
 * spelling.
 */
#include "TranslateFixture.h"
#include "calc/expression/ExpressionCompiler.h"
#include "model/fields/Fields.h"
#include "model/text/RichTextMarkupReader.h"
#include "richtext/embeds/Embeds.h"
#include "richtext/embeds/NewEmbed.h"
#include "richtext/stream/TextBytes.h"
#include "support/FailureCode.h"
#include "support/RtFixture.h"
#include "translate/CTextTranslator.h"
#include "translate/EvalMarks.h"
#include "translate/templates/Markers.h"
#include "translate/templates/TranslatorTemplates.h"
#include "util/files/TextSource.h"

#include <fstream>
#include <functional>
#include <set>

namespace quillet::test {
namespace {

using enum TemplateCode;
using TextTranslationTest = TranslateFixture;

TEST_F(TextTranslationTest, ATemplateFileIsReadInSectionsAndItsLastLineWins) {
    // The ~slash line stands before ~templates and so is not found, nor is ~slash_box taken for
    // it. Of the two ~matrix lines the second counts; its inner tab drops out and byte B0 is read
    // as the degree sign, which gives "ab°".
    std::ofstream{folder / "t.exp"}
        << "~slash\tpreamble\n~templates\r\n\n~slash_box\tbox\n~matrix\tfirst\n~matrix\ta\tb\xB0\n"
           "~fences\n~left_paren(~%1\n~left_brace\t{\xFF}\n~left_paren\tlost\n";
    TextFileReader source{pathOf("t.exp")};
    const TranslatorTemplates templates{source};
    EXPECT_EQ(templates.findTemplate(u"~slash"), "");
    EXPECT_EQ(templates.findTemplate(u"~matrix"), u"ab\u00B0");
    EXPECT_EQ(templates.findTemplate(u"~left_brace"), "");
    // Fences go the other way: the first ~left_paren line holds although a later one says "lost",
    // and its text needs no tab before it. The ~left_brace text ends at byte FF, so its closing
    // brace is gone.
    EXPECT_EQ(templates.findFence("~left_paren"), "(~%1");
    EXPECT_EQ(templates.findFence("~left_brace"), "{");
}

TEST_F(TextTranslationTest, EveryTemplateFileKnowsEveryMarkerAndFence) {
    for (const TextFormat format : {TextFormat::Text, TextFormat::Rtf, TextFormat::Html, TextFormat::MathML,
                                    TextFormat::Evaluation, TextFormat::Markup}) {
        const TranslatorTemplates& templates = TranslatorTemplates::of(format);
        // A marker without a template yields an empty string, so a line missing for one format
        // shows up here under the marker's name.
        for (const EmbedMarker& marker : embedMarkers())
            EXPECT_NE(templates.findTemplate(marker.name), "") << MString(marker.name);
        // The kinds are raw numbers cast to Fence, so a kind above 7 is not covered until this
        // bound is raised.
        for (std::uint8_t kind = 0; kind < 8; ++kind)
            for (const FenceSide side : {FenceSide::Left, FenceSide::Right})
                EXPECT_TRUE(templates.findFence(fenceMarkerName(makeDelimiterCode(Fence{kind}), side)).contains("~%1"));
    }
}

TEST_F(TextTranslationTest, EquationsNestAndTakeTheirFences) {
    type(u"y=");
    RtSubref& fraction = equation(Fraction, {"1+", "n"});
    type(u".");
    // Part 1 is the numerator, and offset 2 lies behind its "1+", so the square root is nested
    // there.
    rtSelectInSubref(*doc, getNthChildEmbed(*doc, &fraction, 1), 2, 2);
    // The two sides may differ: a bracket on the left and a parenthesis on the right turn sqrt(x)
    // into "[sqrt(x))".
    setTemplateDecorations(*doc, &equation(SquareRoot, {"x"}), {makeDelimiterCode(Fence::Bracket, Fence::Parenthesis)});
    rtLeaveAllSubrefs(*doc);
    EXPECT_EQ(as(TextFormat::Text), "y=(1+[sqrt(x)))/(n).");
    // An equation takes one position in its level. After "y=" the fraction lies at 2, so the range
    // 2 to 3 holds it alone, without the full stop.
    EXPECT_EQ(translateToString(*doc, TextFormat::Markup, {.range = RtRange{2, 3}}), R"(\f\o1+[\s\ox\s)\xn\x\f)");
    EXPECT_EQ(failureCodeOf([&] { (void)translateRichText(*doc, TextFormat{10}); }), 769);
}

TEST_F(TextTranslationTest, TextForAReaderWritesARaisedRunInAnEquationAsAPowerToo) {
    type(u"x=");
    RtSubref* part = &equation(SquareRoot, {"b2-4ac"});
    // Goes down through the first child until a part has no children, because the characters lie
    // in the innermost part.
    for (auto inner = copyChildEmbeds(*doc, part); !inner.empty(); inner = copyChildEmbeds(*doc, part))
        part = inner.front();
    // The style range below counts within the selected part, so 1 to 2 covers just the 2 of
    // "b2-4ac".
    rtSelectInSubref(*doc, part, 0, 0);
    setStyleItem(*doc, {1, 2}, RtStyleItem::Superscript);
    rtLeaveAllSubrefs(*doc);
    EXPECT_EQ(translateToString(*doc, TextFormat::Text, {.raisedAsPowers = true}), MString{"x=sqrt(b^(2)-4ac)"});
}

TEST_F(TextTranslationTest, TextWithObjectsReadsAsTheWalkOfItsRunsWritesIt) {
    // Text and markup are read straight from the characters where no run is a picture; the walk is what they follow.
    const auto walked = [&](TextFormat format) {
        // Running the filter directly forces the walk over the runs, whatever shorter way `as`
        // takes for the same format.
        CTextTranslator translator{format};
        const RtExportRequest request{.flags = RtFilterFlag::DefaultExport | RtFilterFlag::Unicode};
        return MString(rtDecodeStoredText(runExportFilter(translator, *doc, request)));
    };
    const auto pictureIn = [&](RtSubref& object, int part) {
        // Offset 1 lies behind a part of one character, such as the "c" in the last text below.
        rtSelectInSubref(*doc, getNthChildEmbed(*doc, &object, part), 1, 1);
        rtInsertEmbedRef(*doc, rtNewEmbedRef(RtEmbedType::Rectangle));
    };
    const std::function<void()> texts[] = {
        [&] {
            type(u"y=");
            RtSubref& fraction = equation(Fraction, {"1+", "n"});
            type(u".");
            rtSelectInSubref(*doc, getNthChildEmbed(*doc, &fraction, 1), 2, 2);
            setTemplateDecorations(*doc, &equation(SquareRoot, {"x"}), {makeDelimiterCode(Fence::Bracket)});
        },
        [&] {
            // The field shows its value, which the callback supplies as markup for minus 3 over
            // 14, so an equation inside a field is compared too.
            insertCalcField(*text, "v", R"(\v\o1\v)", EmbedDisplayMode::Value,
                            [](const MString&) { return MString(R"(-\f\o3\x14\x\f)"); });
            type(u" and ");
            // The exponent is spelled like a placeholder of the templates and must still come out
            // as typed.
            equation(Superscript, {"x", "~%1"});
        },
        [&] {
            // Templates that take their parts in another order, or three of them, and one object inside another.
            equation(LongDivision, {"12", "3"});
            type(u" ");
            equation(Permutation, {"n", "P", "r"});
            RtSubref& fraction = equation(Fraction, {"1", "2"});
            rtSelectInSubref(*doc, getNthChildEmbed(*doc, &fraction, 2), 1, 1);
            equation(MixedNumber, {"3", "4"});
        },
        [&] {
            pictureIn(equation(Fraction, {"ab", "c"}), 2);
        },
    };
    for (const auto& make : texts) {
        clear();
        make();
        rtLeaveAllSubrefs(*doc);
        for (const TextFormat format : {TextFormat::Text, TextFormat::Markup}) EXPECT_EQ(as(format), walked(format));
    }
    // The last text is still in the document. Its rectangle adds nothing to plain text, so only
    // the "c" is left below the line.
    EXPECT_EQ(as(TextFormat::Text), "(ab)/(c)");
}

TEST_F(TextTranslationTest, TypedPlaceholdersStayAndCellsAreNumberedBeyondNine) {
    // The typed parts look like placeholders in swapped order. If a filled template were searched
    // again, they would be replaced by each other.
    equation(Fraction, {"~%2", "~%1"});
    EXPECT_EQ(as(TextFormat::Text), "(~%2)/(~%1)");

    clear();
    // The subref that insertMatrix returns lies inside the grid, so its parent is the grid, whose
    // children 1 to 12 are the cells row by row.
    RtSubref& grid = *insertMatrix(*doc, Matrix, {.rows = 2, .columns = 6})->parent;
    rtLeaveAllSubrefs(*doc);
    // Cells from 10 on need two digits in their placeholder; with one digit, cell 10 would come
    // out as cell 1 followed by a 0.
    for (int n = 1; n <= 12; ++n) setEmbedItemText(*doc, *getNthChildEmbed(*doc, &grid, n), 0, MString(n));
    EXPECT_EQ(as(TextFormat::Text), "matrix({[1][2][3][4][5][6]}{[7][8][9][10][11][12]})");
}

TEST_F(TextTranslationTest, EvaluationTextCompilesToWhatTheEquationShows) {
    struct Case {
        const char16_t* before;
        TemplateCode code;
        std::vector<MString> parts;
        const char16_t* after;
        // A plain expression with the same meaning; null for the logarithm, which is compared with
        // its compiled code instead.
        const char* meaning;
    };
    // What stands before a fraction decides how it is joined. A 2 before x/3 is a factor, 2*(x/3),
    // but a 2 before 1/3 makes a mixed number, and its minus sign covers the whole: -(2+1/3).
    const Case cases[] = {
        {u"1/", Fraction, {"x+1", "2"}, u"", "1/((x+1)/2)"},
        {u"2", Fraction, {"x", "3"}, u"", "2*(x/3)"},
        {u"-2", Fraction, {"1", "3"}, u"", "-(2+1/3)"},
        {u"-", MixedNumber, {"2", "1", "3"}, u"x", "-(2+1/3)*x"},
        {u"x", SquareRoot, {"x"}, u"^2", "x*(sqrt(x))^2"},
        {u"", NthRoot, {"3", "x+1"}, u"", "(x+1)^(1/3)"},
        {u"2", Superscript, {"x", "x+1"}, u"x", "2*x^(x+1)*x"},
        {u"", Subscript, {"log", "2"}, u"(8)", nullptr},
        {u"", LongDivision, {"4", "x+8"}, u"", "(x+8)/4"},
    };
    for (const Case& test : cases) {
        clear();
        type(test.before);
        equation(test.code, test.parts);
        type(test.after);
        const MString written = as(TextFormat::Evaluation);
        const auto code = compileLinearExpression(written, u"x");
        ASSERT_TRUE(code) << written;
        // Comparing compiled code leaves the translator free to add parentheses, as long as the
        // meaning stays the same.
        EXPECT_EQ(code, test.meaning ? compileLinearExpression(test.meaning, u"x") : u"(2e8L)") << written;
    }

    clear();
    RtSubref& slot = equation(Slot, {"x-1"});
    // Bars compile as an absolute value. The double brackets set afterwards replace them and have
    // no meaning to the compiler, so the same slot is then refused.
    setTemplateDecorations(*doc, &slot, {makeDelimiterCode(Fence::Bar)});
    EXPECT_EQ(compileLinearExpression(as(TextFormat::Evaluation), u"x"), compileLinearExpression("|x-1|", u"x"));
    setTemplateDecorations(*doc, &slot, {makeDelimiterCode(Fence::DoubleBracket)});
    EXPECT_FALSE(compileLinearExpression(as(TextFormat::Evaluation), u"x"));
}

TEST_F(TextTranslationTest, EvaluationTextMarksClassesAndScriptsAndEndsWithTheSettings) {
    type(u"x2n");
    setStyleItem(*doc, {1, 3}, RtStyleItem::Superscript);
    // Italic on the n alone splits the raised characters into two runs, which must still be
    // written as one power, ^(2n).
    setStyleItem(*doc, {2, 3}, RtStyleItem::Italic);
    text->setSelection(0, 3);
    text->setTextStyle(rtItemBit(RtStyleItem::AskThirdUnderline));
    text->setAttachedData("sigdigits=\"2\"");
    EXPECT_EQ(as(TextFormat::Evaluation), u"\5x^(2n)\u00C8\17sigdigits=\"2\"");
}

TEST(EvalMarksTest, ScriptsBecomeOperatorsAndRepeatedClassesGo) {
    // With "/" for a raised run, "_" for a lowered one and "=" for the baseline.
    const std::pair<MString, MString> cases[] = {
        {"=x/2=+1", u"x^(2)\u00C8+1"},
        {"=ab_1", u"ab\u00C8(1)^"},
        {"=x_1", u"x\0321"},
        {"_1=x", "1x"},
        {"=ab/2_1/3", u"ab^(2)\u00C8(1)^^(3)\u00C8"},
        {"\14a\14b\6c\16d\6", "\14ab\16cd"},
        {"=x/2\17\5\5", u"x^(2)\u00C8\17\5\5"},
    };
    // Takes each pair by value, since the shorthand is replaced in place before the call.
    for (auto [marked, expected] : cases) {
        marked.replace("/", MString(EvalMark::Raised));
        marked.replace("_", MString(EvalMark::Lowered));
        marked.replace("=", MString(EvalMark::Baseline));
        EXPECT_EQ(rewriteScriptMarkers(marked), expected);
    }
}

TEST_F(TextTranslationTest, MarkupReadsBackAsTheSameEquationOrAsItsLinearText) {
    // These come back from markup as the same equation; the other types come back as plain
    // characters, with no embed at offset 0.
    const std::set<TemplateCode> withCodes = {
        Fraction, SquareRoot, NthRoot, Superscript, Subscript, Integral, Sum, IntegralWithLimits, SumWithLimits};
    std::set<MString> linearForms;
    for (const EmbedMarker& marker : embedMarkers()) {
        if (!isEquation(marker.type)) continue;
        clear();
        equation(marker.type);
        const MString linear = as(TextFormat::Text);
        const MString markup = as(TextFormat::Markup);
        // Each type needs a linear text of its own, or the comparison after reading back could not
        // tell two of them apart.
        EXPECT_TRUE(linearForms.insert(linear).second) << linear;

        clear();
        RichTextMarkupReader{markup, *text}.run();
        EXPECT_EQ(getEmbedType(rtGetSubrefAtOffset(*doc, 0)), withCodes.contains(marker.type) ? marker.type : None)
            << markup;
        // Markup holds only a part of these two, so their linear text is lost. Writing markup
        // again must then give the same markup.
        const bool keepsOnlyAPart = marker.type == MixedNumber || marker.type == LongDivision;
        EXPECT_EQ(as(keepsOnlyAPart ? TextFormat::Markup : TextFormat::Text), keepsOnlyAPart ? markup : linear);
    }
}

} // namespace
} // namespace quillet::test
