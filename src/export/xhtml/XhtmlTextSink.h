#pragma once

#include "render/devices/TextSinks.h"

namespace quillet {

/// Collects what an item draws as XHTML with MathML, the form in which systems that regenerate a question take its
/// text: rich text is translated with its equations as MathML, and line breaks are `xhtml:br` elements.
class XhtmlTextSink final : public HtmlTextSink {
public:
    XhtmlTextSink() = default;

    std::unique_ptr<OutputDevice> clone() const override;
    MString lineBreak() const override { return "<xhtml:br/>"; }

protected:
    TextFormat getFormat() const override;

private:
    XhtmlTextSink(const XhtmlTextSink&) = default;
};

} // namespace quillet
