/*
 * Delivers messages about an object to its style's procedure and supplies the procedure used when
 * the style has none. `rtSendEmbedMessage` builds the call from the style; the receiver picks the
 * detail by message, and `std::get` throws if the two do not match.
 */
#include "richtext/embeds/EmbedCall.h"

#include "richtext/embeds/EmbedDrawing.h"
#include "richtext/format/StyleInfo.h"
#include "richtext/selection/Selection.h"

#include <algorithm>

namespace quillet {
namespace {

bool selectsOnClick(RtEmbedType type) {
    return type != RtEmbedType::Control && type != RtEmbedType::FirstMarker && type != RtEmbedType::SecondMarker;
}

} // namespace

// Only one step along `next` is taken: the alternate's own `next` is ignored. The answer to a
// mouse message is the style's record ID, so without a style it is 0 and the click is not taken.
std::int32_t rtDefaultEmbedProc(RtDocument* doc, RtEmbed& owner, const RtEmbedCall& call) {
    RtEmbed& embed = owner.next ? *owner.next : owner;
    const std::int32_t recordID = call.style ? call.style->embedID : 0;
    switch (call.message) {
    case RtEmbedMessage::Draw:
        if (doc) rtDrawEmbedByType(*doc, embed, std::get<RtEmbedCall::Drawing>(call.detail).box);
        return 0;
    case RtEmbedMessage::TextLength: {
        const auto& label = std::get<RtEmbedCall::Label>(call.detail);
        return std::min(rtLength(label.text), label.limit);
    }
    case RtEmbedMessage::MouseDown:
        if (doc && call.style && selectsOnClick(embed.type)) {
            const RtOffset offset = std::get<RtEmbedCall::Mouse>(call.detail).offset;
            // Selects the object's whole group of units: offset 10 with a `groupExtra` of 2
            // selects 10 to 13.
            rtSetSelection(*doc, offset, offset + call.style->groupExtra + 1, 0, RtDrawMode::Best);
        }
        return recordID;
    case RtEmbedMessage::MouseDrag:
    case RtEmbedMessage::MouseUp:
    case RtEmbedMessage::DoubleClick: return recordID;
    default: return 0;
    }
}

std::int32_t rtSendEmbedMessage(RtDocument* doc, RtStyleInfo& style, RtEmbedMessage message,
                                decltype(RtEmbedCall::detail) detail) {
    // The procedure may take the object out of its style.
    const RtEmbedRef embed = style.embedRef;
    if (!embed) return 0;
    const RtEmbedProc proc = style.embedProc ? style.embedProc : rtDefaultEmbedProc;
    return proc(doc, *embed, {message, &style, style.embedRefCon, std::move(detail)});
}

} // namespace quillet
