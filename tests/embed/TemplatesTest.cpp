/*
 * Builds equations by inserting templates and typing into them, then checks the resulting tree of
 * embeds, its frames and insets, or the drawn image. Where the caret stands decides everything: an
 * insert made with kEnter leaves it inside the new template, and a Right key in the typed text
 * moves it on to the next slot or out of the template. The order of inserts and typed text
 * therefore fixes which slot gets what. Several tests turn the tree into a string for comparison,
 * and the save tests read the stream into a second editor and compare images too.
 */
#include "embed/equations/Templates.h"

#include "embed/Conversions.h"
#include "embed/EmbedTree.h"
#include "embed/Symbols.h"
#include "model/text/MFormattedText.h"
#include "richtext/control/messages/Files.h"
#include "richtext/document/Blocks.h"
#include "richtext/editing/Edit.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/Subref.h"
#include "support/EquationEditor.h"
#include "support/ModelFixture.h"
#include "support/Pixels.h"
#include "support/RtFixture.h"

#include <algorithm>
#include <map>
#include <variant>
#include <vector>

namespace quillet {
namespace {

using enum TemplateCode;
using test::EquationEditor;

// A view of one unit over the constant itself, so no terminating zero is needed after it.
constexpr std::u16string_view kRight{&RtKeyCode::Right, 1};
// Leaves the caret in the first slot of the inserted template, so that the next insert or typed
// text lands there.
constexpr TemplateOptions kEnter{.stayInside = true};

class TemplatesTest : public test::ModelFixture {};

/// Such as "-2{-1{a}/-1{b}}".
std::string structure(RtDocument& doc, RtSubref* object = nullptr) {
    // Makes the object's text the current level until the scope ends, so doc.textSize and
    // rtGetText refer to that text. Each recursive call opens its own scope, and a null object
    // stands for the top level.
    const RtTextScope level(doc, object);
    std::string text;
    int child = 0;
    for (const char16_t unit : rtGetText(doc, {0, doc.textSize})) {
        // Children are numbered from one in the order of their anchors, so counting the anchor
        // units in the text pairs each with its embed. The count must rise only at an anchor.
        RtSubref* part = unit == kRtSubrefChar ? getNthChildEmbed(doc, nullptr, ++child) : nullptr;
        if (part)
            text += std::to_string(static_cast<int>(getEmbedType(part))) + '{' + structure(doc, part) + '}';
        else
            text += unit == u'\r' ? '/' : static_cast<char>(unit);
    }
    return text;
}

void collectSlots(RtDocument& doc, RtSubref& object, std::vector<RtSubref*>& slots) {
    // A pass-through object takes no typing of its own and adds only what lies below it. Parents
    // come before children, which must be the order in which the Right key visits the slots.
    if (!object.isPassThrough()) slots.push_back(&object);
    for (RtSubref* child : copyChildEmbeds(doc, &object)) collectSlots(doc, *child, slots);
}

TEST_F(TemplatesTest, ATypedMatrixOfRootsOfFractionsIsTheSameAfterSaving) {
    EquationEditor editor;
    RtDocument& doc = editor.doc();
    insertMatrix(doc, Matrix, {1, 2});
    insertEquationTemplate(doc, SquareRoot, kEnter);
    insertEquationTemplate(doc, SmallFraction, kEnter);
    // After b, the first Right leaves the denominator for the root, the second leaves the root for
    // the cell, and the third goes on to the second cell. The one after c leaves the matrix, so
    // the equals sign stands at the top level.
    editor.type(u"a\x1D"
                u"b\x1D\x1D\x1D"
                u"c\x1D=");
    ASSERT_EQ(structure(doc), "-102{-113{-4{-2{-1{a}/-1{b}}}}-113{c}}=");

    RtBytes stream;
    rtmsg::saveToMemory(doc, stream);
    EquationEditor reopened;
    rtmsg::readFromMemory(reopened.doc(), stream);
    EXPECT_EQ(structure(reopened.doc()), structure(doc));
    EXPECT_TRUE(test::sameImage(reopened.image(2), editor.image(2)));
}

TEST_F(TemplatesTest, EveryTemplateTakesTypingInEachSlotAndLooksLikeNoOther) {
    std::map<std::string, int> looks;
    for (int number = -1; number >= -205; --number) {
        SCOPED_TRACE(number);
        const auto code = static_cast<TemplateCode>(number);
        EquationEditor editor({130, 90});
        RtSubref* object = insertEquationTemplate(editor.doc(), code, kEnter);
        // Skips numbers that give no object, pass-through objects without children, and objects
        // that take text and also have children. What remains is a group of slots or a single
        // slot.
        if (!object || object->isPassThrough() == copyChildEmbeds(editor.doc(), object).empty()) continue;

        std::vector<RtSubref*> slots;
        collectSlots(editor.doc(), *object, slots);
        for (RtSubref* slot : slots) {
            // The Right key typed at the end of each round must have brought the caret to exactly
            // the next collected slot; after the last one it must be at the top level.
            ASSERT_EQ(getCurrentEmbedLevel(editor.doc()), slot);
            editor.type(u"x1");
            editor.type(kRight);
        }
        EXPECT_EQ(getCurrentEmbedLevel(editor.doc()), nullptr);

        const gfx::Image image = editor.image();
        // The map keeps the first number that gave a sketch. On a clash nothing is inserted, and
        // the entry names the earlier template for the failure message.
        const auto [other, isNew] = looks.emplace(test::sketch(image), number);
        EXPECT_TRUE(isNew || code == SmallFraction) << "looks like " << other->second;
        // The frame is widened by two on each side, so ink may stand out that far but no further.
        EXPECT_TRUE(getEmbedFrame(*object).inset(-2, -2).contains(test::inkBounds(image)));
        for (RtSubref* slot : slots) {
            rtActivateSubrefAt(editor.doc(), slot->item().frame.center());
            EXPECT_EQ(getCurrentEmbedLevel(editor.doc()), slot);
        }
    }
    // Counts distinct sketches rather than templates, so a template that looks like an earlier one
    // adds nothing.
    EXPECT_EQ(looks.size(), 83U);
}

TEST_F(TemplatesTest, FencesGrowWithTheirContent) {
    for (int kind = 1; kind <= 7; ++kind) {
        SCOPED_TRACE(kind);
        EquationEditor editor;
        RtSubref* group = insertEquationTemplate(editor.doc(), Container, kEnter);
        setTemplateDecorations(editor.doc(), group, {makeDelimiterCode(static_cast<Fence>(kind))});
        // Height of the fences around an empty group, the measure for the growth checked below.
        // The caret is still in the group, so the stacked text goes between the fences.
        const int low = test::inkBounds(editor.image()).height();
        // Without a bar or any text, only the fences leave ink.
        insertEquationTemplate(editor.doc(), StackedText);
        EXPECT_GE(low, 10);
        EXPECT_GE(test::inkBounds(editor.image()).height(), 2 * low - 3);
    }
}

TEST_F(TemplatesTest, ChangingFencesLeavesNoRoomOfTheOldOnes) {
    EquationEditor editor;
    // The insert hands back a cell, so the matrix itself is its parent.
    RtSubref* matrix = insertMatrix(editor.doc(), AugmentedMatrix, {})->parent;
    EXPECT_EQ(getEmbedDelimiters(matrix), 0x404);
    setTemplateDecorations(editor.doc(), matrix, {makeDelimiterCode(Fence::Brace), 3});
    // The second call must replace the insets of the first, not add to them: with no right fence,
    // the right inset has to fall back to zero.
    setTemplateDecorations(editor.doc(), matrix, {makeDelimiterCode(Fence::Bar, Fence::None)});
    EXPECT_EQ(matrix->item().insetLeft, 3);
    EXPECT_EQ(matrix->item().insetRight, 0);
}

TEST_F(TemplatesTest, ChildrenAreNumberedFromOneInTheOrderOfTheirAnchors) {
    EquationEditor editor;
    RtDocument& doc = editor.doc();
    RtSubref* matrix = insertMatrix(doc, Matrix, {2, 3})->parent;
    const std::vector<RtSubref*> cells = copyChildEmbeds(doc, matrix);
    ASSERT_EQ(cells.size(), 6);
    EXPECT_EQ(countChildEmbeds(doc, matrix), 6);
    EXPECT_EQ(countChildEmbeds(doc, cells.front()), 0);

    for (int n = 1; n <= 6; ++n) {
        // Children count from one but the vector from zero, hence n - 1. All three lookups must
        // agree, since callers pass numbers from one to another.
        EXPECT_EQ(getNthChildEmbed(doc, matrix, n), cells[static_cast<std::size_t>(n - 1)]) << n;
        EXPECT_EQ(getChildEmbed(doc, *matrix, n), cells[static_cast<std::size_t>(n - 1)]) << n;
        EXPECT_EQ(indexOfChildEmbed(doc, matrix, cells[static_cast<std::size_t>(n - 1)]), n) << n;
    }
    for (const int outside : {-1, 0, 7}) EXPECT_EQ(getNthChildEmbed(doc, matrix, outside), nullptr) << outside;
    // Zero means that the object is not a child, which cannot clash with a real number as those
    // begin at one.
    EXPECT_EQ(indexOfChildEmbed(doc, matrix, matrix), 0);
}

TEST_F(TemplatesTest, ScriptsAreSmallerAndAFractionStraddlesTheLine) {
    EquationEditor editor;
    RtDocument& doc = editor.doc();
    RtSubref* power = insertEquationTemplate(doc, Superscript, kEnter);
    // Fills the base and the raised part with the same digits, so a difference in width can only
    // come from the size of the type. The last Right leaves the template, which puts the fraction
    // beside it.
    editor.type(u"222\x1D"
                u"222\x1D");
    RtSubref* fraction = insertEquationTemplate(doc, Fraction, kEnter);
    editor.type(u"1\x1D"
                u"200");
    // Drawn before the frames are read; the image itself is not needed.
    editor.image();

    const auto frame = [&](RtSubref* object, int child) { return getEmbedFrame(*getChildEmbed(doc, *object, child)); };
    EXPECT_LT(frame(power, 2).width(), frame(power, 1).width());
    // Coordinates grow downwards, so a smaller bottom means that the script stands higher.
    EXPECT_LT(frame(power, 2).bottom, frame(power, 1).bottom - 3);
    EXPECT_NEAR(frame(fraction, 1).center().x, frame(fraction, 2).center().x, 1);
    // The middle of the gap between numerator and denominator must lie level with the centre of
    // the base.
    EXPECT_NEAR((frame(fraction, 1).bottom + frame(fraction, 2).top) / 2, frame(power, 1).center().y, 1);
}

TEST_F(TemplatesTest, TextThatEndsRaisedOrLoweredStaysOnTheLine) {
    for (const RtStyleItem script : {RtStyleItem::Superscript, RtStyleItem::Subscript}) {
        EquationEditor editor;
        RtDocument& doc = editor.doc();
        editor.type(u"y=");
        RtSubref* sum = insertEquationTemplate(doc, Sum, kEnter);
        editor.type(u"i2");
        // Only the second character, the 2 of "i2", is raised or lowered. The first letter stays
        // plain, and its baseline is the one compared.
        test::setStyleItem(doc, {1, 2}, script);
        rtLeaveAllSubrefs(doc);
        editor.image();

        const auto baselineOfFirstLetter = [&](RtSubref* text) {
            const RtTextScope level(doc, text);
            const RtLineRecord& piece = doc.textBlocks.front().lines.front();
            // A baseline lies above the bottom of its line piece by the descent.
            return piece.rect.bottom - piece.descent;
        };
        EXPECT_EQ(baselineOfFirstLetter(sum), baselineOfFirstLetter(nullptr));
    }
}

TEST_F(TemplatesTest, AFractionDrawnAsItsPartsGrowLooksAsIfOpenedWhole) {
    EquationEditor editor;
    RtDocument& doc = editor.doc();
    insertEquationTemplate(doc, Fraction, kEnter);
    editor.type(u"1\x1D"
                u"2");
    // Drawing now, with a one-digit denominator, gives the later drawing an earlier state to start
    // from. The denominator then grows to five digits.
    const gfx::Image before = editor.image();
    editor.type(u"2222");

    RtBytes stream;
    rtmsg::saveToMemory(doc, stream);
    EquationEditor reopened;
    rtmsg::readFromMemory(reopened.doc(), stream);
    // Guards the next check: had the typing changed nothing, equal images would prove little.
    EXPECT_FALSE(test::sameImage(editor.image(), before));
    EXPECT_TRUE(test::sameImage(editor.image(), reopened.image()));
}

TEST_F(TemplatesTest, EmptySlotsShowOnlyInTheEditor) {
    EquationEditor editor;
    insertEquationTemplate(editor.doc(), Superscript, kEnter);
    EXPECT_TRUE(test::inkBounds(editor.image()).isEmpty());
    editor.guides = Guides::Shown;
    EXPECT_FALSE(test::inkBounds(editor.image()).isEmpty());
}

TEST_F(TemplatesTest, OnPaperOnlyThePartsThatShowSomethingAreDrawnOver) {
    EquationEditor editor;
    insertEquationTemplate(editor.doc(), Fraction, kEnter);
    editor.type(u"1\x1D"
                u"2");
    // Forgets what earlier steps recorded, so that only the printing below is counted.
    editor.drawnOver.clear();
    const gfx::PageMarks marks = editor.printed();
    const auto isPath = [](const gfx::RecordedMark& each) { return std::holds_alternative<gfx::Path>(each.mark.what); };
    EXPECT_EQ(std::ranges::count_if(marks, isPath), 1);
    EXPECT_EQ(editor.drawnOver, std::vector{Fraction});

    // A screen may show guides around each slot.
    editor.drawnOver.clear();
    (void)editor.image();
    // The fraction and its two slots make three.
    EXPECT_EQ(editor.drawnOver.size(), 3U);
}

TEST_F(TemplatesTest, GridsHaveTheRowsThatWereAskedFor) {
    EquationEditor editor;
    RtDocument& doc = editor.doc();
    EXPECT_EQ(insertMatrix(doc, Matrix, {0, 3}), nullptr);
    EXPECT_EQ(insertMatrix(doc, Fraction, {}), nullptr);
    EXPECT_EQ(insertEquationTemplate(doc, Cell), nullptr);
    // The three refused inserts, with no rows, a code that is no matrix and a lone cell, must
    // leave no anchor behind in the text.
    EXPECT_EQ(doc.textSize, 0);

    const auto cellCount = [&](RtSubref* first) { return copyChildEmbeds(doc, first->parent).size(); };
    EXPECT_EQ(cellCount(insertMatrix(doc, GenericTable, {40, 1})), 40U);
    EXPECT_EQ(cellCount(insertAlignedRows(doc, 0)), 9U);
    // Row counts out of range are adjusted rather than refused: 0 aligned rows still give nine
    // cells, and 40 column rows give 32.
    EXPECT_EQ(cellCount(insertColumnRows(doc, 40)), 32U);
    RtSubref* label = insertMatrix(doc, Tableau1, {2, 2, true, true});
    // With both flags set, the cell handed back is the second child.
    EXPECT_EQ(indexOfChildEmbed(doc, label->parent, label), 2);
}

TEST_F(TemplatesTest, DissolvingLeavesTheWordsOfAccentsAndFieldsInPlace) {
    EquationEditor editor;
    RtDocument& doc = editor.doc();
    editor.type(u"caf");
    insertEquationTemplate(doc, Accent, kEnter);
    editor.type(u"e");
    // Inserted without kEnter, so the caret stays in the accent's slot and the Right typed next
    // leaves the accent.
    setEmbedItemText(doc, *insertEquationTemplate(doc, CalcField), 0, u"s");
    editor.type(u"\x1D ");
    insertEquationTemplate(doc, SquareRoot, kEnter);
    insertEquationTemplate(doc, Hat, kEnter);
    editor.type(u"x");
    dissolveEmbeds(doc);
    // The accent gives up its e, the field its text s and the hat its x, while the root stays as a
    // template around the x.
    EXPECT_EQ(structure(doc), "cafes -4{x}");
}

TEST_F(TemplatesTest, OldTemplatesGetTheirPresentCodesAndInsets) {
    EquationEditor editor;
    RtDocument& doc = editor.doc();
    EXPECT_FALSE(upgradeEmbeds(doc));
    RtSubref* root = insertEquationTemplate(doc, NthRoot);
    getChildEmbed(doc, *root, 2)->item().userShort = static_cast<std::int16_t>(SquareRoot);
    // Written straight into the item, past setTemplateDecorations, so the inset is brought up to
    // date only by the upgrade.
    root->item().userPair[1] = makeDelimiterCode(Fence::DoubleBracket, Fence::None);
    EXPECT_TRUE(upgradeEmbeds(doc));
    EXPECT_EQ(structure(doc), "-5{-1{}-127{}}");
    EXPECT_EQ(root->item().insetLeft, 7);
    // A second run finds nothing left to change, so the result tells whether anything was
    // upgraded.
    EXPECT_FALSE(upgradeEmbeds(doc));
}

// Names match whole: "~alpha" without its ending is unknown and gives a question mark, while an
// empty name gives zero.
TEST(SymbolsTest, NamesAreExact) {
    EXPECT_EQ(symbolCodeForName(u"~Alpha"), 0x391);
    EXPECT_EQ(symbolCodeForName(u"~alpha_l"), 0x3B1);
    EXPECT_EQ(symbolCodeForName(u"~alpha"), u'?');
    EXPECT_EQ(symbolCodeForName(u""), 0);
}

} // namespace
} // namespace quillet
