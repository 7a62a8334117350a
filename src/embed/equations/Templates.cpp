/*
 * Inserts equation templates into a document and keeps their fences and marks. A template code or
 * a matrix shape becomes a blueprint, which `build` puts in place of the selection, part by part
 * through `insertTemplatePart`, before it sets the caret. Fences and marks are stored on the
 * template's items together with the insets that make room for them, so both have to change
 * together, as they do in `setTemplateDecorations`.
 */
#include "embed/equations/Templates.h"

#include "embed/EmbedTree.h"
#include "embed/equations/Blueprints.h"
#include "richtext/control/messages/State.h"
#include "richtext/control/messages/Subdocuments.h"
#include "richtext/document/Document.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/TextStyles.h"
#include "richtext/selection/Selection.h"
#include "richtext/subdoc/Subref.h"

#include <algorithm>

namespace quillet {
namespace {

using enum TemplateCode;

// A request for more rows is cut to this number, and one for fewer than 1 gets `kDefaultRows`.
constexpr int kMostArrayRows = 32;
constexpr int kDefaultRows = 3;

// Calls itself for the child parts, so a whole tree of subdocuments comes from one blueprint.
// `offset` is the place in the text that is selected when it is called.
RtSubref& insertTemplatePart(RtDocument& doc, const Blueprint& part, RtOffset offset, bool innerPart) {
    const RtStyleInfo style = rtGetStyleInfo(doc).value;
    RtEmbedRecord record{.kind = RtEmbedRecord::kSubdocument,
                         .insetTop = part.insets.top,
                         .insetLeft = part.insets.left,
                         .insetBottom = part.insets.bottom,
                         .insetRight = part.insets.right,
                         .flags = part.flags | RtEmbedRecord::kActive | (innerPart ? RtSubrefFlag::PassThrough : 0),
                         .emptyWidth = isResourceCode(part.code) ? 0 : style.ascent + style.descent,
                         .position = offset,
                         .text = part.text,
                         .lineKind = part.lineKind,
                         .raise = part.raise,
                         .lower = part.lower,
                         .templateCode = static_cast<std::int16_t>(part.code),
                         .matrixSize = part.matrixSize};
    // Only the breaks between lines are written here, and the parts are put round them afterwards.
    // Six parts at two per line give two breaks. There have to be parts for at least one line, as
    // the number of breaks is one less than that of lines.
    if (part.perLine > 0) record.text.assign(part.parts.size() / part.perLine - 1, u'\r');
    RtSubref& object = rtmsg::insertSubref(doc, record);

    RtOffset next = 0;
    std::size_t count = 0;
    for (const Blueprint& child : part.parts) {
        // Has to be repeated for each child, since a child with parts of its own leaves the
        // selection inside itself.
        rtSelectInSubref(doc, &object, next, next);
        insertTemplatePart(doc, child, next++, innerPart);
        // Steps over the break after a full line. With two per line the parts go to offsets 0 and
        // 1, 3 and 4, 6 and 7, and the breaks end up at 2 and 5.
        if (part.perLine > 0 && ++count % part.perLine == 0) ++next;
    }
    return object;
}

/// The first place in it that takes the caret; null when there is none.
RtSubref* firstSlotOf(RtDocument& doc, RtSubref& object) {
    // Goes depth first, so an outer part is answered only when nothing inside it takes the caret.
    for (RtSubref* child : copyChildEmbeds(doc, &object)) {
        if (RtSubref* slot = firstSlotOf(doc, *child)) return slot;
    }
    return object.isPassThrough() ? nullptr : &object;
}

RtSubref& build(RtDocument& doc, const Blueprint& blueprint, const TemplateOptions& options) {
    rtFlushKeys(doc);
    if (rtGetSelectCount(doc) > 0) rtDeleteText(doc);
    // Read only after the pending keys and the deletion, as both can move the selection.
    const RtOffset offset = rtGetSelection(doc).begin;
    RtSubref& object = insertTemplatePart(doc, blueprint, offset, options.innerPart);
    if (blueprint.fence != Fence::None) setTemplateDecorations(doc, &object, {makeDelimiterCode(blueprint.fence)});

    RtSubref* slot = options.stayInside ? firstSlotOf(doc, object) : nullptr;
    if (options.stayInside && !slot) {
        // A field, or a template for a reader to fill, is entered although the user could not enter it.
        slot = &object;
        while (RtSubref* child = getChildEmbed(doc, *slot, 1)) slot = child;
    }
    if (slot)
        rtSelectInSubref(doc, slot, 0, 0);
    else
        rtSelectInSubref(doc, object.parent, offset + 1, offset + 1);
    if (options.redraw) rtmsg::display(doc, RtDrawMode::Best);
    return object;
}

RtSubref* buildGrid(RtDocument& doc, const Blueprint& grid) {
    // The caret is left in a slot, so the answer is the subdocument that was entered and not the
    // grid as a whole, unlike that of `insertEquationTemplate`.
    build(doc, grid, {.stayInside = true});
    return doc.currentSubref;
}

int arrayRows(int rows) {
    return rows < 1 ? kDefaultRows : std::min(rows, kMostArrayRows);
}

std::int16_t storedWidth(Fence fence) {
    // Indexed by the value of `Fence`, so the two have to keep the same order. A value past the
    // end gets no width.
    constexpr std::int16_t kWidths[] = {0, 4, 3, 6, 4, 7, 4, 7};
    const auto index = static_cast<std::size_t>(fence);
    return index < std::size(kWidths) ? kWidths[index] : std::int16_t{0};
}

bool takesDecorations(const RtSubref* object) {
    // Goes by the order of the codes: where a new one stands relative to `None` decides whether it
    // can have fences.
    return getEmbedType(object) < None;
}

TemplateDecorations decorationsOf(const RtSubrefItem& item) {
    // The pair holds the mark first and the delimiters second, the reverse of
    // `TemplateDecorations`. `setTemplateDecorations` writes it in the same order.
    return {static_cast<DelimiterCode>(item.userPair[1]), item.userPair[0]};
}

} // namespace

MatrixShape MatrixShape::fromStored(std::int32_t matrixSize) {
    // Rows are in the low half and columns in the high one, each with a sign of its own.
    // 0x0003FFFE gives -2 and 3, so 2 rows with `negateRows` set and 3 columns.
    const auto rows = static_cast<std::int16_t>(matrixSize & 0xFFFF);
    const auto columns = static_cast<std::int16_t>(matrixSize >> 16);
    return {std::abs(rows), std::abs(columns), rows < 0, columns < 0};
}

std::int32_t MatrixShape::stored() const {
    const auto half = [](int count, bool negate) -> std::uint32_t {
        // Cut to 16 bits before widening, or the sign bits of negative rows would spill into the
        // columns. For -2 rows and 3 columns the halves are 0xFFFE and 0x0003.
        return static_cast<std::uint16_t>(negate ? -count : count);
    };
    return static_cast<std::int32_t>(half(columns, negateColumns) << 16 | half(rows, negateRows));
}

RtSubref* insertEquationTemplate(RtDocument& doc, TemplateCode code, const TemplateOptions& options) {
    const std::optional<Blueprint> blueprint = templateBlueprint(code);
    // A code without a blueprint answers null before `build` runs, so the selection is still
    // there.
    return blueprint ? &build(doc, *blueprint, options) : nullptr;
}

RtSubref* insertMatrix(RtDocument& doc, TemplateCode code, const MatrixShape& shape) {
    // Each count has to fit a signed 16-bit half of the stored size. Testing here comes before
    // `build` deletes the selection.
    if (!isMatrixCode(code) || std::min(shape.rows, shape.columns) < 1 ||
        std::max(shape.rows, shape.columns) > INT16_MAX)
        return nullptr;
    return buildGrid(doc, matrixBlueprint(code, shape));
}

RtSubref* insertAlignedRows(RtDocument& doc, int rows) {
    return buildGrid(doc, alignedRowsBlueprint(arrayRows(rows)));
}

RtSubref* insertColumnRows(RtDocument& doc, int rows, PartAlignment alignment) {
    return buildGrid(doc, columnRowsBlueprint(arrayRows(rows), alignment));
}

DecorationInsets decorationInsets(TemplateDecorations decorations) {
    constexpr int kMarkWidth = 10;
    // The mark stands before the opening fence and so widens the left side only. At an em of 12
    // its 10 units equal the room that `Signs::enclose` makes for it.
    return {storedWidth(leftFence(decorations.delimiters)) + (decorations.hasMark() ? kMarkWidth : 0),
            storedWidth(rightFence(decorations.delimiters))};
}

void setTemplateDecorations(RtDocument& doc, RtSubref* object, TemplateDecorations decorations) {
    if (!object) object = getCurrentEmbedLevel(doc, true);
    if (!takesDecorations(object)) return;
    // A field keeps its fences whichever of its texts it shows.
    for (RtSubrefItem& item : object->items) {
        // The old decorations have to be read before `userPair` is overwritten below. Only their
        // share of the inset is exchanged, which keeps the template's own part: an inset of 5
        // whose fence goes from 4 to 3 becomes 4, and setting the same fence again changes
        // nothing.
        const DecorationInsets before = decorationInsets(decorationsOf(item));
        const DecorationInsets after = decorationInsets(decorations);
        item.insetLeft = static_cast<std::int16_t>(item.insetLeft - before.left + after.left);
        item.insetRight = static_cast<std::int16_t>(item.insetRight - before.right + after.right);
        item.userPair = {decorations.mark, static_cast<std::int16_t>(decorations.delimiters)};
    }
    ++doc.changeCount;
    // Comes after the loop, when every item has its new insets.
    relayoutEmbed(doc, *object);
}

TemplateDecorations getTemplateDecorations(const RtSubref* object) {
    return takesDecorations(object) ? decorationsOf(object->item()) : TemplateDecorations{};
}

TemplateDecorations getTemplateDecorations(RtDocument& doc) {
    // Looks at the same level that `setTemplateDecorations` changes when it is given no object.
    return getTemplateDecorations(getCurrentEmbedLevel(doc, true));
}

} // namespace quillet
