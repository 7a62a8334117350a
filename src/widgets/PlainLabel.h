#pragma once

#include "util/MString.h"

namespace quillet {

/// A text of the teacher's own, such as a descriptor's name or a window's title, as a button, check box or menu item
/// is to show it: each ampersand stands for itself and marks no Alt letter.
[[nodiscard]] inline MString plainLabel(MString text) {
    text.replace("&", "&&");
    return text;
}

} // namespace quillet
