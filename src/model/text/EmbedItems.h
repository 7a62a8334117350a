#pragma once

#include "embed/TemplateCode.h"
#include "model/text/MFormattedText.h"

#include <vector>

namespace quillet {

struct RtSubref;

/// An embedded object, and a hold on its text. Good until the object is deleted.
struct EmbedItem {
    FormattedTextAccess text;
    RtSubref* object = nullptr;

    TemplateCode embedType() const;
};
using EmbedItemList = std::vector<EmbedItem>;

/// Every object of the text, each followed by those inside it.
EmbedItemList collectEmbedItems(MFormattedText& text);

} // namespace quillet
