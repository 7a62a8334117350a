#pragma once

#include "richtext/document/Types.h"

#include <optional>
#include <string_view>

namespace quillet {

/// Starts the engine, before any document is made. Starts are counted; a later one only changes the default font.
void rtStartup(std::u16string_view defaultFont = {}, std::optional<RtColor> backColor = {});
/// Undoes one start. The last stops the engine; all documents must be gone by then.
void rtShutdown();

/// Puts the hooks that turn the engine's events into notifications into freshly initialised globals.
void rtInstallControlHooks(RtGlobals& globals);

} // namespace quillet
