/*
 * Brings a document whose records have been read one by one into agreement with itself. The steps
 * build on each other: the text is cut to its final length first, then styles are given valid
 * indexes, then runs and links are rebuilt, and only then are uses counted, because counting
 * indexes the lists without checks. Lengths are converted before the after-read hook sees the
 * records, and the records are measured after it, so its changes are measured too. Nested texts
 * are reached in two ways: by a plain walk for repairs, and by entering them one at a time to map
 * their characters.
 */
#include "richtext/stream/records/FinishRead.h"

#include "platform/os/Fixed.h"
#include "richtext/document/Areas.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Fonts.h"
#include "richtext/document/Geometry.h"
#include "richtext/embeds/EmbedStyle.h"
#include "richtext/format/Lookup.h"
#include "richtext/layout/Invalidate.h"
#include "richtext/layout/Measure.h"
#include "richtext/stream/KeyRecord.h"
#include "richtext/stream/legacy/LegacyText.h"
#include "richtext/stream/records/KeyRules.h"
#include "richtext/stream/records/ReadState.h"
#include "richtext/subdoc/Subref.h"
#include "richtext/subdoc/SubrefStack.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillet {
namespace {

/// Objects with these user values float, and take no room in their line.
constexpr std::int32_t kFloatingValues[] = {128, 129};
// Both halves of a stored resolution must reach this for a conversion to take place. It also keeps
// zero from becoming a divisor.
constexpr std::int32_t kLowestResolution = 18;
// Holds in both directions: a scale may enlarge up to 16 times or shrink to a sixteenth.
constexpr std::int32_t kLargestZoom = 16;

/// Calls `visit` for a text and then for all that are nested in it.
void forEveryText(RtTextState& text, const auto& visit) {
    // The outer text comes before the ones inside it. Sub-document items are handed over as
    // `RtTextState` like the document itself, so a visitor need not tell them apart.
    visit(text);
    for (RtTextBlock& block : text.textBlocks) {
        for (RtSubrefPtr& subref : block.subrefs) {
            for (RtSubrefItem& item : subref->items) forEveryText(item, visit);
        }
    }
}

/// Cuts the text off at the first block that did not get all of its own.
bool dropMissingText(RtTextState& text) {
    // A deferred block does not have its text in memory yet, so its count says nothing. In any
    // other block, too much text counts as a mismatch as well as too little.
    const auto incomplete = [](const RtTextBlock& block) {
        return !block.deferred && block.text.count() != block.length();
    };
    const auto first = std::ranges::find_if(text.textBlocks, incomplete);
    const bool whole = first == text.textBlocks.end();
    if (!whole) {
        // The block keeps what it got and all later ones go, even complete ones, since their
        // offsets would start after a gap. A block from 100 to 200 that got 60 units ends at 160,
        // and so does the text.
        first->end = first->begin + first->text.count();
        text.textBlocks.erase(first + 1, text.textBlocks.end());
    }
    // An empty block at the end is dropped, but never the only one: the next line needs a last
    // block.
    if (text.textBlocks.count() > 1 && text.textBlocks.back().length() == 0) text.textBlocks.pop_back();
    text.textSize = text.textBlocks.back().end;
    return whole;
}

void repairRuns(RtRunList& runs, RtOffset textSize, std::int32_t recordCount) {
    // The last stored run is the sentinel, which is made anew below from the real text size. With
    // a text of 50 units, runs (0, style 2), (10, style 2), (20, style 5), (20, style 1) become
    // (0, style 2), (20, style 1) and a sentinel with style 1: the second repeats its neighbour,
    // and the fourth replaces the third at the same offset.
    if (runs.count() > 1) runs.pop_back();
    RtRunList sound;
    for (RtRun run : runs) {
        if (run.index >= recordCount) run.index = 0;
        // The first run has to start at 0, or the beginning of the text would have no record.
        if (sound.empty()) run.offset = 0;
        if (run.offset > textSize || (!sound.empty() && run.offset < sound.back().offset)) continue;
        // Of two runs at one offset the later wins. The earlier must be taken out before the next
        // test, so that the new run is compared with the one before both.
        if (!sound.empty() && run.offset == sound.back().offset) sound.pop_back();
        if (sound.empty() || run.index != sound.back().index) sound.push_back(run);
    }
    if (sound.empty()) sound.push_back({});
    // `countUses` leaves out the last run unseen, so a list must end in a sentinel and have a real
    // run before it.
    sound.push_back({textSize + kRtSentinelGap, sound.back().index});
    runs = std::move(sound);
}

void repairLinks(RtArray<RtLink>& links, RtOffset textSize) {
    RtArray<RtLink> sound;
    for (RtLink& link : links) {
        // An overlapping link loses its front, and one that reaches past the text loses its tail.
        // In a text of 15 units, links 5 to 12 and 10 to 20 become 5 to 12 and 12 to 15. A link
        // that has nothing left is dropped.
        link.begin = std::max(link.begin, sound.empty() ? 0 : sound.back().end);
        link.end = std::min(link.end, textSize);
        if (link.begin < link.end) sound.push_back(std::move(link));
    }
    sound.push_back(RtLink::sentinel(textSize));
    links = std::move(sound);
}

void repairText(RtDocument& doc, RtTextState& text) {
    repairRuns(text.styleRuns, text.textSize, doc.styles.count());
    repairRuns(text.parRuns, text.textSize, doc.paragraphs.count());
    repairLinks(text.linkSources, text.textSize);
    repairLinks(text.linkTargets, text.textSize);
    // The insertion style has no run that would keep it in use, so it may name a record that has
    // since been freed.
    if (!doc.styles.hasIndex(text.insertStyle) || doc.styles[text.insertStyle].isFree()) text.insertStyle = 0;
}

/// A stored count covers the runs that were stored with it, unless it is wrong; a list that was not read knows
/// nothing of them yet.
template <class Record>
void giveUses(RtSharedArray<Record>& records, const std::vector<std::int32_t>& uses, bool countsAreStored) {
    // With stored counts, 3 stored and 5 found gives 5, while 8 stored and 5 found stays 8.
    // Without them the found uses are added: 1 and 5 give 6. A record that no run needs is left
    // alone, so a free one stays free.
    for (std::int32_t i = 0; i < records.count(); ++i) {
        const std::int32_t needed = uses[static_cast<std::size_t>(i)];
        std::int32_t& count = records[i].useCount;
        if (needed > 0) count = countsAreStored ? std::max(count, needed) : std::max(count, 0) + needed;
    }
    // Indexes that fail a check fall back to record 0, so it must not count as unused.
    records[0].useCount = std::max(records[0].useCount, 1);
}

void countUses(RtDocument& doc, const RtReadState& state) {
    std::vector<std::int32_t> styleUses(doc.styles.size());
    std::vector<std::int32_t> parUses(doc.paragraphs.size());
    forEveryText(doc, [&](const RtTextState& text) {
        for (const RtRun& run : std::span(text.styleRuns).first(text.styleRuns.size() - 1)) {
            ++styleUses[run.index];
            const RtStyleInfo& style = doc.styles[run.index];
            // A style with small caps also holds the style that draws them. The index is used as
            // it stands, so `repairStyles` must have run before.
            if (style.has(RtStyleItem::SmallCaps)) ++styleUses[style.smallCapsStyle];
        }
        for (const RtRun& run : std::span(text.parRuns).first(text.parRuns.size() - 1)) ++parUses[run.index];
    });
    giveUses(doc.styles, styleUses, state.stylesRead);
    giveUses(doc.paragraphs, parUses, state.paragraphsRead);
}

void repairSelection(RtDocument& doc) {
    const auto inText = [&](RtOffset offset) { return std::clamp(offset, 0, doc.textSize); };
    for (RtSelectPoint& point : doc.selection)
        point = {.offset = inText(point.offset), .pointFlags = RtPointFlag::Dirty};
    // Clamping can close a selection up: 90 to 120 in a text of 80 units becomes 80 to 80, which
    // is a caret and no longer a range.
    if (doc.selectCount == 1 && doc.selection[0].offset == doc.selection[1].offset) doc.selectCount = 0;
    doc.selectAnchor = inText(doc.selectAnchor);
    for (RtRange* unit : {&doc.anchorUnit, &doc.dragUnit}) *unit = {inText(unit->begin), inText(unit->end)};
    doc.activeSubref = nullptr;
}

/// A copy's ranges share its text out in order. If they cannot, the text is pasted in one piece.
void repairCopyData(RtDocument& doc) {
    RtOffset reached = 0;
    RtOffset left = doc.textSize;
    for (const RtRange range : doc.copyData) {
        // The ranges are offsets in the text that was copied from, so they may lie beyond this
        // text; only their lengths must fit into it. For 10 units of text, 0 to 4 and 20 to 26 are
        // accepted. Returning at once also ends the loop over the list just cleared.
        if (range.begin < reached || range.length() < 0 || range.length() > left) return doc.copyData.clear();
        reached = range.end;
        left -= range.length();
    }
}

void repairExclusions(RtDocument& doc) {
    const auto parts = rtShapeIsEmpty(doc.exclusionArea) ? 0 : std::ssize(doc.exclusionArea.parts);
    // Makes one reference per rectangle, whatever number was read. Anchors name rectangles from 1
    // on, so with no rectangles all anchors go.
    doc.exclusionRefs.setCount(parts);
    std::erase_if(doc.exclusionAnchors, [&](const RtRun& anchor) {
        return anchor.index < 1 || anchor.index > parts || anchor.offset < 0 || anchor.offset > doc.textSize;
    });
    // Stable, so that anchors at the same offset keep their stored order.
    std::ranges::stable_sort(doc.exclusionAnchors, {}, &RtRun::offset);
}

void refreshScale(RtDocument& doc) {
    // The scale is a fraction, numerator in the high half and denominator in the low one:
    // 0x00030002 is 3/2. A denominator of 0 fails the test below, since no positive numerator is
    // within 16 times 0.
    const std::int32_t numerator = doc.scaleAsGiven >> 16;
    const std::int32_t denominator = doc.scaleAsGiven & 0xFFFF;
    const bool usable =
        numerator > 0 && numerator <= denominator * kLargestZoom && denominator <= numerator * kLargestZoom;
    if (!usable) doc.scaleAsGiven = 0;
    // Equal halves mean full size, which is kept as 0 like no scale at all.
    doc.scale = numerator == denominator ? 0 : doc.scaleAsGiven;
    doc.device.scale = doc.scaling();
    doc.device.changeBits = RtChange::All;
}

/// Lengths were stored in the dots of the device that the document was last shown on. Point sizes need no change.
void convertResolution(RtDocument& doc, const RtReadState& state) {
    // The document takes the device's resolution even if nothing is converted afterwards. The high
    // half is for horizontal lengths, the low half for vertical ones.
    const std::int32_t stored = std::exchange(doc.resolution, doc.device.resolution);
    if (stored == doc.resolution || stored >> 16 < kLowestResolution || (stored & 0xFFFF) < kLowestResolution) return;
    const auto convert = [](std::int32_t to, std::int32_t from, std::initializer_list<std::int32_t*> lengths) {
        // At 600 dots stored and 96 now, an indent of 300 becomes 300 * 96 / 600 = 48. The leading
        // 1.0 makes this floating-point arithmetic, so the product cannot overflow an integer.
        for (std::int32_t* length : lengths) *length = saturate32(std::lround(1.0 * *length * to / from));
    };
    const auto across = [&](std::initializer_list<std::int32_t*> lengths) {
        convert(doc.resolution >> 16, stored >> 16, lengths);
    };
    const auto down = [&](std::initializer_list<std::int32_t*> lengths) {
        convert(doc.resolution & 0xFFFF, stored & 0xFFFF, lengths);
    };
    const auto convertRect = [&](RtRect& rect) {
        across({&rect.left, &rect.right});
        down({&rect.top, &rect.bottom});
    };
    const auto convertShape = [&](RtShape& shape) {
        convertRect(shape.bounds);
        std::ranges::for_each(shape.parts, convertRect);
    };

    // Only what came from the stream is in its dots. Converting a list that the document already
    // had would scale it for no reason.
    if (state.pageAreaRead) convertShape(doc.pageArea);
    if (state.exclusionAreaRead) convertShape(doc.exclusionArea);
    if (state.stylesRead) {
        for (RtStyleInfo& style : doc.styles) across({&style.spacingValue, &style.charExtra});
    }
    if (!state.paragraphsRead) return;
    for (RtParInfo& par : doc.paragraphs) {
        across({&par.leftIndent, &par.rightIndent, &par.firstIndent, &par.defaultTabSpacing,
                &par.table.defaultColumnWidth});
        down({&par.extraLeading, &par.leading, &par.minLineHeight, &par.spaceBefore, &par.spaceAfter,
              &par.table.rowHeight});
        for (RtTab& tab : par.usedTabs()) across({&tab.tabPosition});
    }
}

void callAfterRead(RtDocument& doc, RtReadState& state, const RtKeyReader& hook) {
    const auto call = [&](RtAfterReadPhase phase, decltype(RtReadRecord::subject) subject) {
        // The phase travels in `element`, and `subject` points to the record itself, so a hook can
        // change it in place. Start and End have no subject.
        RtReadRecord record{
            .key = RtKey::AfterRead, .element = static_cast<std::int32_t>(phase), .state = &state, .subject = subject};
        hook(doc, record);
    };
    call(RtAfterReadPhase::Start, {});
    for (RtFontInfo& font : doc.fonts) call(RtAfterReadPhase::Font, &font);
    for (RtStyleInfo& style : doc.styles) call(RtAfterReadPhase::Style, &style);
    for (RtParInfo& par : doc.paragraphs) call(RtAfterReadPhase::Paragraph, &par);
    call(RtAfterReadPhase::End, {});
}

void repairStyles(RtDocument& doc, const RtReadState& state) {
    // Styles that still wait for an embed record at the end of the read give up their object.
    for (const auto& [serial, index] : state.waitingStyles) rtEmbedStripProc(doc, doc.styles[index]);
    for (RtStyleInfo& style : doc.styles) {
        // Clamped before narrowing to 16 bits. There must be at least one font, or the range would
        // be upside down.
        style.fontIndex =
            static_cast<std::int16_t>(std::clamp<std::int32_t>(style.fontIndex, 0, doc.fonts.count() - 1));
        if (!doc.styles.hasIndex(style.smallCapsStyle)) style.smallCapsStyle = 0;
    }
    if (!doc.styles.hasIndex(doc.defaultStyle)) doc.defaultStyle = 0;
}

void measureRecords(RtDocument& doc) {
    for (RtFontInfo& font : doc.fonts) {
        rtClearFlag(font.fontFlags, RtFontFlag::DrawByName | RtFontFlag::ReportAltName);
        if (!rtIsByteCharset(static_cast<std::uint32_t>(font.platform))) {
            rtSetFlag(font.fontFlags, RtFontFlag::ForeignPlatform);
            // Keeps the charset as stored before `initFont` gets to work on the font.
            font.foreignCharset = font.charset;
        }
        doc.procs->initFont(doc, font);
    }
    // Styles come after all fonts, because measuring a style takes its font.
    for (RtStyleInfo& style : doc.styles) {
        style.procs.measure(doc, style, doc.fonts[style.fontIndex]);
        // Has to follow `measure`, which would otherwise set the heights again.
        if (style.embedRef && std::ranges::count(kFloatingValues, style.embedValue) != 0)
            style.ascent = style.descent = 0;
    }
}

/// Maps the 8-bit text of the current text and all inside it, and drops the sub-documents that have no anchor.
void completeText(RtDocument& doc) {
    for (RtTextBlock& block : doc.textBlocks) {
        if (block.loadFlags & RtLoadFlag::EightBit) {
            rtClearFlag(block.loadFlags, RtLoadFlag::EightBit);
            rtConvertLegacyText(doc, block);
        }
        if (block.subrefs.empty()) continue;
        // The anchors are counted in the text itself, so a deferred block must be loaded first.
        // Three sub-documents with two anchor characters leave two; spare anchors do not make the
        // list longer.
        doc.procs->loadText(doc, block);
        block.subrefs.setCount(std::min(std::ranges::count(block.text, kRtSubrefChar), std::ssize(block.subrefs)));
        for (RtSubrefPtr& subref : block.subrefs) {
            const std::int32_t shown = subref->currentItem;
            // `completeText` works on the document's current text, so an item is made current
            // through `currentItem` and the scope before the call. The scope ends with each turn,
            // and the item that was shown is put back after the loop.
            for (subref->currentItem = 0; subref->currentItem < subref->items.count(); ++subref->currentItem) {
                const RtSubrefScope inside{doc, *subref};
                completeText(doc);
            }
            subref->currentItem = shown;
        }
    }
}

} // namespace

bool rtFinishRead(RtDocument& doc, RtReadState& state, const RtKeyTable& keys) {
    const bool whole = dropMissingText(doc);
    repairStyles(doc, state);
    forEveryText(doc, [&](RtTextState& text) { repairText(doc, text); });
    countUses(doc, state);
    repairSelection(doc);
    repairCopyData(doc);
    repairExclusions(doc);
    refreshScale(doc);
    convertResolution(doc, state);

    const RtKeyHandler* afterRead = rtFindKeyHandler(keys, RtKey::AfterRead);
    // Nothing after this checks the indexes again, so a hook must leave them valid.
    if (afterRead && afterRead->read) callAfterRead(doc, state, afterRead->read);
    // Lists that are shared with other documents are not measured again here.
    if ((doc.shareFlags & RtShare::Lists) == 0) measureRecords(doc);
    completeText(doc);

    rtClearFlag(doc.attributes, RtAttr::ReadingHeader | RtAttr::SavingWithoutLines);
    rtSetFlag(doc.flags2, RtFlags2::Created);
    // Up to here the document carried the version of its stream, so this must not move ahead of
    // steps that may ask for it.
    doc.version = kRtVersion;
    doc.kept.creator = kRtOwnPlatform;
    rtCopyPageBounds(doc);
    rtFlushMeasureCache(doc);
    rtInvalidateRange(doc, 0, doc.textSize);
    return whole;
}

} // namespace quillet
