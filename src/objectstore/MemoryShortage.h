#pragma once

#include <cstddef>
#include <functional>

namespace quillet {

/// Gives memory back, for the object store and the text engine alike: loaded rich texts first, then cached objects.
/// True when something was freed.
bool memoryShortageHandler(std::size_t bytesNeeded);

/// Installed by the model: unloads at most `limit` rich texts, and answers whether it unloaded any.
void setLoadedTextPurger(std::function<bool(int limit)> purger);

/// Asked before a command runs. A process cannot know what the system will still give it, so the answer is "plenty".
inline constexpr std::size_t kPlentyOfMemory = 0x7FFFFFFF;

[[nodiscard]] constexpr bool memoryHasRoom(std::size_t bytes) {
    return bytes < kPlentyOfMemory;
}

} // namespace quillet
