#pragma once

#include "richtext/document/Types.h"

#include <memory>

namespace quillet {

namespace gfx {
class Port;
}

/// Bits of `RtDevice::changeBits`: what changed since the clip regions were built.
namespace RtChange {
inline constexpr std::uint32_t PageArea = 0x1;
inline constexpr std::uint32_t VisibleArea = 0x2;
inline constexpr std::uint32_t ExclusionArea = 0x4;
inline constexpr std::uint32_t Scale = 0x8;
inline constexpr std::uint32_t Scrolled = 0x10;
inline constexpr std::uint32_t All = 0xFFFFFFFF;
} // namespace RtChange

/// The port states that a device has saved.
struct RtDeviceState;
struct RtLineDrawing;

/// Where a document draws. Copies share the port and the state.
struct RtDevice {
    gfx::Port* port = nullptr;
    /// The port that decorations go to; the program may redirect it.
    gfx::Port* drawingPort = nullptr;
    /// The program's own (`rtSetDeviceValue`).
    std::intptr_t value = 0;
    RtColor backColor = gfx::kWhite;
    /// Added to everything drawn.
    RtPoint offset{};
    /// The working copy of the document's scale.
    RtScale scale{};
    std::uint32_t changeBits = RtChange::All;
    std::int32_t resolution = kRtScreenResolution;
    std::int32_t layoutValue = 0;
    /// While set, lines and frames are added to it instead of drawn, and fills, labels and images are skipped.
    RtLineDrawing* recording = nullptr;
    std::shared_ptr<RtDeviceState> state;
};

} // namespace quillet
