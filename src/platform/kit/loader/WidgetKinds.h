#pragma once

#include "platform/kit/Widget.h"

#include <string>

namespace quillet::kit {

class Canvas;
class Description;

/// How much of the spare room in one direction something takes.
enum class Growth {
    None,
    Fills, ///< when nothing beside it wants more
    Grows,
};

/// A widget that was made from its description, and how it likes to be placed.
struct MadeWidget {
    Widget* widget = nullptr;
    Growth across = Growth::None;
    Growth down = Growth::None;
};

/// Makes one kind of widget inside `parent`, reading the keys that belong to that kind.
using WidgetMaker = MadeWidget (*)(Widget& parent, std::string name, Description& description);

struct WidgetKind {
    const char* key;
    WidgetMaker make;
};

/// The kind whose key the description has, of those that hold no other widgets; null for none.
[[nodiscard]] const WidgetKind* findWidgetKind(const Description& description);

/// Reads the keys that all canvases have.
void describeCanvas(Canvas& canvas, Description& description);

} // namespace quillet::kit
