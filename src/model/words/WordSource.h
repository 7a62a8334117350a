#pragma once

#include "model/base/Progress.h"
#include "model/outline/MNode.h"
#include "model/words/TextWordCursor.h"

#include <deque>
#include <functional>

namespace quillet {

/// One pass over one kind of text of a list of nodes, for spelling, searching and the keyword index. It only moves
/// forward, and knows how to write a replacement back to where that kind of text is kept.
class WordSource {
public:
    virtual ~WordSource() = default;

    /// What a progress window shows during the pass.
    virtual MString getStatusText() const = 0;
    /// See `TextWordCursor::flattenForReading`; such a pass is for reading only.
    void setFlattenEmbeds(bool flatten) { flatten_ = flatten; }

    /// The next word or run of punctuation. At the end false, with `word` empty.
    bool nextWord(MString& word);
    /// Selects the next occurrence in `getCurrentText`. Steps `progress` for each text, and stops when it is cancelled.
    bool findNext(const MString& pattern, bool exact, Progress& progress = noProgress());
    /// Answers the node whose text it was; null when nothing was replaced.
    MRefPtr<MNode> replaceCurrentWord(const MString& replacement);
    /// False where a replacement would change nothing: in a graphic's name, a variable's value or a flattened text.
    [[nodiscard]] bool canReplaceCurrentWord() const { return !flatten_ && cursor_.canReplaceWord(); }

    /// Whether the current word lies in an equation, a variable or another object inside its text.
    [[nodiscard]] bool isCurrentWordInsideObject() const { return cursor_.isInsideObject(); }

    /// Both are null before the first word and after the last.
    MRefPtr<MFormattedText> getCurrentText() const { return cursor_.getText(); }
    MRefPtr<MNode> getCurrentNode() const { return node_; }
    gfx::Point getWordLocation(std::int32_t width) const { return cursor_.getWordLocation(width); }

protected:
    enum class Purpose { Words, Find };

    struct Text {
        MRefPtr<MFormattedText> text; ///< A null one is passed over.
        std::function<void(MFormattedText&)> writeBack;
    };
    using Texts = std::deque<Text>;

    explicit WordSource(NodeList nodes) : nodes_(std::move(nodes)) {}

    /// The node's texts in the order of the walk. Asked once for each node, when the walk reaches it.
    virtual Texts textsOf(MNode& node, Purpose purpose) = 0;

private:
    bool nextText(Purpose purpose);

    NodeList nodes_;
    int nextNode_ = 0;
    MRefPtr<MNode> node_;
    Texts waiting_;
    std::function<void(MFormattedText&)> writeBack_;
    TextWordCursor cursor_;
    bool flatten_ = false;
};

} // namespace quillet
