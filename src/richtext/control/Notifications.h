#pragma once

#include "platform/os/Bytes.h"
#include "richtext/document/DocumentProcs.h"
#include "richtext/document/Types.h"
#include "richtext/selection/SelectPoint.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

/// How the engine tells the program what happens in a control, and lets it step in.
namespace quillet {

namespace gfx {
class Port;
}
struct RtControl;
struct RtEmbedCall;
struct RtEmbedRecord;
class RtOwner;

/// Each comment names the detail that comes with the notification, and what an answer other than 0 means.
enum class RtNotice : std::int32_t {
    TakesClicks = 5151,        ///< Yes.
    LinkClicked = 5152,        ///< `Number`: the link's ID. The click is taken.
    WhoOwns = 5155,            ///< `Owner`, preset from the control.
    Progress = 13824,          ///< `Progress`
    DrawingBegins = 13825,     ///< `DrawingPort`, which may be replaced.
    DrawingEnds = 13826,       ///< `DrawingPort`
    LineDrawn = 13827,         ///< `Line`
    PageDrawn = 13828,         ///< `Page`
    ContainerDrawn = 13829,    ///< `Page`, once for each visible part of the page area.
    DrawHotSpot = 13830,       ///< `Record`
    AutoScroll = 13832,        ///< `Scroll`. The program scrolls in place of the engine.
    Click = 13834,             ///< `Mouse`. Ends the tracking, like the next and like the clicks in areas.
    DoubleClick = 13835,       ///< `Mouse`
    MouseUp = 13836,           ///< `Mouse`
    MouseDrag = 13837,         ///< `Mouse`
    MouseMove = 13838,         ///< `Mouse`. The program has set the cursor.
    PageAreaClick = 13839,     ///< `Mouse`
    ExclusionClick = 13840,    ///< `Mouse`
    ObjectCall = 13842,        ///< `Object`. The engine leaves the call to the program.
    CustomRecord = 13843,      ///< `Custom`
    HorizontalMargins = 13846, ///< `Margins`. Take the left and right ones.
    VerticalMargins = 13847,   ///< `Margins`. Take the top and bottom ones.
    KeyTyped = 13848,          ///< `Key`. An `RtKeyAnswer`.
    TextChanged = 13849,
    HeightChanged = 13850, ///< `Number`: by how much.
    DrawSubref = 13851,    ///< `Record`
    MeasureSubref = 13852, ///< `Record`, once measured; also before, under its flag: the program has done it.
    Failed = 13853,        ///< `Number`: the error code.
    PasteWanted = 13854,   ///< `Paste`. The program has something to paste.
    Copied = 13855,        ///< `Scrap`. The program took it; the clipboard stays as it is.
    KeyDone = 13856,       ///< `Number`: the arrow or delete character; 0 after a click.
    FocusTaken = 13857,
    HotSpotClick = 13858, ///< `Mouse`
    WillPaste = 13859,    ///< `Scrap`, which may be changed.
};

/// Bits of `RtControl::notifyFlags`. A notification without a bit is always sent.
namespace RtNotifyFlag {
inline constexpr std::uint32_t Progress = 0x1;
inline constexpr std::uint32_t Drawing = 0x2;
inline constexpr std::uint32_t LineDrawn = 0x4;
inline constexpr std::uint32_t PageDrawn = 0x8;
inline constexpr std::uint32_t ContainerDrawn = 0x10;
inline constexpr std::uint32_t DrawHotSpot = 0x20;
inline constexpr std::uint32_t KeyTyped = 0x40;
/// `MeasureSubref` before the engine measures, for a program that measures sub-documents itself.
inline constexpr std::uint32_t MeasureFirst = 0x80;
inline constexpr std::uint32_t AutoScroll = 0x100;
inline constexpr std::uint32_t Click = 0x200;
inline constexpr std::uint32_t DoubleClick = 0x400;
inline constexpr std::uint32_t MouseUp = 0x800;
inline constexpr std::uint32_t MouseDrag = 0x1000;
inline constexpr std::uint32_t MouseMove = 0x2000;
inline constexpr std::uint32_t PageAreaClick = 0x4000;
inline constexpr std::uint32_t ExclusionClick = 0x8000;
inline constexpr std::uint32_t ObjectCall = 0x20000;
inline constexpr std::uint32_t Margins = 0x40000;
inline constexpr std::uint32_t HeightChanged = 0x100000;
inline constexpr std::uint32_t PasteWanted = 0x200000;
inline constexpr std::uint32_t Copied = 0x400000;
} // namespace RtNotifyFlag

/// The answers to `RtNotice::KeyTyped`.
namespace RtKeyAnswer {
inline constexpr std::int32_t Type = 0;
inline constexpr std::int32_t Handled = 1;
inline constexpr std::int32_t PassOn = 2; ///< Not typed, and left to the window.
} // namespace RtKeyAnswer

struct RtNotification {
    struct Number {
        std::int32_t value = 0;
    };
    struct Owner {
        RtOwner*& owner;
    };
    struct Progress {
        RtProgressKind kind{};
        std::int32_t done = 0;
        std::int32_t total = 0;
    };
    struct DrawingPort {
        gfx::Port*& port;
    };
    struct Line {
        gfx::Port* port = nullptr;
        RtRect rect{}; ///< Of the piece, in the port's coordinates.
        RtRange range{};
        std::uint16_t flags = 0; ///< `RtPiece` bits.
        bool endsText = false;
    };
    struct Page {
        std::int32_t number = 0; ///< From 1.
        RtRect rect{};
        RtPoint offset{};
        gfx::Port* port = nullptr;
    };
    struct Record {
        RtEmbedRecord& record;
    };
    struct Object {
        RtEmbedRecord& record; ///< When measuring, its width is taken back.
        const RtEmbedCall& call;
    };
    struct Scroll {
        RtPoint& point; ///< Where the mouse is.
        int directionH = 0;
        int directionV = 0;
    };
    struct Mouse {
        RtPoint point{};
        RtModifiers modifiers = 0;
        unsigned hit = 0;       ///< `RtPointClass` bits, and `kRtOverObject`.
        std::int32_t index = 0; ///< Of the page-area part, exclusion or hot spot, from 1.
        int clickCount = 0;
        RtRange selection{};
    };
    struct Custom {
        std::int32_t element = 0;
        ByteSpan data{};
    };
    struct Margins {
        std::int32_t area = 0;
        RtRect& margins;
    };
    struct Key {
        char16_t character = 0;
        RtModifiers modifiers = 0;
    };
    struct Paste {
        RtDocumentPtr* document = nullptr; ///< To be filled; null when the engine only asks.
    };
    struct Scrap {
        RtDocument& document;
    };
    using Detail = std::variant<std::monostate, Number, Owner, Progress, DrawingPort, Line, Page, Record, Object,
                                Scroll, Mouse, Custom, Margins, Key, Paste, Scrap>;

    RtNotice id{};
    Detail detail{};

    /// `notification.as<RtNotification::Mouse>().point`
    template <class Kind>
    [[nodiscard]] const Kind& as() const {
        return std::get<Kind>(detail);
    }
};

/// The point lies on an embedded object.
inline constexpr unsigned kRtOverObject = 0x200;

using RtNotifyProc = std::function<std::int32_t(RtDocument&, const RtNotification&)>;

/// Installs the procedure that hears from every control that is not in a window.
void rtSetNotifyHook(RtNotifyProc procedure);

/// Sends the notification if the document has a control whose flags ask for it. The answer is 0 otherwise.
std::int32_t rtNotify(RtDocument& doc, RtNotice notice, RtNotification::Detail detail = {});

/// Sends `HeightChanged` when the text overflows its page or has fallen below the reference height.
void rtReportHeightChange(RtDocument& doc);

} // namespace quillet
