/*
 * Finds, inserts and resolves the names by which a text refers to graphics and function plots.
 * Collecting walks the tree of objects and yields handles; a handle reads its name from an inline
 * object or a placed entry, and `GraphicRef` looks that name up in the text's file. Inserting runs
 * the other way, from a resource to its name in the text, and ends with `finishChange`, which has
 * the text laid out again.
 */
#include "model/graphics/GraphicEmbeds.h"

#include "embed/EmbedTree.h"
#include "embed/equations/Templates.h"
#include "model/documents/MDocument.h"
#include "model/graphics/EmbedRefList.h"
#include "model/graphics/GraphicRef.h"
#include "richtext/control/messages/Objects.h"
#include "richtext/control/messages/State.h"
#include "richtext/document/Document.h"
#include "richtext/document/Settings.h"
#include "richtext/editing/Undo.h"
#include "richtext/embeds/Embeds.h"

namespace quillet {
namespace {

// The code identifies an inline object and the prefix a placed entry, since placed plots are
// stored under the graphic code as well.
struct ReferenceKind {
    TemplateCode code;
    const char16_t* prefix;
};
constexpr ReferenceKind kGraphics{TemplateCode::Graphic, u"GR:"};
constexpr ReferenceKind kPlots{TemplateCode::FunctionPlot, u"FP:"};

void collectInto(std::vector<EmbedHandle>& found, const FormattedTextAccess& text, RtSubref* object,
                 const ReferenceKind& kind) {
    const RtTextState& level = rtTextOf(*text, object);
    for (const RtTextBlock& block : level.textBlocks) {
        for (const RtSubrefPtr& child : block.subrefs) {
            // A match is not searched further, as its own text is just the name. Other objects are
            // entered, so a graphic inside a fraction inside a root is found too.
            if (getEmbedType(child.get()) == kind.code)
                found.push_back({text, child.get()});
            else if (child)
                collectInto(found, text, child.get(), kind);
        }
    }
    for (int i = 0; i < level.customData.count(); ++i) {
        // The handle keeps the object whose list this is, not an object of its own, because an
        // index means something only together with its list.
        if (placedEntryName(level.customData[i]).startsWith(kind.prefix)) found.push_back({text, object, i});
    }
}

std::vector<EmbedHandle> collect(MFormattedText& text, RtSubref* within, const ReferenceKind& kind) {
    std::vector<EmbedHandle> found;
    if (const FormattedTextAccess doc{text}) collectInto(found, doc, within, kind);
    return found;
}

void finishChange(const FormattedTextAccess& doc) {
    doc.text()->markChanged();
    rtmsg::textChanged(*doc, true);
    rtmsg::layOutToEnd(*doc);
}

void insertReference(const FormattedTextAccess& doc, const GraphicRef& reference, GraphicPlacement placement) {
    if (placement == GraphicPlacement::Inline) {
        // The undo step is prepared before the text is touched, so that it can hold the earlier
        // state.
        doc.text()->prepareUndo(RtUndoVerb::Insert);
        insertInlineReference(*doc, reference.getName());
    } else {
        EmbedRefList(*doc.text()).appendEntry(reference.getName(), reference.getSize());
    }
}

void insertPictureCopy(RtDocument& doc, const GraphicRef& graphic) {
    const gfx::Picture picture = graphic.getPicture();
    if (picture.isEmpty()) return;
    const Bytes pict = picture.pictBytes();
    // The record only views the bytes, so `pict` has to outlive the insertion.
    RtEmbedRecord record{.kind = static_cast<std::int16_t>(RtEmbedType::Picture), .data = ByteSpan(pict)};
    rtmsg::insertObject(doc, record);
    // `record.embed` is set by the insertion, so the size can be given only now; measuring again
    // makes the layout take it up.
    record.embed->width = graphic.getSize().width;
    record.embed->height = graphic.getSize().height;
    rtRemeasureEmbed(doc, *record.embed);
}

} // namespace

MString EmbedHandle::getReferenceName() const {
    if (!text) return {};
    if (isInline()) return object ? getEmbedItemText(*text, *object, 0) : std::u16string();
    const auto& entries = rtTextOf(*text, object).customData;
    return entries.hasIndex(index) ? placedEntryName(entries[index]) : MString();
}

void EmbedHandle::setReferenceName(const MString& name) const {
    if (!text) return;
    if (!isInline()) {
        // `EmbedRefList` works on the list of the level that is current in the document. Without
        // this scope the index would be applied to the wrong list when the entry lies over an
        // object.
        const RtTextScope level(*text, object);
        EmbedRefList(*text.text()).setName(index, name);
    } else if (object) {
        setEmbedItemText(*text, *object, 0, name);
        text.text()->markChanged();
    }
}

// Looks the name up anew at each call, so a handle that was given another name resolves to the
// other resource.
GraphicRef EmbedHandle::resolve() const {
    return {resourceManagerOf(text.text().get()), getReferenceName()};
}

MRefPtr<MResourceManager> resourceManagerOf(const MFormattedText* text) {
    CDbStore* store = text ? text->getStore() : nullptr;
    return store ? MDocument::findResourceManager(store) : nullptr;
}

GraphicEmbedList collectGraphicEmbeds(MFormattedText& text, RtSubref* within) {
    return collect(text, within, kGraphics);
}

PlotEmbedList collectPlotEmbeds(MFormattedText& text, RtSubref* within) {
    return collect(text, within, kPlots);
}

namespace {

std::optional<EmbedHandle> embedAtCaret(MFormattedText& text, TemplateCode type) {
    const FormattedTextAccess doc{text};
    RtSubref* object = doc ? getCurrentEmbedLevel(*doc, true) : nullptr;
    // The caret may stand in some other kind of template; that counts as no graphic or plot.
    if (getEmbedType(object) != type) return std::nullopt;
    return EmbedHandle{doc, object};
}

} // namespace

std::optional<GraphicEmbed> graphicEmbedAtCaret(MFormattedText& text) {
    return embedAtCaret(text, TemplateCode::Graphic);
}

std::optional<PlotEmbed> plotEmbedAtCaret(MFormattedText& text) {
    return embedAtCaret(text, TemplateCode::FunctionPlot);
}

void insertGraphicReference(MFormattedText& text, MGraphicResource& graphic, GraphicPlacement placement) {
    const FormattedTextAccess doc{text};
    if (!doc) return;
    const GraphicRef reference(&graphic);
    if (text.getStore()) {
        // A use is counted only where a reference is stored; a copied picture no longer depends on
        // the resource.
        graphic.addUse();
        insertReference(doc, reference, placement);
    } else {
        insertPictureCopy(*doc, reference);
    }
    finishChange(doc);
}

MString insertPlotReference(MFormattedText& text, const PlotDefinition& plot, GraphicPlacement placement) {
    const FormattedTextAccess doc{text};
    if (!doc) return {};
    // The empty name leaves the reference unresolved, so `setPlot` creates a resource in the file
    // and takes over its name. Without a file it stays unresolved, and the text is left untouched.
    GraphicRef reference(resourceManagerOf(&text), {});
    reference.setPlot(plot);
    if (!reference.isResolved()) return {};
    insertReference(doc, reference, placement);
    finishChange(doc);
    return reference.getName();
}

RtSubref* insertInlineReference(RtDocument& doc, const MString& name) {
    // Names that begin with "FP:" become plots and all others graphics, even those with an unknown
    // prefix.
    RtSubref* object = insertEquationTemplate(doc, name.startsWith(kPlots.prefix) ? kPlots.code : kGraphics.code);
    setEmbedItemText(doc, *object, 0, name);
    return object;
}

bool isPlacedEntryInside(const EmbedHandle& handle) {
    if (!handle.text || handle.isInline()) return false;
    RtDocument& doc = *handle.text;
    // The height is taken with the main text current; the later scope switches to the object's
    // level, whose list the index belongs to.
    const RtTextScope mainText(doc);
    const std::int32_t height = rtGetDocHeight(doc);
    const gfx::Size size =
        handle.object ? getEmbedFrame(*handle.object).size() : gfx::Size{doc.pageArea.bounds.width(), height};
    const RtTextScope level(doc, handle.object);
    const EmbedRefList entries(*handle.text.text());
    // Only the top left corner counts: an entry at (-5, 10) is outside even if most of its picture
    // lies over the text.
    return handle.index < entries.count() && RtRect::at({}, size).contains(entries.getPosition(handle.index));
}

std::optional<PlotDefinition> readPlot(const PlotEmbed& handle) {
    return handle.resolve().getPlot();
}

void storePlot(const PlotEmbed& handle, const PlotDefinition& plot) {
    GraphicRef reference = handle.resolve();
    // For an unresolved reference `setPlot` could create a new resource, whose name the text would
    // not hold.
    if (!reference.isResolved()) return;
    reference.setPlot(plot);
    handle.text.text()->markChanged();
    // The new plot may differ in size, so the object that holds it is laid out again. An entry
    // over the main text has no such object.
    if (handle.object) relayoutEmbed(*handle.text, *handle.object);
}

} // namespace quillet
