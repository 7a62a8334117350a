#pragma once

#include "richtext/format/FontInfo.h"
#include "richtext/format/ParInfo.h"
#include "richtext/format/StyleInfo.h"

#include <optional>

/// The shared lists of styles, paragraph formats and fonts. A record is looked up by content before it is stored.
/// A newly stored record has no users: the next clean-up of the runs frees it unless a run has taken it by then.
namespace quillet {

/// What a record's `added` procedure is told.
struct RtRecordOrigin {
    RtRecordVerb verb = RtRecordVerb::Applied;
    RtDocument* source = nullptr; ///< the document the record is copied from
};

/// The first record in use that can stand for the given one.
[[nodiscard]] std::optional<RtRecordIndex> rtFindFormatRecord(RtDocument& doc, const RtStyleInfo& style);
[[nodiscard]] std::optional<RtRecordIndex> rtFindFormatRecord(RtDocument& doc, const RtParInfo& format);

/// Measures the style with its font and answers the equal record, stored now if there was none. Unless the style asks
/// to be a sheet, a positive sheet number turns negative: it is then derived from that sheet.
RtRecordIndex rtAddStyle(RtDocument& doc, RtStyleInfo style, RtRecordOrigin origin = {});
/// As `rtAddStyle` for a sheet whose number no record in use has, which no stored record can equal: it is not looked
/// for.
RtRecordIndex rtAddNewSheet(RtDocument& doc, RtStyleInfo style);
/// Stores the style without looking for an equal one.
RtRecordIndex rtStoreStyle(RtDocument& doc, RtStyleInfo style, RtRecordOrigin origin = {});
/// Finds or stores the style in which the lower-case letters of a small-capitals style are shown.
RtRecordIndex rtAddScaledStyle(RtDocument& doc, RtStyleInfo owner, RtRecordOrigin origin = {});

/// Like `rtAddStyle`. Indents are limited so that no line starts or ends outside the page area.
RtRecordIndex rtAddParFormat(RtDocument& doc, RtParInfo format, RtRecordOrigin origin = {});
/// As `rtAddNewSheet`, for a paragraph sheet.
RtRecordIndex rtAddNewParSheet(RtDocument& doc, RtParInfo format);

/// Passes the font through the document's font procedure and answers the font of the same names, appended now if
/// there was none; -1 for a font without names.
std::int16_t rtAddFont(RtDocument& doc, RtFontInfo font);

/// Changes a style's use count and that of its small-capitals companion.
void rtAdjustStyleUse(RtDocument& doc, RtRecordIndex index, std::int32_t change);
void rtAdjustCompanionUse(RtDocument& doc, std::int32_t change, const RtStyleInfo& style);
void rtAdjustParUse(RtDocument& doc, RtRecordIndex index, std::int32_t change);

/// The index in `target` of the font that a style of `source` names.
std::int16_t rtCopyFontToDocument(RtDocument& source, RtDocument& target, const RtStyleInfo& style);
/// The index in `target` of a record of `source`, with its font and its sheet carried over. No use is taken.
RtRecordIndex rtCopyStyleToDocument(RtDocument& source, RtDocument& target, RtRecordIndex index, RtRecordVerb verb);
RtRecordIndex rtCopyParFormatToDocument(RtDocument& source, RtDocument& target, RtRecordIndex index, RtRecordVerb verb);

} // namespace quillet
