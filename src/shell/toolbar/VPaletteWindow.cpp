/*
 * Runs the toolbar's pop-up palettes and inserts what the user picks. A window loads one string
 * per cell and draws each cell by building the item in a small text document of its own, trying
 * smaller sizes until it fits. runPalette waits for a choice, closes the window and hands the item
 * to the subclass's itemChosen, which inserts a character, a template or a pair of fences. The
 * template helpers check nesting depth, formula fields and the kind of text before they edit.
 * Samples go straight to the text calls and skip those checks.
 */
#include "shell/toolbar/VPaletteWindow.h"

#include "embed/EmbedTree.h"
#include "embed/Symbols.h"
#include "embed/equations/TemplateLayout.h"
#include "embed/equations/Templates.h"
#include "embed/ui/CRichTextWidget.h"
#include "model/graphics/EmbedDisplay.h"
#include "model/text/MExternalFormattedText.h"
#include "platform/gfx/Port.h"
#include "platform/kit/Resources.h"
#include "richtext/control/WindowControl.h"
#include "richtext/control/messages/Areas.h"
#include "richtext/control/messages/Editing.h"
#include "richtext/control/messages/State.h"
#include "richtext/document/Settings.h"
#include "richtext/selection/Caret.h"
#include "shell/toolbar/TemplateDialogs.h"

#include <algorithm>
#include <charconv>

namespace quillet {
namespace {

// Compared with <=, so a caret at depth 9 may still receive a template and one at depth 10 is
// refused.
constexpr int kDeepestNesting = 9;
/// A cell shows its sample in the first of these sizes that fits.
constexpr int kSampleSizes[] = {16, 13, 11, 9, 7, 5};

// Gives each window class's constructor the form of a plain function, so that kPalettes can hold a
// pointer to it.
template <class Palette>
std::unique_ptr<VPaletteWindow> make(std::string_view resourceName) {
    return std::make_unique<Palette>(resourceName);
}

struct PaletteKind {
    Tool tool;
    std::string_view resourceName;
    std::unique_ptr<VPaletteWindow> (*make)(std::string_view);
};
// makePaletteWindow searches this by tool and takes the first match, so a tool belongs here once.
// A tool without a row has no palette.
constexpr PaletteKind kPalettes[] = {
    {Tool::Operators, "VPlOpSym", make<VSymbols>},    {Tool::Relations, "VPlRlSym", make<VSymbols>},
    {Tool::Logic, "VPlLogic", make<VSymbols>},        {Tool::Geometry, "VPlGeom", make<VSymbols>},
    {Tool::Arrows, "VPlLine", make<VSymbols>},        {Tool::GreekCapitals, "VPlGrekU", make<VSymbols>},
    {Tool::GreekLetters, "VPlGrekL", make<VSymbols>}, {Tool::ScriptLetters, "VPlScrpt", make<VSymbols>},
    {Tool::OtherSymbols, "VPlMisc", make<VSymbols>},  {Tool::Fractions, "VPlFract", make<VTempls>},
    {Tool::Scripts, "VPlBrckt", make<VTempls>},       {Tool::BarsAndArrows, "VPlGrAr", make<VTempls>},
    {Tool::Accents, "VPlChrMd", make<VTempls>},       {Tool::Calculus, "VPlCalc", make<VTempls>},
    {Tool::Fences, "VPlFence", make<VFence>},         {Tool::Matrices, "VPlMatrx", make<VTempls>},
};

std::vector<std::u16string> loadItems(const kit::Widget& palette) {
    const std::string list = palette.attribute("ResourceList");
    // "Palettes.VPlGeom" gives "VPlGeom" and then "VPlGeomData". Without a dot, find returns npos,
    // npos + 1 wraps to 0 and the whole attribute is kept.
    return kit::loadStrings(list.substr(list.find('.') + 1) + "Data");
}

/// 0 for an item that is no number.
int numberOf(const MString& item) {
    const std::string digits = item.toUtf8();
    int number = 0;
    // from_chars reads a leading minus sign, which the negative items of VFence rely on. On a
    // failure, overflow included, it leaves `number` at 0.
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return number;
}

std::int32_t notifyForSample(RtDocument&, const RtNotification& notification) {
    if (notification.id == RtNotice::MeasureSubref)
        measureEmbed(notification.as<RtNotification::Record>().record, nullptr);
    if (notification.id == RtNotice::DrawSubref)
        drawTemplateDecorations(notification.as<RtNotification::Record>().record);
    return 0;
}

/// Tells the user when there is none.
bool hasRoomToNest(const CRichTextWidget& target) {
    if (embedNestingDepth(getCurrentEmbedLevel(*target.document())) <= kDeepestNesting) return true;
    kit::inform("Maximum template nesting has been reached.");
    return false;
}

// Looks at the embed directly around the caret only.
bool isInFormulaField(const CRichTextWidget& target) {
    return getEmbedType(getCurrentEmbedLevel(*target.document())) == TemplateCode::CalcField;
}

void refuseTemplate() {
    kit::showError("The selected template is not valid. Please try fraction, square root, superscript or subscript.");
}

// A full text takes every code, a restricted one the four simple ones, and any other kind none.
bool accepts(RichTextKind kind, TemplateCode code) {
    using enum TemplateCode;
    const bool isSimple = code == Fraction || code == SquareRoot || code == Superscript || code == Subscript;
    return kind == RichTextKind::Full || (kind == RichTextKind::Restricted && isSimple);
}

/// One undoable step, which leaves the caret in the first slot, after what was selected.
void insertAroundSelection(MFormattedText& text, TemplateCode code) {
    const FormattedTextAccess doc{text};
    // The copy has to come before the insertion, which moves the caret into the new template. When
    // there is no copy, the slot stays empty.
    const RtDocumentPtr selected = rtmsg::copyRange(*doc);
    if (text.insertEquationTemplate(code, 1) && selected) text.insertDocument(*selected, true);
}

void setFences(RtDocument& doc, DelimiterCode fences) {
    RtSubref* object = getCurrentEmbedLevel(doc);
    // Null when the caret is in no embed; there is nothing to fence then.
    if (!object) return;
    setTemplateDecorations(doc, object, {.delimiters = fences});
    // The layout comes after the new delimiters are set, so that it is worked out with them.
    relayoutEmbed(doc, *object);
}

void insertFence(MFormattedText& text, DelimiterCode fences) {
    const FormattedTextAccess doc{text};
    const Fence left = leftFence(fences);
    const Fence right = rightFence(fences);
    const DelimiterCode around = getEmbedDelimiters(getCurrentEmbedLevel(*doc));
    // With the caret inside "( )", an item that has only a right "]" keeps the left side and gives
    // "( ]". Outside any fence the same item falls through and makes a new container with one
    // side.
    if (around != 0 && (left == Fence::None || right == Fence::None))
        return setFences(*doc, left == Fence::None ? makeDelimiterCode(leftFence(around), right)
                                                   : makeDelimiterCode(left, rightFence(around)));
    insertAroundSelection(text, TemplateCode::Container);
    // The insertion left the caret inside the new container, so that is the embed setFences finds.
    setFences(*doc, fences);
}

// A formula field takes markup typed as plain text instead of a template. Only fractions and roots
// have a dialog for it, both roots the same one; cancelling inserts nothing.
void insertIntoFormula(CRichTextWidget& target, TemplateCode code) {
    const auto insertFrom = [&](auto dialog) {
        if (dialog.run()) target.insertPlainText(dialog.markup());
    };
    if (code == TemplateCode::Fraction) return insertFrom(DFractionDialog{});
    if (code == TemplateCode::SquareRoot || code == TemplateCode::NthRoot) return insertFrom(DRadicalDialog{});
    refuseTemplate();
}

void askForMatrix(CRichTextWidget& target, TemplateCode code) {
    VTableEd dialog{isBetween(code, TemplateCode::Tableau3, TemplateCode::Tableau1)};
    // The dialog runs before the edit begins, so cancelling leaves the text untouched.
    if (!dialog.run()) return;
    target.edit([&](MFormattedText& text) {
        text.insertMatrixTemplate(code, dialog.rows(), dialog.columns(), false, dialog.hasLabels());
    });
}

void insertTemplate(CRichTextWidget& target, TemplateCode code) {
    if (code == TemplateCode::None || !hasRoomToNest(target)) return;
    // This comes before the matrix test, so a matrix chosen in a formula field is refused and its
    // dialog never opens.
    if (isInFormulaField(target)) return insertIntoFormula(target, code);
    if (isMatrixCode(code)) return askForMatrix(target, code);
    if (!accepts(target.getKind(), code)) return refuseTemplate();
    target.edit([code](MFormattedText& text) { insertAroundSelection(text, code); });
}

} // namespace

VPaletteWindow::VPaletteWindow(std::string_view resourceName)
    : VWindow(resourceName), items_(loadItems(window().child(0))) {
    auto& palette = window().child(0).as<kit::Palette>();
    // Makes the list as long as the grid: cells without a string become empty items and surplus
    // strings are dropped. Drawing and choosing index items_ by cell without another check.
    items_.resize(static_cast<std::size_t>(palette.cellCount()));
    // Shifted by one because runPalette takes 0 to mean that nothing was chosen: cell 0 ends with
    // 1 and is read back as items_[0].
    palette.onChoose([this](int index) { endModal(index + 1); });
    palette.instead(kit::Msg::DrawPaletteCell, [this](kit::Message& message) {
        drawCell(*message.port, message.rect, items_[static_cast<std::size_t>(message.index)]);
    });
}

void VPaletteWindow::runPalette(CRichTextWidget& target, const gfx::Rect& anchor) {
    window().placeBelow(anchor);
    const int choice = runModal();
    close();
    // A choice is dropped silently when the target has no text or is read-only.
    if (choice > 0 && target.hasText() && !target.isReadOnly())
        itemChosen(items_[static_cast<std::size_t>(choice - 1)], target);
}

void VPaletteWindow::drawCell(gfx::Port& port, const gfx::Rect& cell, const MString& item) const {
    constexpr int kRoom = 400; // for laying a sample out unbroken
    const gfx::Rect page = gfx::Rect::at({}, {kRoom, kRoom});
    for (const int size : kSampleSizes) {
        // Each size starts with a new control and an empty document, so nothing of the larger
        // attempt is left in the sample.
        const RtWindowControl control{port, {.viewRect = cell, .pageRect = page, .notify = notifyForSample}};
        RtDocument& doc = control.document();
        const auto sample = dbNew<MExternalFormattedText>(doc);
        rtAttachControl(doc).editMode = RtDrawMode::None;
        sample->setFontSize(size);
        makeSample(item, *sample);
        // makeSample may leave the caret inside a template. Selecting in the main text makes the
        // next line measure there, where the caret's left edge at the end of the text is the width
        // of the single line.
        rtSelectInSubref(doc, nullptr, 0, 0);
        const gfx::Size extent{rtGetCaretRect(doc, sample->getTextLength()).left, rtGetDocHeight(doc)};
        const bool fits = extent.width <= cell.width() && extent.height <= cell.height();
        // The smallest size is drawn even when it does not fit, so no cell stays blank for want of
        // room.
        if (!fits && size != kSampleSizes[std::size(kSampleSizes) - 1]) continue;

        // The page starts at the origin, so moving it by this amount centres the sample: a cell
        // centred on (50, 50) and an extent of 20 by 10 put its corner at (40, 45).
        rtmsg::setPageRect(doc, page.translated(cell.center() - gfx::Point{extent.width / 2, extent.height / 2}));
        return rtmsg::display(doc, RtDrawMode::Or);
    }
}

void VSymbols::itemChosen(const MString& item, CRichTextWidget& target) {
    // "65" inserts the character U+0041. A name yields 0 and goes on to the symbol table, and an
    // empty cell does nothing.
    if (const auto code = static_cast<char16_t>(numberOf(item))) return target.insertPlainText({&code, 1});
    if (!item.isEmpty()) target.insertSymbol(item);
}

void VSymbols::makeSample(const MString& item, MFormattedText& sample) const {
    const auto code = static_cast<char16_t>(numberOf(item));
    sample.insertPlainText(MString{code != 0 ? code : symbolCodeForName(item)});
}

void VTempls::itemChosen(const MString& item, CRichTextWidget& target) {
    insertTemplate(target, static_cast<TemplateCode>(numberOf(item)));
}

void VTempls::makeSample(const MString& item, MFormattedText& sample) const {
    const auto code = static_cast<TemplateCode>(numberOf(item));
    // A matrix is shown as 3 by 3, since its real size is only known once the dialog has been
    // answered.
    isMatrixCode(code) ? sample.insertMatrixTemplate(code, 3, 3) : sample.insertEquationTemplate(code);
}

void VFence::itemChosen(const MString& item, CRichTextWidget& target) {
    const int code = numberOf(item);
    // The sign tells the two kinds of item apart: a positive number is a delimiter code, anything
    // else is passed on unchanged as a template code.
    if (code <= 0) return insertTemplate(target, static_cast<TemplateCode>(code));
    if (isInFormulaField(target)) return refuseTemplate();
    if (hasRoomToNest(target))
        target.edit([code](MFormattedText& text) { insertFence(text, static_cast<DelimiterCode>(code)); });
}

void VFence::makeSample(const MString& item, MFormattedText& sample) const {
    if (const int code = numberOf(item); code > 0)
        insertFence(sample, static_cast<DelimiterCode>(code));
    else
        sample.insertEquationTemplate(static_cast<TemplateCode>(code));
}

std::unique_ptr<VPaletteWindow> makePaletteWindow(Tool item) {
    const auto* found = std::ranges::find(kPalettes, item, &PaletteKind::tool);
    return found == std::end(kPalettes) ? nullptr : found->make(found->resourceName);
}

} // namespace quillet
