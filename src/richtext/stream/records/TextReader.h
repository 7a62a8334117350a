#pragma once

#include "richtext/document/TextState.h"
#include "richtext/stream/records/FieldIo.h"

/// Reading the parts that a document's own text and every sub-document's have in common. What is read is checked as
/// far as one record can be; `rtFinishRead` checks the records against each other.
namespace quillet {

/// Replaces the blocks of the document's text. Their text follows in records of its own.
void rtReadBlocks(RtDocument& doc, RtFieldReader& io, std::int32_t count);

/// The block that stored text of `length` units at `offset` belongs to; a new one when it follows all others.
[[nodiscard]] RtTextBlock& rtBlockForText(RtDocument& doc, RtOffset offset, RtOffset length);

/// Appends the stored text to that block.
void rtReadBlockText(RtDocument& doc, RtOffset offset, ByteSpan stored);

[[nodiscard]] RtRunList rtReadRuns(RtFieldReader& io, std::int32_t count);

/// The list is closed by a sentinel.
[[nodiscard]] RtArray<RtLink> rtReadLinks(RtFieldReader& io, std::int32_t count, RtLinkList list);

[[nodiscard]] RtArray<RtCustomData> rtReadCustomData(RtFieldReader& io, std::int32_t count);

} // namespace quillet
