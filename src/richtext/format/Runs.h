#pragma once

#include "richtext/format/Run.h"

#include <functional>
#include <span>

/// Changing which records the runs of the current text use. Use counts follow every change.
namespace quillet {

enum class RtRunKind : std::uint8_t { Style, Paragraph };

/// One formatting operation in progress.
struct RtFormatChange {
    RtDocument& document;
    RtRunKind kind;
    bool changed = false;           ///< some run got another record
    RtRange range{kRtUnbounded, 0}; ///< covers every range the change was applied to
};

/// Answers the record that a run must get in place of the one it has. It may add records, but no runs.
using RtRunMapper = std::function<RtRecordIndex(RtRecordIndex)>;

/// The runs that meet `range`; for an empty range, the run that holds it.
[[nodiscard]] std::span<RtRun> rtWalkRuns(RtRunList& runs, RtRange range);

/// Gives the text in `range` the records that `mapper` answers, splitting runs at the ends of the range. An empty
/// range changes something only at the end of the text, where it stands for what will be typed there.
void rtApplyToRuns(RtFormatChange& change, RtRange range, const RtRunMapper& mapper);

/// Cleans the runs and, when something changed, counts the change and (with `invalidate`) marks it for layout.
void rtFinishFormatChange(RtFormatChange& change, bool invalidate, RtDrawMode drawMode);

/// Drops empty runs, joins neighbours of the same record and frees the records that nobody uses.
void rtCompactRuns(RtDocument& doc, RtRunKind kind);
void rtCleanRuns(RtDocument& doc, bool styles = true, bool paragraphs = true);

} // namespace quillet
