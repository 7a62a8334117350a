#pragma once

#include "richtext/document/Types.h"

#include <memory>

/// Before a change, ask for a record of what it will destroy. Performing the record restores that, and answers the
/// record that makes the change again; so undo and redo can alternate for ever.
namespace quillet {

/// The kind of change. The negated value is the redo of that kind.
enum class RtUndoVerb : std::int16_t {
    None = 0,
    Typing = 1,
    Backspace = 2,
    Delete = 3,
    ForwardDelete = 4,
    Paste = 5,
    Format = 6,
    Insert = 7,
    PageArea = 8,
    VisibleArea = 9,
    ExclusionArea = 10,
    PageSettings = 11,
    InsertEmbed = 12,
    InsertAt = 13,
    Application = 14, ///< The engine restores nothing; the document's `undo` hook does.
};

[[nodiscard]] constexpr RtUndoVerb operator-(RtUndoVerb verb) {
    return static_cast<RtUndoVerb>(-static_cast<int>(verb));
}
[[nodiscard]] constexpr bool rtIsRedo(RtUndoVerb verb) {
    return verb < RtUndoVerb::None;
}

struct RtUndoRecord;

struct RtUndoDeleter {
    void operator()(RtUndoRecord* record) const noexcept;
};
using RtUndoPtr = std::unique_ptr<RtUndoRecord, RtUndoDeleter>;

/// What some verbs need to know about the coming change.
struct RtUndoDetails {
    RtOptionalRange range{};            ///< `Delete`: what goes, by default the selection.
    const RtDocument* source = nullptr; ///< `Paste`: what comes.
    RtOffset offset = kRtSelection;     ///< `InsertEmbed` and `InsertAt`.
    RtOffset length = 0;                ///< `Insert` and `InsertAt`.
};

/// A record for the coming change; null when memory runs out.
[[nodiscard]] RtUndoPtr rtPrepareUndo(RtDocument& doc, RtUndoVerb verb, const RtUndoDetails& details = {});

/// Records one coming key (`Typing` so many `units`, `Backspace` or `ForwardDelete`) in `batch` when it continues that
/// batch, and otherwise in a new record, which is answered. Null when `batch` took the key, when the key will change
/// nothing, and when memory runs out.
[[nodiscard]] RtUndoPtr rtPrepareKeyUndo(RtDocument& doc, RtUndoVerb verb, RtUndoRecord* batch, RtOffset units = 1);

/// Restores the document, which must be as the recorded change left it. Answers the opposite record when asked for
/// one; null otherwise and when memory runs out.
RtUndoPtr rtPerformUndo(RtDocument& doc, RtUndoRecord& record, bool makeRedo, RtDrawMode drawMode = RtDrawMode::None);

/// The verb the record was made with; `None` for null.
[[nodiscard]] RtUndoVerb rtGetUndoVerb(const RtUndoRecord* record);

inline void rtDisposeUndo(RtUndoPtr& record) {
    record.reset();
}

} // namespace quillet
