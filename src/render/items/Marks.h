#pragma once

#include "render/devices/OutputDevice.h"

/// The small pictures that tell a teacher about a question or a choice.
namespace quillet {

class ItemDisplayContext;

struct ItemMark {
    const char* icon;
    gfx::Size size;
    TextKind kind = kNoTextKind;
};

extern const ItemMark kCorrectMark, kEvaluatedMark, kPinnedChoiceMark;

/// Stands the mark on the baseline that is `ascent` below the device's top, or hangs it from the top when it is taller.
void drawMark(OutputDevice& device, const ItemMark& mark, int left, int ascent, ShowFlags flags = ShowOnScreen);

/// One beneath another, as far as the context's icon flags ask for them: pin, pencil, and a row with the instruction
/// marker, the bimodal badge and the arrow of an algorithmic question.
void drawIcons(OutputDevice& column, int ascent, const MNode& node, const ItemDisplayContext& context,
               bool showsArrows);

} // namespace quillet
