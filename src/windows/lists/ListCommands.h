#pragma once

namespace quillet {

/// Instruction, and Test or Testbank Information.
void registerListCommands();

} // namespace quillet
