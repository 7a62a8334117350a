/*
 * Keeps a list box in step with the resources of one category. Filling and deleting end in
 * selectByName, which reads the resources again in sorted order, refills the rows and selects the
 * current one. Row n shows item n - 1, while the current item is remembered by unique name, so it
 * survives a new sorting.
 */
#include "windows/lists/ResourceListPane.h"

#include "platform/kit/ListBox.h"
#include "windows/lists/MarkupCells.h"

#include <algorithm>

namespace quillet {

MRefArray<MResource> listResources(const MResourceManager& manager, const MString& category) {
    std::vector<std::pair<MString, MRefPtr<MResource>>> keyed;
    for (const auto& each : manager.iterateByCategory(category))
        keyed.emplace_back(each->getDescription().lowered(), each);
    // Stable, so descriptions that differ only in case keep the manager's order.
    std::ranges::stable_sort(keyed, {}, [](const auto& entry) -> const MString& { return entry.first; });

    MRefArray<MResource> sorted;
    for (auto& entry : keyed) sorted.append(std::move(entry.second));
    return sorted;
}

ResourceListPane::ResourceListPane(kit::ListBox& list, MRefPtr<MResourceManager> manager, MString category)
    : list_(list), manager_(std::move(manager)), category_(std::move(category)) {
    drawRowsAsMarkup(list_);
}

MString ResourceListPane::getChosenName() const {
    const auto item = items_.at(list_.selectedRow() - 1);
    return item ? item->getUniqueName() : MString{};
}

void ResourceListPane::selectByName(const MString& uniqueName) {
    currentName_ = uniqueName;
    items_ = listResources(*manager_, category_);
    list_.setRowCount(items_.count());
    for (int row = 1; const auto& item : items_) list_.setCellText({row++, 1}, item->getDescription());
    fitRowsToMarkup(list_);
    // A name that is not in the list gives index -1 and so row 0, which selects none.
    list_.selectRow(items_.indexOf(getCurrent()) + 1);
}

void ResourceListPane::deleteCurrent() {
    const auto item = getCurrent();
    const int index = items_.indexOf(item);
    if (index < 0) return;
    items_.remove(item);
    manager_->removeResource(item, MResourceManager::Removal::Forced);
    // Of five items, removing index 1 makes the one that moved up current, and removing index 4
    // the new last one, 3. After the only item the index is -1 and the name empty.
    const auto next = items_.at(std::min(index, items_.count() - 1));
    selectByName(next ? next->getUniqueName() : MString{});
}

void ResourceListPane::deleteAll() {
    // The list is emptied first, and the loop runs over the items taken out of it.
    for (const auto& item : std::exchange(items_, {}))
        manager_->removeResource(item, MResourceManager::Removal::Forced);
    selectByName({});
}

namespace {

/// The whole number that the text starts with, after blanks; 0 for none.
long leadingNumber(const MString& text) {
    constexpr long kLargest = 1'000'000'000;
    long number = 0;
    // For the rest " 12 Rivers" the blanks go, the digits give 12, and the next blank ends it.
    for (const char16_t unit : text.trimmed()) {
        if (unit < u'0' || unit > u'9') break;
        number = std::min(number * 10 + (unit - u'0'), kLargest);
    }
    return number;
}

} // namespace

MString ResourceListPane::makeNewItemName(const MString& base) {
    // With 3 given last and an item numbered 7 in the document, the next is 8.
    long highest = lastNewNumber_;
    // Over all items of the document, however the list is sorted and whether or not it has been filled.
    for (const auto& item : listResources(*manager_, category_))
        if (const MString name = item->getDescription(); name.startsWith(base, Case::Ignore))
            highest = std::max(highest, leadingNumber(name.substring(base.length())));
    lastNewNumber_ = highest + 1;
    return MString::concat(base, u' ', MString{lastNewNumber_});
}

} // namespace quillet
