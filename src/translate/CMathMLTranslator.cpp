/*
 * Writes XHTML with equations as MathML, keeping the math, mtext and script elements balanced
 * while objects nest. translateObject picks a writer for each kind of object, and parts of an
 * object are translated by further translators that see the same file-level `enclosure`. A writer
 * that puts mathematics into an equation's text closes the open mtext first and opens a new one
 * afterwards. With the markup flags set, an equation is written as a pair, its source and then a
 * picture of the result. Scripts are followed run by run, in a state that each translator keeps
 * for itself.
 */
#include "translate/CMathMLTranslator.h"

#include "calc/markup/CalcTextReader.h"
#include "embed/EmbedTree.h"
#include "model/fields/Fields.h"
#include "model/graphics/EmbedRefList.h"
#include "model/graphics/GraphicRef.h"
#include "model/prefs/Product.h"
#include "model/question/MCalcVariant.h"
#include "model/text/RichTextMarkupReader.h"
#include "richtext/document/Errors.h"
#include "richtext/format/InsertionStyle.h"
#include "richtext/subdoc/Subref.h"
#include "translate/ExportContext.h"
#include "translate/OwnerText.h"
#include "translate/Translate.h"
#include "translate/templates/Markers.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr int kSourceItem = 1;
constexpr const char* kResultPicture = R"(<xhtml:img align="middle" height="~%height" width="~%width" src="~jpeg"/>)";
// Filled in two passes: writeFloatingGraphics puts in the place, then writePicture the size and
// the reference.
constexpr const char* kFloatingPicture = R"(<xhtml:img height="~%height" width="~%width" src="~jpeg" )"
                                         R"(style="position:relative;top:~%top;left:~%left" />)";

/// What encloses the text being translated. The parts of an object are translated by translators of their own.
struct Enclosure {
    // Counts the calls of openMath that are still open; only the outermost writes the element.
    int mathDepth = 0;
    // Set below a container with floating graphics that stands in an equation: its text goes into
    // divs, without mtext.
    bool mtextSuppressed = false;
    // Set while a variable's markup is translated, so that the variables in it become references
    // and are not defined in turn.
    bool insideDefinition = false;
    // Keeps an equation inside a pair from starting a pair of its own.
    bool insideVarlist = false;
};
// Not a member, because the translator made for a nested part would then start at depth zero and
// write a second math element inside the first.
Enclosure enclosure;

// Puts the enclosure back as it was when the scope was made. The code that sets the three flags
// never clears them, so they last until the object that set them is done.
class EnclosureScope {
public:
    EnclosureScope() = default;
    ~EnclosureScope() { enclosure = before_; }
    EnclosureScope(const EnclosureScope&) = delete;
    EnclosureScope& operator=(const EnclosureScope&) = delete;

private:
    Enclosure before_ = enclosure;
};

/// Which of the lines between a table's columns or rows are drawn. A table leaves the list that it does not fill to
/// its template, placeholder and all.
enum class Lines { Unfilled, First, Last, FirstAndLast, All };
struct TableLines {
    TemplateCode type;
    Lines columns;
    Lines rows;
};
constexpr TableLines kTableLines[] = {
    {TemplateCode::AugmentedMatrix, Lines::Last, Lines::Unfilled},
    {TemplateCode::RowChart, Lines::First, Lines::All},
    {TemplateCode::ColumnChart, Lines::All, Lines::First},
    {TemplateCode::TwoWayTable, Lines::First, Lines::First},
    {TemplateCode::Tableau1, Lines::Last, Lines::Last},
    {TemplateCode::Tableau2, Lines::FirstAndLast, Lines::FirstAndLast},
    {TemplateCode::Tableau3, Lines::Unfilled, Lines::First},
};

constexpr std::u16string_view kColumnBorders = u"~%column_borders";
constexpr std::u16string_view kRowBorders = u"~%row_borders";

// A table of `count` columns has count - 1 lines between them. FirstAndLast with a count of 4
// gives "solid none solid", and with 2 the single line is both first and last, "solid". A count of
// 1 or less gives an empty list, which removes the placeholder.
MString borderList(Lines lines, int count, std::u16string_view placeholder) {
    if (lines == Lines::Unfilled) return MString{placeholder};
    MString list;
    for (int line = 1; line < count; ++line) {
        const bool solid = lines == Lines::All ||
                           (line == 1 && (lines == Lines::First || lines == Lines::FirstAndLast)) ||
                           (line == count - 1 && (lines == Lines::Last || lines == Lines::FirstAndLast));
        list += MString::concat(line > 1 ? " " : "", solid ? "solid" : "none");
    }
    return list;
}

bool hasMarkupFlag(std::uint32_t flag) {
    return (exportContext().exportMarkupFlags & flag) != 0;
}

// Looks at the object and then at everything nested in it, so a plain container around one with
// floating graphics also counts.
bool hasFloatingGraphics(RtDocument& doc, RtSubref& object) {
    return !object.item().customData.empty() ||
           std::ranges::any_of(copyChildEmbeds(doc, &object),
                               [&](RtSubref* child) { return hasFloatingGraphics(doc, *child); });
}

// Opens an entry without closing it; beginResult closes the source's and endPair the result's.
MString pairEntry(const char* role) {
    return MString::concat(R"(<varent content-type="vrsml" generator=")", rtEscapeHtml(getProductTitle()),
                           R"(" version=")", rtEscapeHtml(getVersionText()), R"(" role=")", role, R"(">)");
}

} // namespace

MString CMathMLTranslator::getTemplate(RtSubref& object) {
    const TemplateCode type = getEmbedType(&object);
    const MString pattern = CHtmlTranslator::getTemplate(object);
    // A fenced field is written as an equation, and writeEquation has closed the mtext around it,
    // so its text needs one of its own.
    if (isFieldEmbed(type) && getEmbedDelimiters(&object) != 0) return "<mathml:mtext>" + pattern + "</mathml:mtext>";

    const GridSize size = gridSizeOf(object);
    return withTableBorders(pattern, type, size.columns, size.rows);
}

MString withTableBorders(const MString& pattern, TemplateCode type, int columns, int rows) {
    const auto lines = std::ranges::find(kTableLines, type, &TableLines::type);
    if (lines == std::end(kTableLines)) return pattern;
    // An unfilled list is replaced by its own placeholder and so stays as it was. Tableau3 with 3
    // rows keeps the column placeholder and gets "solid none" for its rows.
    return fillTemplate(pattern, {{kColumnBorders, borderList(lines->columns, columns, kColumnBorders)},
                                  {kRowBorders, borderList(lines->rows, rows, kRowBorders)}});
}

bool CMathMLTranslator::writeText() {
    const RtStyleInfo& style = run().style;
    const bool inMathText = enclosure.mathDepth > 0 && !enclosure.mtextSuppressed && !run().isEmbed();
    // This comes before the base writes the run, so the script's tags stand ahead of its text. An
    // embed counts as no script, and superscript wins where a run has both.
    followScript(!inMathText                           ? Script::None
                 : style.has(RtStyleItem::Superscript) ? Script::Raised
                 : style.has(RtStyleItem::Subscript)   ? Script::Lowered
                                                       : Script::None);
    return CHtmlTranslator::writeText();
}

bool CMathMLTranslator::writesStyleElement(RtStyleItem item) const {
    const bool script = item == RtStyleItem::Superscript || item == RtStyleItem::Subscript;
    // Must agree with the test in writeText: where followScript writes msup or msub, the HTML
    // element would raise the text a second time, and where it does not, the element is all there
    // is.
    return !script || enclosure.mathDepth == 0 || enclosure.mtextSuppressed;
}

void CMathMLTranslator::endExport() {
    // A text that ends in a script would otherwise leave its msup or msub open.
    followScript(Script::None);
    CHtmlTranslator::endExport();
}

/// A script has an empty base: what it is raised above is the text before it, written already.
void CMathMLTranslator::followScript(Script script) {
    // For x, a raised 2 and y, this closes the mtext of x, writes the 2 in an msup and opens an
    // mtext for y. Runs of the same kind share one script. Going straight from raised to lowered
    // leaves an empty mtext between the two.
    if (script == script_) return;
    if (script_ != Script::None) {
        // Tags such as bold were opened inside the script's mtext and have to close before it
        // does.
        closeCharacterTags();
        writeString(script_ == Script::Raised ? u"</mathml:mtext></mathml:msup>" : u"</mathml:mtext></mathml:msub>");
        openMtext();
    }
    script_ = script;
    if (script == Script::None) return;
    closeMtext();
    writeString(script == Script::Raised ? u"<mathml:msup><mathml:mrow/><mathml:mtext>"
                                         : u"<mathml:msub><mathml:mrow/><mathml:mtext>");
}

void CMathMLTranslator::translateObject(RtSubref& object, RtOffset offset) {
    // An object is no part of the script before it, and the script has to close while the depth is
    // still the one it was opened at.
    followScript(Script::None);
    const EnclosureScope scope;
    const TemplateCode type = getEmbedType(&object);
    // Fences are mathematics, whatever stands between them.
    const bool fenced = getEmbedDelimiters(&object) != 0;
    // Plots and containers go to their own writers whatever their fences. Variables, slots and
    // other fields are text unless fenced; a fenced one falls through to the last branch and
    // becomes an equation, as do the remaining templates.
    if (type == TemplateCode::FunctionPlot)
        writePlot(object, offset);
    else if (type == TemplateCode::Container)
        writeContainer(object, offset);
    else if (type == TemplateCode::CalcField && !fenced)
        writeVariable(object);
    else if (type == TemplateCode::Slot && !fenced)
        writeSlot(object);
    else if (type == TemplateCode::Graphic || (isFieldEmbed(type) && !fenced))
        CHtmlTranslator::translateObject(object, offset);
    else
        writeEquation(object, offset, hasMarkupFlag(ExportMarkup::SourceAndResult));
}

void CMathMLTranslator::writeEquation(RtSubref& object, RtOffset offset, bool paired) {
    // Only an outermost equation gets a picture, since that picture already shows whatever is
    // nested in it.
    paired = paired && !enclosure.insideVarlist && enclosure.mathDepth == 0;
    // Both this and the openMtext at the end run at the depth of the surrounding text. In an
    // equation at depth 1 they close and reopen its mtext around the nested template; at depth 0
    // neither writes an mtext tag.
    closeMtext();
    if (paired) beginPair();
    openMath();
    CHtmlTranslator::translateObject(object, offset);
    closeMath();
    if (paired) {
        beginResult();
        writeEquationPicture(offset, kResultPicture);
        endPair();
    }
    openMtext();
}

/// A slot that is no part of a template is just more text.
void CMathMLTranslator::writeSlot(RtSubref& object) {
    closeCharacterTags();
    writeString(translateEmbedText(object));
}

// Variables

void CMathMLTranslator::writeVariable(RtSubref& object) {
    closeCharacterTags();
    // Without the flag a variable is just its expanded text. With it, the first variable met is
    // defined, and those in its definition are references.
    if (!hasMarkupFlag(ExportMarkup::Variables)) return writeString(expandEmbed(object));
    const MString reference = getEmbedItemText(document(), object, kSourceItem);
    if (enclosure.insideDefinition)
        writeVariableReference(object, reference);
    else
        writeVariableDefinition(reference);
}

/// The markup writer replaces the "qlml" segment with the start of a variable element, which this then completes.
void CMathMLTranslator::writeVariableReference(RtSubref& object, const MString& reference) {
    // A signed reference is a small expression, so it gets a math element unless it already stands
    // in one.
    const bool hasSign = reference[0] == u'-' || reference[0] == u'+' || reference[0] == u'\u2212';
    closeMtext();
    if (hasSign) openMath();
    writeString("<qlml>" + reference + "</qlml>");
    // The element begun by the markup writer is still open. It either takes the variable's text as
    // content and an end tag, or is closed as empty by "/>".
    if (hasMarkupFlag(ExportMarkup::SourceAndResult)) {
        writeChar(u'>');
        openMtext();
        writeString(expandEmbed(object));
        closeMtext();
        writeString(u"</variable>");
    } else {
        writeString(u"/>");
    }
    if (hasSign) closeMath();
    openMtext();
}

void CMathMLTranslator::writeVariableDefinition(const MString& reference) {
    // Must be set before the translation below, whose translator reads it. The scope in
    // translateObject clears it again.
    enclosure.insideDefinition = true;
    const FormattedTextAccess definition{newScratchTextFor(document())};
    if (!definition) rtFailure(RtError::OutOfMemory);
    // The scratch text starts in the style of the current run, so the definition looks like the
    // text around it.
    rtSetInsertionStyle(*definition, &run().style, &run().font);
    RichTextMarkupReader{reference, *definition.text()}.run();
    // Lives to the end of the method, so it covers both the lookup of the values and the
    // translation.
    const ExportKeepsValueSign keepsSign;
    if (MCalcVariant* variables = exportContext().currentExportVariables)
        convertEmbedTexts(*definition.text(), [&](const MString& source) { return variables->valueText(source); });
    const RtTextScope root{*definition};
    writeString(translateToString(*definition, TextFormat::MathML));
}

// Containers and plots

void CMathMLTranslator::writeContainer(RtSubref& object, RtOffset offset) {
    // Asks for a pair whatever the markup flags say; writeEquation still declines inside an
    // equation or another pair.
    if (!hasFloatingGraphics(document(), object)) return writeEquation(object, offset, true);

    closeCharacterTags();
    enclosure.mtextSuppressed = enclosure.mtextSuppressed || enclosure.mathDepth > 0;
    // Only a container with graphics of its own needs the outer div that holds them beside the
    // text. One that merely contains such a container writes the inner div, and the nested one
    // adds its own when it is translated.
    const bool hasOwn = !object.item().customData.empty();
    if (hasOwn) {
        writeString(u"<xhtml:div>");
        writeFloatingGraphics(object);
    }
    writeString("<xhtml:div>" + translateEmbedText(object) + "</xhtml:div>");
    if (hasOwn) writeString(u"</xhtml:div>");
}

void CMathMLTranslator::writeFloatingGraphics(RtSubref& container) {
    const MRefPtr<MFormattedText> owner = getOwnerText(document());
    // EmbedRefList is not told which container to read, so this one is entered before the list is
    // made and stays entered through the loop.
    const RtSubrefScope inside{document(), container};
    const EmbedRefList graphics{*owner};
    for (int i = 0; i < graphics.count(); ++i) {
        const gfx::Point place = graphics.getPosition(i);
        // Three graphics get -3, -2 and -1: each lies above the one before it, and all lie behind
        // the text.
        writeString(R"(<xhtml:div style="position:absolute;z-index:-)" + MString(graphics.count() - i) + R"(">)");
        writeGraphic(resolveGraphic(graphics.getName(i)), TextFormat::Gif,
                     fillTemplate(kFloatingPicture, {{u"~%top", MString(place.y)}, {u"~%left", MString(place.x)}}));
        writeString(u"</xhtml:div>");
    }
}

void CMathMLTranslator::writePlot(RtSubref& object, RtOffset offset) {
    closeCharacterTags();
    // A plot is written as a pair without regard to the flags or to a pair around it.
    beginPair();
    const GraphicRef plot = resolveGraphic(object);
    // A plot without its resource leaves this message as the source, and the result is still
    // written after it.
    writeString(plot.getPlotResource() ? u"<qlplot id=\"" + rtEscapeHtml(plot.getName()) + u"\"/>"
                                       : u"error-plot conversion failure");
    beginResult();
    CHtmlTranslator::translateObject(object, offset);
    endPair();
}

// The wrappers

void CMathMLTranslator::beginPair() {
    enclosure.insideVarlist = true;
    writeString("<varlist>" + pairEntry("source"));
}

void CMathMLTranslator::beginResult() {
    writeString("</varent>" + pairEntry("result"));
}

void CMathMLTranslator::endPair() {
    writeString(u"</varent></varlist>");
}

void CMathMLTranslator::openMath() {
    // Counts up first and then compares, so a nested call reaches 2 or more and writes nothing.
    if (++enclosure.mathDepth == 1) writeString(u"<mathml:math>");
}

void CMathMLTranslator::closeMath() {
    // Compares the depth before it goes down: from 2 it only counts, from 1 it also writes the end
    // tag. Each call needs an openMath before it.
    if (enclosure.mathDepth-- == 1) writeString(u"</mathml:math>");
}

void CMathMLTranslator::openMtext() {
    // The same test stands in closeMtext, so the depth and the suppression must be equal at both
    // calls of a pair, or a tag is left without its partner.
    if (!enclosure.mtextSuppressed && enclosure.mathDepth > 0) writeString(u"<mathml:mtext>");
}

void CMathMLTranslator::closeMtext() {
    // Character tags are closed outside equations too, so callers may rely on that at any depth.
    closeCharacterTags();
    if (!enclosure.mtextSuppressed && enclosure.mathDepth > 0) writeString(u"</mathml:mtext>");
}

} // namespace quillet
