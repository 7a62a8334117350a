#pragma once

namespace quillet {

/// Has every feature hand its commands to the command table, and the handlers that its windows name to the registry.
void registerFeatures();

} // namespace quillet
