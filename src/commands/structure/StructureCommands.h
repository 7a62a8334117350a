#pragma once

namespace quillet {

/// Cut, Copy, Paste, Paste Before and Delete for tests and testbanks.
void registerStructureCommands();

} // namespace quillet
