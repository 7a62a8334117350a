#pragma once

#include "richtext/document/DocumentProcs.h"
#include "richtext/format/Run.h"

namespace quillet {

/// Tells a document's progress hook about a copy or paste that is long enough to wait for.
class RtTransferProgress {
public:
    RtTransferProgress(RtDocument& doc, RtProgressKind kind, RtOffset total) : doc_(doc), kind_(kind), total_(total) {}
    void advance(RtOffset units);
    void finish() { advance(total_ - done_); }

private:
    RtDocument& doc_;
    RtProgressKind kind_;
    RtOffset total_;
    RtOffset done_ = 0;
};

/// Brings a range of one document's current text to an offset of another's, one layer at a time. The target must be
/// `RtFlags2::Building`, and `rtFinishBuilding` follows the last transfer.
struct RtTransfer {
    RtDocument& source;
    RtRange range;
    RtDocument& target;
    RtOffset offset = 0;
    RtRecordVerb verb = RtRecordVerb::Copied;

    [[nodiscard]] RtRange targetRange() const { return {offset, offset + range.length()}; }

    /// Inserts the characters with their styles, embedded objects and sub-documents. This comes first.
    void copyText(RtTransferProgress* progress = nullptr) const;

    /// Formats the paragraphs that lie wholly in the new text. The one it begins in is included with
    /// `firstParagraphToo`, the one it ends in when the source is `RtFlags2::CopyAllParFormats`.
    void copyParRuns(bool firstParagraphToo) const;

    /// Adds the links that end within the range, each with a new ID.
    void copyLinks() const;
};

} // namespace quillet
