#pragma once

#include "richtext/document/Memory.h"
#include "richtext/document/Types.h"
#include "richtext/selection/SelectPoint.h"

#include <memory>
#include <span>
#include <utility>

namespace quillet {

struct RtDevice;
struct RtDrawPosition;
struct RtFontInfo;
struct RtLayoutReport;
struct RtLayoutState;
struct RtLineBreak;
struct RtLineRecord;
struct RtParInfo;
struct RtStyleInfo;
struct RtStyleWalker;
struct RtTextBlock;
struct RtUndoRecord;

enum class RtLayoutPhase : std::int16_t { BeginBlock = 0, Paragraph = 1, EndBlock = 2 };
enum class RtProgressKind : std::int16_t { Layout = 0, Copy = 1, Paste = 2, Save = 3, Read = 4 };
enum class RtDrawPhase : std::int16_t { Begin = 0, End = 1 };
enum class RtAreaVerb : std::int16_t { Begin = 0, Finish = 1, Background = 2, Enter = 3 };

/// The steps of the engine that a program may replace. Each document copies the globals' table when it is made.
/// Only `drawLinkedRecord` may be null.
struct RtDocumentProcs {
    // Layout

    void (*layoutNotify)(RtDocument&, RtLayoutState&, RtLayoutPhase) = nullptr;
    /// Justifies a finished line and adds its paragraph's vertical extras.
    void (*adjustLine)(RtDocument&, RtLayoutState&, std::span<RtLineRecord> pieces, RtRect& line,
                       const RtParInfo&) = nullptr;
    /// Accepts the line just built, or moves on to the next page area and answers false.
    bool (*lineFits)(RtDocument&, RtLayoutState&) = nullptr;
    /// How many of the `length` units from `blockOffset` on may go into the line.
    RtOffset (*pieceLength)(RtDocument&, RtLayoutState&, RtOffset blockOffset, RtOffset length) = nullptr;
    /// Chooses where an over-long line ends.
    RtLineBreak (*lineBreak)(RtDocument&, RtLayoutState&, RtOffset lineStart, RtOffset overflow,
                             bool beforeExclusion) = nullptr;
    /// Applies the keep-together and overflow rules to a block that was laid out or moved.
    void (*blockDone)(RtDocument&, RtTextBlock&, RtLayoutReport*, RtRange changed) = nullptr;
    /// May change the margins of a page area, numbered from 1.
    void (*pageMargins)(RtDocument&, std::int32_t area, RtRect& margins) = nullptr;
    /// Adds the line-break rules of a script to the class bits of one character.
    std::uint32_t (*breakClass)(RtDocument&, std::u16string_view character, const RtStyleInfo&, const RtFontInfo&,
                                std::uint32_t classes) = nullptr;
    /// Called before (`done` false) and after a sub-document is measured; true for the first call skips the measuring.
    bool (*subrefLayout)(RtDocument&, RtArray<RtTextBlock>&, bool done) = nullptr;

    // Text

    /// Makes sure that the block's text is in memory.
    void (*loadText)(RtDocument&, RtTextBlock&) = nullptr;
    /// Where in an over-long block to cut it; 0 for nowhere.
    RtOffset (*splitBlock)(RtDocument&, RtTextBlock&) = nullptr;
    /// Makes the range the paragraph that holds its begin and answers whether it began there. Without a range,
    /// answers whether the insertion point follows a paragraph end.
    bool (*findParagraph)(RtDocument&, RtRange*) = nullptr;
    /// Completes a font record before it is used.
    void (*initFont)(RtDocument&, RtFontInfo&) = nullptr;
    void (*textChanged)(RtDocument&, RtOffset offset, RtOffset delta) = nullptr;
    void (*progress)(RtDocument&, RtProgressKind, std::int32_t done, std::int32_t total) = nullptr;

    // Input

    /// Whether typed text may wait in the key buffer.
    bool (*holdKeys)(RtDocument&, std::u16string_view typed) = nullptr;
    /// Replaces a character, of the given classes, that is about to be typed at the offset.
    void (*replaceTyped)(RtDocument&, RtOffset offset, std::uint32_t classes, RtText& character) = nullptr;
    /// Sees every undo record after it is prepared and after it is performed.
    void (*undo)(RtDocument&, RtUndoRecord&, bool performed) = nullptr;
    RtSelectPoint (*hitTest)(RtDocument&, RtPoint documentPoint, RtHitOptions) = nullptr;
    void (*clickTracked)(RtDocument&, RtTrackPhase, RtModifiers, std::int32_t answer, const RtSelectPoint& first,
                         const RtSelectPoint& second) = nullptr;
    /// Scrolls while the mouse is tracked outside the visible area, and moves the point along.
    void (*autoScroll)(RtDocument&, int directionH, int directionV, RtPoint& point, RtDrawMode) = nullptr;

    // Drawing

    void (*drawState)(RtDocument&, RtDrawPhase, RtDevice&, const RtColor* background) = nullptr;
    void (*drawCaret)(RtDocument&, RtSelectPoint&, RtCaretVerb) = nullptr;
    void (*blink)(RtDocument&, RtCaretVerb) = nullptr;
    /// Follows the drawing of each piece with the marks of its invisible characters.
    void (*pieceDrawn)(RtDocument&, RtStyleWalker&, std::u16string_view text, RtDrawPosition&, RtDrawMode) = nullptr;
    /// Draws one page's background and border; `container` is negative when whole pages are drawn.
    void (*drawPage)(RtDocument&, std::span<const RtRect> parts, std::int32_t page, RtPoint offset, RtDrawMode,
                     std::int32_t container) = nullptr;
    void (*drawPageArea)(RtDocument&, std::int32_t area, const RtRect& part, const RtScale&, RtPoint offset,
                         RtAreaVerb) = nullptr;
    /// Called with a sub-document entered, after its text was drawn into `frame`.
    void (*drawSubref)(RtDocument&, RtDrawPosition&, const RtRect& frame, RtPoint offset, RtStyleWalker&) = nullptr;
    /// Called before and after the pixels move.
    void (*scrollNotify)(RtDocument&, std::int32_t moveH, std::int32_t moveV, RtDrawPhase) = nullptr;
    /// Called before and after the strip that a scroll uncovered is drawn.
    void (*scrollUpdate)(RtDocument&, RtDrawPhase) = nullptr;
    void (*drawLinked)(RtDocument&, RtDrawMode) = nullptr;
    void (*drawLinkedRecord)(RtDocument&, RtDocument& linked, RtDrawMode) = nullptr;

    bool operator==(const RtDocumentProcs&) const = default;
};

/// A document's procedures. Documents made while the engine's stay the same share one copy of them, until one of them
/// sets a procedure of its own.
class RtDocumentProcsRef {
public:
    explicit RtDocumentProcsRef(std::shared_ptr<RtDocumentProcs> shared) : procs_(std::move(shared)) {}

    [[nodiscard]] const RtDocumentProcs& operator*() const noexcept { return *procs_; }
    [[nodiscard]] const RtDocumentProcs* operator->() const noexcept { return procs_.get(); }
    /// This document's own procedures, to set one of them.
    [[nodiscard]] RtDocumentProcs& edit() {
        if (!own_) procs_ = std::allocate_shared<RtDocumentProcs>(RtAllocator<RtDocumentProcs>{}, *procs_);
        own_ = true;
        return *procs_;
    }

private:
    std::shared_ptr<RtDocumentProcs> procs_;
    bool own_ = false;
};

} // namespace quillet
