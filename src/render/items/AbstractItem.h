#pragma once

#include "model/outline/MNode.h"
#include "render/context/ItemDisplayContext.h"
#include "render/devices/OutputDevice.h"

#include <memory>

namespace quillet {

/// What an item shows of its node. The bits combine; `DisplayCode` names the usual combinations.
using ItemFlags = std::uint32_t;

struct ItemFlag {
    static constexpr ItemFlags Outline = 1;      ///< A row of an outline: alone, the indented label of the node.
    static constexpr ItemFlags Question = 2;     ///< The question itself.
    static constexpr ItemFlags TextOutput = 4;   ///< Its answer, as in a key.
    static constexpr ItemFlags Dimmed = 8;       ///< Only a grey label.
    static constexpr ItemFlags Explanation = 16; ///< Explanation and comment, even without the question.
    static constexpr ItemFlags NoNumber = 32;    ///< With `TextOutput`, a numbered blank in place of the answer.
    static constexpr ItemFlags NoHeader = 64;    ///< What comes before the question is shown apart from it.
};

struct DisplayCode {
    static constexpr ItemFlags Plain = ItemFlag::Outline;
    static constexpr ItemFlags Printed = ItemFlag::Question;
    static constexpr ItemFlags OutlineText = ItemFlag::Outline | ItemFlag::Question;
    static constexpr ItemFlags OutlineDimmed = ItemFlag::Outline | ItemFlag::Dimmed;
    static constexpr ItemFlags AnswerKey = ItemFlag::TextOutput;
    static constexpr ItemFlags ExplainedKey = ItemFlag::TextOutput | ItemFlag::Explanation;
    static constexpr ItemFlags AnswerSheet = ItemFlag::TextOutput | ItemFlag::NoNumber;
};

/// Measures and draws one outline node, the same way on every device. It keeps what it has measured, so a change of
/// the node or of the context's answers needs a new item.
class AbstractItem {
public:
    /// How far each outline level sets a node in.
    static constexpr int kIndentPerLevel = kRenderResolution / 12;

    AbstractItem(const AbstractItem&) = delete;
    AbstractItem& operator=(const AbstractItem&) = delete;
    virtual ~AbstractItem();

    virtual int measureHeight(int width, OutputDevice& device) = 0;
    /// Where the item, standing at the device's top, can be cut at or above `y`; 0 or less when it cannot. Position 0
    /// is the top of the piece being placed: for a later piece, the device starts above it by what was already shown.
    virtual int findBreak(int /*width*/, int /*y*/, OutputDevice& /*device*/) { return 0; }
    /// From the device's top, at its width.
    virtual void draw(OutputDevice& device) = 0;
    /// The narrowest width at which no word of the item's text is cut in the middle; 0 when that does not apply.
    virtual int measureLeastWidth(OutputDevice& /*device*/) { return 0; }

    MNode& getNode() const { return *node_; }
    const ItemDisplayContext& getContext() const { return context_; }
    ItemFlags getFlags() const { return flags_; }

    static int getLiveCount();

protected:
    AbstractItem(MNode& node, const ItemDisplayContext& context, ItemFlags flags);

    bool hasFlag(ItemFlags flag) const { return (flags_ & flag) != 0; }
    /// How far the node's outline level sets it in.
    int levelIndent() const;

private:
    MRefPtr<MNode> node_;
    const ItemDisplayContext& context_;
    ItemFlags flags_;
};

/// The item for whatever the node holds. Null when that is a question that cannot be loaded.
[[nodiscard]] std::unique_ptr<AbstractItem> createQuestionItem(MNode& node, const ItemDisplayContext& context,
                                                               ItemFlags flags);

} // namespace quillet
