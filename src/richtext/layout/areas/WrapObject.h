#pragma once

#include "richtext/document/Types.h"
#include "richtext/embeds/Embed.h"

#include <memory>
#include <string>

namespace quillet {

struct RtWrapObject;

enum class RtWrapVerb : std::int16_t { Draw = 1, AfterDrawing = 2, Removed = 3 };

/// Receives the exclusion's rectangle and the offset from document to window coordinates.
using RtWrapProc = void (*)(RtDocument&, RtWrapObject&, const RtRect& rect, RtPoint offset, RtWrapVerb);

/// Bits of `RtWrapObject::flags`.
namespace RtWrapFlag {
inline constexpr std::uint32_t Anchored = 0x1;
inline constexpr std::uint32_t Invalidate = 0x2; ///< the object is drawn again after every drawing pass
inline constexpr std::uint32_t DrawPending = 0x4;
inline constexpr std::uint32_t Left = 0x80;
inline constexpr std::uint32_t Centred = 0x100;
inline constexpr std::uint32_t Right = 0x200;
inline constexpr std::uint32_t Placement = Left | Centred | Right;
inline constexpr std::uint32_t DefaultColor = 0x400;
inline constexpr std::uint32_t InsetMask = 0xFF0000;
inline constexpr int InsetShift = 16;
inline constexpr std::uint32_t NotSaved = Invalidate | DrawPending;
inline constexpr std::uint32_t NotRead = NotSaved | 0x4000;
} // namespace RtWrapFlag

/// A framed picture that floats on the page, with the text flowing around it.
struct RtWrapObject {
    static constexpr std::size_t kMaxNameLength = 31;

    std::u16string name;
    std::int32_t styleFlag = 0; ///< 0: the object keeps its embed alive through a style record of its own
    std::uint32_t flags = 0;
    RtOffset anchor = 0;
    RtWrapProc proc = nullptr;
    std::uint32_t border = 0; ///< a border word
    std::uint32_t color = 0;  ///< packed
    RtRect frameRect{};       ///< where the embed is drawn
    RtRect wrapRect{};        ///< what the text avoids
    std::shared_ptr<RtEmbed> embed;
    std::int32_t embedID = 0; ///< stands for `embed` in a stream; the reader resolves it once the embeds are read
};

/// Places a copy of `object` as its flags ask and makes it exclusion 1. Without an `embedProc`, the default one draws
/// its embed.
void rtInsertWrapObject(RtDocument& doc, RtWrapObject object, RtEmbedProc embedProc, RtDrawMode drawMode);

void rtCallWrapProc(RtDocument& doc, RtWrapObject& object, const RtRect& rect, RtWrapVerb verb);

/// Places the wrap objects again after the page area changed.
void rtPlaceWrapObjects(RtDocument& doc);
void rtDisposeWrapObjects(RtDocument& doc);
void rtDrawWrapObjects(RtDocument& doc, RtWrapVerb verb);
void rtDefaultWrapProc(RtDocument& doc, RtWrapObject& object, const RtRect& rect, RtPoint offset, RtWrapVerb verb);

} // namespace quillet
