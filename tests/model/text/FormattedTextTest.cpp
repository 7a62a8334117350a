/*
 * Exercises a formatted text through its public calls, mostly on texts made in memory with textOf
 * or tableText. Style, font and colour getters answer for the current selection, so tests select a
 * range before they edit and again before they read. Where the stored form matters, the document
 * is closed or copied first, and the reads then have to bring it back. FormattedTextAccess opens
 * the underlying document for the rt functions, which see raw characters such as table marks,
 * while getPlainText gives the readable form.
 */
#include "embed/EmbedTree.h"
#include "embed/TemplateCode.h"
#include "model/text/MExternalFormattedText.h"
#include "model/text/TextFormat.h"
#include "model/text/TextTranslators.h"
#include "model/words/TextWordCursor.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Errors.h"
#include "richtext/subdoc/SubrefStack.h"
#include "richtext/table/TableEditing.h"
#include "richtext/table/Tables.h"
#include "support/ModelFixture.h"
#include "support/RtFixture.h"

#include <gmock/gmock.h>

namespace quillet {
namespace {

class FormattedTextTest : public test::ModelFixture {
protected:
    static MRefPtr<MFormattedText> textOf(const MString& plain) { return dbNew<MFormattedText>(plain); }

    /// Two rows of two columns, with the caret in the second cell.
    static MRefPtr<MFormattedText> tableText() {
        const auto text = textOf({});
        // The width of 80 puts the right edges of the two columns at 80 and 160, and the table
        // test counts on the second of these.
        rtInsertTable(*FormattedTextAccess{text}, 0, {.columnCount = 2, .defaultColumnWidth = 80}, 2);
        text->setSelection(1, 1);
        return text;
    }
};

TEST_F(FormattedTextTest, FormatsAndAttachedDataSurviveUnloadingAndCopying) {
    const auto text = textOf(u"plain bold");
    // The range covers "bold": "plain" and its blank take positions 0 to 5, so the word runs from
    // 6 up to, but not including, 10.
    text->setSelection(6, 10);
    text->setTextStyle(TextStyle::Bold | TextStyle::Strikeout);
    text->setTextColor(ColorCode::Red);
    // The numbers all differ from one another, so two fields swapped on the way through storage
    // would show up in the comparison.
    const ParagraphFormat format{20, 10, -5, 120, 3, 4, 0, Justification::Right, {{{TabKind::Center, 90}}}};
    text->setParagraphFormat(format);
    text->setAttachedData(u"tolerance 5");
    // Has to succeed before anything is read: with the document still loaded, the checks below
    // would say nothing about what was stored.
    ASSERT_TRUE(text->closeDocument());

    const auto copy = textOf(u"replaced");
    copy->copyFrom(text);
    // Copying a text onto itself must not empty the target before the source has been read.
    copy->copyFrom(copy);
    for (const auto& each : {text, copy}) {
        EXPECT_EQ(each->getPlainText(), u"plain bold");
        EXPECT_EQ(each->getAttachedData(), u"tolerance 5");
        EXPECT_EQ(each->getParagraphFormat(), format);
        each->setSelection(6, 10);
        EXPECT_EQ(each->getTextStyle(), TextStyle::Bold | TextStyle::Strikeout);
        EXPECT_EQ(each->getTextColor(), ColorCode::Red);
        each->selectAll();
        // The whole text mixes six plain characters with four styled ones; asked with true, the
        // getter answers Plain and not the style of the tail.
        EXPECT_EQ(each->getTextStyle(true), TextStyle::Plain);
    }
}

TEST_F(FormattedTextTest, TheWidestWordEndsAtABlankALineEndOrAfterAHyphen) {
    // The second string is the piece that should win. A line may break after a hyphen, so
    // "well-known" falls into "well-" and "known", and "ab-cdefg hi" into "ab-", "cdefg" and "hi".
    const struct {
        const char16_t* text;
        const char16_t* widest;
    } cases[] = {
        {u"ab abcd a", u"abcd"},
        {u"abcdef\rab", u"abcdef"},
        {u"well-known", u"known"},
        {u"ab-cdefg hi", u"cdefg"},
    };
    // Comparing with the measured width of the piece itself keeps font metrics out of the test.
    for (const auto& each : cases)
        EXPECT_EQ(textOf(each.text)->getWidestWordWidth(), textOf(each.widest)->getNaturalWidth())
            << MString{each.text}.toUtf8();
    EXPECT_EQ(textOf({})->getWidestWordWidth(), 0);
    // Blanks end a word but add nothing to its width, so a text of blanks alone measures 0 like an
    // empty one.
    EXPECT_EQ(textOf(u"   ")->getWidestWordWidth(), 0);
}

TEST_F(FormattedTextTest, AFontAppliedToAnEmptyTextIsThatOfItsFirstTyping) {
    const auto text = textOf({});
    text->applyTextStyle(MFont{u"Arial", 14, TextStyle::Italic, ColorCode::Blue});
    // The font has to be remembered without keeping a document open for a text that has no
    // characters.
    EXPECT_TRUE(text->isUnloaded());
    const auto copy = textOf({});
    // Copied while still empty: no character can carry the font across, so the copy has to take it
    // over by itself.
    copy->copyFromDocument(*text, nullptr, nullptr);

    for (const auto& each : {text, copy}) {
        each->appendPlainText(u"typed");
        each->selectAll();
        EXPECT_EQ(each->getFontName(), u"Arial");
        EXPECT_EQ(each->getFontSize(), 14);
        EXPECT_EQ(each->getTextStyle(), TextStyle::Italic);
        EXPECT_EQ(each->getTextColor(), ColorCode::Blue);
    }
    // Size 0, the Unchanged style and the default colour ask for no comparison, so only the name
    // counts and the 14 point blue italic text still matches.
    const MFont justTheName{u"Arial", 0, TextStyle::Unchanged, ColorCode{}};
    EXPECT_FALSE(text->differsFromStyle(justTheName, {}));
    // An empty paragraph format asks nothing, but one that names a left indent does take part,
    // even with the value 0.
    EXPECT_TRUE(text->differsFromStyle(justTheName, {.leftIndent = 0}));

    // Replacing all the characters must not drop back to the default font.
    text->setPlainText(u"anew");
    text->selectAll();
    EXPECT_EQ(text->getFontName(), u"Arial");
    EXPECT_EQ(text->getFontSize(), 14);
}

TEST_F(FormattedTextTest, WhiteAndCustomColoursReadBackAsTheBareRgbCode) {
    const auto text = textOf(u"x");
    text->selectAll();
    // White is a named colour, yet it reads back as Rgb just as a mixed one does; code that needs
    // the components cannot get them from this getter.
    for (const ColorCode color : {ColorCode::White, makeRGBColorCode({1, 2, 3})}) {
        text->setTextColor(color);
        EXPECT_EQ(text->getTextColor(), ColorCode::Rgb);
    }
}

TEST_F(FormattedTextTest, AppendingKeepsTheSelectionAndPastingReplacesIt) {
    const auto text = textOf(u"one two");
    text->setSelection(0, 3);
    // The insertion goes to the end and not to the selection, giving "one two three" with "one"
    // still selected for the paste that follows.
    ASSERT_TRUE(text->insertDocumentOf(textOf(u" three")));
    EXPECT_EQ(text->getSelection(), (TextRange{0, 3}));
    ASSERT_TRUE(text->pasteContentsOf(textOf(u"1")));
    EXPECT_EQ(text->getPlainText(), u"1 two three");
    // Source and target are the same object, so the range has to be taken out before the old text
    // goes. Positions 2 to 5 of "1 two three" are "two".
    text->copyRangeFrom(text, 2, 5);
    EXPECT_EQ(text->getPlainText(), u"two");
}

TEST_F(FormattedTextTest, AFailedImportKeepsTheOldText) {
    const auto text = textOf(u"keep me");
    const auto native = textOf(u"imported")->exportContent(TextFormat::Native);
    ASSERT_TRUE(native);
    // Just over half of the bytes makes a stream that starts properly and then breaks off, so the
    // failure may come only after reading has begun; the old text must outlast that too.
    EXPECT_FALSE(text->importContent(native->bytes().first(native->size() / 2 + 1), TextFormat::Native));
    EXPECT_EQ(text->getPlainText(), u"keep me");
    EXPECT_TRUE(text->importContent(native->bytes(), TextFormat::Native));
    EXPECT_EQ(text->getPlainText(), u"imported");
    EXPECT_FALSE(text->exportContent(TextFormat{42}));
}

TEST_F(FormattedTextTest, WithoutItsTranslatorsATextExportsNothingAndAnImportKeepsTheOldText) {
    const auto text = textOf(u"keep me");
    // Exported while the translators are still installed, so the bytes are good and the later
    // refusal can only come from the missing translators.
    const auto native = text->exportContent(TextFormat::Native);
    ASSERT_TRUE(native);
    // The translators are shared by the whole program, and the call hands back the previous set.
    // Until they are put back, the test uses only EXPECT checks: an ASSERT that failed would
    // return early and leave later tests without translators.
    TextTranslators installed = setTextTranslators({});
    EXPECT_FALSE(text->exportContent(TextFormat::Native));
    EXPECT_EQ(text->importContentTellingWhy(native->bytes(), TextFormat::Native), RtError::BadStream);
    setTextTranslators(std::move(installed));
    EXPECT_EQ(text->getPlainText(), u"keep me");
}

TEST_F(FormattedTextTest, ComparingSeesGreekLettersButNotCase) {
    // Folding case must not fold different Greek letters into one, so α against β has to remain a
    // difference.
    EXPECT_EQ(textOf(u"Angle α")->comparePlainTextNoCase(*textOf(u"aNGLE α")), 0);
    EXPECT_NE(textOf(u"Angle α")->comparePlainTextNoCase(*textOf(u"Angle β")), 0);
    // A missing text counts as an empty one. Unlike the comparison above, contentEquals does tell
    // "a" from "A".
    EXPECT_TRUE(textOf({})->contentEquals(nullptr));
    EXPECT_FALSE(textOf(u"a")->contentEquals(textOf(u"A")));
}

TEST_F(FormattedTextTest, MeasuringFollowsTheWidthUnlessTheTextDoesNotWrap) {
    const auto text = textOf(u"a few words that fill several narrow lines, and then a few more of them");
    const std::int32_t width = text->getNaturalWidth();
    // At its natural width the text fits on one line, so this height is that of a single line and
    // serves as the unit below.
    const std::int32_t line = text->getDocumentHeight(width);
    EXPECT_GT(text->heightForWidth(40), 8 * line);
    EXPECT_EQ(text->pageBreakTop(40, 71), 0);
    // The limit lies 2 units into the eighth line, so the break moves up to the top of that line
    // and does not cut through it.
    EXPECT_EQ(text->pageBreakTop(40, 7 * line + 2), 7 * line);
    // Measuring at a width of 40 must leave nothing behind that changes the natural width.
    EXPECT_EQ(text->getNaturalWidth(), width);
    text->setNoWrap(true);
    // Without wrapping the width of 40 has no effect; heightForWidth gives one unit more than the
    // height of the line.
    EXPECT_EQ(text->heightForWidth(40), line + 1);
}

TEST_F(FormattedTextTest, InATableJustificationConcernsTheColumnAndClearingRemovesTheTable) {
    const auto text = tableText();
    text->setJustification(Justification::Center);
    EXPECT_EQ(text->getJustification(), Justification::Center);
    ASSERT_EQ(text->getTabStops().size(), 2U);
    // The caret is in the second column, so the first must keep its left alignment.
    EXPECT_EQ(text->getTabStops()[0].kind, TabKind::Left);
    EXPECT_EQ(text->getTabStops()[1].position, 160);

    text->applyTextAndParagraphStyle({}, ParagraphFormat::cleared());
    // Inside a table the tab stops are the columns, so clearing the paragraph format must leave
    // both of them.
    EXPECT_EQ(text->getTabStops().size(), 2U);

    text->setPlainText(u"no table");
    EXPECT_FALSE(text->isSelectionInTable());
    // Read from the raw document, where leftover cell marks would show.
    EXPECT_EQ(rtGetText(*FormattedTextAccess{text}), u"no table");
}

TEST_F(FormattedTextTest, ThePlainSelectionIsWhereTheSelectedWordStandsInThePlainText) {
    const auto text = tableText();
    text->insertPlainText(u"Protein");
    text->setSelection(text->getTextLength(), text->getTextLength());
    text->insertPlainText(u"Simplify ");
    ASSERT_TRUE(text->insertEquationTemplate(TemplateCode::Fraction, 1));
    text->insertPlainText(u"1 freind 1");
    // A null subref stands for the main text: this takes the caret out of the fraction, where the
    // insertion above had left it.
    rtSelectInSubref(*FormattedTextAccess{text}, nullptr, text->getTextLength(), text->getTextLength());
    text->appendPlainText(u" said the nucleus.");
    // The raw text holds the equation as a single character, while the plain text spells out its
    // contents. Positions after it therefore differ between the two, and getPlainSelection has to
    // convert them.
    const std::u16string raw = rtGetText(*FormattedTextAccess{text});
    const MString plain = text->getPlainText();
    const auto shown = [&] {
        const TextRange at = text->getPlainSelection();
        return plain.substring(at.start, at.end - at.start);
    };
    for (const std::u16string word : {u"Protein", u"Simplify", u"said", u"nucleus"}) {
        const auto at = static_cast<std::int32_t>(raw.find(word));
        text->setSelection(at, at + static_cast<std::int32_t>(word.size()));
        EXPECT_EQ(shown(), MString{word});
    }

    // A word in an equation is found where the equation shows it, and stays selected.
    TextWordCursor cursor{text};
    // The assertion also ends the loop if the cursor runs out of words before it gets there.
    for (MString word; word != u"freind";) ASSERT_TRUE(cursor.nextWord(word));
    const TextRange inEquation = text->getSelection();
    EXPECT_EQ(shown(), u"freind");
    // Working out the plain range must not move the selection, or the cursor would lose its place.
    EXPECT_EQ(text->getSelection(), inEquation);
    EXPECT_EQ(cursor.getWord(), u"freind");
    // One that the equation shows twice stands for the whole equation.
    ASSERT_TRUE(cursor.findNext(u"1", false));
    // "1" stands on both sides of "freind", so its place in the plain text is ambiguous and the
    // range widens to the equation, but not into the words after it.
    EXPECT_THAT(shown().toUtf8(),
                testing::AllOf(testing::HasSubstr("1 freind 1"), testing::Not(testing::HasSubstr("said"))));
}

TEST_F(FormattedTextTest, EquationsNestTenDeepAtMost) {
    const auto text = textOf({});
    // A new template takes the caret into its slot, so the next one lands a level deeper. The
    // bound of 20 only keeps the loop finite should no insertion be refused.
    int inserted = 0;
    while (inserted < 20 && text->insertEquationTemplate(TemplateCode::Container, 1)) ++inserted;
    EXPECT_EQ(inserted, 10);
    // A frame would add an eleventh level, so it is refused as well.
    EXPECT_FALSE(text->setEquationFrame(makeDelimiterCode(Fence::Bar)));
    // Without an argument the length is that of the main text, where the whole nest is one
    // character; with true it is that of the slot holding the caret, still empty.
    EXPECT_EQ(text->getTextLength(), 1);
    EXPECT_EQ(text->getTextLength(true), 0);
}

TEST_F(FormattedTextTest, EditsOfAWidgetsDocumentCanBeUndone) {
    const RtDocumentPtr doc = test::RtEngine::makeDocument(u"x = ");
    // The text works directly on the given document, so edits made through it are read back from
    // doc.
    const auto text = dbNew<MExternalFormattedText>(*doc);
    text->insertCharacterFromString(u"~alpha_l");
    text->insertEquationTemplate(TemplateCode::Fraction);
    // "x = " takes positions 0 to 3 and α position 4, so 5 to 6 selects the fraction.
    text->setSelection(5, 6);
    const DelimiterCode brackets = makeDelimiterCode(Fence::Bracket);
    ASSERT_TRUE(text->setEquationFrame(brackets));
    EXPECT_EQ(getEmbedDelimiters(getNthChildEmbed(*doc, nullptr, 1)), brackets);

    // One undo takes back one edit, latest first: the brackets, then the fraction, then α.
    text->undo();
    EXPECT_EQ(getEmbedDelimiters(getNthChildEmbed(*doc, nullptr, 1)), 0);
    text->undo();
    EXPECT_EQ(rtGetText(*doc), u"x = α");
    text->undo();
    EXPECT_EQ(rtGetText(*doc), u"x = ");
    // The document belongs to its widget, so the text refuses to unload it.
    EXPECT_FALSE(text->closeDocument());
}

} // namespace
} // namespace quillet
