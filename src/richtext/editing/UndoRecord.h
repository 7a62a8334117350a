#pragma once

#include "richtext/document/Document.h"
#include "richtext/editing/Snapshots.h"
#include "richtext/editing/Undo.h"

#include <any>
#include <variant>

namespace quillet {

/// A change of characters: a span that loses `removed` of its units and gains at most `inserted`.
struct RtTextUndo {
    RtSavedText before;
    RtOffset textSize = 0; ///< Before the change.
    RtOffset removed = 0;
    RtOffset inserted = 0;
};

/// A change of one area or of the page settings; the record's verb says which of these count.
struct RtAreaUndo {
    RtShape savedShape;
    RtArray<std::int32_t> pageAreaRefs;
    RtArray<RtExclusionRef> exclusionRefs;
    RtRunList exclusionAnchors;
    RtDocFormat savedFormat;
};

struct RtUndoRecord : RtCounted {
    /// What the record was made for, and what performing it does. A batch of keys that has been undone is from then on
    /// a `Paste`, and takes no more keys.
    RtUndoVerb firstVerb = RtUndoVerb::None;
    RtUndoVerb verb = RtUndoVerb::None;
    /// The record ID of the sub-document that was entered; 0 for the root text.
    std::int32_t subrefID = 0;
    /// What is selected once the record is performed; the insertion point when there are no ranges.
    RtRangeList ranges;
    RtOffset caret = 0;
    /// For the redo of a change of text: what its undo selected, which undoing once more selects again.
    RtRangeList undoneRanges;
    RtOffset undoneCaret = 0;
    std::variant<std::monostate, RtTextUndo, RtSavedFormats, RtAreaUndo> saved;
    /// For the document's `undo` hook.
    std::any extra;
};

} // namespace quillet
