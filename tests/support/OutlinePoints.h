#pragma once

#include "render/elements/PrintElement.h"
#include "windows/book/BookOutline.h"
#include "windows/book/VBookWin.h"

#include <stdexcept>

namespace quillet::test {

/// Inside the testbank outline's `nth` text of that kind, counted from 0 over the rows that are rendered: where a
/// click or double click on that text lands.
inline gfx::Point pointOn(VBookWin& window, DbTag kind, int nth = 0) {
    PrintElement* found = window.getOutline().elements().find(
        [&](PrintElement& element) { return element.getKind() == kind && nth-- == 0; });
    if (!found) throw std::runtime_error("no such text in the outline");
    return found->getRect().topLeft() + gfx::Point{3, 3};
}

} // namespace quillet::test
