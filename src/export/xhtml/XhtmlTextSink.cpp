/*
 * Copies the sink for callers that hold an OutputDevice and selects MathML as its text format.
 */
#include "export/xhtml/XhtmlTextSink.h"

#include "model/text/TextFormat.h"

namespace quillet {

std::unique_ptr<OutputDevice> XhtmlTextSink::clone() const {
    // std::make_unique cannot reach the private copy constructor, hence the plain new.
    return std::unique_ptr<OutputDevice>(new XhtmlTextSink(*this));
}

TextFormat XhtmlTextSink::getFormat() const {
    return TextFormat::MathML;
}

} // namespace quillet
