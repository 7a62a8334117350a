#pragma once

#include <cstdint>

namespace quillet {

/// Bits of `RtDocument::attributes`.
namespace RtAttr {
inline constexpr std::uint32_t NoWidthLimit = 0x1; ///< Lines end only at break characters.
inline constexpr std::uint32_t JoinLineFeed = 0x2; ///< A paragraph end and a following line feed end one line.
inline constexpr std::uint32_t NoLeading = 0x4;    ///< The fonts' leading counts as 0.
inline constexpr std::uint32_t ReadOnly = 0x8;     ///< Typing is refused and no caret is drawn.
inline constexpr std::uint32_t KeepOrigin = 0x10;  ///< `origin` does not follow scrolling.
inline constexpr std::uint32_t CountLines = 0x20;  ///< Line and paragraph numbers are kept.
inline constexpr std::uint32_t HideHiddenText = 0x40;
inline constexpr std::uint32_t ShowInvisibles = 0x80;
inline constexpr std::uint32_t BoundsCoverExclusions = 0x100;
inline constexpr std::uint32_t KeepPortClip = 0x200;  ///< Drawing starts from the clip that the port has.
inline constexpr std::uint32_t FormatChanged = 0x400; ///< A format was applied since the last drawing pass.
inline constexpr std::uint32_t SmartQuotes = 0x800;   ///< Typed characters may be replaced.
inline constexpr std::uint32_t WordWithoutBlanks = 0x1000;
inline constexpr std::uint32_t NoOptionalHyphens = 0x2000;
inline constexpr std::uint32_t NoEndLine = 0x4000; ///< No empty line after a break that ends the text.
inline constexpr std::uint32_t SavingWithoutLines = 0x8000;
inline constexpr std::uint32_t Inactive1 = 0x10000; ///< Two independent reasons to show no caret or highlight
inline constexpr std::uint32_t Inactive2 = 0x20000; ///< and to refuse typing.
inline constexpr std::uint32_t CaretShown = 0x40000;
inline constexpr std::uint32_t ScaleVisibleArea = 0x80000;
inline constexpr std::uint32_t Erasing = 0x100000; ///< A drawing pass that erases line backgrounds is running.
inline constexpr std::uint32_t Printing = 0x200000;
inline constexpr std::uint32_t DefaultDevice = 0x800000; ///< The device is the globals' default one.
inline constexpr std::uint32_t EndsWithParagraph = 0x1000000;
inline constexpr std::uint32_t PageLayoutChanged = 0x2000000;
inline constexpr std::uint32_t CaretDrawn = 0x8000000; ///< Keyboard moves hide the caret first, as for `CaretShown`.
inline constexpr std::uint32_t FixedTabs = 0x10000000; ///< Every tab advances by the default spacing.
inline constexpr std::uint32_t ReadingHeader = 0x20000000;
inline constexpr std::uint32_t NoWrap = 0x40000000;      ///< Brings `NoWidthLimit` and `JoinLineFeed` with it.
inline constexpr std::uint32_t ViewTouched = 0x80000000; ///< Invalidated, drawn, scrolled or clicked.

inline constexpr std::uint32_t Inactive = Inactive1 | Inactive2;
/// The bits that belong to a text rather than to its window; a sub-document has its own.
inline constexpr std::uint32_t PerText = NoWidthLimit | JoinLineFeed | ReadOnly | NoEndLine | EndsWithParagraph;
} // namespace RtAttr

/// Bits of `RtDocument::flags2`.
namespace RtFlags2 {
inline constexpr std::uint32_t ApplyingNamedStyle = 0x100;
inline constexpr std::uint32_t AppendStyles = 0x200; ///< The stream reader adds to the list instead of replacing it.
inline constexpr std::uint32_t AppendParagraphs = 0x400;
inline constexpr std::uint32_t AppendFonts = 0x800;
inline constexpr std::uint32_t Building = 0x1000; ///< A copy or paste runs: blocks and unused records stay as they are.
inline constexpr std::uint32_t OverflowIndicator = 0x2000;
inline constexpr std::uint32_t UnicodeText = 0x4000; ///< The stream's block texts are UTF-16.
inline constexpr std::uint32_t Created = 0x8000;
inline constexpr std::uint32_t BlinkWhileInactive = 0x10000;
inline constexpr std::uint32_t Tracking = 0x40000; ///< From a mouse press to its release.
inline constexpr std::uint32_t NoAutoScrollH = 0x80000;
inline constexpr std::uint32_t NoAutoScrollV = 0x100000;
inline constexpr std::uint32_t CopyAllParFormats = 0x200000; ///< Also that of a paragraph that reaches past the range.
inline constexpr std::uint32_t ExclusionMoved = 0x400000;
inline constexpr std::uint32_t ScrollRedraw = 0x800000;
inline constexpr std::uint32_t MarkLinkTargets = 0x1000000;
inline constexpr std::uint32_t SwitchingSubref = 0x2000000;
inline constexpr std::uint32_t RoundPositions = 0x4000000;
inline constexpr std::uint32_t KeepVisibleArea = 0x8000000; ///< The stream reader leaves the visible area alone.
inline constexpr std::uint32_t WrapObjects = 0x10000000;    ///< The exclusion values are wrap objects.
inline constexpr std::uint32_t ListsLent = 0x20000000;
inline constexpr std::uint32_t ShadeRuns = 0x40000000;
} // namespace RtFlags2

/// Bits of `RtDocument::shareFlags`: what the document has from another.
namespace RtShare {
inline constexpr std::uint32_t Lists = 0x1;
inline constexpr std::uint32_t Device = 0x2;
inline constexpr std::uint32_t VisibleArea = 0x4;
inline constexpr std::uint32_t PageArea = 0x8;
inline constexpr std::uint32_t ExclusionArea = 0x10;
} // namespace RtShare

/// Bits of `RtDocument::saveOmitFlags`: what a save leaves out.
namespace RtOmit {
inline constexpr std::uint32_t Text = 0x1;
inline constexpr std::uint32_t Styles = 0x2;
inline constexpr std::uint32_t Paragraphs = 0x4;
inline constexpr std::uint32_t Format = 0x8;
inline constexpr std::uint32_t PageArea = 0x10;
inline constexpr std::uint32_t NamedStyles = 0x400;
/// Styles, paragraph formats, fonts and named styles that the text does not use. Beyond the bits that filters set.
inline constexpr std::uint32_t UnusedRecords = 0x1000000;
} // namespace RtOmit

/// Bits of `RtDocFormat::formatFlags`.
namespace RtFormatFlag {
inline constexpr std::uint32_t RepeatV = 0x1;        ///< Page below page.
inline constexpr std::uint32_t RepeatH = 0x2;        ///< Page beside page.
inline constexpr std::uint32_t FixedPages = 0x4;     ///< Lines are held within the page areas.
inline constexpr std::uint32_t NoAreaAdvance = 0x10; ///< Lines never move on to the next page area.
inline constexpr std::uint32_t ExtentCountsPages = 0x20;
inline constexpr std::uint32_t IgnoreAreaBounds = 0x40; ///< The page area neither clips nor counts as a view change.
inline constexpr std::uint32_t KeepingCaret = 0x400;    ///< A scroll that keeps the caret in place is running.
inline constexpr std::uint32_t NoSubrefFrameRedraw = 0x8000000;
inline constexpr std::uint32_t FillVisibleArea = 0x10000000; ///< Page parts are drawn over the visible area's bounds.
inline constexpr std::uint32_t NoClip = 0x20000000;
inline constexpr std::uint32_t UseMargins = 0x40000000;
inline constexpr std::uint32_t PixelScroll = 0x80000000;

inline constexpr std::uint32_t Repeat = RepeatV | RepeatH;
} // namespace RtFormatFlag

} // namespace quillet
