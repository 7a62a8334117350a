#pragma once

namespace quillet {

/// Change Type, for the question of a test or testbank window.
void registerPropertyCommands();

} // namespace quillet
