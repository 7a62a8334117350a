#pragma once

namespace quillet {

/// The four commands of the Table menu. None can be undone.
void registerTableCommands();

} // namespace quillet
