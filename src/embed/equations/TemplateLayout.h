#pragma once

#include <cstdint>

namespace quillet {

struct RtDocument;
struct RtSubref;

/// Gives the entered template, which the engine has just measured, its textbook size and places its parts.
void layOutTemplate(RtDocument& doc);

/// In twelfths: scripts, limits, indexes and labels are shown smaller than their styles say, and scripts of scripts
/// smaller still.
[[nodiscard]] std::int32_t templateTextSize(const RtSubref& object);

} // namespace quillet
