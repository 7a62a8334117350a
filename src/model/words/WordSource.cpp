/*
 * Runs one cursor over the texts of a list of nodes, one after another. When the cursor has no
 * more to give, `nextText` moves to the next waiting text, and asks the next node for its texts
 * once none are waiting. A replacement is made by the cursor first, then passed to the write-back
 * that came with the text.
 */
#include "model/words/WordSource.h"

namespace quillet {

bool WordSource::nextWord(MString& word) {
    while (!cursor_.nextWord(word)) {
        if (!nextText(Purpose::Words)) return false;
    }
    return true;
}

bool WordSource::findNext(const MString& pattern, bool exact, Progress& progress) {
    while (!progress.isCancelled()) {
        progress.step();
        if (cursor_.findNext(pattern, exact)) return true;
        // After a cancellation the current text and node stay as they are; running out of texts
        // sets both to null.
        if (!nextText(Purpose::Find)) break;
    }
    return false;
}

MRefPtr<MNode> WordSource::replaceCurrentWord(const MString& replacement) {
    if (flatten_ || !cursor_.replaceWord(replacement)) return nullptr;
    writeBack_(*cursor_.getText());
    return node_;
}

bool WordSource::nextText(Purpose purpose) {
    cursor_.setText(nullptr);
    // A null text leaves the cursor without one, so the loop goes on past it, as it does past a
    // node that has no texts.
    while (!cursor_.getText()) {
        if (!waiting_.empty()) {
            cursor_.setText(waiting_.front().text);
            writeBack_ = std::move(waiting_.front().writeBack);
            waiting_.pop_front();
        } else if (nextNode_ < nodes_.count()) {
            node_ = nodes_.at(nextNode_++);
            if (node_) waiting_ = textsOf(*node_, purpose);
        } else {
            node_ = nullptr;
            return false;
        }
    }
    // Flattening has to be asked for again with a new text, because `setText` ends it.
    cursor_.flattenForReading(flatten_);
    return true;
}

} // namespace quillet
