#pragma once

#include "platform/os/Bytes.h"
#include "richtext/document/Types.h"
#include "richtext/embeds/Embed.h"
#include "richtext/layout/MeasuredText.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

namespace quillet {

struct RtClickInfo;
struct RtDrawPosition;
struct RtStyleInfo;

/// What an `RtEmbedProc` is told, and the detail that comes with it.
enum class RtEmbedMessage : std::int16_t {
    Attached = 0,     ///< Read from a stream and given to a style. `Number`: how many styles got it before.
    Draw = 1,         ///< `Drawing`
    Measure = 2,      ///< `Measuring`. The procedure may change the object's width.
    PrepareStyle = 3, ///< The call's style is being made for the object.
    TextLength = 4,   ///< `Label`. Answers how much of a `VariableText` is drawn.
    HitTest = 5,      ///< `RtPoint`
    Activate = 6,
    Deactivate = 7,
    MouseDown = 8, ///< `Mouse`, like the next three. A non-zero answer takes the click.
    MouseDrag = 9,
    MouseUp = 10,
    DoubleClick = 11,
    Dispose = 12,     ///< The last style lets go of the object.
    Duplicated = 13,  ///< The object is a new copy. `Number`: the `RtRecordVerb`.
    WriteExtra = 14,  ///< `ExtraOut`: bytes of the procedure's own to be stored with the object.
    ReadExtra = 15,   ///< `ExtraIn`: those bytes, read back.
    LoadItem = 19,    ///< `Item`, which has no data and is about to be drawn or written.
    ItemCreated = 21, ///< `Item`
    ExportHtml = 22,  ///< `Item`, to be given a source and an alternate text.
};

struct RtEmbedCall {
    struct Number {
        std::int32_t value = 0;
    };
    struct Drawing {
        RtRect box;
        const RtDrawPosition* position = nullptr; ///< Null for an object that floats beside the text.
    };
    struct Measuring {
        std::u16string_view text;
        RtMeasureMode mode{};
    };
    struct Label {
        std::u16string_view text;
        std::int32_t limit = 0;
    };
    struct Mouse {
        RtRect box; ///< In window coordinates, like `point`.
        RtPoint point;
        RtOffset offset = 0; ///< Of the object's first unit.
        const RtClickInfo* click = nullptr;
    };
    struct ExtraOut {
        RtBytes& bytes;
    };
    struct ExtraIn {
        ByteSpan bytes;
    };
    struct Item {
        RtSharedEmbedItem& item;
        std::int32_t imageNumber = 0;
    };

    RtEmbedMessage message{};
    RtStyleInfo* style = nullptr; ///< On whose behalf the message is sent, if any.
    std::intptr_t userValue = 0;  ///< The style's `embedRefCon`; without a style, the object's `userValue`.
    std::variant<std::monostate, Number, Drawing, Measuring, Label, RtPoint, Mouse, ExtraOut, ExtraIn, Item> detail{};
};

/// Draws by type and selects the object on a click; answers 0 to the rest. The object's data needs no disposing: it
/// goes with the last reference.
std::int32_t rtDefaultEmbedProc(RtDocument* doc, RtEmbed& embed, const RtEmbedCall& call);

/// Sends a message about the object of `style` to that style's procedure.
std::int32_t rtSendEmbedMessage(RtDocument* doc, RtStyleInfo& style, RtEmbedMessage message,
                                decltype(RtEmbedCall::detail) detail = {});

} // namespace quillet
