/*
 * Takes over the measuring and drawing messages of boxes and lists to show their texts as markup.
 * Measuring and drawing share one style and one padding, so a height found by the first fits what
 * the second draws.
 */
#include "windows/lists/MarkupCells.h"

#include "platform/kit/ComboBox.h"
#include "platform/kit/ListBox.h"
#include "platform/kit/Theme.h"
#include "render/devices/ScreenDevice.h"

namespace quillet {
namespace {

constexpr int kSidePadding = 5;
constexpr int kEndPadding = 2;
constexpr int kWidestEntry = 420;

MFont listStyle() {
    MFont style;
    style.setFromKitFont(kit::theme::font());
    style.setBackColor(ColorCode::Transparent);
    return style;
}

int heightAt(int width, const MString& markup) {
    // At a width of 200 the text is measured at 190, and a text 30 high makes an entry of 34.
    return ScreenDevice{}.measureText(width - 2 * kSidePadding, markup, listStyle()).height + 2 * kEndPadding;
}

/// In the middle of the cell's height when there is room to spare.
void drawMarkup(gfx::Port& port, const gfx::Rect& cell, const MString& markup) {
    // A cell 40 high with an entry of 34 has 6 to spare, and the text moves down by 3. Text too
    // tall starts at the top.
    const int spare = std::max(cell.height() - heightAt(cell.width(), markup), 0);
    ScreenDevice{port, cell.inset(kSidePadding, kEndPadding + spare / 2)}.drawText(markup, listStyle());
}

} // namespace

void drawEntriesAsMarkup(kit::ComboBox& box) {
    box.instead(kit::Msg::MeasureItem, [&box](kit::Message& entry) {
        const MString markup = box.itemText(entry.index);
        // One padding more than heightAt takes off, so an entry below the limit is not wrapped by
        // its own measured width.
        const int width =
            std::min(ScreenDevice{}.measureTextWidth(markup, listStyle()) + 3 * kSidePadding, kWidestEntry);
        entry.rect = gfx::Rect::at({}, {width, heightAt(width, markup)});
    });
    box.instead(kit::Msg::DrawItem,
                [&box](kit::Message& entry) { drawMarkup(*entry.port, entry.rect, box.itemText(entry.index)); });
}

void drawRowsAsMarkup(kit::ListBox& list) {
    list.instead(kit::Msg::DrawCell, [&list](kit::Message& cell) {
        cell.cell.column == 1 ? drawMarkup(*cell.port, cell.rect, list.cellText(cell.cell)) : cell.passOn();
    });
    // A new layout can change the column's width, and with it the height of wrapped text.
    list.after(kit::Msg::Layout, [&list] { fitRowsToMarkup(list); });
}

void fitRowsToMarkup(kit::ListBox& list) {
    for (int row = 1; row <= list.rowCount(); ++row)
        list.setRowHeight(row,
                          std::max(list.defaultRowHeight(), heightAt(list.columnWidth(1), list.cellText({row, 1}))));
}

} // namespace quillet
