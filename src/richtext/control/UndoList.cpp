#include "richtext/control/UndoList.h"

#include <utility>

namespace quillet {
namespace {

bool isKey(RtUndoVerb verb) {
    return verb == RtUndoVerb::Typing || verb == RtUndoVerb::Backspace || verb == RtUndoVerb::ForwardDelete;
}

} // namespace

RtUndoVerb RtUndoList::nextVerb() const {
    return canUndo() ? rtGetUndoVerb(entries_[position_ - 1].get()) : RtUndoVerb::None;
}

void RtUndoList::push(RtUndoPtr entry) {
    if (!entry) return clear();
    entries_.resize(position_++);
    entries_.push_back(std::move(entry));
}

void RtUndoList::pushKey(RtDocument& doc, RtUndoVerb verb) {
    // An entry that grew while later ones wait to be redone would leave those with the wrong offsets.
    RtUndoRecord* batch = isKey(nextVerb()) && !canRedo() ? entries_.back().get() : nullptr;
    if (RtUndoPtr entry = rtPrepareKeyUndo(doc, verb, batch)) push(std::move(entry));
}

void RtUndoList::clear() {
    entries_.clear();
    position_ = 0;
}

bool RtUndoList::undo(RtDocument& doc, RtDrawMode drawMode) {
    if (!canUndo()) return false;
    reverse(doc, --position_, drawMode);
    return true;
}

bool RtUndoList::redo(RtDocument& doc, RtDrawMode drawMode) {
    if (!canRedo()) return false;
    reverse(doc, position_++, drawMode);
    return true;
}

void RtUndoList::reverse(RtDocument& doc, std::size_t index, RtDrawMode drawMode) {
    // The list stays empty if this fails half-way, as no entry would fit the text then.
    auto entries = std::exchange(entries_, {});
    const std::size_t position = std::exchange(position_, 0);
    entries[index] = rtPerformUndo(doc, *entries[index], true, drawMode);
    if (!entries[index]) return;
    entries_ = std::move(entries);
    position_ = position;
}

} // namespace quillet
