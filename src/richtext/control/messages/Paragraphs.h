#pragma once

#include "richtext/document/Types.h"
#include "richtext/format/ParInfo.h"

#include <cstdint>

/// Setting the format of the selected paragraphs; `rtGetParInfo` and `rtGetTabs` read it.
namespace quillet::rtmsg {

enum class Indent : std::int16_t { Left = 0, Right = 1, FirstLine = 2 };

/// These prepare their own undo.
void setIndent(RtDocument& doc, Indent which, std::int32_t points, bool draw = false);
void setJustification(RtDocument& doc, RtJustification justification, bool draw = false);
/// A 16.16 ratio.
void setLineSpacing(RtDocument& doc, std::int32_t spacing, bool draw = false);
void setTab(RtDocument& doc, const RtTab& tab, bool draw = false);

/// These leave the undo to the caller.
void setSpaceBefore(RtDocument& doc, std::int32_t points, bool draw = false);
void setSpaceAfter(RtDocument& doc, std::int32_t points, bool draw = false);
/// Clears the paragraphs' other flags.
void setKeepTogether(RtDocument& doc, bool keep, bool draw = false);

} // namespace quillet::rtmsg
