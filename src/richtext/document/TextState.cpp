/*
 * Sets up an empty text and keeps the closing sentinels of its run and link lists beyond its end.
 */
#include "richtext/document/TextState.h"

#include "richtext/document/Blocks.h"

namespace quillet {

void rtInitTextState(RtTextState& text) {
    text = {};
    text.ownerID = rtNewOwnerID();
    text.textBlocks.push_back(rtInitTextBlock(0));
    // One run for the text plus the sentinel; a link list starts with its sentinel alone, which
    // `rtPlaceSentinels` reaches through `back()`.
    text.styleRuns.setCount(2);
    text.parRuns.setCount(2);
    text.linkSources.setCount(1);
    text.linkTargets.setCount(1);
    rtPlaceSentinels(text);
}

void rtPlaceSentinels(RtTextState& text) {
    const RtOffset offset = text.textSize + kRtSentinelGap;
    text.styleRuns.back().offset = text.parRuns.back().offset = offset;
    text.linkSources.back().begin = text.linkSources.back().end = offset;
    text.linkTargets.back().begin = text.linkTargets.back().end = offset;
}

} // namespace quillet
