/*
 * Chooses cells from the equation toolbar's palettes and checks what they insert, how they are
 * drawn and where they are refused. Some tests call a palette window directly to go through all
 * its cells; others click through the toolbar as a user would. Results are compared as a structure
 * string, in which a number names the template and angle brackets hold its parts: 2<<x+1>|<>> is a
 * fraction with x+1 above and nothing below.
 */
#include "embed/Symbols.h"
#include "embed/equations/Templates.h"
#include "model/fields/Fields.h"
#include "shell/toolbar/VPaletteWindow.h"
#include "support/EditorFixture.h"
#include "support/Pixels.h"

#include <set>

namespace quillet {
namespace {

class PaletteTest : public test::EditorFixture {
protected:
    /// Chooses every cell of the button's palette in turn, each in an empty text, and has `check` look at the result.
    void chooseEach(Tool button, const std::function<void(const MString& item)>& check) {
        const auto palette = makePaletteWindow(button);
        const auto& items = palette->items();
        for (int cell = 0; cell < std::ssize(items); ++cell) {
            const MString item = items[static_cast<std::size_t>(cell)];
            SCOPED_TRACE(palette->getName() + ' ' + item.toUtf8());
            // Starts each cell with an empty text, so the check sees only what this cell inserted.
            editor->first.attachText(nullptr);
            // A matrix cell first opens a dialog for its size, which would block the test if
            // nothing were there to answer it.
            const bool asksForSize = button == Tool::Matrices && isMatrixCode(codeOf(item));
            if (asksForSize) ui.expectDialog("VTableEd", [&] { ui.click("CPButOK"); });
            palette->itemChosen(item, editor->first);
            check(item);
        }
    }
    static TemplateCode codeOf(const MString& item) { return static_cast<TemplateCode>(std::stoi(item.toUtf8())); }
    RtSubref* firstObject() const {
        const RtTextScope root{doc()};
        return getNthChildEmbed(doc(), nullptr, 1);
    }
};

TEST_F(PaletteTest, ASelectionBecomesTheNumeratorAndTheFractionSurvives) {
    // Three steps to the left select x+1, which is 2 to 5 in y=x+1. The same range is set by hand
    // after the undo.
    ui.type("y=x+1");
    ui.press("Shift+Left Shift+Left Shift+Left");
    choose(Tool::Fractions, "VPlFract", u"Fraction");
    EXPECT_EQ(structure(), "y=2<<x+1>|<>>");
    ui.press("Ctrl+Z");
    EXPECT_EQ(structure(), "y=x+1");
    text().setSelection(2, 5);
    choose(Tool::Fractions, "VPlFract", u"Fraction");
    // Moves from the numerator to the empty denominator, so the alpha and the root go there. The
    // root holds the 2 and is written 4<2>.
    ui.press("Down");
    choose(Tool::GreekLetters, "VPlGrekL", u"alpha");
    choose(Tool::Fractions, "VPlFract", u"Square root");
    ui.type("2");
    EXPECT_EQ(structure(), "y=2<<x+1>|<α4<2>>>");
    ui.click("First");
    const gfx::Image shown = pixels();

    editor->doCommand(Cmd::Save);
    reopen();
    EXPECT_EQ(structure(), "y=2<<x+1>|<α4<2>>>");
    EXPECT_TRUE(test::sameImage(pixels(), shown));
}

TEST_F(PaletteTest, EverySymbolIsReachableAndEveryCellInsertsItsOwn) {
    std::set<char16_t> inserted;
    // Counts through the enum, so the symbol buttons must stay next to each other, from Operators
    // to OtherSymbols.
    for (int button = static_cast<int>(Tool::Operators); button <= static_cast<int>(Tool::OtherSymbols); ++button)
        chooseEach(static_cast<Tool>(button), [&](const MString& item) {
            const std::u16string units = rtGetText(doc());
            ASSERT_EQ(units.size(), 1U);
            EXPECT_NE(units[0], u'?');
            // An item is either a symbol's name that starts with a tilde or its character code in
            // decimal.
            EXPECT_EQ(units[0], item[0] == u'~' ? symbolCodeForName(item) : std::stoi(item.toUtf8()));
            inserted.insert(units[0]);
        });
    for (const Symbol& symbol : symbolTable()) EXPECT_TRUE(inserted.contains(symbol.code)) << MString{symbol.name};
}

TEST_F(PaletteTest, EveryTemplateIsReachableAndEveryCellInsertsItsOwn) {
    // These types are not expected from any palette, so they count as offered from the start and
    // the sweep below passes over them.
    std::set<TemplateCode> offered{TemplateCode::CalcField, TemplateCode::Graphic,         TemplateCode::FunctionPlot,
                                   TemplateCode::DateField, TemplateCode::PageNumberField, TemplateCode::NumberField};
    for (const Tool button :
         {Tool::Fractions, Tool::Scripts, Tool::BarsAndArrows, Tool::Accents, Tool::Calculus, Tool::Matrices})
        chooseEach(button, [&](const MString& item) {
            const TemplateCode code = codeOf(item);
            // The small fraction has a cell of its own but inserts an ordinary fraction.
            EXPECT_EQ(getEmbedType(firstObject()), code == TemplateCode::SmallFraction ? TemplateCode::Fraction : code);
            offered.insert(code);
        });
    // Goes through the codes from -204 to -1: each must have been offered by a cell or be refused
    // on insertion. A new template that can be inserted but has no cell fails here.
    for (int number = -204; number < 0; ++number) {
        const auto code = static_cast<TemplateCode>(number);
        editor->first.attachText(nullptr);
        EXPECT_TRUE(offered.contains(code) || !insertEquationTemplate(doc(), code)) << number;
    }
    // A fence item is a delimiter code rather than a template code, so it is compared with the
    // object's delimiters.
    chooseEach(Tool::Fences,
               [&](const MString& item) { EXPECT_EQ(getEmbedDelimiters(firstObject()), std::stoi(item.toUtf8())); });
}

TEST_F(PaletteTest, EveryCellShowsASampleThatStaysInsideIt) {
    for (const kit::Id button : ui.get<kit::Toolbar>(kEquationToolbar).itemIds()) {
        const auto window = makePaletteWindow(button.as<Tool>());
        // Not every button of the toolbar opens a palette.
        if (!window) continue;
        auto& palette = window->get<kit::Palette>("Palette");
        for (int cell = 0; cell < palette.cellCount(); ++cell) {
            gfx::ImagePort port{palette.cellRect(cell).size()};
            kit::Message draw{kit::Msg::DrawPaletteCell};
            draw.index = cell;
            draw.port = &port;
            draw.rect = port.bounds();
            palette.send(draw);
            const gfx::Rect ink = test::inkBounds(port.image());
            // The sample must draw something and leave a border of one pixel: in a cell 20 wide,
            // it may use the inner 18.
            EXPECT_TRUE(!ink.isEmpty() && draw.rect.inset(1, 1).contains(ink)) << window->getName() << ' ' << cell;
        }
    }
}

TEST_F(PaletteTest, AOneSidedFenceReplacesOnlyItsSide) {
    ui.type("0,1");
    ui.press("Ctrl+A");
    choose(Tool::Fences, "VPlFence", u"Brackets");
    choose(Tool::Fences, "VPlFence", u"Right parenthesis");
    // The second choice changes the fence that is there and does not nest another. The result is
    // the half-open interval [0,1).
    EXPECT_EQ(structure(), "70<0,1>");
    EXPECT_EQ(getEmbedDelimiters(firstObject()), makeDelimiterCode(Fence::Bracket, Fence::Parenthesis));
}

TEST_F(PaletteTest, TemplatesThatCannotGoWhereTheCaretIsAreRefused) {
    editor->first.setKind(RichTextKind::Restricted);
    expectChoice("VPlFract", u"Mixed number");
    ui.expectAlert("The selected template is not valid.");
    ui.clickTool(kEquationToolbar, Tool::Fractions);
    EXPECT_EQ(structure(), "");

    // After these ten tries the text is as deep as it may get, so one more root from the palette
    // is refused and nothing changes.
    for (int depth = 0; depth < 10; ++depth) text().insertEquationTemplate(TemplateCode::SquareRoot, 1);
    const std::string deepest = structure();
    expectChoice("VPlFract", u"Square root");
    ui.expectAlert("Maximum template nesting has been reached.");
    ui.clickTool(kEquationToolbar, Tool::Fractions);
    EXPECT_EQ(structure(), deepest);
}

TEST_F(PaletteTest, AFormulaFieldTakesFractionsAndRootsAsMarkupAndNothingElse) {
    text().insertEquationTemplate(TemplateCode::CalcField, 1);
    expectChoice("VPlFract", u"Fraction");
    // The first OK leads on to the second box, and the second closes the dialog.
    ui.expectDialog("DTempl", [&] {
        ui.enter("CSTEd1", "1");
        ui.click("CPButOK");
        ui.enter("CSTEd2", "2");
        ui.click("CPButOK");
    });
    ui.clickTool(kEquationToolbar, Tool::Fractions);
    expectChoice("VPlFract", u"Square root");
    ui.expectDialog("DTempl", [&] {
        ui.enter("CSTEd1", "3");
        ui.enter("CSTEd2", "x");
        ui.setChecked("CCBut1", true);
        ui.click("CPButOK");
    });
    ui.clickTool(kEquationToolbar, Tool::Fractions);
    expectChoice("VPlCalc", u"Sum");
    ui.expectAlert("The selected template is not valid.");
    ui.clickTool(kEquationToolbar, Tool::Calculus);
    // The field holds plain markup and no nested objects: the fraction runs from \f to \f, the
    // root from \s to \s, and the refused sum has left nothing.
    EXPECT_EQ(structure(), R"(60<\f\o1\x2\x\f\s\oR\o3\ox\s>)");
}

} // namespace
} // namespace quillet
