#pragma once

#include "platform/os/Fixed.h"
#include "richtext/format/StyleInfo.h"

namespace quillet {

/// Makes `style` a superscript or a subscript: three quarters of its size, shifted by the quarter that it lost.
inline void rtMakeScript(RtStyleInfo& style, RtStyleItem direction) {
    constexpr std::int32_t kLeastShift = 2;
    const Fixed size = style.pointSize != 0 ? style.pointSize : toFixed(12);
    style.pointSize = std::max(size / 2 + size / 4, kFixedOne);
    style.item(RtStyleItem::Superscript) = style.item(RtStyleItem::Subscript) = 0;
    style.item(direction) = static_cast<std::int16_t>(std::max(fixedRound(size - style.pointSize), kLeastShift));
}

} // namespace quillet
