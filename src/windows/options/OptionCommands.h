#pragma once

namespace quillet {

/// Test Options, Testbank Options and Question Type Headers.
void registerOptionCommands();

} // namespace quillet
