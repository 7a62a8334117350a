#pragma once

#include "platform/kit/Canvas.h"
#include "platform/kit/Icon.h"

#include <string>
#include <vector>

namespace quillet::kit {

/// A grid of equal cells, counted from 0 along the rows, each showing an icon, a text, or what DrawPaletteCell draws.
/// It takes no focus unless told to; the arrow keys and Return work when it has it, or its pop-up window has.
class Palette : public Canvas {
public:
    struct Item {
        Icon icon = {};
        Text text = {};
        Text tip = {};
    };

    Palette();

    void setGrid(int columns, gfx::Size cellSize);
    void setItems(std::vector<Item> items);
    /// That many blank cells, for the program to draw.
    void setCellCount(int count) { setItems(std::vector<Item>(static_cast<std::size_t>(count))); }
    [[nodiscard]] int cellCount() const { return static_cast<int>(items_.size()); }
    [[nodiscard]] const Item& item(int index) const { return items_.at(static_cast<std::size_t>(index)); }
    /// The family in which texts are drawn.
    void setFontFamily(const Text& family);

    [[nodiscard]] gfx::Rect cellRect(int index) const;
    /// -1 for none.
    [[nodiscard]] int cellAt(gfx::Point point) const;
    [[nodiscard]] int selected() const { return selected_; }
    /// -1 removes the selection. Sends nothing.
    void select(int index);

    /// `handler(index)` after a click or Return on a cell.
    template <class Handler>
    void onChoose(Handler handler) {
        for (const Msg id : {Msg::PaletteClickEnded, Msg::PaletteReturn})
            after(id, [handler](Message& message) mutable { handler(message.index); });
    }

protected:
    void handleByDefault(Message& message) override;

private:
    void fitToGrid();
    void selectByUser(int index);
    void hover(int index);
    bool handleKey(const Message& message);
    void tell(Msg id, int index, int clickCount = 0);
    void draw(gfx::Port& port, const gfx::Rect& area);
    void drawItem(const Message& message) const;

    std::vector<Item> items_;
    std::u16string family_;
    gfx::Size cellSize_ = {24, 24};
    int columns_ = 8;
    int selected_ = -1;
    int hovered_ = -1;
};

} // namespace quillet::kit
