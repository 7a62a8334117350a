/*
 * Settles how a style appears and offers that one answer to measuring and to drawing. The
 * constructor applies the mark's style sheet and the shrinking of nested text, then picks the
 * font. From there `advances` gives widths and `segments` gives text to draw, both by way of
 * `forEachSegment`, so that what is measured is also what is shown. Sizes stay unscaled until
 * `applyTo` hands them to a port.
 */
#include "richtext/drawing/runs/ShownStyle.h"

#include "platform/os/Fixed.h"
#include "platform/os/Unicode.h"
#include "richtext/document/Document.h"
#include "richtext/drawing/Device.h"
#include "richtext/drawing/StyleFont.h"
#include "richtext/format/StyleSheets.h"
#include "richtext/format/StyleWalker.h"
#include "richtext/layout/lines/WordRuns.h"

#include <algorithm>
#include <cmath>

namespace quillet {
namespace {

// Used when the style's item is negative; a positive item is itself the percentage.
constexpr std::int32_t kSmallCapsPercent = 75;

bool changesCase(const RtStyleInfo& style) {
    return !(style.styleFlags & RtStyleFlag::NotText) &&
           (style.has(RtStyleItem::AllCaps) || style.has(RtStyleItem::SmallCaps) ||
            style.has(RtStyleItem::AllLowerCase));
}

// Converts unit by unit, so the length stays the same and each shown unit still answers to one
// stored unit. `advances` relies on that when it hands out widths.
std::u16string rtCaseConvertedRun(const RtStyleInfo& style, std::u16string_view text) {
    std::u16string shown{text};
    if (!changesCase(style)) return shown;
    if (style.has(RtStyleItem::AllCaps) || style.has(RtStyleItem::SmallCaps))
        std::ranges::transform(shown, shown.begin(), toUpperCase);
    else if (style.has(RtStyleItem::AllLowerCase))
        std::ranges::transform(shown, shown.begin(), toLowerCase);
    return shown;
}

// An extra of 12 over 3 blanks gives 4 to each. When spread over characters, blanks, control
// characters and the second halves of pairs are not counted. With nothing to share among, the
// extra is dropped.
gfx::TextSpacing rtJustifyExtra(std::u16string_view text, std::int32_t extra, RtMeasureMode mode) {
    const auto shareOf = [&](std::ptrdiff_t count) { return count == 0 ? 0 : extra / static_cast<double>(count); };
    if (mode == RtMeasureMode::SpreadOverBlanks) return {.perSpace = shareOf(std::ranges::count(text, u' '))};
    const auto isVisible = [](char16_t unit) { return unit > u' ' && !isLowSurrogate(unit); };
    return {.perCharacter = shareOf(std::ranges::count_if(text, isVisible))};
}

} // namespace

RtShownStyle::RtShownStyle(RtDocument& doc, const RtStyleInfo& style, const RtFontInfo& font, int mark)
    : doc_(doc), own_(style) {
    // The order matters: the mark's sheet is merged first, the result is shrunk, and the font is
    // chosen last, so that it shows both changes. A copy of the style is made only if one of them
    // applies.
    const RtFontInfo& shownFont = mark != 0 ? rtMergeStyleSheet(doc, merged_.emplace(style), mark) : font;
    if (rtIsTextShrunk(doc)) rtShrinkStyle(doc, merged_ ? *merged_ : merged_.emplace(style));
    font_ = rtStyleFont(doc, this->style(), shownFont);
}

RtShownStyle::RtShownStyle(RtDocument& doc, const RtStyleWalker& walker)
    : RtShownStyle(doc, *walker.style, *walker.font, walker.effectiveMark) {}

// Asks the style as it was passed in, so a mark's style sheet can neither hide text nor bring it
// back.
bool RtShownStyle::isSuppressed() const {
    return (own_.styleFlags & (RtStyleFlag::MarksPiece | RtStyleFlag::NoParagraphEnd)) != 0 ||
           (own_.has(RtStyleItem::Hidden) && doc_.has(RtAttr::HideHiddenText));
}

gfx::TextSpacing RtShownStyle::spacing() const {
    const Fixed stated = style().charExtra;
    const double extra = doc_.has2(RtFlags2::RoundPositions) ? fixedRound(stated) : fixedToDouble(stated);
    return {extra, extra};
}

gfx::TextSpacing RtShownStyle::spacing(std::u16string_view text, std::int32_t justifyExtra, RtMeasureMode mode) const {
    const gfx::TextSpacing own = spacing();
    if (justifyExtra == 0) return own;
    const gfx::TextSpacing spread = rtJustifyExtra(text, justifyExtra, mode);
    return {own.perCharacter + spread.perCharacter, own.perSpace + spread.perSpace};
}

// A small capitals item changes the font size even where the case is left alone, so it is tested
// by itself.
bool RtShownStyle::showsAsStored() const {
    return style().item(RtStyleItem::SmallCaps) == 0 && !changesCase(style());
}

// Visits the segments in stored order. The converted text lives only during the visit, so a
// visitor has to copy what it wants to keep.
template <class Visit>
void RtShownStyle::forEachSegment(RtStyleWalker& walker, std::u16string_view text, Visit visit) const {
    const std::int32_t stated = style().item(RtStyleItem::SmallCaps);
    if (stated == 0) {
        if (!changesCase(style())) return visit(font_, text);
        return visit(font_, std::u16string_view{rtCaseConvertedRun(style(), text)});
    }
    // Sizes are cut to whole numbers: 75 percent of 10 is 7.5 and gives 7.
    const gfx::Font small = font_.withSize(std::floor(font_.size() * (stated < 0 ? kSmallCapsPercent : stated) / 100));
    for (RtOffset at = 0; at < rtLength(text);) {
        // Runs are found in the stored text, as after conversion the small capitals could not be
        // told from the full ones.
        const RtCaseRun run = rtCaseRunLength(doc_, walker, text.substr(at), walker.position + at);
        visit(run.upperCase ? font_ : small,
              std::u16string_view{rtCaseConvertedRun(style(), text.substr(at, run.length))});
        at += run.length;
    }
}

std::vector<RtFontSegment> RtShownStyle::segments(RtStyleWalker& walker, std::u16string_view text) const {
    std::vector<RtFontSegment> segments;
    forEachSegment(walker, text, [&](const gfx::Font& font, std::u16string_view shown) {
        segments.push_back({font, std::u16string{shown}});
    });
    return segments;
}

// `widths` needs an entry for each unit of `text`; each segment fills the front and leaves the
// rest to the next.
void RtShownStyle::advances(RtStyleWalker& walker, std::u16string_view text, std::span<double> widths,
                            gfx::TextSpacing spacing) const {
    forEachSegment(walker, text, [&](const gfx::Font& font, std::u16string_view shown) {
        font.advances(shown, widths, spacing);
        widths = widths.subspan(shown.size());
    });
}

// Size and spacing grow by the same ratio, which keeps the proportions that were measured.
void RtShownStyle::applyTo(gfx::Port& port, const gfx::Font& font, gfx::TextSpacing spacing) const {
    const double ratio = rtScaleRatio(doc_);
    port.setFont(font.withSize(font.size() * ratio));
    port.setTextSpacing({spacing.perCharacter * ratio, spacing.perSpace * ratio});
    port.setForeColor(style().textColor);
}

} // namespace quillet
