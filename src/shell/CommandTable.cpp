/*
 * Keeps the entries in one list for the whole program, in the order they were added.
 */
#include "shell/CommandTable.h"

namespace quillet {
namespace {

std::vector<CommandTable::Entry> table;

} // namespace

void CommandTable::add(Entry entry) {
    table.push_back(std::move(entry));
}

// Searches from the back, so a later entry wins, and returns a copy that stays valid if the table
// changes.
std::optional<CommandTable::Entry> CommandTable::find(Cmd command, VAppWindow& window) {
    for (auto entry = table.rbegin(); entry != table.rend(); ++entry)
        if (entry->command == command && entry->serves(window)) return *entry;
    return std::nullopt;
}

const std::vector<CommandTable::Entry>& CommandTable::entries() {
    return table;
}

void CommandTable::clear() {
    table.clear();
}

} // namespace quillet
