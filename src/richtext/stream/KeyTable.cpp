/*
 * Keeps one current table of keys and handlers behind a shared pointer. A change copies the table,
 * edits the copy and swaps the pointer, so holders of the old table are not disturbed. The current
 * table stays in ascending key order, which insertion relies on, while a table copied for chosen
 * keys follows the caller's order.
 */
#include "richtext/stream/KeyTable.h"

#include <algorithm>

namespace quillet {
namespace {

RtKeyTable defaultTable() {
    using enum RtKey;
    RtKeyTable table;
    // New keys must go in by ascending number, or the binary search in `rtRegisterKeyHandler`
    // could miss entries.
    for (const RtKey key :
         {Header,   TextBlocks,       Text,          StyleRuns,      ParRuns,      Styles,    Paragraphs,
          Fonts,    VisibleArea,      PageArea,      ExclusionArea,  Selection,    Extension, CopyData,
          Format,   PageAreaRefs,     ExclusionRefs, NestedDocument, ControlState, Error,     NamedStyles,
          Reserved, ExclusionAnchors, LinkSources,   LinkTargets,    CustomData})
        table.push_back({.key = key});
    return table;
}

/// Never changed in place: a save or read that is under way keeps the table it took.
RtKeyTableRef& engineTable() {
    static RtKeyTableRef table = std::make_shared<const RtKeyTable>(defaultTable());
    return table;
}

} // namespace

// The reference outlives a replacement of the table only while some `RtKeyTableRef` still holds
// the old one.
const RtKeyTable& rtKeyTable() {
    return *engineTable();
}

void rtBuildDefaultKeyTable() {
    engineTable() = std::make_shared<const RtKeyTable>(defaultTable());
}

void rtRegisterKeyHandler(RtKey key, RtKeyReader read, RtKeyWriter write) {
    RtKeyTable table = *engineTable();
    auto entry = std::ranges::lower_bound(table, key, {}, &RtKeyHandler::key);
    // `Embed` (20), absent by default, lands between `NestedDocument` (18) and `ControlState`
    // (21). Inserting may move the storage, so the iterator is taken anew.
    if (entry == table.end() || entry->key != key) entry = table.insert(entry, {.key = key});
    if (read) entry->read = std::move(read);
    if (write) entry->write = std::move(write);
    engineTable() = std::make_shared<const RtKeyTable>(std::move(table));
}

bool rtRemoveKeyHandler(RtKey key) {
    RtKeyTable table = *engineTable();
    if (std::erase_if(table, [key](const RtKeyHandler& entry) { return entry.key == key; }) == 0) return false;
    engineTable() = std::make_shared<const RtKeyTable>(std::move(table));
    return true;
}

const RtKeyHandler* rtFindKeyHandler(const RtKeyTable& table, RtKey key) {
    // A linear search, because tables from `rtCopyKeyHandlers` need not be sorted.
    const auto entry = std::ranges::find(table, key, &RtKeyHandler::key);
    return entry == table.end() ? nullptr : &*entry;
}

RtKeyTableRef rtCopyKeyHandlers(std::span<const RtKey> keys) {
    if (keys.empty()) return engineTable();
    RtKeyTable copy;
    // A key given twice is copied twice; if none is found, the result is an empty table, not the
    // whole one.
    for (const RtKey key : keys) {
        if (const RtKeyHandler* entry = rtFindKeyHandler(*engineTable(), key)) copy.push_back(*entry);
    }
    return std::make_shared<const RtKeyTable>(std::move(copy));
}

} // namespace quillet
