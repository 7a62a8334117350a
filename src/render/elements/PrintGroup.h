#pragma once

#include "render/elements/PrintElement.h"

namespace quillet {

/// An element that owns others. It shows nothing of them above or below its own rectangle.
class PrintGroup : public PrintElement {
public:
    PrintGroup() = default;
    ~PrintGroup() override;

    ElementPtr clone() const override;
    std::span<const ElementPtr> getChildren() const override { return children_; }

    /// After the last child that does not start lower, so that children stay in reading order.
    template <std::derived_from<PrintElement> Element>
    Element& addChild(std::unique_ptr<Element> element) {
        const std::size_t index = indexAfter(element->getRect().top);
        return static_cast<Element&>(insertChild(index, std::move(element)));
    }
    /// Null when it is no child.
    ElementPtr removeChild(const PrintElement& element);

    /// Children below the cut move to the rest; those across it are cut too.
    ElementPtr splitAt(int height) override;
    void draw(OutputDevice& device) override;

protected:
    PrintGroup(const PrintGroup& other);

    PrintElement& insertChild(std::size_t index, ElementPtr element);
    std::vector<ElementPtr> takeChildren() { return std::exchange(children_, {}); }
    /// Draws one child, and its highlight, into a device that covers the child.
    void drawChild(std::size_t index, OutputDevice& area);

private:
    std::size_t indexAfter(int top) const;
    int joinWith(std::size_t index, std::size_t neighbour) const;

    std::vector<ElementPtr> children_;
};

/// A group that is filled from the top.
class PrintColumn : public PrintGroup {
public:
    explicit PrintColumn(const gfx::Rect& area);

    ElementPtr clone() const override;

    /// From the top of what is still free to its bottom.
    gfx::Rect getFreeRect() const;
    int getFreeHeight() const { return getRect().height() - used_ - reserved_; }
    bool isEmpty() const { return used_ == 0; }

    /// Answers what is left for the next column: null, the rest below a cut, or the element untouched. An empty column
    /// always takes some of it.
    [[nodiscard]] ElementPtr place(ElementPtr element);
    /// Lends the element this column as its parent.
    int measure(PrintElement& element);

protected:
    PrintColumn(const PrintColumn&) = default;

    /// Takes `height` off the top of the free area, or as much as there is.
    PrintElement& put(ElementPtr element, int height);
    void reserveAtBottom(int height) { reserved_ += height; }

private:
    int used_ = 0;
    int reserved_ = 0;
};

} // namespace quillet
