#pragma once

#include "richtext/document/Types.h"

#include <vector>

/// Which records of a document's lists its text needs: what a stored text keeps when it leaves the rest out.
namespace quillet {

/// One flag per entry of the document's styles, paragraph formats, fonts and named styles, in their order: true for
/// those in use.
///
/// The first style, paragraph format and font are always in use: a reader gives them to what names a missing record.
/// Another style or paragraph format is in use when a run of the text or of a sub-document names it, when it is the
/// style of new text or the lower-case style of one in use, when it holds an embedded object, or when it is the sheet
/// of one in use. A named style is in use when a record in use names it or is one of its sheets, or when it is the
/// default; its sheets are then in use too, so that it reads back whole. Another font is in use when a style in use
/// names it.
struct RtRecordsInUse {
    std::vector<bool> styles;
    std::vector<bool> paragraphs;
    std::vector<bool> fonts;
    std::vector<bool> namedStyles;
};

/// Of the document's own text, which must stand in its root text.
[[nodiscard]] RtRecordsInUse rtRecordsInUse(const RtDocument& doc);

} // namespace quillet
