#pragma once

#include "render/elements/PrintGroup.h"
#include "render/items/AbstractItem.h"

namespace quillet {

/// Shows a node through a render item. At first it makes an item whenever it is drawn; once it is built it holds what
/// the item drew as children, which can be selected and edited one by one. It looks the same either way.
class ItemElement : public PrintGroup {
public:
    MNode* getNode() const override { return node_.get(); }
    ItemFlags getDisplayCode() const { return displayCode_; }

    /// Takes that width and its height there, and is built. It must not have been cut.
    void buildElements(int width);
    bool isBuilt() const { return built_; }

    /// Remembers the answer for one width, and keeps the item that was measured to draw it, unless `keepsItem` says
    /// otherwise: laid out once, it is drawn as it was measured.
    int measureHeight(int width) override;
    int splitHeight(int width, int available, bool mustSplit) override;
    void draw(OutputDevice& device) override;
    /// The narrowest width that cuts no word of its text in the middle; 0 when any width will do.
    int measureLeastWidth() const;

protected:
    ItemElement(MNode& node, ItemFlags displayCode);
    ItemElement(const ItemElement&) = default;

    MNode& node() const { return *node_; }
    /// Null shows nothing.
    virtual std::unique_ptr<AbstractItem> makeItem() const;
    /// After a change that makes `makeItem` answer differently.
    void forgetMeasure() {
        measuredWidth_ = kNotMeasured;
        item_.reset();
    }
    /// After a change that makes `makeItem` draw differently, not measure differently.
    void forgetItem() { item_.reset(); }
    /// False where holding the item would keep too much of the file in memory.
    virtual bool keepsItem() const { return true; }

private:
    static constexpr int kNotMeasured = INT32_MIN;

    MRefPtr<MNode> node_;
    ItemFlags displayCode_;
    /// Shared by copies, which show the same.
    std::shared_ptr<AbstractItem> item_;
    int measuredWidth_ = kNotMeasured;
    int contentHeight_ = 0;
    bool built_ = false;
};

/// A question, or its line in a key or on an answer sheet. The texts of a locked node cannot be edited.
class QuestionElement : public ItemElement {
public:
    QuestionElement(MNode& node, ItemFlags displayCode);

    ElementPtr clone() const override { return std::make_unique<QuestionElement>(*this); }
};

/// The type heading, note, instruction and points that come before a question. It stands for no node itself.
class InstructionElement final : public ItemElement {
public:
    InstructionElement(MNode& question, ItemFlags displayCode) : ItemElement(question, displayCode) {}

    ElementPtr clone() const override { return std::make_unique<InstructionElement>(*this); }
    MNode* getNode() const override { return nullptr; }
    MNode& getQuestionNode() const { return node(); }

private:
    std::unique_ptr<AbstractItem> makeItem() const override;
};

/// A chapter's heading, or any row of an outline. Measuring it leaves no text loaded that was not.
class OutlineQuestionBlock final : public QuestionElement {
public:
    using QuestionElement::QuestionElement;

    ElementPtr clone() const override { return std::make_unique<OutlineQuestionBlock>(*this); }
    int measureHeight(int width) override;

private:
    bool keepsItem() const override { return false; }
};

} // namespace quillet
