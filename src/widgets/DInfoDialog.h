#pragma once

#include "widgets/DModalDialog.h"

namespace quillet {

/// Shows a text that is too long for an alert. It scrolls, and can be selected and copied.
class DInfoDialog : public DModalDialog {
public:
    DInfoDialog() : DModalDialog("DInfoDialog") {}

    /// Lines may end in CR, LF or both.
    void setText(const kit::Text& text) { field("CMTEdInfo").setText(text); }
    void setSize(int width, int height) { window().resize({width, height}); }
};

} // namespace quillet
