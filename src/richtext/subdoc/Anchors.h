#pragma once

#include "richtext/subdoc/Subref.h"

#include <optional>
#include <string_view>
#include <vector>

/// From anchors to sub-documents and back. An anchor unit past the end of its block's `subrefs` is plain text.
namespace quillet {

/// The anchor units before an offset of the block.
[[nodiscard]] std::int32_t rtCountEmbedsBefore(const RtTextBlock& block, RtOffset blockOffset);
/// The same, but no more than the block has entries.
[[nodiscard]] std::int32_t rtCountSubrefsBefore(const RtTextBlock& block, RtOffset blockOffset);

/// The sub-document anchored at an offset of the block, or null.
[[nodiscard]] RtSubref* rtBlockSubrefAt(const RtTextBlock& block, RtOffset blockOffset);
[[nodiscard]] inline bool rtBlockHasSubrefAt(const RtTextBlock& block, RtOffset blockOffset) {
    return rtBlockSubrefAt(block, blockOffset) != nullptr;
}

[[nodiscard]] RtSubref* rtGetSubrefAtOffset(RtDocument& doc, RtOffset offset);
[[nodiscard]] RtSubref* rtGetSubrefAtInsertion(RtDocument& doc);
/// The n-th sub-document of the current text, from 1.
[[nodiscard]] RtSubref* rtGetNthSubref(RtDocument& doc, std::int32_t n);
/// The sub-document before or after `subref` in the block.
[[nodiscard]] RtSubref* rtGetSiblingSubref(const RtTextBlock& block, const RtSubref& subref, bool backwards);

struct RtAnchor {
    RtOffset offset = 0;
    RtSubref* subref = nullptr;
};

/// Calls `visit` with the anchor of each of the block's sub-documents, in order. The block's text must be loaded, and
/// stay as it is meanwhile.
template <class Visit>
void rtForEachAnchor(const RtTextBlock& block, Visit visit) {
    const std::u16string_view text = block.view();
    std::size_t at = 0;
    for (const RtSubrefPtr& subref : block.subrefs) {
        at = text.find(kRtSubrefChar, at);
        if (at == std::u16string_view::npos) return;
        if (subref) visit(RtAnchor{block.begin + static_cast<RtOffset>(at), subref.get()});
        ++at;
    }
}

/// The sub-documents anchored in `range` of the current text, in order.
[[nodiscard]] std::vector<RtAnchor> rtAnchorsInRange(RtDocument& doc, RtRange range);

[[nodiscard]] std::optional<RtOffset> rtFindSubrefOffset(const RtArray<RtTextBlock>& blocks, const RtSubref& subref);
/// Where `subref` is anchored in the text that encloses it; 0 when it is not.
[[nodiscard]] RtOffset rtFindEmbedOffset(RtDocument& doc, const RtSubref& subref);
/// Where the entered sub-documents are anchored in the root text; the start of the selection when none is entered.
[[nodiscard]] RtOffset rtGetOutermostEmbedOffset(RtDocument& doc);

/// The sub-document with that record ID, at any depth of the document.
[[nodiscard]] RtSubref* rtFindSubrefByID(RtDocument& doc, std::int32_t recordID);

} // namespace quillet
