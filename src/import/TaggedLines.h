#pragma once

#include "model/text/MFormattedText.h"
#include "platform/os/Bytes.h"

#include <vector>

namespace quillet {

class MDocument;

enum class TaggedForm { PlainText, Rtf };

/// A tagged file as numbered lines, from 0. In the RTF form they are its paragraphs, and keep their formatting.
class TaggedLines {
public:
    /// Pictures become graphics of `document`. RTF that cannot be read has no lines, and `failure` says why.
    TaggedLines(ByteSpan file, TaggedForm form, MDocument& document);
    ~TaggedLines();
    TaggedLines(const TaggedLines&) = delete;
    TaggedLines& operator=(const TaggedLines&) = delete;

    int count() const { return static_cast<int>(lines_.size()); }
    /// Why the RTF could not be read, such as `RtError::NestedTooDeeply`; 0 when it was.
    std::int32_t failure() const { return failure_; }
    /// With single spaces only, and none at its ends. Empty past the last line.
    MString line(int index) const { return index < count() ? normalised(lines_[index]) : MString{}; }

    /// The lines [first, end), less the empty ones at their end.
    TextRange rangeOf(int first, int end) const;
    /// Like a line; the breaks between lines count as spaces.
    MString normalised(TextRange range) const;
    /// Drops the spaces at the start, and `units` more.
    TextRange skipping(TextRange range, int units) const;

    /// Plain text goes in `style` before what `target` holds; RTF replaces that.
    void copyInto(MFormattedText& target, TextRange range, const MFont& style) const;
    /// Puts it before what `target` holds, in either form.
    void prependTo(MFormattedText& target, TextRange range, const MFont& style) const;

private:
    MRefPtr<MFormattedText> formattedCopyOf(TextRange range) const;

    MDocument& document_;
    MRefPtr<MFormattedText> formatted_; ///< Null for plain text.
    std::u16string text_;
    std::vector<TextRange> lines_;
    std::int32_t failure_ = 0;
};

} // namespace quillet
