#pragma once

#include <cstdint>

namespace quillet {

struct RtDocument;
struct RtEmbedRecord;
struct RtSubref;

/// Gives the entered template, which the engine has just measured, its textbook size and places its parts.
void layOutTemplate(RtDocument& doc);

/// In twelfths: scripts, limits, indexes and labels are shown smaller than their styles say, and scripts of scripts
/// smaller still.
[[nodiscard]] std::int32_t templateTextSize(const RtSubref& object);

/// Whether the boxes of empty slots and the guides round an equation's parts are drawn.
enum class Guides { Hidden, Shown };

/// Draws a template's bars, radicals, arrows, operator, fences and mark round the record's `drawRect`.
void drawTemplateDecorations(const RtEmbedRecord& record, Guides guides = Guides::Shown);

} // namespace quillet
