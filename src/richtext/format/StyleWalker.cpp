/*
 * Keeps a text position together with the style, font, paragraph format, link mark and selected
 * part that apply there. `rtPrepareWalker` finds the starting runs and links by search; after
 * that, moves step through the neighbouring entries. A move that crosses a run or link boundary
 * looks the records up again through `rtRefreshWalker`, while a shorter one renews only the
 * selected part.
 */
#include "richtext/format/StyleWalker.h"

#include "richtext/document/Document.h"
#include "richtext/format/Lookup.h"
#include "richtext/selection/Links.h"
#include "richtext/selection/Selection.h"

#include <algorithm>

namespace quillet {
namespace {

/// Steps to the run that holds `position`. True when that is another one.
bool seekRun(RtRun*& run, RtRun*& next, const RtRun* sentinel, RtOffset position) {
    // The walk forward stops before the sentinel, so a position past the text stays in the last
    // real run. The walk back ends because the first run starts at 0 and positions are not
    // negative.
    const RtRun* before = run;
    while (run + 1 < sentinel && position >= run[1].offset) ++run;
    while (position < run->offset) --run;
    next = run + 1;
    return run != before;
}

/// Steps to the link that holds or follows `to`. True when the move entered, left or passed a link.
bool seekLink(const RtLink*& link, const RtLink* first, const RtLink* sentinel, RtOffset from, RtOffset to) {
    if (first == sentinel) return false;
    const RtLink* before = link;
    while (link > first && link[-1].end > to) --link;
    while (link < sentinel && link->end <= to) ++link;
    // The link can stay the same while the position enters it: for a link from 5 to 9, a move from
    // 3 to 6 changes only what `covers` answers.
    return link != before || link->covers(from) != link->covers(to);
}

// The part is measured from the position, not from the start of the run, so it must be renewed
// after every move, even within one run.
void findSelectedPart(RtStyleWalker& walker) {
    RtRange selected;
    if (walker.document->selectCount != 0)
        selected =
            rtRangeInSelection(*walker.document, {walker.position, walker.nextStyleRun->offset}).value_or(RtRange{});
    walker.selectedBegin = selected.begin;
    walker.selectedEnd = selected.end;
}

// The list must hold at least one run and the sentinel. Both end offsets are written here, since
// `seekRun` relies on them as its limits.
RtRun* enterRuns(RtRunList& runs, RtOffset position, RtOffset textSize) {
    runs.front().offset = 0;
    runs.back().offset = textSize + kRtSentinelGap;
    // Most texts, and nearly every part of an equation, are in one run.
    return runs.size() <= 2 ? runs.data() : &rtFindRun(runs, position);
}

/// The link that holds or follows `position`; the sentinel when the text has no other.
const RtLink* findLink(const RtArray<RtLink>& links, RtOffset position) {
    return links.data() + (links.size() == 1 ? 0 : rtFindLinkIndex(links, position));
}

} // namespace

RtStyleWalker rtPrepareWalker(RtDocument& doc, RtOffset offset, bool walkParagraphs) {
    RtStyleWalker walker;
    walker.document = &doc;
    walker.position = std::max(offset, 0);
    walker.textSize = doc.textSize;

    walker.styleRun = enterRuns(doc.styleRuns, walker.position, doc.textSize);
    walker.nextStyleRun = walker.styleRun + 1;
    walker.lastStyleRun = &doc.styleRuns.back();
    if (walkParagraphs) {
        walker.parRun = enterRuns(doc.parRuns, walker.position, doc.textSize);
        walker.nextParRun = walker.parRun + 1;
        walker.lastParRun = &doc.parRuns.back();
    }

    // The link lists have a sentinel even when there are no links. Base and last are then equal,
    // and `seekLink` returns at once.
    walker.linkSourcesBase = &doc.linkSources.front();
    walker.lastLinkSource = &doc.linkSources.back();
    walker.linkSource = findLink(doc.linkSources, walker.position);
    walker.linkTargetsBase = &doc.linkTargets.front();
    walker.lastLinkTarget = &doc.linkTargets.back();
    walker.linkTarget = findLink(doc.linkTargets, walker.position);

    rtRefreshWalker(walker);
    return walker;
}

bool rtWalkerMove(RtStyleWalker& walker, RtOffset delta) {
    const RtOffset from = walker.position;
    const RtOffset to = walker.position = std::max(from + delta, 0);

    bool changed = seekRun(walker.styleRun, walker.nextStyleRun, walker.lastStyleRun, to);
    // Each seek also moves its own pointers, so none may be skipped once a change is known; `|=`
    // evaluates them all.
    if (walker.parRun) changed |= seekRun(walker.parRun, walker.nextParRun, walker.lastParRun, to);
    changed |= seekLink(walker.linkSource, walker.linkSourcesBase, walker.lastLinkSource, from, to);
    changed |= seekLink(walker.linkTarget, walker.linkTargetsBase, walker.lastLinkTarget, from, to);

    if (changed)
        rtRefreshWalker(walker);
    else
        findSelectedPart(walker);
    return changed;
}

// A run that starts exactly at the text size is still entered; from the last run the sentinel's
// offset ends the walk.
bool rtWalkerNextRun(RtStyleWalker& walker) {
    if (walker.nextStyleRun->offset > walker.textSize) return false;
    rtWalkerMove(walker, walker.nextStyleRun->offset - walker.position);
    return true;
}

// In a text of 20, asking for 50 from position 5 moves by 15. When the position is already right,
// nothing is looked up again.
bool rtWalkerSetOffset(RtStyleWalker& walker, RtOffset offset) {
    const RtOffset delta = std::min(offset, walker.textSize) - walker.position;
    return delta != 0 && rtWalkerMove(walker, delta);
}

void rtRefreshWalker(RtStyleWalker& walker) {
    RtDocument& doc = *walker.document;
    // An index outside the list is reset to 0 in the run itself, so the document's run list
    // changes too.
    if (!doc.styles.hasIndex(walker.styleRun->index)) walker.styleRun->index = 0;
    walker.style = &doc.styles[walker.styleRun->index];
    walker.font = &rtGetFontRecord(doc, walker.style->fontIndex);
    if (walker.parRun) {
        if (!doc.paragraphs.hasIndex(walker.parRun->index)) walker.parRun->index = 0;
        walker.paragraph = &doc.paragraphs[walker.parRun->index];
    }

    // A sentinel covers nothing, and most texts have no link but it, which is then not read at all.
    if (walker.linkSource != walker.lastLinkSource && walker.linkSource->covers(walker.position))
        walker.effectiveMark = walker.linkSource->currentStyle;
    else if (doc.has2(RtFlags2::MarkLinkTargets) && walker.linkTarget != walker.lastLinkTarget &&
             walker.linkTarget->covers(walker.position))
        walker.effectiveMark = walker.linkTarget->currentStyle;
    else
        walker.effectiveMark = walker.style->item(RtStyleItem::Mark);

    findSelectedPart(walker);
}

// The engine's shading needs the item, the document flag and a shading colour other than
// `RtColor{}`; if one is lacking, the style's background is used.
RtColor rtWalkerShading(const RtStyleWalker& walker) {
    const RtDocument& doc = *walker.document;
    const bool shaded = walker.style->has(RtStyleItem::Shaded) && doc.has2(RtFlags2::ShadeRuns) &&
                        doc.globals.shadingColor != RtColor{};
    return shaded ? doc.globals.shadingColor : walker.style->backColor;
}

} // namespace quillet
