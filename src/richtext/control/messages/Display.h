#pragma once

#include "richtext/control/Control.h"

#include <cstdint>

/// How a control shows its text: colour, borders, margins, columns and scale.
namespace quillet::rtmsg {

void setDocumentColor(RtDocument& doc, RtColor color, bool draw = false);
/// Each also makes room for the pen's width.
void setViewBorderPen(RtDocument& doc, RtPenSpec pen);
void setPageBorderPen(RtDocument& doc, RtPenSpec pen);
void setSeparatorPen(RtDocument& doc, RtPenSpec pen);
void setColumns(RtDocument& doc, std::int32_t count, std::int32_t gap, bool draw = false);
/// See `rtScaleFactor`.
void setScale(RtDocument& doc, std::int32_t factor, bool draw = false);
void setMargins(RtDocument& doc, const RtMargins& margins, bool draw = false);
void hideHiddenText(RtDocument& doc, bool hide);
void showInvisibles(RtDocument& doc, bool show);
/// The least numbers of a paragraph's lines on either side of a page break.
void setLineMinimums(RtDocument& doc, std::int16_t first, std::int16_t second, bool draw = false);

enum class Break : std::int16_t { Page = 0, Area = 1 };

void insertBreak(RtDocument& doc, Break kind, bool draw = false);

/// Pages count from 1. A document whose pages do not repeat has no page for an offset: 0.
[[nodiscard]] std::int32_t pageOfOffset(RtDocument& doc, RtOffset offset);
[[nodiscard]] std::int32_t pageAtPoint(RtDocument& doc, RtPoint windowPoint);
/// In document coordinates.
[[nodiscard]] RtRect pageBounds(RtDocument& doc, std::int32_t page);

} // namespace quillet::rtmsg
