/*
 * Translates embedded objects by filling the templates of the output format. An anchor in the text
 * reaches `translateObject`, which sets the answer of `expandEmbed` in the expression template.
 * `expand` does the main work: it takes the type's pattern, adds the fences, and fills it either
 * with the object's parts or with its own text. Own text is translated by entering the object and
 * translating the document's current text, so objects nested in it are translated in turn.
 * Patterns travel as pieces, each a text and the number of the placeholder after it, 0 for none.
 */
#include "translate/CTemplateTranslator.h"

#include "embed/EmbedTree.h"
#include "embed/equations/Templates.h"
#include "model/graphics/GraphicEmbeds.h"
#include "model/graphics/GraphicRef.h"
#include "model/text/TextEngine.h"
#include "richtext/document/Errors.h"
#include "richtext/subdoc/Anchors.h"
#include "translate/Translate.h"
#include "translate/templates/Markers.h"
#include "translate/templates/TranslatorTemplates.h"

#include <algorithm>
#include <string>
#include <utility>

namespace quillet {
namespace {

/// Whether the pattern is "~%1", as cut by `splitTemplate`.
bool isTextAlone(const TemplatePieces& pattern) {
    // The placeholder belongs to the piece before it, so the pattern's empty tail is a second
    // piece with placeholder 0.
    return pattern.size() == 2 && pattern[0].placeholder == 1 && pattern[0].text.isEmpty() &&
           pattern[1].placeholder == 0 && pattern[1].text.isEmpty();
}

} // namespace

void CTemplateTranslator::writeSpecialChar(RtOffset offset) {
    // An anchor without a sub-document writes nothing.
    if (RtSubref* object = rtGetSubrefAtOffset(document(), offset)) translateObject(*object, offset);
}

void CTemplateTranslator::translateObject(RtSubref& object, RtOffset) {
    writeString(fillTemplate(expressionTemplate(), {{u"~%1", expandEmbed(object)}}));
}

const TranslatorTemplates& CTemplateTranslator::templates() const {
    if (!templates_) templates_ = &TranslatorTemplates::of(format_);
    return *templates_;
}

const MString& CTemplateTranslator::findTemplate(std::u16string_view name) const {
    return templates().findTemplate(name);
}

const MString& CTemplateTranslator::expressionTemplate() const {
    return templates().expressionTemplate();
}

const TemplatePieces& CTemplateTranslator::embedPieces(TemplateCode type) const {
    return templates().embedPieces(type);
}

// The placeholders of `pattern` have to come through unfilled, since `expand` cuts the fenced
// result into pieces and fills them afterwards.
MString CTemplateTranslator::withFences(const RtSubref& object, const MString& pattern) const {
    const DelimiterCode delimiters = getEmbedDelimiters(&object);
    if (delimiters == 0) return pattern;
    const auto fence = [&](FenceSide side, const MString& inner) {
        const MString outer = templates().findFence(fenceMarkerName(delimiters, side));
        return fillTemplate(outer, {{u"~%1", inner}});
    };
    // The right fence goes round the pattern first and the left fence round that.
    return fence(FenceSide::Left, fence(FenceSide::Right, pattern));
}

CTemplateTranslator::GridSize CTemplateTranslator::gridSizeOf(RtSubref& object) const {
    const TemplateCode type = getEmbedType(&object);
    if (!isMatrixCode(type) && type != TemplateCode::AlignedRows && type != TemplateCode::ColumnRows) return {};
    // The cells that are there count for more than the stored size, which says three columns even for a single one.
    const int cells = countChildEmbeds(document(), &object);
    const int stored = type == TemplateCode::ColumnRows ? 1 : MatrixShape::fromStored(object.item().userLong).columns;
    // Five cells with a stored 2 give 2 columns and 3 rows; a single cell with a stored 3 gives 1
    // by 1. Without cells the size is 0 rows by 1 column, so 0 columns still means "not a grid" to
    // `getTemplate`, and the division below never meets a zero.
    const int columns = std::clamp(stored, 1, std::max(cells, 1));
    return {(cells + columns - 1) / columns, columns};
}

MString CTemplateTranslator::getTemplate(RtSubref& object) {
    const TemplateCode type = getEmbedType(&object);
    if (type == TemplateCode::Cell) return "~%1";
    const MString& pattern = templates().findEmbedTemplate(type);
    const GridSize size = gridSizeOf(object);
    if (size.columns == 0) return pattern;

    const MString& rowPattern = findTemplate(u"~row");
    const MString& cellPattern = findTemplate(u"~cell");
    MString rows;
    // `number` runs on from row to row, as the parts are one flat list: 2 rows of 3 columns hold
    // ~%1 to ~%3 and then ~%4 to ~%6.
    for (int row = 0, number = 1; row < size.rows; ++row) {
        MString cells;
        for (int column = 0; column < size.columns; ++column)
            cells += fillTemplate(cellPattern, {{u"~%1", "~%" + MString(number++)}});
        rows += fillTemplate(rowPattern, {{u"~cell", cells}});
    }
    return fillTemplate(pattern, {{u"~row", rows}});
}

MString CTemplateTranslator::translateEmbedText(RtSubref& object) {
    // `translateToString` reads the document's current text, so the object must stay entered until
    // the answer is made.
    const RtSubrefScope inside{document(), object};
    return translateToString(document(), format_);
}

MString CTemplateTranslator::expandEmbed(RtSubref& object) {
    TemplatePieces pieces = expand(object);
    // Most parts of an equation are their text alone, which is the answer as it stands.
    if (pieces.size() == 1) return std::move(pieces.front().text);
    // Only the texts are joined: a placeholder still left here has no enclosing object to fill it
    // and vanishes. The length is summed first to allocate once.
    std::u16string text;
    std::size_t length = 0;
    for (const TemplatePiece& piece : pieces) length += piece.text.view().size();
    text.reserve(length);
    for (const TemplatePiece& piece : pieces) text += piece.text.view();
    return MString(std::move(text));
}

/// The placeholders that are left in the answer number the parts of the enclosing object.
TemplatePieces CTemplateTranslator::expand(RtSubref& object) {
    const TemplateCode type = getEmbedType(&object);
    // Most objects have no fences, and their pattern is cut as it is.
    const bool fenced = !isMatrixCode(type) && getEmbedDelimiters(&object) != 0;
    const MString pattern = getTemplate(object);
    const TemplatePieces& split =
        fenced ? templates().piecesOf(withFences(object, pattern)) : templates().piecesOf(pattern);

    if (isLayoutTemplate(type)) {
        // The list is this call's own copy, because `fillParts` blanks entries in it while it
        // works.
        std::vector<RtSubref*> parts = copyChildEmbeds(document(), &object);
        // The parts stand in the object's text, which must be the current one while they are
        // expanded.
        const RtSubrefScope inside{document(), object};
        TemplatePieces filled;
        filled.reserve(split.size() + parts.size());
        fillParts(split, parts, filled);
        return filled;
    }
    // The pattern of most parts of an equation is their text alone.
    if (isTextAlone(split)) {
        // Not from a list, which would copy the text.
        TemplatePieces own(1);
        own.front().text = translateEmbedText(object);
        return own;
    }
    // A copy, since the pieces are changed below. Only ~%1 means the object's own text; higher
    // numbers stay for the encloser.
    TemplatePieces pieces = split;
    std::optional<MString> ownText;
    for (TemplatePiece& piece : pieces) {
        if (piece.placeholder != 1) continue;
        // Translated at the first ~%1 and reused for any further one; a pattern without ~%1 never
        // enters the object.
        if (!ownText) ownText = translateEmbedText(object);
        piece.text += *ownText;
        piece.placeholder = 0;
    }
    return pieces;
}

/// A part is null in `parts` while it is being filled in, so that templates which name each other come to an end.
void CTemplateTranslator::fillParts(const TemplatePieces& pattern, std::vector<RtSubref*>& parts,
                                    TemplatePieces& result) {
    const auto count = static_cast<int>(parts.size());
    for (const TemplatePiece& piece : pattern) {
        // With two parts, ~%3 is passed up as the encloser's ~%1, while ~%1 and ~%2 become 0
        // because they are filled right here, after their text.
        result.push_back({piece.text, std::max(piece.placeholder - count, 0)});
        if (piece.placeholder < 1 || piece.placeholder > count) continue;
        RtSubref*& place = parts[static_cast<std::size_t>(piece.placeholder - 1)];
        if (RtSubref* part = std::exchange(place, nullptr)) {
            // What the part leaves open is looked up in this same list, so its template can place
            // a sibling. Should it name itself, it finds null and adds nothing.
            fillParts(expand(*part), parts, result);
            // Put back so that a later placeholder with the same number can fill in the part
            // again.
            place = part;
        }
    }
}

/// The same for a part's own pieces, whose texts move into the result instead of being copied.
void CTemplateTranslator::fillParts(TemplatePieces&& pattern, std::vector<RtSubref*>& parts, TemplatePieces& result) {
    const auto count = static_cast<int>(parts.size());
    for (TemplatePiece& piece : pattern) {
        const int placeholder = piece.placeholder;
        // Moving is possible because these pieces are the temporary answer of `expand`; a
        // template's pieces take the other overload and stay intact.
        result.push_back({std::move(piece.text), std::max(placeholder - count, 0)});
        if (placeholder < 1 || placeholder > count) continue;
        RtSubref*& place = parts[static_cast<std::size_t>(placeholder - 1)];
        if (RtSubref* part = std::exchange(place, nullptr)) {
            fillParts(expand(*part), parts, result);
            place = part;
        }
    }
}

GraphicRef CTemplateTranslator::resolveGraphic(RtSubref& object) const {
    // Text 0 of the object's item is the name of the graphic.
    return resolveGraphic(getEmbedItemText(document(), object, 0));
}

GraphicRef CTemplateTranslator::resolveGraphic(const MString& referenceName) const {
    return {resourceManagerOf(getDocumentText(document())), referenceName};
}

RtBytes runExportFilter(RtExportFilter& filter, RtDocument& doc, const RtExportRequest& request) {
    RtBytes output;
    RtMemoryMedium medium{output};
    // The medium writes into `output`; on an error the throw discards what was written so far.
    rtFailIfError(filter.exportDocument(doc, medium, request));
    return output;
}

} // namespace quillet
