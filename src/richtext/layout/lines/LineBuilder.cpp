/*
 * Builds one line of a paragraph from measured characters and records it as pieces at the end of
 * the block's line array. The line is first filled at full width, because its height must be known
 * before the exclusions beside it can be found; if some cut into it, the pieces are discarded and
 * the text is filled again into the free segments, or tried again further down. Filling decides
 * which characters a segment takes, then these are split into pieces, given a common height and
 * handed to the line-adjust hook. The line array ends in a terminator record that holds the offset
 * of the next piece, and the functions that add, discard and look up pieces rely on it. The flags
 * of a line's last piece stay in the layout state and tell the next line whether it starts a
 * paragraph.
 */
#include "richtext/layout/lines/LineBuilder.h"

#include "platform/gfx/Characters.h"
#include "richtext/document/Document.h"
#include "richtext/format/Lookup.h"
#include "richtext/format/StyleWalker.h"
#include "richtext/layout/CharClass.h"
#include "richtext/layout/Decoration.h"
#include "richtext/layout/areas/Exclusions.h"
#include "richtext/layout/areas/PageAreas.h"
#include "richtext/layout/lines/Direction.h"
#include "richtext/layout/lines/LineAdjust.h"
#include "richtext/layout/lines/LineHeight.h"
#include "richtext/layout/lines/WordRuns.h"
#include "richtext/subdoc/Anchors.h"

#include <algorithm>
#include <limits>

namespace quillet {

namespace {

using namespace RtCharClass;

// Added to the document's bullet indent when a bulleted paragraph is indented, in table mode too.
constexpr std::int32_t kBulletGap = 5;
/// Hebrew, the first script written right to left.
constexpr char16_t kFirstRightToLeft = 0x0590;

/// A stretch of the line that text may fill: all of it, or what lies between two exclusions.
struct Segment {
    std::int32_t left = 0;
    std::int32_t right = 0;
    // Set while the line is built; `adjust` uses it to deal the line's pieces out to their
    // segments. It stays 0 where no word fitted.
    std::int32_t pieceCount = 0;
};

/// The characters that one segment takes. Offsets are within the block.
struct Fill {
    RtOffset begin = 0;
    // The next segment starts here. When it equals `begin` although text is left, no whole word
    // fitted.
    RtOffset end = 0;
    RtOffset visibleEnd = 0; ///< blanks at a wrap and the break character come after this and take no room
    bool hyphenated = false;
    bool endsLine = false; ///< by a break character, or because nothing is left
};

/// The stretches of a cut line that are wide enough to use.
std::vector<Segment> freeSegments(const RtLineCut& cut, std::int32_t minimumWidth) {
    // With a line from 0 to 500, a minimum of 50 and gaps at 30..200 and 300..400, the stretch
    // 0..30 is dropped and 200..300 and 400..500 remain.
    std::vector<Segment> segments;
    std::int32_t left = cut.line.left;
    const auto add = [&](std::int32_t right) {
        right = std::min(right, cut.line.right);
        if (right - left >= minimumWidth) segments.push_back({left, right});
    };
    for (const RtRect& gap : cut.gaps) {
        add(gap.left);
        // The maximum keeps a gap that lies within an earlier one from moving the left edge back
        // over it.
        left = std::max(left, gap.right);
    }
    add(cut.line.right);
    return segments;
}

// Serves for one line: the constructor places the walker at the open offset and takes the
// paragraph and directions from there, and `build` does the rest. The references into the state
// must outlive it.
class LineBuilder {
public:
    LineBuilder(RtDocument& doc, RtLayoutState& state)
        : doc_(doc), state_(state), walker_(*state.walker), block_(*state.block), positions_(state.measure->positions),
          classes_(state.measure->classes), start_(state.openOffset()), limit_(start_ + state.remaining),
          startsParagraph_((state.previousFlags & (RtPiece::ParagraphEnd | RtPiece::AreaBreak)) != 0) {
        seek(start_);
        paragraph_ = walker_.paragraph;
        // Kept so that `rtDiscardLine` can put `previousFlags` back after `closeLine` has
        // overwritten it with this line's own flags.
        state.earlierFlags = state.previousFlags;
        findDirections();
    }

    // Repeats the attempt until one places pieces, lowering the top of the available rectangle
    // each time. The flags of the paragraph before are looked up only where the line follows a
    // paragraph end and there are exclusions to clear; otherwise they are 0.
    void build() {
        const bool followsParagraph = (state_.previousFlags & RtPiece::ParagraphEnd) && walker_.position > 0;
        state_.previousParagraphFlags = followsParagraph && !doc_.exclusionArea.bounds.isEmpty()
                                            ? rtGetParInfoAtOffset(doc_, walker_.position - 1).flags
                                            : 0;
        rtMoveAnchoredExclusions(doc_, block_.begin + start_, state_.available.top);
        while (const auto lower = tryAtTop()) moveDownTo(*lower);
    }

private:
    void seek(RtOffset offset) { rtWalkerSetOffset(walker_, block_.begin + offset); }

    /// Builds the line at the top of the available rectangle, or answers how far down it must try again.
    std::optional<std::int32_t> tryAtTop() {
        const RtRect room = lineRectangle();
        Segment whole{room.left, room.right};
        // Only a fill by whole words can come out empty, and here that is asked for only when
        // `continued` is set, so `continued` may be read on failure. Without it a fill takes at
        // least one character, or makes an empty piece when no text is left.
        if (!buildIn(room, {&whole, 1}, state_.continued.has_value())) return state_.continued->bottom;

        const bool fullWidth = (state_.previousParagraphFlags & RtParFlag::ClearsExclusions) != 0;
        const std::int32_t minimumWidth = doc_.globals.minAreaWidth;
        // `state_.line` now has the height that `closeLine` and `adjust` gave it, which the cut
        // needs to tell which exclusions it meets.
        const RtLineCut cut =
            rtCutLineAroundExclusions(doc_, state_.line, minimumWidth, block_.begin + start_, fullWidth);
        if (cut.gaps.empty()) return std::nullopt;

        block_.flags |= RtBlockFlag::CutByExclusions;
        // The trial pieces must go before the second fill, or the same characters would be
        // recorded twice.
        rtDiscardLine(state_);
        std::vector<Segment> segments = freeSegments(cut, minimumWidth);
        // An empty line gets a single empty piece in the first segment offered, so for
        // right-aligned text the rightmost segment has to come first.
        if (start_ == limit_ && paragraph_->justification == RtJustification::Right) std::ranges::reverse(segments);
        if (buildIn(room, segments, true)) return std::nullopt;
        return cut.obstacleBottom;
    }

    void moveDownTo(std::int32_t top) {
        // The continuation belonged to the old height. Once it is cleared, the next attempt starts
        // from the paragraph's own left indent again.
        state_.continued.reset();
        state_.available.top = top;
        if (!state_.tableMode) rtSkipAreasAbove(doc_, state_);
    }

    RtRect lineRectangle() {
        // Earlier filling has moved the walker, and `rtApplyIndents` reads the paragraph from it.
        seek(start_);
        RtRect rect = state_.available;
        rtApplyIndents(doc_, state_, rect, startsParagraph_);
        // Replaces the indented left edge: the line goes on from where the continued part ends.
        if (state_.continued) rect.left = state_.continued->right;
        // The rectangle has no height until `closeLine` sets the bottom from the pieces' heights.
        rect.bottom = rect.top;
        return rect;
    }

    /// With `wholeWords`, a segment in which no word fits stays empty; false when all do.
    bool buildIn(const RtRect& room, std::span<Segment> segments, bool wholeWords) {
        state_.line = room;
        state_.linePieces = 0;
        state_.tallestLine = 0;
        // Heights gather over all segments of the attempt, so that the parts of a cut line share
        // one top and bottom.
        height_ = {};
        RtOffset at = start_;
        for (Segment& segment : segments) {
            Fill fill = fillSegment(segment, at, wholeWords);
            // Skips a segment too narrow for the next word, leaving the text for the next one. At
            // `limit_` an empty fill is let through, since a line without text still needs a
            // piece.
            if (fill.end == at && at < limit_) continue;
            const std::int32_t before = state_.linePieces;
            addPieces(segment, fill);
            segment.pieceCount = state_.linePieces - before;
            at = fill.end;
            if (fill.endsLine) break;
        }
        if (state_.linePieces == 0) return false;
        closeLine(at);
        adjust(segments);
        return true;
    }

    std::int32_t textLeft(const Segment& segment) const { return segment.left + state_.table.insetLeft; }

    /// Takes characters from `begin` until a break ends the line or they no longer fit.
    Fill fillSegment(const Segment& segment, RtOffset begin, bool wholeWords) {
        // The stops describe the current segment alone, and `addPieces` reads them before the next
        // segment is filled.
        state_.stops.clear();
        // The width between the table insets; outside it neither the text nor the tab positions
        // are reckoned.
        const std::int32_t width = segment.right - state_.table.insetRight - textLeft(segment);
        // The pen is at positions_[i] - origin; every stop moves the origin by what it adds.
        RtPosition origin = positions_[begin];
        for (RtOffset at = begin; at < limit_;) {
            seek(at);
            const RtOffset runEnd = std::min(limit_, at + rtDistanceToRunEnd(walker_));
            // With a width of 100 and an overhang of 2, the pen must stay below 98 less half a
            // position unit. The overhang is that of the current style run, so the room is worked
            // out anew for each run.
            const RtPosition room =
                doc_.has(RtAttr::NoWidthLimit)
                    ? std::numeric_limits<RtPosition>::max()
                    : rtToPosition(width) - rtToPosition(walker_.style->overhang) - kRtPositionUnit / 2;
            while (at < runEnd) {
                const std::uint16_t charClass = classes_[at++];
                // Plain characters and blanks skip the tests below, which relies on the classes
                // sought there having values above `Blank`.
                if (charClass > Blank) {
                    // Tested before the width, so a break character ends the line even where it
                    // would not fit itself. `at` is already past it, hence `at - 1` as the visible
                    // end.
                    if (endsLine(charClass)) return {begin, pastJoinedLineFeed(at), at - 1, false, true};
                    if (charClass & (Tab | LineBreak | OptionalHyphen))
                        origin -= addStop(at, textLeft(segment), origin);
                }
                // `at` is past the character just added, so `wrap` receives the offset after the
                // one that overflowed.
                if (positions_[at] - origin >= room) return wrap(begin, at, wholeWords);
            }
        }
        return {begin, limit_, limit_, false, true};
    }

    bool endsLine(std::uint32_t charClass) const {
        if (state_.tableMode) return (charClass & (AnyBreak | Tab)) != 0;
        return (charClass & (doc_.has(RtAttr::JoinLineFeed) ? AnyBreak & ~LineBreak : AnyBreak)) != 0;
    }

    // With JoinLineFeed, a paragraph break and the line feed after it count as one break. Without
    // this step the line feed would begin the next line.
    RtOffset pastJoinedLineFeed(RtOffset at) const {
        const bool joined = doc_.has(RtAttr::JoinLineFeed) && at < limit_ && (classes_[at - 1] & ParagraphBreak) &&
                            (classes_[at] & LineBreak);
        return joined ? at + 1 : at;
    }

    /// Notes the stop character before `after` and answers what it adds to its measured width.
    RtPosition addStop(RtOffset after, std::int32_t left, RtPosition origin) {
        RtLineStop stop{.offset = after, .isTab = (classes_[after - 1] & Tab) != 0};
        RtPosition pen = positions_[after - 1] - origin;
        if (stop.isTab) {
            const RtTabTarget target = paragraph_->parHooks.tab(doc_, state_, left + rtRoundPosition(pen), after);
            pen = rtToPosition(target.x - left);
            stop.kind = target.code;
        }
        // The caller subtracts this from the origin, after which `positions_[after] - origin`
        // equals the pen.
        stop.extra = pen - (positions_[after] - origin);
        state_.stops.push_back(stop);
        return stop.extra;
    }

    /// Ends a segment whose text up to `overflow` is too wide. The blanks at the break stay with it.
    Fill wrap(RtOffset begin, RtOffset overflow, bool wholeWords) {
        const RtLineBreak found = doc_.procs->lineBreak(doc_, state_, begin, overflow, wholeWords);
        // The hook's answer is bounded: without whole words at least one character is taken, so
        // that layout moves on, while with them the fill may stay empty.
        const RtOffset end = std::clamp(found.offset, wholeWords ? begin : begin + 1, limit_);
        Fill fill{begin, end, end, found.hyphenated};
        // Takes in the blanks past the visible end, and a break character right after them, which
        // would otherwise make an empty line of its own. An empty fill is left alone, so the next
        // segment starts with the same characters.
        while (fill.end > begin && fill.end < limit_) {
            const std::uint16_t charClass = classes_[fill.end];
            if (endsLine(charClass)) {
                fill.end = pastJoinedLineFeed(fill.end + 1);
                fill.endsLine = true;
                break;
            }
            if (!(charClass & (Blank | OptionalHyphen | LineBreak))) break;
            ++fill.end;
        }
        fill.endsLine = fill.endsLine || fill.end == limit_;
        return fill;
    }

    // The whole mask is compared, since a single shared bit would not make the character an
    // object.
    bool isObject(RtOffset at) const { return at < limit_ && (classes_[at] & Object) == Object; }

    /// The directions of the paragraph that the line starts in, by the bidirectional algorithm over all of it, when it
    /// holds text written right to left; without any, the pieces keep the one direction of their style runs. Each cell
    /// of a table row reads as a paragraph of its own, so that what one cell holds never turns another around.
    void findDirections() {
        RtParagraphDirections& directions = state_.directions;
        // The result is kept in the state from line to line, so a long paragraph is resolved once
        // and not for each of its lines.
        if (directions.block == &block_ && start_ >= directions.begin && start_ <= directions.end) return;
        const auto size = static_cast<RtOffset>(std::min(classes_.size(), state_.text.size()));
        const std::uint32_t ends = state_.tableMode ? ParagraphBreak | Tab : ParagraphBreak;
        RtOffset begin = std::min(start_, size), end = begin;
        while (begin > 0 && !(classes_[begin - 1] & ends)) --begin;
        // The scripts before Hebrew are all written left to right: a paragraph of them needs no second look.
        bool mayReadRightToLeft = false;
        for (; end < size && !(classes_[end] & ends); ++end)
            mayReadRightToLeft = mayReadRightToLeft || state_.text[static_cast<std::size_t>(end)] >= kFirstRightToLeft;
        // Levels are left empty here, which `hasDirections` takes to mean that the style runs
        // decide.
        directions = {.block = &block_, .begin = begin, .end = end};
        const std::u16string_view paragraph =
            state_.text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
        if (!mayReadRightToLeft || !gfx::holdsRightToLeft(paragraph)) return;
        directions.baseLevel = rtParagraphDirection(doc_, *paragraph_) == kRtRightToLeft ? 1 : 0;
        directions.levels = gfx::bidiLevels(paragraph, directions.baseLevel == 1);
    }

    [[nodiscard]] bool hasDirections() const { return !state_.directions.levels.empty(); }

    [[nodiscard]] std::uint8_t levelAt(RtOffset at) const {
        const RtParagraphDirections& directions = state_.directions;
        const RtOffset index = at - directions.begin;
        // Characters outside the resolved range, such as the break that ends the paragraph, take
        // the base level.
        return index >= 0 && index < static_cast<RtOffset>(directions.levels.size())
                   ? directions.levels[static_cast<std::size_t>(index)]
                   : directions.baseLevel;
    }

    /// Whether the character at `at` reads right to left: a number within Hebrew reads left to right at the level
    /// above it.
    [[nodiscard]] bool readsRightToLeft(RtOffset at) const { return levelAt(at) % 2 == 1; }

    /// A piece ends with its style run or link, at a stop, where the direction changes, and on both sides of a
    /// sub-document.
    RtOffset pieceEnd(RtOffset begin, RtOffset end) const {
        if (begin == end || isObject(begin)) return std::min(begin + 1, end);
        end = std::min(end, begin + rtDistanceToRunEnd(walker_));
        if (hasDirections()) {
            const std::uint8_t level = levelAt(begin);
            for (RtOffset at = begin + 1; at < end; ++at)
                if (levelAt(at) != level) end = at;
        }
        if (block_.subrefs.empty()) return end;
        while (begin < end && !isObject(begin)) ++begin;
        return begin;
    }

    bool hasInnerBlank(RtOffset begin, RtOffset end) const {
        // Blanks at the end of the piece don't count: "a b " has an inner blank, "ab " has none.
        for (RtOffset at = begin; at + 1 < end; ++at) {
            if (classes_[at] == Blank && classes_[at + 1] != Blank) return true;
        }
        return false;
    }

    /// A piece at the walker, without its horizontal extent. Until the line is closed, `descent` holds its shift.
    RtLineRecord startPiece(RtOffset at) {
        const RtStyleInfo& style = *walker_.style;
        // Piece offsets are stored in 16 bits, so offsets within a block must not exceed 65535.
        RtLineRecord piece{.offset = static_cast<std::uint16_t>(at),
                           .flags = RtPiece::Valid,
                           .cellFlags = state_.cellWord,
                           .area = state_.area.index};
        rtSetFlag(piece.flags, RtPiece::NeedsErase, style.styleFlags & RtStyleFlag::MarksPiece);
        const bool rightToLeft =
            !hasDirections() ? (style.styleFlags & RtStyleFlag::RightToLeft) != 0 : readsRightToLeft(at);
        rtSetFlag(piece.flags, RtPiece::RightToLeft, rightToLeft);
        rtSetFlag(piece.flags, RtPiece::Hidden, doc_.has(RtAttr::HideHiddenText) && style.has(RtStyleItem::Hidden));
        const RtSubref* subref = isObject(at) ? rtBlockSubrefAt(block_, at) : nullptr;
        if (isObject(at)) piece.measure = RtPieceMeasure::Object;
        // This also adds the piece to the line's height, so it must run once for each piece that
        // is kept.
        piece.descent =
            static_cast<std::int16_t>(rtAddPieceHeight(doc_, state_, height_, subref ? &subref->item() : nullptr));
        return piece;
    }

    /// Lets the document end the line before the fill does.
    void applyPieceLength(RtOffset at, Fill& fill) {
        // At least one character is allowed, or the loop in `addPieces` would not advance. A cut
        // fill loses its hyphen and ends the line, so that later segments stay empty.
        const RtOffset allowed = at + std::max(doc_.procs->pieceLength(doc_, state_, at, fill.end - at), 1);
        if (allowed < fill.end) fill = {fill.begin, allowed, std::min(fill.visibleEnd, allowed), false, true};
    }

    // `fill` is a reference because the document may shorten it here, and `buildIn` goes on from
    // the new end.
    void addPieces(const Segment& segment, Fill& fill) {
        seek(fill.begin);
        const std::int32_t overhang = fill.begin < fill.end ? rtBoundedDistance(walker_.style->overhang) : 0;
        RtPosition origin = positions_[fill.begin];
        const auto edge = [&](RtOffset at) {
            // Bounding the offset by the visible end gives trailing blanks and the break character
            // no width.
            return textLeft(segment) + rtRoundPosition(positions_[std::min(at, fill.visibleEnd)] - origin);
        };
        auto stop = state_.stops.begin();
        bool fillsLine = false;
        RtOffset at = fill.begin;
        // Runs once even for an empty fill, which is how an empty line gets its piece.
        do {
            seek(at);
            applyPieceLength(at, fill);
            RtLineRecord piece = startPiece(at);
            piece.rect.left = edge(at);
            const bool stopAhead = stop != state_.stops.end() && stop->offset <= fill.visibleEnd;
            const RtOffset end = pieceEnd(at, stopAhead ? stop->offset : fill.end);
            // A piece may end before the stop because of a style or direction change; the stop
            // then waits for the piece that reaches it. The origin moves before the right edge is
            // taken, so the piece includes the tab's room.
            if (stopAhead && stop->offset == end) {
                piece.measure = stop->kind;
                piece.flags |= stop->isTab ? RtPiece::Tab : RtPiece::EndsAtStop;
                origin -= (stop++)->extra;
            }
            piece.rect.right = edge(end);
            if (fill.hyphenated && end == fill.visibleEnd) {
                piece.flags |= RtPiece::Hyphenated;
                // The hyphen's stop has just cancelled its width, but at a break it shows, so the
                // width is given back. Measured from 40 to 46, it moves the right edge from 40 to
                // 46.
                origin -= positions_[end] - positions_[end - 1];
                piece.rect.right = edge(end);
            }
            if (end == fill.end) piece.rect.right += overhang;
            if (paragraph_->justification == RtJustification::Full && hasInnerBlank(at, end))
                piece.flags |= RtPiece::Justifiable;
            if (walker_.style->has(RtStyleItem::FillsLine)) fillsLine = true;
            // The style stretches its own piece to the available edge, and also the last piece of
            // the fill when an earlier one had it.
            if (walker_.style->has(RtStyleItem::FillsLine) || (fillsLine && end == fill.end))
                piece.rect.right = state_.available.right;
            rtNewPiece(state_, piece, end);
            at = end;
        } while (at < fill.end);
    }

    /// What the characters before `end` say about how the line ends.
    std::uint16_t endFlags(RtOffset end) const {
        if (end == start_) return 0;
        const std::uint16_t last = classes_[end - 1];
        if (last & ParagraphBreak) return RtPiece::ParagraphEnd;
        if (last & LineBreak) {
            if (!doc_.has(RtAttr::JoinLineFeed)) return RtPiece::SoftBreak;
            // The pair must lie within this line. A lone line feed under JoinLineFeed ends
            // nothing, hence 0.
            const bool joined = end - 2 >= start_ && (classes_[end - 2] & ParagraphBreak);
            return joined ? RtPiece::ParagraphEnd | RtPiece::SoftBreak : 0;
        }
        if (last & AreaBreak) return RtPiece::AreaBreak;
        if (last & PageBreak) return RtPiece::PageBreak;
        return state_.tableMode && (last & Tab) ? RtPiece::Tab : 0;
    }

    // Must come after the last piece, when `height_` is complete, and needs at least one piece,
    // which `buildIn` makes sure of.
    void closeLine(RtOffset end) {
        const RtLineMetrics metrics = rtGetLineMetrics(height_, *paragraph_);
        state_.line.bottom = state_.line.top + metrics.height;
        const auto pieces = state_.pieces();
        for (RtLineRecord& piece : pieces) {
            piece.rect.top = state_.line.top;
            piece.rect.bottom = state_.line.bottom;
            // Turns the shift stored by `startPiece` into the piece's descent; doing it twice
            // would add the line's descent twice.
            piece.descent = static_cast<std::int16_t>(piece.descent + metrics.descent);
        }
        pieces.front().flags |= RtPiece::LineStart | (startsParagraph_ ? RtPiece::ParagraphStart : 0);
        pieces.back().flags |= RtPiece::LineEnd | endFlags(end);
        // The next line derives `startsParagraph_` from this.
        state_.previousFlags = pieces.back().flags;
        state_.lastLineLength = end - start_;
    }

    /// Aligns each segment by itself. A sub-document's lines are aligned once its box is known.
    void adjust(std::span<const Segment> segments) {
        const RtRect unadjusted = state_.line;
        auto pieces = state_.pieces();
        for (const Segment& segment : segments) {
            if (segment.pieceCount == 0) continue;
            const auto own = pieces.first(segment.pieceCount);
            pieces = pieces.subspan(segment.pieceCount);
            if (!pieces.empty() && !own.back().has(RtPiece::Tab)) own.back().flags |= RtPiece::EndsAtStop;
            if (doc_.currentSubref && !state_.tableMode) continue;
            // Each segment starts from the unadjusted top and bottom, so the paragraph spacing the
            // hook adds for one segment isn't added again for the next.
            RtRect rect{segment.left, unadjusted.top, segment.right, unadjusted.bottom};
            doc_.procs->adjustLine(doc_, state_, own, rect, *paragraph_);
            state_.line.bottom = rect.bottom;
        }
        // In a paginated layout a line taller than its area is cut to the area's height, as it
        // could not fit in one otherwise.
        if (state_.paginating && state_.areaBounds.height() > 0)
            state_.line.bottom = std::min(state_.line.bottom, state_.line.top + state_.areaBounds.height());
    }

    RtDocument& doc_;
    RtLayoutState& state_;
    RtStyleWalker& walker_;
    RtTextBlock& block_;
    // Holds the pen position before each character, so the entry at `limit_`, one past the last
    // character, is read as well.
    std::span<const RtPosition> positions_;
    std::span<const std::uint16_t> classes_;
    const RtOffset start_;
    const RtOffset limit_;
    const bool startsParagraph_;
    // The paragraph at the line's start. It stays the same while `seek` moves the walker along the
    // line.
    const RtParInfo* paragraph_ = nullptr;
    RtLineHeight height_;
};

// The record that closes the line array. It carries the offset at which the next piece will begin.
RtLineRecord openRecord(RtOffset offset) {
    return {.offset = static_cast<std::uint16_t>(offset), .flags = RtPiece::Terminator};
}

} // namespace

void rtBuildParagraphLine(RtDocument& doc, RtLayoutState& state) {
    LineBuilder{doc, state}.build();
}

// Takes back the current line. With `record` at 5 and two pieces in the line, `record` becomes 3
// and four records remain; the fourth, once the line's first piece, turns into the terminator but
// keeps its offset, so the text is open again from the line's start.
void rtDiscardLine(RtLayoutState& state) {
    state.record -= state.linePieces;
    state.linePieces = 0;
    state.previousFlags = state.earlierFlags;
    RtArray<RtLineRecord>& lines = state.block->lines;
    lines.setCount(state.record + 1);
    lines.back() = openRecord(lines.back().offset);
}

// Appends a new terminator at `nextOffset`, then overwrites the old one with the piece, so the
// array again holds one record more than `record` counts.
void rtNewPiece(RtLayoutState& state, const RtLineRecord& piece, RtOffset nextOffset) {
    RtArray<RtLineRecord>& lines = state.block->lines;
    lines.push_back(openRecord(nextOffset));
    RtLineRecord& closed = lines[state.record] = piece;
    // A tab target to the left of the pen leaves the edges reversed; they are swapped so that
    // rectangles keep left at or before right.
    if (closed.rect.right < closed.rect.left) std::swap(closed.rect.left, closed.rect.right);
    ++state.record;
    ++state.linePieces;
}

// Narrows `rect` by the indents of the paragraph at the walker, so the walker must be placed
// first. In table mode the indents and borders are passed over and just the bullet's room is kept.
void rtApplyIndents(const RtDocument& doc, const RtLayoutState& state, RtRect& rect, bool firstLine) {
    const RtParInfo& paragraph = *state.walker->paragraph;
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t first = 0;
    if (!state.tableMode) {
        left = rtBoundedDistance(paragraph.leftIndent) + rtBoundedDistance(paragraph.extraLeftIndent);
        right = rtBoundedDistance(paragraph.rightIndent) + rtBoundedDistance(paragraph.extraRightIndent);
        if (paragraph.isTable()) {
            // For a table paragraph, a first indent counts only when negative: -20 with a left
            // indent of 30 gives 10, while +20 leaves 30.
            left += std::min(rtBoundedDistance(paragraph.firstIndent), 0);
        } else {
            rtAddBorderWidths(paragraph, left, right);
            first = firstLine ? rtBoundedDistance(paragraph.firstIndent) : 0;
        }
    }
    if (paragraph.flags & RtParFlag::Bulleted) left += doc.globals.bulletIndent + kBulletGap;
    rect.left += std::max(left, 0) + first;
    rect.right -= std::max(right, 0);
}

// Finds the whole line around a piece by walking to the nearest LineStart and LineEnd flags. An
// index out of range is brought to the nearest piece.
RtLineSpan rtGetLineSpan(const RtTextBlock& block, std::int32_t piece) {
    const auto& lines = block.lines;
    // The last record is the terminator, so the last piece is two below the count.
    const std::int32_t lastPiece = std::max(lines.count() - 2, 0);
    std::int32_t first = std::clamp(piece, 0, lastPiece);
    std::int32_t last = first;
    while (first > 0 && !lines[first].has(RtPiece::LineStart)) --first;
    while (last < lastPiece && !lines[last].has(RtPiece::LineEnd)) ++last;
    const RtOffset end = last == lastPiece ? block.end : block.begin + lines[last + 1].offset;
    return {first, last - first + 1, {block.begin + lines[first].offset, end}};
}

// Finds the last piece that starts at or before the offset; piece offsets must ascend. With pieces
// at 0, 5 and 9, offset 7 gives piece 1, and an offset beyond the text gives the last piece. The
// terminator is left out of the search, so the array must hold at least that record.
std::int32_t rtFindPiece(const RtTextBlock& block, RtOffset blockOffset) {
    const auto pieces = std::span(block.lines).first(block.lines.size() - 1);
    const auto after = std::ranges::upper_bound(pieces, blockOffset, {},
                                                [](const RtLineRecord& piece) { return RtOffset{piece.offset}; });
    return std::max(static_cast<std::int32_t>(after - pieces.begin()) - 1, 0);
}

// Reads the styles anew instead of the stored descents, which include each piece's shift. The
// style at a piece's first character is enough, because a piece does not run past its style run.
// The result is at least 0.
std::int32_t rtGetLineDescent(RtDocument& doc, const RtTextBlock& block, std::int32_t piece) {
    const RtLineSpan line = rtGetLineSpan(block, piece);
    std::int32_t descent = 0;
    for (const RtLineRecord& each : std::span(block.lines).subspan(line.firstPiece, line.pieceCount)) {
        const RtStyleInfo& style = rtGetStyleAtOffset(doc, block.begin + each.offset);
        descent = std::max(descent, style.descent + style.leading);
    }
    return descent;
}

} // namespace quillet
