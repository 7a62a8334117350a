#pragma once

#include "richtext/format/FontInfo.h"
#include "richtext/format/ParInfo.h"
#include "richtext/format/Runs.h"
#include "richtext/format/StyleInfo.h"

#include <optional>

/// A sheet is a style or paragraph record with a positive number. Text formatted from it remembers the number, so a
/// change to the sheet flows into every field that the text has not overridden.
namespace quillet {

/// Stores a copy as a new sheet, in `font` when one is given, and answers its number.
std::int32_t rtNewStyleSheet(RtDocument& doc, RtStyleInfo style, const RtFontInfo* font = nullptr);
std::int32_t rtNewParSheet(RtDocument& doc, RtParInfo format);

/// The number of the first sheet that agrees with `style` in the masked fields, bookkeeping aside; 0 for none.
[[nodiscard]] std::int32_t rtFindStyleSheet(RtDocument& doc, const RtStyleInfo& style,
                                            RtStyleMask mask = RtStyleMask::all());
[[nodiscard]] RtParInfo* rtFindParSheet(RtDocument& doc, std::int32_t number);

void rtChangeStyleSheet(RtDocument& doc, std::int32_t number, RtStyleInfo style, const RtFontInfo* font = nullptr,
                        RtDrawMode drawMode = RtDrawMode::None);

void rtApplyStyleSheet(RtDocument& doc, std::optional<RtRange> range, std::int32_t number,
                       RtDrawMode drawMode = RtDrawMode::None);
void rtApplyParSheet(RtDocument& doc, std::optional<RtRange> range, std::int32_t number,
                     RtDrawMode drawMode = RtDrawMode::None);

/// The smallest range that covers all text based on the sheet; an empty one when there is none.
[[nodiscard]] RtRange rtSheetRange(RtDocument& doc, RtRunKind kind, std::int32_t number);

struct RtSheetCount {
    std::int32_t count = 0;
    std::int32_t highest = 0;
};
[[nodiscard]] RtSheetCount rtCountSheets(RtDocument& doc);
[[nodiscard]] RtSheetCount rtCountParSheets(RtDocument& doc);

/// Lays sheet `number` (0: the one that the style's `Mark` item names) over a working copy of a style: what the sheet
/// sets wins, and an item that is simply on in the sheet toggles. Answers the font of the result.
const RtFontInfo& rtMergeStyleSheet(RtDocument& doc, RtStyleInfo& style, std::int32_t number = 0);

} // namespace quillet
