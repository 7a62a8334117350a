#pragma once

#include "richtext/document/TextState.h"
#include "richtext/format/FontInfo.h"
#include "richtext/format/ParInfo.h"
#include "richtext/format/StyleInfo.h"
#include "richtext/layout/areas/WrapObject.h"

/// Importers make a document piece by piece. A batch collects the pieces without layout and joins them to the text in
/// one step.
namespace quillet {

/// Where a paragraph format given to a batch begins to apply.
enum class RtBatchParMode {
    LastParagraph, ///< With the paragraph that holds the last collected unit.
    AtParStart,    ///< At the batch's `parStart`.
    AtEnd,         ///< After the collected text.
};

/// An open batch. Its offsets count from its own start, and its runs hold uses of their records.
struct RtBatch {
    RtOffset offset = 0; ///< Where it will be inserted.
    RtText text;
    RtRunList styleRuns; ///< Without sentinels, like the links.
    RtRunList parRuns;
    RtArray<RtLink> links;
    RtArray<RtLink> targets;
    RtArray<RtWrapObject> wrapObjects;
    RtArray<RtSubrefPtr> subrefs; ///< One for each anchor in `text`.
    std::int16_t fontIndex = 0;
    RtBatchParMode parMode = RtBatchParMode::LastParagraph;
    RtOffset parStart = 0;
    std::shared_ptr<RtBatch> below;

    [[nodiscard]] RtOffset count() const { return text.count(); }
    [[nodiscard]] RtRecordIndex styleIndex() const { return styleRuns.back().index; }
    [[nodiscard]] RtRecordIndex parIndex() const { return parRuns.back().index; }
};

/// Opens a batch, `doc.batchStack`, that starts in the formats at `offset`. Batches nest.
void rtBeginBatch(RtDocument& doc, RtOffset offset);

/// The formats of a piece; what is not given stays as it was.
struct RtPieceFormat {
    const RtFontInfo* font = nullptr;
    const RtStyleInfo* style = nullptr;
    const RtParInfo* paragraph = nullptr;
};

/// Adds a piece to the open batch. Without one, inserts it in place of the selection and answers whether it drew.
bool rtBatchInsertText(RtDocument& doc, std::u16string_view text, const RtPieceFormat& format = {},
                       RtDrawMode drawMode = RtDrawMode::None);

/// Takes back the last collected unit, if it is `unit` or `unit` is 0.
void rtBatchRemoveLastUnit(RtDocument& doc, char16_t unit = 0);

/// Inserts what the innermost batch collected, and puts the insertion point before or after it. Only the outermost
/// batch draws.
void rtEndBatch(RtDocument& doc, bool caretAtStart, RtDrawMode drawMode = RtDrawMode::None);

/// Ties every paragraph that begins in a named style to that style's paragraph sheet. The progress hook is told `done`
/// of `total` before each.
void rtApplyNamedParagraphs(RtDocument& doc, std::int32_t done = 0, std::int32_t total = 0);

/// What a filter keeps between two pieces.
struct RtFilterBuffers {
    RtStyleInfo style;
    RtParInfo paragraph;
    RtFontInfo font;
    RtText text;
};
/// The engine's default formats and an empty text.
[[nodiscard]] RtFilterBuffers rtInitFilterBuffers(const RtGlobals& globals);

/// Between points and the units of the document's device, rounded.
[[nodiscard]] std::int32_t rtPointsToDevice(const RtDocument& doc, std::int32_t points);
[[nodiscard]] std::int32_t rtDeviceToPoints(const RtDocument& doc, std::int32_t units);

} // namespace quillet
