/*
 * Puts calculation, date and page number fields and links into a formatted text and checks what
 * they show. The field tests insert a field, change its value or display mode, and compare the
 * shown text, the selection, the drawn image or the saved stream. Two of them send their values
 * through both setCalcFieldMarkup, which takes one field, and showEmbedValues, which takes the
 * whole text, because both have to leave a selection where it belongs. The link test works on a
 * question in a test bank and reads the link back after the bank is reopened.
 */
#include "embed/EmbedTree.h"
#include "model/fields/Fields.h"
#include "model/text/Links.h"
#include "platform/os/Clock.h"
#include "richtext/document/Document.h"
#include "richtext/layout/query/CaretMovement.h"
#include "richtext/selection/Selection.h"
#include "richtext/stream/Medium.h"
#include "richtext/stream/Stream.h"
#include "richtext/subdoc/Subref.h"
#include "richtext/subdoc/SubrefStack.h"
#include "support/Builders.h"
#include "support/EquationEditor.h"
#include "support/ModelFixture.h"
#include "support/Pixels.h"

#include <functional>
#include <string>

namespace quillet {
namespace {

using enum EmbedDisplayMode;

class FieldsTest : public test::ModelFixture {
protected:
    // Asks the object which of its items is on display, so the answer is the value or the source
    // according to the mode set last.
    static MString shown(const FieldHandle& field) {
        return getEmbedItemText(*field.text, *field.object, getEmbedItemIndex(*field.object));
    }

    // Offset 4 lies between the two spaces, which is where the tests put a field that needs text
    // on both sides.
    const MRefPtr<MFormattedText> text = dbNew<MFormattedText>("Add  now");
};

TEST_F(FieldsTest, ACalculationFieldShowsItsValueItsSourceOrTheRenderedSource) {
    const MString source = u"\\f\\o1\\x2\\x\\f";
    text->setSelection(4, 4);
    // No function that generates a value is passed here, so the field reads UNDEFINED until
    // convertEmbedTexts gives it one.
    insertCalcField(*text, "half", source, Value);
    const CalcFieldHandle field = collectCalcFields(*text).at(0);
    EXPECT_EQ(shown(field), u"UNDEFINED");
    // The field takes up one character of the text however long its value is, so the caret goes
    // from 4 to 5.
    EXPECT_EQ(text->getSelection(), (TextRange{5, 5}));

    // This range ends before the field at 4, so none of the mode changes below may move it; the
    // last check of the test compares it again.
    text->setSelection(1, 3);
    setEmbedsDisplayMode(*text, Source);
    // The new value is stored while the source is on display. It must not replace what is shown,
    // and comes to light only when the mode goes back to Value.
    EXPECT_EQ(convertEmbedTexts(*text, [](const MString&) { return MString("0.5"); }), 1);
    EXPECT_EQ(shown(field), source);
    setEmbedsDisplayMode(*text, RenderedSource);
    EXPECT_EQ(getEmbedType(getNthChildEmbed(*field.text, field.object, 1)), TemplateCode::Fraction);
    setEmbedsDisplayMode(*text, Value);
    EXPECT_EQ(shown(field), u"0.5");
    EXPECT_EQ(text->getSelection(), (TextRange{1, 3}));
}

// Goes down into the text of each item, so objects nested in others, such as the parts of a
// fraction inside a field, lose their numbers too. It ends at texts that hold no objects.
void forgetRecordIDs(RtDocument& doc, const RtTextState& text) {
    for (const RtTextBlock& block : text.textBlocks) {
        for (const RtSubrefPtr& object : block.subrefs) {
            for (RtSubrefItem& item : object->items) {
                item.recordID = 0;
                forgetRecordIDs(doc, rtTextOf(doc, *object, item));
            }
        }
    }
}

/// The native stream of the text, which holds all of it but its layout, without the numbers that tell the objects
/// apart, which the document hands out one after the other.
std::string streamOf(RtDocument& doc) {
    // The document is passed twice, as the owner of the texts and as the outermost text itself.
    // The numbers are cleared in the document and not in a copy, so it stays changed after the
    // call.
    forgetRecordIDs(doc, doc);
    doc.recordIDCounter = 0;
    RtBytes bytes;
    RtMemoryMedium medium{bytes};
    rtSaveDocument(doc, medium);
    return {bytes.begin(), bytes.end()};
}

// The values are shown one over the other in the same text, so their order decides what is tested:
// 13/7 after 1/2 only lengthens a numerator, while 3 after a fraction needs another shape. A
// second text gets the same values but is made to build each one again, and the two must agree in
// text, image and stream.
TEST_F(FieldsTest, AValueGivenNewNumbersIsTheValueBuiltAfresh) {
    // Each value has the shape of the one before it, or a new shape, which is built again. Some change the digits of
    // one part of a fraction, or of the whole number before it, and leave the rest as it was; some make a number
    // longer or shorter, which moves what follows it.
    const std::vector<MString> values{
        u"\\f\\o1\\x2\\x\\f",
        u"\\f\\o13\\x7\\x\\f",
        u"\\f\\o4\\x150\\x\\f",
        u"\\f\\o4\\x150\\x\\f",
        u"\\f\\o4\\x7\\x\\f",
        u"\\f\\o1234\\x7\\x\\f",
        u"\u2212 \\f\\o2\\x9\\x\\f",
        u"\u2212 \\f\\o11\\x3\\x\\f",
        u"3",
        u"12.5",
        u"2 \\f\\o1\\x\\f\\o3\\x4\\x\\f\\x\\f",
        u"7 \\f\\o10\\x\\f\\o1\\x2\\x\\f\\x\\f",
        u"8 \\f\\o10\\x\\f\\o1\\x2\\x\\f\\x\\f",
        u"8 \\f\\o10\\x\\f\\o1\\x25\\x\\f\\x\\f",
        u"17 \\f\\o10\\x\\f\\o1\\x25\\x\\f\\x\\f",
        u"7 \\f\\o10\\x\\f\\o1\\x25\\x\\f\\x\\f",
        u"\\f\\o12\\x5\\x\\f",
    };
    // One field is shown anew alone, as the editor does; the other with all of its text's fields, as regenerating
    // does, which keeps the place of the caret in the text.
    const std::vector<std::function<void(MFormattedText&, const MString&)>> ways{
        [](MFormattedText& text, const MString& value) { setCalcFieldMarkup(collectCalcFields(text).at(0), value); },
        [](MFormattedText& text, const MString& value) {
            // The count of fields shown is 1, as the text holds a single field.
            EXPECT_EQ(showEmbedValues(text, [&](const MString&) { return value; }), 1);
        },
    };
    for (const auto& showAnew : ways) {
        const MRefPtr<MFormattedText> kept = dbNew<MFormattedText>("Add  now");
        const MRefPtr<MFormattedText> fresh = dbNew<MFormattedText>("Add  now");
        for (const auto& each : {kept, fresh}) {
            each->setSelection(4, 4);
            // The generated text is plain, so the first value of the list, a fraction, already
            // differs in shape from what is there.
            insertCalcField(*each, "f", "\\v\\o1\\v", Value, [](const MString&) { return MString("ungenerated!"); });
            each->setSelection(1, 3);
        }
        const CalcFieldHandle field = collectCalcFields(*kept).at(0);
        const CalcFieldHandle built = collectCalcFields(*fresh).at(0);
        // Looked up on each call, because a value of another shape can put a different object in
        // this place.
        const auto fraction = [&] { return getNthChildEmbed(*field.text, field.object, 1); };
        for (const MString& value : values) {
            SCOPED_TRACE(value.toUtf8());
            // Kept only to compare addresses. The object may be gone once the value is shown anew,
            // so it must not be read through this pointer.
            const RtSubref* before = fraction();
            showAnew(*kept, value);
            if (value == u"\\f\\o13\\x7\\x\\f") {
                EXPECT_EQ(fraction(), before) << "the fraction is kept";
            }
            EXPECT_EQ(kept->getSelection(), (TextRange{1, 3}));
            // A field that shows its source is always built again.
            setCalcFieldMode(built, Source);
            setCalcFieldMarkup(built, value);
            setCalcFieldMode(built, Value);
            EXPECT_EQ(kept->getPlainText(), fresh->getPlainText());
            EXPECT_TRUE(test::sameImage(test::drawn(*field.text), test::drawn(*built.text)));
            // This also clears the numbers in both texts, so the next value is shown over objects
            // whose numbers are 0.
            EXPECT_EQ(streamOf(*field.text), streamOf(*built.text));
        }
    }
}

TEST_F(FieldsTest, APlaceInANumberThatChangesStaysInItsTextAndAfterTheDigitsThatItWasAfter) {
    struct Case {
        const char16_t* value;
        RtRange before; ///< In the numerator, which shows 13.
        RtRange after;
    };
    // An offset at the end of the old number goes to the end of the new one: 2 in 13 becomes 4 in
    // 1234 and 1 in 4. Offset 1, after the first digit, stays 1 in both. The last case changes
    // only the denominator, so the numerator's range is left as it was.
    const Case cases[] = {
        {u"\\f\\o1234\\x7\\x\\f", {2, 2}, {4, 4}}, {u"\\f\\o4\\x7\\x\\f", {2, 2}, {1, 1}},
        {u"\\f\\o1234\\x7\\x\\f", {1, 1}, {1, 1}}, {u"\\f\\o4\\x7\\x\\f", {1, 1}, {1, 1}},
        {u"\\f\\o1234\\x7\\x\\f", {0, 2}, {0, 4}}, {u"\\f\\o4\\x7\\x\\f", {0, 2}, {0, 1}},
        {u"\\f\\o13\\x70\\x\\f", {0, 2}, {0, 2}},
    };
    // The editor shows one field anew; regenerating shows all of the text's fields.
    const std::vector<std::function<void(MFormattedText&, const MString&)>> ways{
        [](MFormattedText& text, const MString& value) { setCalcFieldMarkup(collectCalcFields(text).at(0), value); },
        [](MFormattedText& text, const MString& value) {
            showEmbedValues(text, [&](const MString&) { return value; });
        },
    };
    for (const auto& showAnew : ways) {
        for (const Case& each : cases) {
            SCOPED_TRACE(MString(each.value).toUtf8() + " from " + std::to_string(each.before.begin) + "-" +
                         std::to_string(each.before.end));
            // Each case starts from a new text showing 13/7, since its offsets refer to the digits
            // of 13.
            const MRefPtr<MFormattedText> question = dbNew<MFormattedText>("Add  now");
            question->setSelection(4, 4);
            insertCalcField(*question, "f", "\\v\\o1\\v", Value,
                            [](const MString&) { return MString(u"\\f\\o13\\x7\\x\\f"); });
            const CalcFieldHandle field = collectCalcFields(*question).at(0);
            RtDocument& doc = *field.text;
            // The inner call finds the fraction in the field, the outer one the numerator in the
            // fraction.
            RtSubref* const numerator = getNthChildEmbed(doc, getNthChildEmbed(doc, field.object, 1), 1);
            ASSERT_NE(numerator, nullptr);
            rtSelectInSubref(doc, numerator, each.before.begin, each.before.end);

            showAnew(*question, each.value);
            // Checked before the offsets, which count from the start of the numerator and would
            // mean nothing in another text.
            ASSERT_EQ(doc.currentSubref, numerator) << "the place stays in the numerator, which is kept";
            EXPECT_EQ(rtGetSelection(doc), each.after);
            EXPECT_LE(rtGetSelection(doc).end, doc.textSize);
        }
    }
}

// A selected range has a fixed end, here 0, and a moving one, here 2. Had they been exchanged
// while the values were shown, the next step would move the start and give 1-2 instead of 0-3.
TEST_F(FieldsTest, ARangeSelectedBeforeValuesAreShownAnewGrowsAtTheEndThatWasMoving) {
    text->setSelection(4, 4);
    insertCalcField(*text, "n", "n", Value, [](const MString&) { return MString("7"); });
    const FormattedTextAccess doc{text};
    text->setSelection(0, 0);
    rtMoveByChar(*doc, 1, RtSelect::Extend, false);
    rtMoveByChar(*doc, 1, RtSelect::Extend, false);
    ASSERT_EQ(rtGetSelection(*doc), (RtRange{0, 2}));

    // The first value has another shape and is built again; the second only takes new digits.
    RtOffset end = 2;
    // The range grows to 0-3 and then 0-4, which reaches up to the field without taking it in.
    for (const MString value : {u"12.5", u"13.5"}) {
        SCOPED_TRACE(value.toUtf8());
        showEmbedValues(*text, [&](const MString&) { return value; });
        rtMoveByChar(*doc, 1, RtSelect::Extend, false);
        EXPECT_EQ(rtGetSelection(*doc), (RtRange{0, ++end}));
    }
}

TEST_F(FieldsTest, TheHighlightComesAndGoes) {
    // The identity function makes the source 12 its own value.
    insertCalcField(*text, "n", "12", Value, std::identity{});
    const FormattedTextAccess doc{text};
    const gfx::Image plain = test::drawn(*doc);
    // Highlighted is a flag added to the mode, so setting Value alone takes it away again.
    setEmbedsDisplayMode(*text, Value | Highlighted);
    EXPECT_FALSE(test::sameImage(test::drawn(*doc), plain));
    setEmbedsDisplayMode(*text, Value);
    EXPECT_TRUE(test::sameImage(test::drawn(*doc), plain));
}

TEST_F(FieldsTest, DatesAndPageNumbersShowTheirValues) {
    insertDateField(*text);
    insertPageNumberField(*text);
    const MString date = shown(collectDateFields(*text).at(0));
    // Six characters stand before the year, so the rest must be the year in full.
    EXPECT_EQ(date.substring(6), MString(os::localTime().year));

    const FieldHandle page = collectPageNumberFields(*text).at(0);
    // A page number field shows this sign until it is given a page.
    EXPECT_EQ(shown(page), u"#");
    setPageNumberFields(*text, 12);
    EXPECT_EQ(shown(page), u"12");
    // The third argument puts a letter before the number, and 2 gives B.
    setPageNumberFields(*text, 12, 2);
    EXPECT_EQ(shown(page), u"B-12");
}

class LinksTest : public test::ModelFixture {};

TEST_F(LinksTest, ALinkKeepsItsContentThroughMovingAndReopening) {
    test::TestBank bank{pathOf("Links.BOK")};
    bank.add({.text = "See the glossary"});
    // Fetches the text from the bank each time, so the call after reopen() sees what was read
    // back.
    const auto questionText = [&] { return bank.node(1, 1, 1)->getQuestion()->getText(); };
    {
        const auto text = LinkDocumentText::over(*questionText());
        const auto link = dbNew<LinkText>();
        link->setPlainText("A list of terms");
        link->setColor(0xFF000000);
        link->setType(2);
        setLinkName(*link, "terms");
        // An empty selection has nothing to carry a link, so the insertion is refused.
        text->setSelection(3, 3);
        EXPECT_FALSE(insertLink(*text, *link));
        // Covers the word "the". The later range, 6 to 16, runs from its last letter to the end of
        // the text, and the link is moved there.
        text->setSelection(4, 7);
        ASSERT_TRUE(insertLink(*text, *link));
        text->setSelection(6, 16);
        redefineLink(*text);
    }
    bank.reopen();

    const auto text = questionText();
    ASSERT_EQ(countLinks(*text), 1);
    // Offsets 4 and 5 belonged to the link before it was redefined and must no longer do so.
    text->setSelection(0, 6);
    EXPECT_FALSE(getLinkAtSelection(*text));
    text->setSelection(10, 11);
    const auto link = getLinkAtSelection(*text);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->getPlainText(), u"A list of terms");
    EXPECT_EQ(getLinkName(*link), u"terms");
    EXPECT_EQ(link->getColor(), 0xFF000000);
    EXPECT_EQ(link->getType(), 2);
    removeLink(*text, *link);
    EXPECT_EQ(countLinks(*text), 0);
}

} // namespace
} // namespace quillet
