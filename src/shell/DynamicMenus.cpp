/*
 * Fills the font, size and window submenus, keeps them up to date and carries out their items. An
 * item's number alone says what it stands for, so filling, updating and choosing must go through
 * the same lists in the same order. Fonts and sizes are added once by `fillFontMenus`, while
 * window items are added when first needed and then reused.
 */
#include "shell/DynamicMenus.h"

#include "platform/gfx/Font.h"
#include "shell/VAppWindow.h"
#include "widgets/PlainLabel.h"

namespace quillet {
namespace {

// Font items run from 11000 to 11999, and sizes follow from 12000, so 12 points is item 12012.
constexpr int kFirstFontItem = 11000, kMostFonts = 1000;
/// A size's item is this and its points.
constexpr int kSizeItemBase = kFirstFontItem + kMostFonts;
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 24, 36, 48};
constexpr int kFirstWindowItem = static_cast<int>(Cmd::FirstWindow), kMostWindows = 50;

const std::vector<std::u16string>& fontNames() {
    // Read once, so a font's position, and with it its item number, stays the same for the whole
    // run.
    static const std::vector<std::u16string> names = [] {
        auto all = gfx::fontFamilyNames();
        // A longer list would run into the numbers of the size items.
        all.resize(std::min<std::size_t>(all.size(), kMostFonts));
        return all;
    }();
    return names;
}

/// In the order of their titles, which does not change as the user goes from one to another.
std::vector<VAppWindow*> listedWindows() {
    std::vector<VAppWindow*> windows = openWindows<VAppWindow>();
    std::erase_if(windows, [](VAppWindow* each) { return each->isDocked() || !each->window().isShown(); });
    std::ranges::stable_sort(windows, {}, [](VAppWindow* each) { return each->window().title(); });
    windows.resize(std::min<std::size_t>(windows.size(), kMostWindows));
    return windows;
}

void listWindows(kit::Menu& bar) {
    int item = kFirstWindowItem;
    for (const VAppWindow* each : listedWindows()) {
        const MString label = plainLabel(each->window().title());
        // Items are never removed, only hidden, so an item from an earlier, longer list is
        // relabelled and shown again.
        if (!bar.contains(item)) bar.addItem({item, label}, Cmd::WindowMenu);
        bar.setLabel(item, label);
        bar.setShown(item, true);
        bar.setEnabled(item, true);
        bar.setChecked(item++, each->isActive());
    }
    while (item < kFirstWindowItem + kMostWindows && bar.contains(item)) bar.setShown(item++, false);
}

} // namespace

void fillFontMenus(kit::Menu& bar) {
    int item = kFirstFontItem;
    for (const std::u16string& name : fontNames()) bar.addItem({item++, plainLabel(name)}, Cmd::Font);
    for (const int size : kSizes) bar.addItem({kSizeItemBase + size, MString{size}}, Cmd::FontSize);
}

void updateDynamicMenus(kit::Menu& bar, VAppWindow& window) {
    const EditToolbar* toolbar = window.isEditingText() ? window.getEditToolbar() : nullptr;
    const auto offer = [&](int item, bool current) {
        // Without focused text the items are turned off, and their marks are cleared too.
        bar.setEnabled(item, toolbar != nullptr);
        bar.setChecked(item, current);
    };
    const MString font = toolbar ? toolbar->getFontName() : MString{};
    int item = kFirstFontItem;
    for (const std::u16string& name : fontNames()) offer(item++, font == name);
    for (const int size : kSizes) offer(kSizeItemBase + size, toolbar && toolbar->getFontSize() == size);
    listWindows(bar);
}

bool doDynamicMenuItem(kit::Id item, VAppWindow& window) {
    const int number = item.as<int>();
    EditToolbar* toolbar = window.getEditToolbar();
    // The cast to an unsigned type covers both bounds with one test: 10999 gives -1, which wraps
    // to a huge index and fails.
    if (const auto index = static_cast<std::size_t>(number - kFirstFontItem); toolbar && index < fontNames().size()) {
        // The command carries no font name, so the toolbar must hold the choice before it runs.
        toolbar->setFontName(fontNames()[index]);
        return window.doTextEditCommand(Cmd::Font);
    }
    if (toolbar && std::ranges::count(kSizes, number - kSizeItemBase) > 0) {
        toolbar->setFontSize(number - kSizeItemBase);
        return window.doTextEditCommand(Cmd::FontSize);
    }
    if (number < kFirstWindowItem || number >= kFirstWindowItem + kMostWindows) return false;
    // A number beyond the present list does nothing but still counts as handled, since it belongs
    // to this range.
    if (const auto windows = listedWindows(); number - kFirstWindowItem < std::ssize(windows))
        windows[number - kFirstWindowItem]->show();
    return true;
}

} // namespace quillet
