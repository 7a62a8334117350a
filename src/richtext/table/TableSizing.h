#pragma once

#include "richtext/document/Types.h"

/// Fitting the columns of tables to their content and to the page.
namespace quillet {

/// The widest embedded object in `range`; with `nested`, tables in the sub-documents anchored there count too.
[[nodiscard]] std::int32_t rtGetEmbedContentWidth(RtDocument& doc, RtRange range, bool nested);

/// The least width in which a column (from 0) of the table at `offset` can show its objects.
[[nodiscard]] std::int32_t rtGetColumnContentWidth(RtDocument& doc, RtOffset offset, std::int32_t column);
/// The same for all columns together; 0 outside tables.
[[nodiscard]] std::int32_t rtGetTableContentWidth(RtDocument& doc, RtOffset offset);
/// The largest of those over the tables of the current text.
[[nodiscard]] std::int32_t rtGetWidestTable(RtDocument& doc);

/// Narrows the tables of the current text that are wider than their place. True when any changed.
bool rtShrinkTables(RtDocument& doc);
/// Does so in the document and all its sub-documents.
void rtFitTablesToWidth(RtDocument& doc, RtDrawMode drawMode = RtDrawMode::None);

/// Whether the document's own text holds a table at all, which costs a look at each paragraph run.
[[nodiscard]] bool rtHasTable(RtDocument& doc);
/// Whether a table of the document's own text is wider than the page area lets it be, so that its last columns
/// would be cut off. A column without a width of its own counts with the default width.
[[nodiscard]] bool rtHasTooWideTable(RtDocument& doc);
/// Narrows those tables, and the tables in their cells, as far as the objects in their columns let them. Meant for a
/// copy that is only laid out: a column that took the default width is given a width of its own.
void rtNarrowTooWideTables(RtDocument& doc);

/// Gives a width to the columns of the table in `range` that have none, from the text in them. With `useContent` the
/// columns are then fitted to the page, each keeping room for its objects.
void rtAutoSizeTableColumns(RtDocument& doc, RtRange range, bool useContent);

} // namespace quillet
