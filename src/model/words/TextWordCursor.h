#pragma once

#include "model/text/MFormattedText.h"

#include <vector>

namespace quillet {

struct RtSubref;

/// Walks one text: first the words of the text itself, then each of its equations, depth first. The current range is
/// also the text's selection.
class TextWordCursor {
public:
    TextWordCursor() = default;
    explicit TextWordCursor(MRefPtr<MFormattedText> text) { setText(std::move(text)); }
    ~TextWordCursor();
    TextWordCursor(const TextWordCursor&) = delete;
    TextWordCursor& operator=(const TextWordCursor&) = delete;

    const MRefPtr<MFormattedText>& getText() const { return text_; }
    /// Leaves the present text, and stands before the first word of this one, which may be null.
    void setText(MRefPtr<MFormattedText> text);
    void reset();

    /// Turns frames, fields and the like into plain text, so that their words join those around them. All that happens
    /// to the text from now on, a replacement too, is thrown away by `endFlatten` or when the cursor leaves it.
    void flattenForReading(bool flatten = true);
    void endFlatten();

    /// Moves to the next word or to what lies between two; no character is skipped. Graphics and plots are passed over.
    bool nextWord();
    /// Moves on until `getWord` is not empty, and answers that.
    bool nextWord(MString& word);
    /// The current range without its white space and anchors.
    MString getWord() const;

    /// Moves to the next occurrence. `exact` asks for the same case and a whole word, outside equations. A graphic is
    /// found by its name.
    bool findNext(const MString& pattern, bool exact);
    /// False, changing nothing, when the cursor stands on a graphic or in a variable's value.
    bool replaceWord(const MString& replacement);
    /// Whether the current range lies in an equation, a variable or another object inside the text, rather than in the
    /// text itself.
    [[nodiscard]] bool isInsideObject() const { return !path_.empty(); }
    /// Whether `replaceWord` would change the text.
    [[nodiscard]] bool canReplaceWord() const;
    /// The bottom right corner of the current range, when the text is laid out that wide.
    gfx::Point getWordLocation(std::int32_t width) const;

private:
    enum class Graphics { Skip, Enter };

    RtSubref* currentObject(RtDocument& doc) const;
    bool enterNextObject(RtDocument& doc, Graphics graphics);
    bool findInCurrentObject(RtDocument& doc, const MString& pattern, bool exact);
    void select(RtDocument& doc) const;

    MRefPtr<MFormattedText> text_;
    /// The number, from 1, of each object that leads to the current one. Unlike pointers, these outlast an unloading.
    std::vector<std::int32_t> path_;
    TextRange range_;
    bool finished_ = false;
    bool flattened_ = false;
};

} // namespace quillet
