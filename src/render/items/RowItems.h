#pragma once

#include "render/items/AbstractItem.h"

/// The items of nodes that hold no question.
namespace quillet {

class MGraphicResource;

/// A chapter or section: its number and its name.
class PlainItem final : public AbstractItem {
public:
    PlainItem(MNode& node, const ItemDisplayContext& context, ItemFlags flags) : AbstractItem(node, context, flags) {}

    int measureHeight(int width, OutputDevice& device) override;
    void draw(OutputDevice& device) override;

    /// A chapter's level is 1.
    MFont getStyle(int level) const;
    int indent() const { return hasFlag(ItemFlag::Outline) ? levelIndent() : 0; }

private:
    struct Line;
    Line lineAt(int width, const OutputDevice& device) const;
};

/// Says what is wrong with a node that no other item can show.
class GenericItem final : public AbstractItem {
public:
    GenericItem(MNode& node, const ItemDisplayContext& context, ItemFlags flags) : AbstractItem(node, context, flags) {}

    int measureHeight(int width, OutputDevice& device) override;
    void draw(OutputDevice& device) override;
};

/// A node that is one formatted text.
class FormattedTextItem : public AbstractItem {
public:
    ~FormattedTextItem() override;

    int measureHeight(int width, OutputDevice& device) override;
    void draw(OutputDevice& device) override;

protected:
    FormattedTextItem(MNode& node, const ItemDisplayContext& context, ItemFlags flags, MRefPtr<MFormattedText> text,
                      TextKind kind);

private:
    MRefPtr<MFormattedText> text_;
    TextKind kind_;
};

class NoteItem final : public FormattedTextItem {
public:
    NoteItem(MNode& node, const ItemDisplayContext& context, ItemFlags flags);
};

class AnswerItem final : public FormattedTextItem {
public:
    AnswerItem(MNode& node, const ItemDisplayContext& context, ItemFlags flags);
};

/// A graphic at its own size, or scaled down to the width. One that cannot be read is a crossed box.
class GraphicItem final : public AbstractItem {
public:
    GraphicItem(MNode& node, const ItemDisplayContext& context, ItemFlags flags);
    ~GraphicItem() override;

    int measureHeight(int width, OutputDevice& device) override;
    void draw(OutputDevice& device) override;

private:
    gfx::Size sizeAt(int width) const;

    MRefPtr<MGraphicResource> graphic_;
};

} // namespace quillet
