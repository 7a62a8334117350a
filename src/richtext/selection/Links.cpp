/*
 * Keeps the ordered link lists of the current text and turns clicks and searches into lookups in
 * them. rtFindLinkIndex is the shared lookup: its index is valid even when no link matches,
 * because it then names the sentinel. New, changed and moved links are stored by rtInsertLink,
 * which merges neighbours so that ranges don't overlap, while rtAdjustLinks shifts the ranges when
 * text comes or goes. A link's state shows only as the style sheet in `currentStyle`. Link
 * procedures run in the middle of some operations and are handed the document, so they can change
 * it.
 */
#include "richtext/selection/Links.h"

#include "richtext/document/Document.h"
#include "richtext/document/Globals.h"
#include "richtext/drawing/Display.h"
#include "richtext/drawing/Scroll.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/StyleSheets.h"
#include "richtext/layout/Invalidate.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/layout/query/SubdocWalker.h"
#include "richtext/selection/HitTest.h"
#include "richtext/selection/Selection.h"
#include "richtext/stream/TextBytes.h"

#include <algorithm>
#include <set>

namespace quillet {
namespace {

constexpr RtColor kNormalColor{0, 0, 0xE0};
constexpr RtColor kActiveColor{0xE0, 0, 0};
constexpr RtColor kVisitedColor{0xE0, 0, 0xE0};
constexpr RtColor kTargetBackground{0xFC, 0xFD, 0x7C};

/// The band below the top of the visible area that a link is scrolled into.
constexpr std::int32_t kBandTop = 8;
constexpr std::int32_t kBandBottom = 32;
/// Scrolling is rounded and limited, so one step may not get there.
constexpr int kScrollAttempts = 3;

// The list has to hold its sentinel: with no element at all, `size() - 1` would wrap around. The
// result is a view into the list, not a copy.
template <class Links>
auto withoutSentinel(Links& links) {
    return std::span(links).first(links.size() - 1);
}

// For an offset in a gap the lookup gives the next link, so `covers` has to confirm it. The
// sentinel covers nothing, as its range is empty.
RtLink* linkCovering(RtArray<RtLink>& links, RtOffset offset) {
    RtLink& link = links[rtFindLinkIndex(links, offset)];
    return link.covers(offset) ? &link : nullptr;
}

// A non-zero `id` decides alone: when no link has it, the offset isn't tried.
RtLink* sourceLink(RtDocument& doc, RtOffset offset, std::int32_t id) {
    if (id == 0) return linkCovering(doc.linkSources, offset);
    const auto links = withoutSentinel(doc.linkSources);
    const auto found = std::ranges::find(links, id, &RtLink::id);
    return found == links.end() ? nullptr : &*found;
}

/// The list is in order again before the link's procedure hears of it.
RtLink removeLink(RtDocument& doc, RtArray<RtLink>& links, std::int32_t index) {
    RtLink link = std::move(links[index]);
    links.removeAt(index);
    if (link.proc) link.proc(doc, link, RtLinkVerb::Removed, 0);
    return link;
}

void applySettings(RtLink& link, const RtLinkSettings& settings) {
    if (settings.text) link.setText(*settings.text);
    if (settings.proc) link.proc = settings.proc;
    if (settings.normalStyle != 0) link.currentStyle = link.normalStyle = settings.normalStyle;
    if (settings.activeStyle != 0) link.activeStyle = settings.activeStyle;
    if (settings.visitedStyle != 0) link.visitedStyle = settings.visitedStyle;
}

void fillMissingStyles(RtDocument& doc, RtLink& link) {
    const std::uint32_t underline = rtItemBit(RtStyleItem::Underline);
    if (link.normalStyle == 0) link.normalStyle = rtMakeLinkStyle(doc, kNormalColor, underline);
    if (link.activeStyle == 0) link.activeStyle = rtMakeLinkStyle(doc, kActiveColor, underline);
    if (link.visitedStyle == 0) link.visitedStyle = rtMakeLinkStyle(doc, kVisitedColor, underline);
}

std::int16_t styleFor(const RtLink& link, RtLinkState state) {
    switch (state) {
    case RtLinkState::Normal: return link.normalStyle;
    case RtLinkState::Active: return link.activeStyle;
    case RtLinkState::Visited: return link.visitedStyle;
    }
    return link.currentStyle;
}

template <class Visit>
void forEveryText(RtDocument& doc, Visit visit) {
    RtSubdocWalker walk{doc};
    do {
        visit();
    } while (walk.next());
}

// Starts one above the number of collected IDs and goes up past those in use, so the result isn't
// 0, which stands for no ID. With 1, 2 and 4 taken it tries 4, then answers 5.
std::int32_t freeID(const std::multiset<std::int32_t>& taken) {
    auto id = static_cast<std::int32_t>(taken.size()) + 1;
    while (taken.contains(id)) ++id;
    return id;
}

void collectIDs(const RtArray<RtLink>& links, std::multiset<std::int32_t>& ids) {
    for (const RtLink& link : withoutSentinel(links)) ids.insert(link.id);
}

} // namespace

RtArray<RtLink>& rtLinkList(RtDocument& doc, RtLinkList list) {
    return list == RtLinkList::Sources ? doc.linkSources : doc.linkTargets;
}

// A binary search on `end`, which works only while the links are in order and don't overlap. With
// links [2, 5) and [8, 10), offset 4 gives 0, offset 5 gives 1, and offset 10 gives 2, the
// sentinel.
std::int32_t rtFindLinkIndex(const RtArray<RtLink>& links, RtOffset offset) {
    const auto real = withoutSentinel(links);
    return static_cast<std::int32_t>(std::ranges::upper_bound(real, offset, {}, &RtLink::end) - real.begin());
}

std::int32_t rtNewLink(RtDocument& doc, const RtLinkSettings& settings, bool redraw) {
    RtLink link;
    link.proc = rtDefaultSourceLinkProc;
    link.id = settings.id;
    link.refCon = settings.refCon;
    applySettings(link, settings);
    fillMissingStyles(doc, link);
    link.currentStyle = link.normalStyle;
    rtInsertLink(doc, RtLinkList::Sources, settings.range, std::move(link), settings.textToInsert, redraw);
    ++doc.changeCount;
    return settings.id;
}

void rtChangeLink(RtDocument& doc, RtOffset offset, const RtLinkSettings& settings, bool redraw) {
    const RtLink* found = linkCovering(doc.linkSources, offset);
    if (!found) return;
    // The index is worked out while `found` still points into the list. The procedure gets
    // `Removed` here even though the link is put back below.
    RtLink link = removeLink(doc, doc.linkSources, doc.linkSources.indexOf(*found));
    RtRange range{link.begin, link.end};
    rtInvalidateRange(doc, range.begin, range.end);
    if (!settings.textToInsert.empty()) {
        // The link is out of the list by now, so losing its text can't collapse or remove it.
        rtDeleteText(doc, range);
        range.end = range.begin;
    }
    applySettings(link, settings);
    rtInsertLink(doc, RtLinkList::Sources, settings.range.value_or(range), std::move(link), settings.textToInsert,
                 redraw);
    ++doc.changeCount;
}

void rtDeleteLink(RtDocument& doc, RtOffset offset, bool redraw) {
    const RtLink* found = linkCovering(doc.linkSources, offset);
    if (!found) return;
    const RtLink link = removeLink(doc, doc.linkSources, doc.linkSources.indexOf(*found));
    rtInvalidateRange(doc, link.begin, link.end);
    ++doc.changeCount;
    if (redraw) rtRedraw(doc, RtDrawMode::Erase);
}

void rtReplaceLink(RtDocument& doc, RtOffset offset, std::int32_t id, const RtLink& link) {
    RtLink* found = sourceLink(doc, offset, id);
    if (!found) return;
    rtInvalidateRange(doc, found->begin, found->end);
    // With an unchanged range the link is overwritten in place. Otherwise it is taken out and
    // inserted anew, which keeps the order and absorbs neighbours. The replaced link's procedure
    // isn't told `Removed` in either case.
    if (found->begin == link.begin && found->end == link.end) {
        *found = link;
    } else {
        // Copied before the removal, which would shift the elements under `link` if it refers into
        // the list.
        RtLink moved = link;
        doc.linkSources.removeAt(doc.linkSources.indexOf(*found));
        const RtRange range{moved.begin, moved.end};
        rtInsertLink(doc, RtLinkList::Sources, range, std::move(moved));
    }
    ++doc.changeCount;
}

void rtInsertLink(RtDocument& doc, RtLinkList list, std::optional<RtRange> range, RtLink link,
                  std::u16string_view textToInsert, bool redraw) {
    RtArray<RtLink>& links = rtLinkList(doc, list);
    const RtRange wanted = range.value_or(rtGetSelection(doc));
    link.begin = rtClampOffset(doc, std::min(wanted.begin, wanted.end));
    link.end = rtClampOffset(doc, std::max(wanted.begin, wanted.end));

    // Searching from `begin - 1` also finds a link that ends exactly at `begin`. Inserting [5, 9)
    // between [2, 5) and [9, 12) absorbs both and gives [2, 12). `first` stays put because each
    // removal moves the next link into its place, and the sentinel, which begins beyond the text,
    // ends the loop.
    const std::int32_t first = rtFindLinkIndex(links, link.begin - 1);
    while (links[first].begin <= link.end) {
        const RtLink absorbed = removeLink(doc, links, first);
        link.begin = std::min(link.begin, absorbed.begin);
        link.end = std::max(link.end, absorbed.end);
    }
    if (!textToInsert.empty()) {
        rtInsertText(doc, textToInsert, link.begin);
        link.end = link.begin + rtLength(textToInsert);
    }
    // An empty range that touches a link has taken over that link's range: 5 beside [2, 5) became
    // [2, 5). One that is still empty isn't stored.
    if (link.begin == link.end) return;

    rtInvalidateRange(doc, link.begin, link.end);
    const std::int32_t index = rtFindLinkIndex(links, link.begin);
    links.insertAt(index, std::move(link));
    if (redraw) rtRedraw(doc, RtDrawMode::Erase);
}

// Links that end at or before `offset` keep their place. Inserting 3 at 5 leaves [2, 5) alone,
// stretches [2, 9) to [2, 12) and moves [5, 9) to [8, 12), so text added at either edge stays
// outside the link. For a deletion, `offset` is its start: removing 4 at 5 cuts [3, 7) to [3, 5),
// and `max` turns [7, 12) into [5, 8).
void rtAdjustLinks(RtDocument& doc, RtArray<RtLink>& links, RtOffset offset, std::int32_t length) {
    const std::int32_t first = rtFindLinkIndex(links, offset);
    for (RtLink& link : std::span(links).subspan(static_cast<std::size_t>(first))) {
        if (link.begin >= offset) link.begin = std::max(link.begin + length, offset);
        link.end = std::max(link.end + length, offset);
    }
    if (length > 0) return;
    // A deletion empties only links that now begin at `offset`, so the search stops at the first
    // one beyond it. Removing 4 at 5 makes [6, 8) into [5, 5), which goes. The sentinel is empty
    // too, but the bound keeps it.
    for (std::int32_t i = first; i < links.count() - 1 && links[i].begin <= offset;) {
        if (links[i].begin == links[i].end)
            removeLink(doc, links, i);
        else
            ++i;
    }
}

void rtSetListLinkState(RtDocument& doc, RtLinkList list, RtOffset offset, RtLinkState state, bool redraw) {
    // Starts inverted, so that it stays empty when nothing changes. As links are in order, each
    // changed one supplies the new end. Changing [2, 5) and [20, 30) redraws 2 to 30, the gap
    // included.
    RtRange changed{doc.textSize, 0};
    for (RtLink& link : withoutSentinel(rtLinkList(doc, list))) {
        if ((offset != kRtAllLinks && !link.covers(offset)) || link.currentStyle == styleFor(link, state)) continue;
        link.currentStyle = styleFor(link, state);
        changed = {std::min(changed.begin, link.begin), link.end};
    }
    if (redraw && !changed.empty()) rtRedrawRange(doc, changed, RtDrawMode::Erase);
}

void rtSetLinkState(RtDocument& doc, RtOffset offset, RtLinkState state, bool redraw) {
    rtSetListLinkState(doc, RtLinkList::Sources, offset, state, redraw);
}

std::optional<RtLink> rtGetLinkInfo(RtDocument& doc, RtOffset offset, std::int32_t id, bool next) {
    if (const RtLink* link = sourceLink(doc, offset, id)) return *link;
    const std::int32_t following = rtFindLinkIndex(doc.linkSources, offset);
    if (id == 0 && next && following < doc.linkSources.count() - 1) return doc.linkSources[following];
    return std::nullopt;
}

std::optional<RtLink> rtFindLink(RtDocument& doc, RtLinkList list, const RtLinkQuery& query) {
    // Either the ID or the name is enough, and a query with neither finds nothing.
    const auto matches = [&](const RtLink& link) {
        if (link.begin < query.start) return false;
        if (query.id != 0 && link.id == query.id) return true;
        return query.name &&
               (query.ignoreCase ? rtEqualIgnoringCase(link.text(), *query.name) : link.text() == *query.name);
    };
    const auto links = withoutSentinel(rtLinkList(doc, list));
    const auto found = std::ranges::find_if(links, matches);
    if (found == links.end()) return std::nullopt;
    RtLink link = *found;
    if (query.scrollIntoView) rtScrollToOffset(doc, link.begin);
    return link;
}

std::optional<RtOffset> rtLinkAtPoint(RtDocument& doc, RtLinkList list, RtPoint point) {
    if (rtLinkList(doc, list).count() == 1) return std::nullopt;
    // The nearest edge could lie past the link: on the right half of character 4 of [2, 5) it
    // would be 5, which the link doesn't cover. Asking for the character gives 4.
    const RtOffset offset = doc.procs->hitTest(doc, rtPointToDocument(doc, point), {.character = true}).offset;
    const RtLink* link = linkCovering(rtLinkList(doc, list), offset);
    return link ? std::optional{link->begin} : std::nullopt;
}

std::int32_t rtClickLink(RtDocument& doc, RtLinkList list, RtLinkVerb verb, RtModifiers modifiers) {
    const RtRange selected = rtGetSelection(doc);
    const RtArray<RtLink>& links = rtLinkList(doc, list);
    const RtLink link = links[rtFindLinkIndex(links, selected.begin)];
    // A caret reaches only a link that covers it, while a selection from 3 to 9 also reaches [5,
    // 7). The sentinel begins beyond the text and isn't reached.
    const bool reached = link.covers(selected.begin) || link.begin < selected.end;
    return reached && link.proc ? link.proc(doc, link, verb, modifiers) : 0;
}

void rtSetLinkProcs(RtDocument& doc, RtLinkProc sourceProc, RtLinkProc targetProc) {
    forEveryText(doc, [&] {
        for (RtLink& link : withoutSentinel(doc.linkSources))
            link.proc = sourceProc ? sourceProc : rtDefaultSourceLinkProc;
        for (RtLink& link : withoutSentinel(doc.linkTargets))
            link.proc = targetProc ? targetProc : rtDefaultTargetLinkProc;
    });
}

std::int32_t rtNewLinkID(RtDocument& doc, RtLinkList list) {
    std::multiset<std::int32_t> taken;
    forEveryText(doc, [&] { collectIDs(rtLinkList(doc, list), taken); });
    return freeID(taken);
}

std::int32_t rtNewLinkIDInList(const RtArray<RtLink>& links) {
    std::multiset<std::int32_t> taken;
    collectIDs(links, taken);
    return freeID(taken);
}

RtLink rtInitSourceLink(RtDocument& doc) {
    RtLink link;
    link.proc = rtDefaultSourceLinkProc;
    fillMissingStyles(doc, link);
    return link;
}

RtLink rtInitTargetLink(RtDocument& doc) {
    RtLink link;
    link.proc = rtDefaultTargetLinkProc;
    link.normalStyle = rtMakeLinkStyle(doc, kTargetBackground, 0, true);
    return link;
}

std::int16_t rtMakeLinkStyle(RtDocument& doc, RtColor color, std::uint32_t styleBits, bool background) {
    RtStyleInfo style;
    style.procs = doc.globals.styleProcs;
    (background ? style.backColor : style.textColor) = color;
    for (std::size_t item = 0; item < kRtStyleItemCount; ++item)
        style.styleItems[item] = styleBits >> item & 1 ? kRtItemOn : std::int16_t{0};

    // Both colours and all items must match, so a sheet that differs in the colour left at its
    // default isn't taken. Reusing a match keeps every new link from adding sheets of its own.
    const RtStyleMask compared{{RtStyleField::TextColor, RtStyleField::BackColor}, RtFieldSet<RtStyleItem>::all()};
    const std::int32_t existing = rtFindStyleSheet(doc, style, compared);
    return static_cast<std::int16_t>(existing != 0 ? existing : rtNewStyleSheet(doc, style));
}

std::int32_t rtDefaultSourceLinkProc(RtDocument& doc, const RtLink& link, RtLinkVerb verb, RtModifiers) {
    if (verb == RtLinkVerb::Press) {
        // All links are reset first, since the other order would undo the active one. Visited
        // links turn normal too.
        rtSetLinkState(doc, kRtAllLinks, RtLinkState::Normal, true);
        rtSetLinkState(doc, link.begin, RtLinkState::Active, true);
    }
    return 0;
}

std::int32_t rtDefaultTargetLinkProc(RtDocument&, const RtLink&, RtLinkVerb, RtModifiers) {
    return 0;
}

// The rectangle is measured again after each scroll, because the scroll moves it. A character
// taller than the band's 24 (32 - 8) can't fit, and the limit on attempts then ends the loop.
void rtScrollToOffset(RtDocument& doc, RtOffset offset) {
    const RtRect visible = doc.visibleArea.bounds;
    const auto character = [&] { return rtGetCharRect(doc, offset, true, true).rect; };
    for (int attempt = 0; attempt < kScrollAttempts; ++attempt) {
        const RtRect place = character();
        if (place.top >= visible.top + kBandTop && place.bottom <= visible.top + kBandBottom) break;
        rtScrollBy(doc, 0, visible.top + kBandTop - place.top, RtDrawMode::Best);
    }
    for (int attempt = 0; attempt < kScrollAttempts; ++attempt) {
        const RtRect place = character();
        if (place.left >= visible.left && place.right <= visible.right) break;
        rtScrollBy(doc, visible.left - place.left, 0, RtDrawMode::Best);
    }
}

} // namespace quillet
