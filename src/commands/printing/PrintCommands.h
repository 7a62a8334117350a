#pragma once

namespace quillet {

/// Print, for tests and testbanks, and Print Camera Copy.
void registerPrintCommands();

} // namespace quillet
