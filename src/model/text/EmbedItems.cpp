/*
 * Walks the embedded objects of a text depth first, so a parent comes before its contents. Each
 * item copies the access, which keeps the text held while the list lives.
 */
#include "model/text/EmbedItems.h"

#include "embed/EmbedTree.h"

namespace quillet {
namespace {

// A null parent stands for the main text.
void collectInside(const FormattedTextAccess& text, RtSubref* parent, EmbedItemList& items) {
    for (RtSubref* object : copyChildEmbeds(*text, parent)) {
        items.push_back({text, object});
        collectInside(text, object, items);
    }
}

} // namespace

TemplateCode EmbedItem::embedType() const {
    return getEmbedType(object);
}

EmbedItemList collectEmbedItems(MFormattedText& text) {
    EmbedItemList items;
    if (const FormattedTextAccess doc{text}) {
        const RtTextScope mainText{*doc};
        collectInside(doc, nullptr, items);
    }
    return items;
}

} // namespace quillet
