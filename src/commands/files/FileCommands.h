#pragma once

namespace quillet {

/// New, Open, Save As, Testbank Setup and Show New Test Options.
void registerFileCommands();

} // namespace quillet
