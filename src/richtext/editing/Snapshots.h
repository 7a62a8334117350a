#pragma once

#include "richtext/document/TextState.h"
#include "richtext/format/ParInfo.h"
#include "richtext/format/StyleInfo.h"

/// Parts of a document's current text as they were before a change, able to put themselves back.
namespace quillet {

/// Private copies of format records. Their procedures are told when they come and go, so an embedded object lives on
/// while a copy refers to it.
class RtRecordStash {
public:
    RtRecordStash() = default;
    RtRecordStash(RtRecordStash&&) noexcept = default;
    ~RtRecordStash();

    RtRecordIndex keep(RtDocument& doc, const RtStyleInfo& style);
    RtRecordIndex keep(RtDocument& doc, const RtParInfo& format);

    /// The document's index for a kept record, which is added again if it has gone.
    RtRecordIndex restoreStyle(RtDocument& doc, RtRecordIndex kept) const;
    RtRecordIndex restoreParFormat(RtDocument& doc, RtRecordIndex kept) const;

private:
    RtArray<RtStyleInfo> styles_;
    RtArray<RtParInfo> paragraphs_;
};

/// A span of text with its styles, objects and sub-documents, the formats of all paragraphs that it touches, and the
/// links that reach into it: whatever deleting or replacing the span can destroy.
class RtSavedText {
public:
    RtSavedText(RtDocument& doc, RtRange span);

    /// In the offsets of the text as it was.
    [[nodiscard]] RtRange span() const { return span_; }

    /// Takes in `range`, which must touch the place from which the whole span has been deleted.
    void extend(RtDocument& doc, RtRange range);

    /// Replaces the `length` units that now stand at the span's begin.
    void restore(RtDocument& doc, RtOffset length) const;

private:
    void keepText(RtDocument& doc, RtRange range, bool inFront);
    RtRunList keepParagraphs(RtDocument& doc, RtRange range);

    RtRange span_;
    RtDocumentPtr copy_; ///< Null while the span is empty.
    RtRecordStash records_;
    RtRunList paragraphs_;
    RtArray<RtLink> linkSources_;
    RtArray<RtLink> linkTargets_;
};

/// The style and paragraph runs of a whole text and of the sub-documents in it.
class RtSavedFormats {
public:
    explicit RtSavedFormats(RtDocument& doc);
    void restore(RtDocument& doc) const;

private:
    struct Runs {
        RtRunList styles;
        RtRunList paragraphs;
        RtArray<Runs> nested;
    };
    struct Mapping;

    Runs keep(RtDocument& doc, Mapping& kept);
    void restore(RtDocument& doc, const Runs& runs, Mapping& restored) const;

    RtRecordStash records_;
    Runs runs_;
};

} // namespace quillet
