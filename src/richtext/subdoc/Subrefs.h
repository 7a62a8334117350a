#pragma once

#include "richtext/subdoc/Subref.h"

#include <string_view>

/// Making, filling, copying and disposing sub-documents.
namespace quillet {

/// A sub-document of one empty item that belongs to no document yet.
[[nodiscard]] RtSubrefPtr rtNewSubref();

/// Appends an item with the settings of the first and an empty text.
RtSubrefItem& rtInitSubrefItem(RtSubref& subref);

/// What a sub-document's item is to hold.
struct RtSubrefText {
    std::u16string_view text{};
    std::int32_t styleID = 0; ///< a style sheet for the text; 0 for none
};

/// Anchors a new sub-document at `offset` (or `kRtSelection`) of the current text. Its text is in the insertion style,
/// with the items of the sheet added. With `select` it is entered, with the insertion point at its start. An open
/// batch only collects it; the importer adds the anchor unit to the text.
RtSubref& rtInsertSubref(RtDocument& doc, RtSubrefPtr subref, RtOffset offset, bool select, RtSubrefText content = {},
                         RtDrawMode drawMode = RtDrawMode::None);

/// Shows item `number`, which is made if need be; a text that is not empty replaces the item's.
void rtSetSubrefText(RtDocument& doc, RtSubref& subref, std::int32_t number, RtSubrefText content,
                     RtDrawMode drawMode = RtDrawMode::None);
/// The text of the first block of item `number` (by default the current one); empty when there is no such item.
[[nodiscard]] std::u16string_view rtGetSubrefText(RtDocument& doc, RtSubref& subref, std::int32_t number = -1);

/// A deep copy of a sub-document of `source` whose runs use records of `target`, to be anchored in `parent`.
[[nodiscard]] RtSubrefPtr rtDuplicateSubref(RtDocument& source, RtDocument& target, RtSubref& subref, RtSubref* parent);

/// After `range` of the source's current text was copied to `targetOffset` of the target's, gives every copied anchor a
/// duplicate of its sub-document.
void rtCopySubrefsForRange(RtDocument& source, RtDocument& target, RtRange range, RtOffset targetOffset);

/// Disposes a sub-document that has been taken out of its block, giving back its uses of the document's records.
void rtDisposeSubref(RtDocument& doc, RtSubrefPtr subref);
/// Disposes the sub-documents anchored in a part of a block. Call it before the text itself is removed.
void rtDeleteSubrefsInRange(RtDocument& doc, RtTextBlock& block, RtOffset blockOffset, RtOffset length);

/// Marks the current item of `subref`, entered or not, for measuring and layout.
void rtInvalidateSubrefItem(RtDocument& doc, RtSubref& subref);
/// Does so for every sub-document anchored in `range` of the current text, at every depth.
void rtInvalidateNestedSubrefs(RtDocument& doc, RtRange range);
/// Marks `subref`, all that enclose it and the block of the root text that holds them, after its size changed.
void rtRefreshSubrefText(RtDocument& doc, RtSubref& subref);

} // namespace quillet
