/*
 * Makes the markup sink copyable and sets Markup as the format in which it collects text.
 */
#include "export/testbank/ProductMarkupSink.h"

#include "model/text/TextFormat.h"

namespace quillet {

std::unique_ptr<OutputDevice> ProductMarkupSink::clone() const {
    return std::unique_ptr<OutputDevice>(new ProductMarkupSink(*this));
}

TextFormat ProductMarkupSink::getFormat() const {
    return TextFormat::Markup;
}

} // namespace quillet
