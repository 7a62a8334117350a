#pragma once

#include "model/fields/Fields.h"
#include "render/devices/DrawingTerms.h"

namespace quillet {

/// Shows a text's embedded objects in a mode for the length of a scope. At all other times they show their values.
class DisplayModeScope {
public:
    DisplayModeScope(MFormattedText& text, EmbedDisplayMode mode) : text_(mode > kNormalDisplay ? &text : nullptr) {
        if (text_) setEmbedsDisplayMode(*text_, mode);
    }
    DisplayModeScope(const DisplayModeScope&) = delete;
    DisplayModeScope& operator=(const DisplayModeScope&) = delete;
    ~DisplayModeScope() {
        if (text_) setEmbedsDisplayMode(*text_, kNormalDisplay);
    }

private:
    MFormattedText* text_;
};

} // namespace quillet
