#pragma once

#include <memory_resource>

namespace quillet {

/// Where lists of a device's children live. A list of the usual few children takes the room of one that was dropped,
/// so that the tens of thousands of devices that the pages of a print job are cut into do not each ask the heap for
/// one; any other takes the heap's. For the thread that draws.
[[nodiscard]] std::pmr::memory_resource& childListRoom();

} // namespace quillet
