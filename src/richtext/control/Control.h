#pragma once

#include "richtext/control/Notifications.h"
#include "richtext/control/Owner.h"
#include "richtext/control/UndoList.h"
#include "richtext/document/Memory.h"
#include "richtext/document/Types.h"
#include "richtext/selection/SelectPoint.h"

#include <cstdint>

/// A control is what the program drives a document through: its geometry, editing options, notification switches and
/// undo list. The operations on it are in `messages/`.
namespace quillet {

class RtWindowControl;

/// Bits of `RtControl::styleFlags`.
namespace RtControlStyle {
inline constexpr std::uint32_t VerticalScrollBar = 0x40;
inline constexpr std::uint32_t HorizontalScrollBar = 0x80;
inline constexpr std::uint32_t UpperCase = 0x200; ///< Of typed letters.
inline constexpr std::uint32_t LowerCase = 0x400; ///< Wins over `UpperCase`.
inline constexpr std::uint32_t ReadOnly = 0x800;
inline constexpr std::uint32_t KeepHighlight = 0x8000; ///< A selection stays highlighted without the focus.
inline constexpr std::uint32_t AutoScrollH = 0x10000;  ///< Dragging beyond the edge scrolls.
inline constexpr std::uint32_t AutoScrollV = 0x20000;
} // namespace RtControlStyle

/// Bits of `RtControl::options`.
namespace RtOption {
inline constexpr std::uint32_t LineFeedBreaks = 0x1; ///< Even after a paragraph end.
inline constexpr std::uint32_t SmartQuotes = 0x2;
inline constexpr std::uint32_t NoLeading = 0x4;
inline constexpr std::uint32_t WordsWithBlanks = 0x8;
inline constexpr std::uint32_t PageFollowsView = 0x10;
inline constexpr std::uint32_t RepeatPages = 0x20;
inline constexpr std::uint32_t FixedPage = 0x40;
inline constexpr std::uint32_t NoUndo = 0x400;
inline constexpr std::uint32_t NoMargins = 0x800;
inline constexpr std::uint32_t NoWrap = 0x1000;
inline constexpr std::uint32_t KeepCaretOnScroll = 0x2000;
inline constexpr std::uint32_t ScaleVisibleArea = 0x8000;
inline constexpr std::uint32_t FillVisibleArea = 0x10000; ///< Also with fixed pages.
} // namespace RtOption

/// Bits of `RtControl::state`.
namespace RtControlState {
inline constexpr std::uint16_t OwnPageArea = 0x4; ///< The page area was given, and does not follow `pageRect`.
inline constexpr std::uint16_t DoubleClicked = 0x8;
} // namespace RtControlState

struct RtMargins {
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t bottom = 0;
    std::int32_t right = 0;

    bool operator==(const RtMargins&) const = default;
};

/// A pen in one word: the width in bits 16-23, and four bits each of red, green and blue in bits 0-11. 0 is none.
using RtPenSpec = std::uint32_t;

[[nodiscard]] constexpr std::int32_t rtPenWidth(RtPenSpec pen) {
    return static_cast<std::int32_t>(pen >> 16 & 0xFF);
}

/// The part of a control that a program reads and sets in one piece.
struct RtControlSettings {
    std::uint32_t options = 0;     ///< `RtOption` bits.
    std::uint32_t notifyFlags = 0; ///< `RtNotifyFlag` bits.
    /// The room left beside and above or below what is scrolled into view.
    RtPoint scrollSlop{};
    /// The page and the visible area, before borders and margins.
    RtRect pageRect{};
    RtRect viewRect{};
    RtMargins margins{};
    RtPenSpec pageBorderPen = 0;
    RtPenSpec viewBorderPen = 0;
    RtPenSpec separatorPen = 0;
    std::int32_t columnCount = 1;
    std::int32_t columnGap = 0;
    /// Added to the gap between pages that repeat downwards, and the gap between those that repeat sideways.
    std::int32_t extraHeight = 0;
    std::int32_t sidewaysGap = 0;
    RtDrawMode editMode = RtDrawMode::Best;
    RtDrawMode scrollMode = RtDrawMode::ScrollOr;

    bool operator==(const RtControlSettings&) const = default;
};

struct RtControl : RtControlSettings, RtCounted {
    explicit RtControl(RtDocument& doc) : document(doc) {}

    RtDocument& document;
    /// Null for a control that was attached to a bare document; its notifications go to the global procedure.
    RtWindowControl* window = nullptr;
    /// Not owned. The engine only hands it on.
    RtOwner* owner = nullptr;
    RtUndoList undo;

    std::uint32_t styleFlags = 0; ///< `RtControlStyle` bits.
    std::uint16_t state = 0;      ///< `RtControlState` bits.
    std::int32_t viewBorderWidth = 0;
    std::int32_t pageBorderWidth = 0;
    /// Typing stops at this many units; 0 for no limit.
    RtOffset maxTextLength = 0;
    /// A click on a hot spot is reported.
    bool hotSpotsOn = false;
    /// The height that the program knows of: `HeightChanged` tells when the text falls below it.
    std::int32_t referenceHeight = 0;
    /// The program's own.
    RtBytes attachedData;

    /// While the mouse button is down in the text: the `RtPointClass` bits of the click, else 0.
    unsigned tracking = 0;
    RtModifiers clickModifiers = 0;

    [[nodiscard]] bool hasOption(std::uint32_t bits) const { return (options & bits) != 0; }
    [[nodiscard]] bool hasStyle(std::uint32_t bits) const { return (styleFlags & bits) != 0; }
    [[nodiscard]] bool wants(std::uint32_t notifyBits) const { return (notifyFlags & notifyBits) != 0; }
    [[nodiscard]] RtDrawMode drawMode(bool draw) const { return draw ? editMode : RtDrawMode::None; }
};

/// The document's control; a document that has none gets one now. It goes when the document does.
RtControl& rtAttachControl(RtDocument& doc);
void rtDetachControl(RtDocument& doc);

/// Stores the options and brings the document's attributes and page format in line with them. True when the change
/// concerns the layout.
bool rtApplyControlOptions(RtControl& control, std::uint32_t options);
/// Gives the document the areas that the control's rectangles, borders, margins and columns describe. True when the
/// size of either changed.
bool rtApplyControlAreas(RtControl& control);

/// Brings the scroll bars up to date; with `scrollIntoView` a control that has some first shows its caret.
void rtUpdateScrollBars(RtControl& control, bool scrollIntoView = false);

enum class RtRedrawTime { Now, Later };

/// Updates the scroll bars, and either redraws the text and reports its height or leaves that to the window.
void rtFinishControlChange(RtControl& control, RtRedrawTime when);

/// Records the coming change, unless undo is off.
void rtPushControlUndo(RtControl& control, RtUndoVerb verb = RtUndoVerb::Format, const RtUndoDetails& details = {});

} // namespace quillet
