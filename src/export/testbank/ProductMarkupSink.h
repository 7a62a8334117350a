#pragma once

#include "render/devices/TextSinks.h"

namespace quillet {

/// Collects what an item draws as question markup, the program's own form of rich text: styles, equations, symbols
/// and variables as backslash codes that the markup reader builds into rich text again. Line breaks are the markup's
/// own break code.
class ProductMarkupSink final : public PlainTextSink {
public:
    ProductMarkupSink() = default;

    std::unique_ptr<OutputDevice> clone() const override;
    MString lineBreak() const override { return "\\n"; }

protected:
    TextFormat getFormat() const override;

private:
    ProductMarkupSink(const ProductMarkupSink&) = default;
};

} // namespace quillet
