/*
 * Places embedded objects in text, finds them again and follows changes of their size. An object
 * is held by a style: inserting one or covering a range prepares a copy of a style with the
 * object, its procedure and a new ID, then applies those fields to the characters. Lookups go the
 * other way and walk the style runs, keeping those whose style holds an object, so numbers follow
 * text order. Several styles can hold one object, so a change of size has to reach all of them.
 */
#include "richtext/embeds/Embeds.h"

#include "richtext/document/Document.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/drawing/Display.h"
#include "richtext/editing/Edit.h"
#include "richtext/embeds/EmbedCall.h"
#include "richtext/embeds/EmbedStyle.h"
#include "richtext/format/InsertionStyle.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/Runs.h"
#include "richtext/format/TextStyles.h"
#include "richtext/layout/Invalidate.h"
#include "richtext/layout/query/Positions.h"
#include "richtext/layout/query/SubdocWalker.h"
#include "richtext/selection/Caret.h"
#include "richtext/selection/HitTest.h"
#include "richtext/selection/Selection.h"

#include <algorithm>
#include <vector>

namespace quillet {
namespace {

// Its length also fixes the group size: two units give a groupExtra of 1.
constexpr std::u16string_view kCarrier = u"[]";

// Limits what is applied to the characters, so that they keep their other fields, such as the
// font.
constexpr RtStyleMask kEmbedFields{{RtStyleField::StyleTag, RtStyleField::GroupExtra, RtStyleField::StyleFlags,
                                    RtStyleField::EmbedProc, RtStyleField::EmbedRefCon, RtStyleField::EmbedValue,
                                    RtStyleField::EmbedRef, RtStyleField::EmbedID, RtStyleField::Procs},
                                   {}};

// Lists the object runs that the range touches, in text order. Each extent is the whole run, even
// where the range covers only part of it.
std::vector<RtEmbedPlace> placesIn(RtDocument& doc, RtOptionalRange range) {
    if (!range) range = doc.selectCount != 0 ? rtGetSelection(doc) : RtRange{0, doc.textSize};
    std::vector<RtEmbedPlace> places;
    for (const RtRun& run : rtWalkRuns(doc.styleRuns, *range)) {
        RtStyleInfo& style = rtGetStyleRecord(doc, run.index);
        // The end is the start of the next run, so an entry must follow the last run walked. The
        // text size caps it, and a run left empty is skipped.
        const RtRange extent{run.offset, std::min(doc.styleRuns[doc.styleRuns.indexOf(run) + 1].offset, doc.textSize)};
        if (style.embedRef && !extent.empty()) places.push_back({style.embedRef, extent, &style});
    }
    return places;
}

// Size counts only for objects that are not text. Flags, descent and margins take no part.
bool isIdentical(const RtEmbed& a, const RtEmbed& b) {
    return a.type == b.type && a.userValue == b.userValue && a.modifier == b.modifier &&
           (a.isText() || (a.width == b.width && a.height == b.height)) && a.inlineArea == b.inlineArea &&
           a.data == b.data && a.value == b.value && a.item == b.item;
}

RtEmbedRef rtFindSharedEmbedStyle(RtDocument& doc, const RtEmbed& embed, std::int16_t styleTag) {
    for (const RtStyleInfo& style : doc.styles) {
        // The tag must agree too: an equal object under another tag is not shared.
        if (style.embedRef && style.styleTag == styleTag && isIdentical(*style.embedRef, embed)) return style.embedRef;
    }
    return nullptr;
}

std::uint32_t styleFlagsFor(const RtEmbed& embed) {
    std::uint32_t flags = embed.has(RtEmbedFlag::Activates) ? RtStyleFlag::WatchesActivation : 0;
    // NotText wins over SelectWhole. Plain text with SelectWhole becomes one unbreakable piece
    // without being marked as a graphic.
    if (!embed.isText() || embed.has(RtEmbedFlag::NotText))
        flags |= RtStyleFlag::NotText | RtStyleFlag::Graphic;
    else if (embed.has(RtEmbedFlag::SelectWhole))
        flags |= RtStyleFlag::NotText | RtStyleFlag::Unbreakable | RtStyleFlag::NoBreakInside;
    return flags;
}

} // namespace

void rtPrepareEmbedStyle(RtDocument& doc, RtStyleInfo& style, RtEmbedRef embed, const RtEmbedBinding& binding,
                         bool typing) {
    // Flags are only added here, so the callers in this file first pass the style through
    // rtEmbedStripProc.
    style.styleFlags |= styleFlagsFor(*embed) | (typing ? 0 : RtStyleFlag::EmbedOverRange);
    style.styleTag = binding.styleTag;
    style.groupExtra = kCarrier.size() - 1;
    style.embedProc = binding.proc ? binding.proc : rtDefaultEmbedProc;
    style.embedRefCon = binding.userValue;
    // Must be read before the object is moved into the style below.
    style.embedValue = embed->userValue;
    style.embedID = rtNextRecordID(doc);
    style.embedRef = std::move(embed);
    // The procedures and the message come last, when the style already holds its object and
    // binding.
    rtInstallEmbedProcs(doc, style);
    rtSendEmbedMessage(&doc, style, RtEmbedMessage::PrepareStyle);
}

bool rtInsertEmbedRef(RtDocument& doc, RtEmbedRef embed, RtOffset offset, const RtEmbedBinding& binding,
                      RtDrawMode drawMode) {
    if (drawMode != RtDrawMode::None) rtEraseCaret(doc);
    // Comes before the clamping, since the deletion shortens the text and can leave the offset
    // beyond its end.
    if (doc.selectCount != 0) rtDeleteText(doc);
    offset = rtClampOffset(doc, offset);
    if (offset != rtGetInsertionOffset(doc)) rtSetSelection(doc, offset, offset);
    offset = rtGetInsertionOffset(doc);

    // Taken after the deletion, so that an unchanged size means no carrier went in.
    const RtOffset sizeBefore = doc.textSize;
    rtInsertText(doc, kCarrier);
    if (doc.textSize == sizeBefore) return false;

    if (embed->has(RtEmbedFlag::Share)) {
        if (RtEmbedRef shared = rtFindSharedEmbedStyle(doc, *embed, binding.styleTag)) embed = std::move(shared);
    }
    // A copy, so the style of the surrounding text is not altered by the changes that follow.
    RtStyleInfo style = rtGetStyleAtOffset(doc, offset);
    rtEmbedStripProc(doc, style);
    rtPrepareEmbedStyle(doc, style, std::move(embed), binding, true);
    // An insertion at offset 5 styles the range from 5 to 7.
    rtApplyStyleInfo(doc, RtRange{offset, offset + rtLength(kCarrier)}, style, kEmbedFields);
    rtUpdateInsertionStyle(doc);
    rtRedraw(doc, rtResolveDrawMode(drawMode));
    return true;
}

void rtSetEmbedRange(RtDocument& doc, RtEmbedRef embed, RtOptionalRange range, const RtEmbedBinding& binding,
                     RtDrawMode drawMode) {
    const RtRange wanted = range.value_or(rtGetSelection(doc));
    const RtRange covered{rtClampOffset(doc, wanted.begin), rtClampOffset(doc, wanted.end)};
    if (covered.empty()) return;
    // The style of the first character is the base for the whole range, but only the fields in
    // kEmbedFields are applied.
    RtStyleInfo style = rtGetStyleAtOffset(doc, covered.begin);
    rtEmbedStripProc(doc, style);
    rtPrepareEmbedStyle(doc, style, std::move(embed), binding, false);
    // Replaces the carrier's value set by rtPrepareEmbedStyle, so that the covered text forms one
    // group: 5 characters give 4.
    style.groupExtra = static_cast<std::uint16_t>(covered.length() - 1);
    rtApplyStyleInfo(doc, covered, style, kEmbedFields, drawMode);
}

std::int32_t rtCountEmbedRefs(RtDocument& doc, RtOptionalRange range) {
    return static_cast<std::int32_t>(placesIn(doc, range).size());
}

std::optional<RtEmbedPlace> rtGetNthEmbedRef(RtDocument& doc, RtOptionalRange range, std::int32_t n) {
    const std::vector<RtEmbedPlace> places = placesIn(doc, range);
    // Numbers start at 1, so n = 3 reads places[2]; zero, negative and too large numbers find
    // nothing.
    if (n < 1 || n > std::ssize(places)) return std::nullopt;
    return places[static_cast<std::size_t>(n - 1)];
}

std::optional<RtEmbedPlace> rtFindEmbedRef(RtDocument& doc, RtOffset offset, std::intptr_t match, std::intptr_t mask) {
    const RtRange rest{rtClampOffset(doc, offset), doc.textSize};
    if (rest.empty()) return std::nullopt;
    for (const RtEmbedPlace& place : placesIn(doc, rest)) {
        // A zero mask accepts any object. With mask 0xFF and match 0x34, a user value of 0x1234 is
        // accepted.
        if (mask != 0 && (place.style->embedRefCon & mask) != match) continue;
        // An object can stand under several styles, so its index is set to that of the style found
        // by this search.
        place.embed->styleIndex = doc.styles->indexOf(*place.style);
        return place;
    }
    return std::nullopt;
}

std::int32_t rtGetEmbedIndex(RtDocument& doc, const RtStyleInfo& style) {
    if (!style.embedRef) return 0;
    std::int32_t index = 0;
    for (const RtEmbedPlace& place : placesIn(doc, RtRange{0, doc.textSize})) {
        ++index;
        // Compares IDs rather than objects, because a shared object would already match at the
        // first style that holds it.
        if (place.style->embedID == style.embedID) break;
    }
    return index;
}

std::optional<RtEmbedPlace> rtEmbedRefAtPoint(RtDocument& doc, RtPoint point, bool ask) {
    const RtOffset offset =
        doc.procs->hitTest(doc, rtPointToDocument(doc, point), {.character = true, .raw = true}).offset;
    // An empty range asks for the run at the offset itself.
    const std::optional<RtEmbedPlace> place = rtGetNthEmbedRef(doc, RtRange{offset, offset}, 1);
    if (!place) return std::nullopt;
    // One run can hold several groups, so this steps back to the start of the group that was hit.
    // In a run from 10 with groupExtra 1, offset 13 gives 13 - 3 % 2 = 12.
    const RtOffset start = offset - (offset - place->range.begin) % (place->style->groupExtra + 1);
    // The hit test names a character even when the point is outside the object, so the box
    // decides. Both box and point are in window coordinates.
    if (start == doc.textSize || !rtGetEmbedBox(doc, *place->embed, start).contains(point)) return std::nullopt;
    if (ask) rtSendEmbedMessage(&doc, *place->style, RtEmbedMessage::HitTest, point);
    return place;
}

RtRect rtGetEmbedBox(RtDocument& doc, const RtEmbed& embed, RtOffset offset) {
    auto [box, lineDescent] = rtGetCharRect(doc, offset);
    box.left += embed.extraBefore;
    box.right = box.left + embed.width;
    // An object that does not span the line is set on the baseline. With a bottom of 100, line
    // descent 4, object descent 6 and height 20, the box runs from 82 to 102.
    if (!embed.has(RtEmbedFlag::SpansLine)) {
        box.bottom += embed.descent - lineDescent;
        box.top = box.bottom - embed.height;
    }
    // These margins are taken out of the height, while extraBefore only shifts the box and leaves
    // its width alone.
    box.top += embed.extraAbove;
    box.bottom -= embed.extraBelow;
    const RtPoint topLeft = rtPointToWindow(doc, box.topLeft());
    const RtPoint bottomRight = rtPointToWindow(doc, box.bottomRight());
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

std::optional<RtEmbedBounds> rtGetEmbedBounds(RtDocument& doc, std::int32_t n, RtOptionalRange range) {
    const std::optional<RtEmbedPlace> place = rtGetNthEmbedRef(doc, range, n);
    if (!place) return std::nullopt;
    return RtEmbedBounds{place->range.begin, rtGetEmbedBox(doc, *place->embed, place->range.begin),
                         place->embed->descent, doc.device.offset - doc.origin};
}

void rtSetEmbedSize(RtDocument& doc, std::int32_t n, RtOptionalRange range, std::optional<gfx::Size> size,
                    std::optional<std::int32_t> descent, RtDrawMode drawMode) {
    const std::optional<RtEmbedPlace> place = rtGetNthEmbedRef(doc, range, n);
    if (!place) return;
    RtEmbed& embed = *place->embed;
    const gfx::Size before{embed.width, embed.height};
    // Both flags override the descent that the caller passed, and Centred is tested first.
    if (embed.has(RtEmbedFlag::Centred))
        descent = embed.height / 2;
    else if (embed.has(RtEmbedFlag::TopAligned))
        descent = embed.height - place->style->ascent;
    // Values not given count as unchanged. If nothing differs, neither the change count nor the
    // layout is touched.
    if (size.value_or(before) == before && descent.value_or(embed.descent) == embed.descent) return;

    embed.width = size.value_or(before).width;
    embed.height = size.value_or(before).height;
    embed.descent = descent.value_or(embed.descent);
    ++doc.changeCount;
    rtRemeasureEmbed(doc, embed, drawMode);
}

void rtRemeasureEmbed(RtDocument& doc, const RtEmbed& embed, RtDrawMode drawMode) {
    if (drawMode != RtDrawMode::None) rtEraseCaret(doc);
    // Styles are measured again before any text is invalidated, so that the new layout finds the
    // new ascent and descent. Objects are compared by address, as an equal one may have kept its
    // size.
    for (RtStyleInfo& style : doc.styles) {
        if (style.embedRef.get() == &embed) rtEmbedStyleInitProc(doc, style, rtGetFontRecord(doc, style.fontIndex));
    }
    {
        // The current text is handled before the first step to another. The block ends the walker
        // before the redraw.
        RtSubdocWalker walk{doc};
        do {
            for (const RtEmbedPlace& place : placesIn(doc, RtRange{0, doc.textSize})) {
                if (place.embed.get() == &embed) rtInvalidateRange(doc, place.range.begin, place.range.end);
            }
        } while (walk.next());
    }
    rtRedraw(doc, rtResolveDrawMode(drawMode));
}

} // namespace quillet
