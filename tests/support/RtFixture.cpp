/*
 * Starts the text engine with measuring that can be worked out by hand, and checks that a
 * document's structure holds together after edits. Two procedures, one for line heights and one
 * for character positions, go into the engine's globals once startup has run. Documents are then
 * made from those globals, changed through thin wrappers over the engine's own calls, and examined
 * by a check that walks blocks, style runs, paragraph runs and link sentinels in turn and stops at
 * the first mismatch.
 */
#include "support/RtFixture.h"

#include "platform/os/Fixed.h"
#include "richtext/control/Engine.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/editing/Edit.h"
#include "richtext/format/ParFormats.h"
#include "richtext/format/StyleWalker.h"
#include "richtext/format/TextStyles.h"
#include "richtext/layout/CharClass.h"

namespace quillet {

void PrintTo(const RtRange& range, std::ostream* out) {
    *out << '[' << range.begin << ", " << range.end << ')';
}

namespace test {
namespace {

constexpr std::int32_t kBaseSize = 10;

// A point size of zero leaves the value as it is. Otherwise the multiplication comes before the
// integer division, so at 12 points a width of 10 becomes 120 / 10 = 12, and an ascent of 9
// becomes 108 / 10 = 10 with the fraction dropped.
std::int32_t inProportion(std::int32_t value, const RtStyleInfo& style) {
    return style.pointSize == 0 ? value : value * fixedRound(style.pointSize) / kBaseSize;
}

void fixedMetrics(RtDocument&, RtStyleInfo& style, const RtFontInfo&) {
    style.ascent = static_cast<std::int16_t>(inProportion(RtEngine::kAscent, style));
    style.descent = static_cast<std::int16_t>(inProportion(RtEngine::kDescent, style));
    style.leading = 0;
}

std::uint16_t classOf(const RtGlobals& globals, char16_t unit) {
    using namespace RtCharClass;
    // The special characters are looked for only below the space; one set at or above it would be
    // classed as ordinary text.
    if (unit >= u' ') return unit == u' ' ? Blank : 0;
    if (unit == globals.paragraphEndChar) return Control | ParagraphBreak;
    if (unit == globals.lineBreakChar) return Control | LineBreak;
    if (unit == globals.tabChar) return Control | Tab;
    if (unit == globals.areaBreakChar) return Control | AreaBreak;
    if (unit == globals.pageBreakChar) return Control | PageBreak;
    if (unit == globals.optionalHyphenChar) return Control | OptionalHyphen;
    return Control;
}

void fixedWidths(RtDocument& doc, RtStyleWalker& walker, std::u16string_view text, std::int32_t justifyExtra,
                 std::span<RtPosition> positions, std::span<std::uint16_t> classes, RtMeasureMode mode) {
    const auto stretches = [&](char16_t unit) { return mode != RtMeasureMode::SpreadOverBlanks || unit == u' '; };
    const RtPosition width = rtToPosition(inProportion(RtEngine::kCharWidth, *walker.style));
    // The extra width is shared equally by the units that stretch: 30 units over three blanks add
    // 10 at each. The minimum of 1 avoids a division by zero when nothing stretches.
    const RtPosition extra =
        rtToPosition(justifyExtra) / std::max<RtPosition>(1, std::ranges::count_if(text, stretches));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // The second half of a surrogate pair gets no width, so the pair is as wide as one
        // character.
        const bool lowSurrogate = (unit & 0xFC00) == 0xDC00;
        const bool visible = (unit >= u' ' && !lowSurrogate) || unit == doc.globals.optionalHyphenChar;
        // Each edge builds on the one before, so `positions` needs one entry more than the text
        // has units, and the caller must have set the first.
        positions[i + 1] = positions[i] + (visible ? width : 0) + (stretches(unit) ? extra : 0);
        if (!classes.empty()) classes[i] = classOf(doc.globals, unit);
    }
}

// The last run is a sentinel beyond the text, so even an empty text needs two runs.
template <class Records>
testing::AssertionResult runsAreSound(const RtRunList& runs, const Records& records, RtOffset textSize) {
    if (runs.count() < 2 || runs.front().offset != 0 || runs.back().offset != textSize + kRtSentinelGap)
        return testing::AssertionFailure() << "the runs do not span the text";
    for (std::int32_t i = 0; i + 1 < runs.count(); ++i) {
        const RtRun run = runs[i];
        if (run.offset >= runs[i + 1].offset || run.offset > textSize)
            return testing::AssertionFailure() << "the run at " << run.offset << " is out of order";
        // The sentinel is left out of the count. A record may have more uses than there are runs
        // pointing to it, but not fewer.
        const auto users = std::count_if(runs.begin(), runs.end() - 1, [&](RtRun r) { return r.index == run.index; });
        if (!records.hasIndex(run.index) || records[run.index].useCount < users)
            return testing::AssertionFailure() << "the run at " << run.offset << " is not counted by its record";
    }
    return testing::AssertionSuccess();
}

} // namespace

RtEngine::RtEngine(Fonts fonts) {
    RtGlobals& globals = rtGetGlobals();
    rtStartup(u"Palatino");
    if (fonts == Fonts::Real) return;
    globals.styleProcs.measure = fixedMetrics;
    globals.styleProcs.measureText = fixedWidths;
    // The default style holds procedures of its own, so it takes the set after both replacements;
    // copied earlier, it would keep the old ones.
    globals.defaultStyle.procs = globals.styleProcs;
}

RtEngine::~RtEngine() {
    rtShutdown();
}

RtDocumentPtr RtEngine::makeDocument(std::u16string_view text, std::int32_t width, gfx::Port* port) {
    const RtShape area = rtNewRectShape({0, 0, width, 1000});
    RtDocumentPtr doc = rtNewDocumentEx(rtGetGlobals(), {.port = port, .visibleArea = area, .pageArea = area});
    rtInsertText(*doc, text);
    // The text goes in through the call that edits use, so the count is cleared after it.
    doc->changeCount = 0;
    return doc;
}

void setStyleItem(RtDocument& doc, RtRange range, RtStyleItem item, bool on) {
    RtStyleInfo style;
    style.item(item) = on ? kRtItemOn : 0;
    // The mask names this one item, which keeps the other fields of the blank style out of the
    // change.
    rtSetStyleInfo(doc, range, style, RtStyleMask::of(item));
}

void setLeftIndent(RtDocument& doc, RtRange range, std::int32_t indent) {
    rtSetParInfo(doc, range, {.leftIndent = indent}, RtParMask::of({RtParField::LeftIndent}));
}

testing::AssertionResult isConsistent(RtDocument& doc) {
    RtOffset end = 0;
    for (const RtTextBlock& block : doc.textBlocks) {
        // Each block must begin where the one before ended. The text of a deferred block is not
        // compared with its length.
        if (block.begin != end || (!block.deferred && block.text.count() != block.length()))
            return testing::AssertionFailure() << "the block at " << block.begin << " does not fit in";
        end = block.end;
    }
    if (end != doc.textSize) return testing::AssertionFailure() << "the blocks end at " << end;
    if (auto result = runsAreSound(doc.styleRuns, doc.styles, end); !result) return result << " (styles)";
    if (auto result = runsAreSound(doc.parRuns, doc.paragraphs, end); !result) return result << " (paragraphs)";
    for (const RtRun& run : doc.parRuns) {
        // The run at 0 has no character before it, and the sentinel lies past `end`, so both are
        // skipped. If a paragraph end is at offset 2, a run may begin at 3 but not at 2.
        if (run.offset > 0 && run.offset <= end && rtGetCharAt(doc, run.offset - 1) != doc.globals.paragraphEndChar)
            return testing::AssertionFailure() << "the paragraph run at " << run.offset << " is inside a paragraph";
    }
    if (doc.linkSources.back().begin != end + kRtSentinelGap || doc.linkTargets.back().begin != end + kRtSentinelGap)
        return testing::AssertionFailure() << "a link sentinel is out of place";
    return testing::AssertionSuccess();
}

} // namespace test
} // namespace quillet
