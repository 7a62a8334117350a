#pragma once

#include "richtext/document/TextBlock.h"
#include "richtext/document/Types.h"
#include "richtext/format/Run.h"
#include "richtext/selection/Link.h"

#include <utility>

namespace quillet {

/// A rectangle of a text with data of the program's own: a hot spot.
struct RtCustomData {
    std::int16_t kind = 0;
    RtRect rect{};
    RtBytes data;

    bool operator==(const RtCustomData&) const = default;
};

/// What belongs to one text. A document and every sub-document item have one; entering a sub-document moves the
/// item's into the document, so that all code works on "the document's text".
struct RtTextState {
    RtOffset textSize = 0;
    RtArray<RtTextBlock> textBlocks;
    /// Ascending from offset 0 and closed by a sentinel; they index the document's `styles` and `paragraphs`.
    RtRunList styleRuns;
    RtRunList parRuns;
    /// Ascending and closed by a sentinel.
    RtArray<RtLink> linkSources;
    RtArray<RtLink> linkTargets;
    RtArray<RtCustomData> customData;
    /// Identifies the text in the measurement cache.
    std::int32_t ownerID = 0;
    /// The style that the next typed character takes, or `kRtNoStyle`.
    RtRecordIndex insertStyle = 0;
    std::int32_t subrefValue = 0;
};

/// Exchanges two texts field by field, without allocating and without a third text to pass through. Blocks, runs and
/// lines keep their addresses. Every field above belongs here.
inline void rtSwapTexts(RtTextState& a, RtTextState& b) noexcept {
    using std::swap;
    swap(a.textSize, b.textSize);
    a.textBlocks.swap(b.textBlocks);
    a.styleRuns.swap(b.styleRuns);
    a.parRuns.swap(b.parRuns);
    a.linkSources.swap(b.linkSources);
    a.linkTargets.swap(b.linkTargets);
    a.customData.swap(b.customData);
    swap(a.ownerID, b.ownerID);
    swap(a.insertStyle, b.insertStyle);
    swap(a.subrefValue, b.subrefValue);
}

/// Makes `text` an empty text in style 0 and paragraph format 0, with a new `ownerID`. Takes no use of the records.
void rtInitTextState(RtTextState& text);

/// Puts the sentinels of the run and link lists where they belong for the present `textSize`.
void rtPlaceSentinels(RtTextState& text);

} // namespace quillet
