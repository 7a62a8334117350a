#pragma once

#include "model/text/MFormattedText.h"

namespace quillet {

/// Lets the operations of a text work on an engine document that a widget or a filter owns, and that outlives this.
/// It is never stored; `setStore` tells it in which file its graphics lie. The document's owner is left as it is.
class MExternalFormattedText : public MFormattedText {
public:
    explicit MExternalFormattedText(RtDocument& document) : MFormattedText(document) {}

    /// The owner sizes its document.
    void setLayoutWidth(std::int32_t) override {}
};

} // namespace quillet
