#pragma once

#include "richtext/editing/Undo.h"

#include <cstddef>
#include <vector>

namespace quillet {

/// The changes of one document that can be undone, oldest first, followed by those that can be redone.
class RtUndoList {
public:
    [[nodiscard]] bool canUndo() const { return position_ > 0; }
    [[nodiscard]] bool canRedo() const { return position_ < entries_.size(); }
    /// The kind of change that `undo` would take back.
    [[nodiscard]] RtUndoVerb nextVerb() const;

    /// Adds the record of a coming change, after which nothing can be redone. Null stands for a change that could not
    /// be recorded, and empties the list: the earlier records would no longer fit the text.
    void push(RtUndoPtr entry);
    /// Records a coming key, as part of the newest entry when it continues that one.
    void pushKey(RtDocument& doc, RtUndoVerb verb);
    void clear();

    /// Both are false when there is nothing to do.
    bool undo(RtDocument& doc, RtDrawMode drawMode);
    bool redo(RtDocument& doc, RtDrawMode drawMode);

private:
    void reverse(RtDocument& doc, std::size_t index, RtDrawMode drawMode);

    std::vector<RtUndoPtr> entries_;
    std::size_t position_ = 0;
};

} // namespace quillet
