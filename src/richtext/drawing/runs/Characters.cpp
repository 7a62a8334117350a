/*
 * Works out where the characters of a styled run stand and of what kind they are. The measuring
 * path asks `RtShownStyle` for the spacing and the width of each unit, then adds these up into
 * positions that go on from the one the caller put first. The classifying path takes one unit,
 * picks a branch by hidden state, group, surrogate, blank or script, and may let the document's
 * `breakClass` hook replace the answer. Both compare units with the control characters in the
 * document's globals.
 */
#include "richtext/drawing/runs/Characters.h"

#include "platform/os/Unicode.h"
#include "richtext/document/Document.h"
#include "richtext/document/Globals.h"
#include "richtext/drawing/runs/ShownStyle.h"
#include "richtext/format/StyleWalker.h"
#include "richtext/layout/CharClass.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quillet {
namespace {

using namespace RtCharClass;

constexpr std::uint32_t kWordClass = WordChar | BreakAfter;
constexpr std::uint32_t kPunctuationClass = Punctuation | BreakAfter;
constexpr std::uint32_t kSpecialClasses = AnyBreak | Tab | ForwardDelete;
/// Runs up to this length are measured without allocating.
constexpr std::size_t kWidthsInPlace = 64;

/// What tells one of the engine's control characters from the others; 0 for any other unit.
std::uint32_t controlKind(const RtGlobals& globals, char16_t unit) {
    if (unit == globals.paragraphEndChar) return ParagraphBreak;
    if (unit == globals.lineBreakChar) return LineBreak;
    if (unit == globals.tabChar) return Tab;
    if (unit == globals.areaBreakChar) return AreaBreak;
    if (unit == globals.pageBreakChar) return PageBreak;
    return unit == globals.optionalHyphenChar ? OptionalHyphen : 0;
}

// The coarse classes noted while measuring: a unit above the blank gets 0, and finer questions go
// to `rtCharInfo`.
std::uint16_t layoutClass(const RtGlobals& globals, char16_t unit) {
    if (unit > u' ') return 0;
    return static_cast<std::uint16_t>(unit == u' ' ? Blank : Control | controlKind(globals, unit));
}

// The cast cuts towards zero, so half a unit is added away from zero first: 2.5 units become 3 and
// -2.5 become -3.
RtPosition toPosition(double width) {
    return static_cast<RtPosition>(width * kRtPositionUnit + (width < 0 ? -0.5 : 0.5));
}

// Places are counted from the start of the style run, so one run may hold several groups. With a
// `groupExtra` of 2 a group has 3 units, and the fifth unit of the run has place 4 % 3 = 1, a
// middle one. The caller makes sure that `groupExtra` is above 0, so the first unit is not also
// the last.
std::uint32_t groupClass(const RtStyleWalker& walker, RtOffset offset) {
    const RtOffset length = walker.style->groupExtra + 1;
    const RtOffset place = std::max(offset - walker.styleRun->offset, 0) % length;
    if (place == 0) return ObjectPart | FirstUnit | WordBreak | Punctuation;
    return ObjectPart | (place == length - 1 ? LastUnit | kWordClass | WordBreak | Punctuation : MiddleUnit);
}

// A unit that matches none of the control kinds counts as `ForwardDelete`, but only if the mask
// asks for that.
std::uint32_t blankClass(const RtGlobals& globals, char16_t unit, std::uint32_t mask) {
    if (unit == u' ') return Blank | WordBreak | Punctuation;
    const std::uint32_t kind = controlKind(globals, unit);
    if (kind == OptionalHyphen) return Blank | Control | OptionalHyphen | kWordClass;
    const std::uint32_t classes = WordBreak | Punctuation | (kind != 0 ? kind : mask & ForwardDelete);
    return unit == kRtSubrefChar ? classes : classes | Blank | Control;
}

// The hyphen joins words only for a caller that asks for `WordBreak`; the apostrophe does so
// whatever the mask.
std::uint32_t alphabeticClass(const RtGlobals& globals, char16_t unit, std::uint32_t mask) {
    if (unit == globals.forwardDeleteChar) return ForwardDelete;
    const bool joinsWords = unit == globals.apostropheChar || (unit == globals.hyphenChar && (mask & WordBreak));
    const bool punctuation = (unit < u'0' && !joinsWords) || (unit > u'9' && unit < u'A') ||
                             unit == globals.openDoubleQuote || unit == globals.closeDoubleQuote;
    return punctuation ? kPunctuationClass : kWordClass;
}

/// In the scripts of East Asia a line may break between any two ideographs or syllables.
std::uint32_t scriptClass(char16_t unit) {
    constexpr char16_t kIdeographicSpace = 0x3000;
    constexpr char16_t kFirstIdeographic = 0x2E80;
    if (unit == kIdeographicSpace) return Blank | WordBreak | Punctuation;
    if (!isLetter(unit) && (unit < u'0' || unit > u'9')) return kWordClass | Punctuation;
    // A letter from the East Asian range allows a break at itself, while a Latin letter or a digit
    // in such a font stays inside its word.
    return unit >= kFirstIdeographic ? WordBreak : kWordClass;
}

std::uint32_t quoteClass(const RtGlobals& globals, char16_t unit) {
    if (unit == globals.quoteChar) return StraightQuote;
    if (unit == globals.apostropheChar) return StraightQuote | SingleQuote;
    if (unit == globals.openDoubleQuote) return LeftQuote;
    if (unit == globals.openSingleQuote) return LeftQuote | SingleQuote;
    if (unit == globals.closeDoubleQuote) return RightQuote;
    return unit == globals.closeSingleQuote ? RightQuote | SingleQuote : 0;
}

// A letter is upper case if lowering changes it: `A` gives `UpperCase`, while `a` and letters
// without case give 0.
std::uint32_t rtCharTypeFlags(char16_t unit) {
    if (unit >= u'0' && unit <= u'9') return Digit;
    if (isLetter(unit)) return toLowerCase(unit) != unit ? UpperCase : 0;
    return unit > u' ' ? Symbol : 0;
}

} // namespace

// `positions` needs one entry more than `text`, the first of them set by the caller. `classes` may
// be empty if they are not wanted.
void rtMeasureChars(RtDocument& doc, RtStyleWalker& walker, std::u16string_view text, std::int32_t justifyExtra,
                    std::span<RtPosition> positions, std::span<std::uint16_t> classes, RtMeasureMode mode) {
    const RtShownStyle shown{doc, walker};
    if (shown.isSuppressed()) {
        // Suppressed text takes no room: each edge falls on the start.
        std::ranges::fill(positions, RtPosition{positions.front()});
        std::ranges::fill(classes, 0);
        return;
    }

    const RtGlobals& globals = doc.globals;
    const gfx::TextSpacing spacing = shown.spacing(text, justifyExtra, mode);
    // Most runs that are measured are a few characters long: their widths need no allocation.
    std::array<double, kWidthsInPlace> inPlace; // the part in use is cleared below
    std::vector<double> onHeap;
    std::span<double> widths;
    if (text.size() <= inPlace.size()) {
        widths = std::span(inPlace).first(text.size());
        std::ranges::fill(widths, 0.0);
    } else {
        onHeap.resize(text.size());
        widths = onHeap;
    }
    shown.advances(walker, text, widths, spacing);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The first unit of a pair has its whole width, so that no point lies nearest to the middle of it.
        if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1]))
            widths[i] += std::exchange(widths[i + 1], 0);
        if (text[i] == globals.optionalHyphenChar) widths[i] = shown.font().exactWidth({&globals.hyphenChar, 1});
        // Each width is rounded before it is added, so the positions are exact sums of the rounded
        // widths.
        positions[i + 1] = positions[i] + toPosition(widths[i]);
    }
    if (!classes.empty())
        std::ranges::transform(text, classes.begin(), [&](char16_t unit) { return layoutClass(globals, unit); });
}

// The mask also decides what is looked up: quotes, character types and the hook are passed over
// unless asked for.
std::uint32_t rtCharInfo(RtDocument& doc, RtStyleWalker& walker, std::u16string_view text, RtOffset textBegin,
                         std::int32_t index, std::uint32_t mask) {
    const RtStyleInfo& style = *walker.style;
    if (index < 0 || index >= rtLength(text)) return 0;
    if (style.has(RtStyleItem::Hidden) && doc.has(RtAttr::HideHiddenText)) return 0;
    if (style.groupExtra > 0) return groupClass(walker, textBegin + index) & mask;

    const char16_t unit = text[static_cast<std::size_t>(index)];
    if (isHighSurrogate(unit)) return (FirstUnit | kWordClass) & mask;
    if (isLowSurrogate(unit)) return (LastUnit | kWordClass) & mask;

    const RtGlobals& globals = doc.globals;
    std::uint32_t classes = unit <= u' '                   ? blankClass(globals, unit, mask)
                            : walker.font->scriptCode != 0 ? scriptClass(unit) | DoubleByteScript
                                                           : alphabeticClass(globals, unit, mask);
    if (unit == globals.periodChar) classes |= DecimalPoint;
    if (mask & AnyQuote) classes |= quoteClass(globals, unit);
    if (mask & (Digit | UpperCase | Symbol)) classes |= rtCharTypeFlags(unit);
    if ((classes & (kSpecialClasses | Control)) == 0) classes |= Ordinary;
    // The hook's answer replaces the classes gathered so far, `Ordinary` and the quotes among
    // them, so it has to come last.
    if (mask & (AsianRules | WordBreak | Punctuation))
        classes =
            doc.procs->breakClass(doc, text.substr(static_cast<std::size_t>(index), 1), style, *walker.font, classes);
    return classes & mask;
}

} // namespace quillet
