/*
 * Chooses and creates the render item for a node, and holds what all items share.
 * `createQuestionItem` looks at the kind of content first; for a question it asks the context for
 * the display type, which `makerFor` turns into a function that constructs the matching class.
 */
#include "render/items/AbstractItem.h"

#include "render/items/MatchingItem.h"
#include "render/items/MultipleChoiceItem.h"
#include "render/items/RowItems.h"
#include "render/items/TrueFalseItem.h"
#include "render/items/WrittenAnswerItems.h"

namespace quillet {
namespace {

int liveItems = 0;

using ItemMaker = std::unique_ptr<AbstractItem> (*)(MNode&, const ItemDisplayContext&, ItemFlags);

template <class Item>
std::unique_ptr<AbstractItem> make(MNode& node, const ItemDisplayContext& context, ItemFlags flags) {
    return std::make_unique<Item>(node, context, flags);
}

ItemMaker makerFor(DisplayType type) {
    switch (type) {
    case DisplayType::MultipleChoice: return make<MultipleChoiceItem>;
    case DisplayType::Essay: return make<EssayItem>;
    case DisplayType::ShortAnswer: return make<ShortAnswerItem>;
    case DisplayType::Matching: return make<MatchingItem>;
    case DisplayType::TrueFalse: return make<TrueFalseItem>;
    case DisplayType::VocabularyWord: return make<VocabularyWordItem>;
    case DisplayType::VocabularyDefinition: return make<VocabularyDefinitionItem>;
    default: return make<GenericItem>;
    }
}

} // namespace

// The context is kept by reference, so it must outlive the item.
AbstractItem::AbstractItem(MNode& node, const ItemDisplayContext& context, ItemFlags flags)
    : node_(&node), context_(context), flags_(flags) {
    // Items cannot be copied, so this and the destructor keep the count balanced.
    ++liveItems;
}

AbstractItem::~AbstractItem() {
    --liveItems;
}

int AbstractItem::getLiveCount() {
    return liveItems;
}

// Level 3 gives three times `kIndentPerLevel`; a negative level counts as 0, so no node is moved
// left of the edge.
int AbstractItem::levelIndent() const {
    return kIndentPerLevel * std::max(context_.getIndentLevel(*node_), 0);
}

std::unique_ptr<AbstractItem> createQuestionItem(MNode& node, const ItemDisplayContext& context, ItemFlags flags) {
    // Tested before the class ID is asked for: a node without content has a plain item of its own.
    if (!node.holdsContent()) return make<PlainItem>(node, context, flags);
    switch (node.getContentClassID()) {
    case ModelClass::Answer: return make<AnswerItem>(node, context, flags);
    case ModelClass::GraphicResource: return make<GraphicItem>(node, context, flags);
    case ModelClass::NoteResource: return make<NoteItem>(node, context, flags);
    case ModelClass::Question:
        return node.getQuestion() ? makerFor(context.displayTypeOf(node))(node, context, flags) : nullptr;
    default: return make<GenericItem>(node, context, flags);
    }
}

} // namespace quillet
