#pragma once

#include "richtext/document/DocFormat.h"
#include "richtext/document/DocumentProcs.h"
#include "richtext/document/Flags.h"
#include "richtext/document/Globals.h"
#include "richtext/document/TextState.h"
#include "richtext/format/NamedStyle.h"
#include "richtext/layout/Shape.h"
#include "richtext/selection/SelectPoint.h"

#include <array>
#include <memory>

namespace quillet {

struct RtBatch;
struct RtControl;
class RtMedium;
struct RtSubrefFrame;
struct RtWrapObject;

/// What goes with one part of the exclusion area.
struct RtExclusionRef {
    std::uint32_t value = 0;
    std::shared_ptr<RtWrapObject> wrapObject;
};

/// Header values that the engine only saves and restores, in stream order.
struct RtKeptHeader {
    std::int32_t creator = 1;
    std::int32_t creatorValue = 0;
    std::array<std::int32_t, 2> appLongs{};
    std::array<std::int32_t, 3> viewLongs{};
    std::int32_t lastValue = 0;
};

struct RtScrollUnits {
    std::int16_t unitH = 0;
    std::int16_t unitV = 0;
    std::int16_t extraH = 0;
    std::int16_t extraV = 0;
};

/// The view as it was at the last drawing pass.
struct RtViewSnapshot {
    RtPoint deviceOffset{};
    RtPoint origin{};
    std::int32_t scale = 0;
    RtRect pageBounds{};
    RtRect visibleBounds{};
};

/// A rich text with its formats, selection, areas and device. The inherited fields are those of the current text: the
/// document's own, or the entered sub-document's. Made by `rtNewDocument` (Lifecycle.h); never copied or moved.
struct RtDocument : RtTextState, RtCounted {
    explicit RtDocument(RtGlobals& engine);
    ~RtDocument();
    RtDocument(const RtDocument&) = delete;
    RtDocument& operator=(const RtDocument&) = delete;

    RtGlobals& globals;

    // Sub-documents. They stand beside the text state, which entering and leaving exchange, so that both come into the
    // cache together.
    RtSubref* currentSubref = nullptr;
    /// The one chosen by the last click.
    RtSubref* activeSubref = nullptr;
    /// The entered sub-documents that can hold the insertion point.
    std::int32_t subrefDepth = 0;
    /// How large the entered text is shown, in twelfths, once it has been asked (`rtIsTextShrunk`); -1 until then.
    /// Entering, leaving and changing a sub-document's record forget it.
    mutable std::int32_t shownTwelfths = -1;
    /// The enclosing texts, outermost first.
    RtArray<RtSubrefFrame> subrefStack;
    /// The mark, unique in the process, of the last placing of a root block's sub-documents; 0 once any sub-document
    /// has been laid out again since. The block that bears it still has its sub-documents where that left them.
    std::uint64_t lastPlacement = 0;

    RtDocumentProcsRef procs;
    std::int32_t version = kRtVersion;
    std::int32_t creationVersion = kRtVersion;
    std::int32_t userValue = 0;
    std::uint32_t attributes = 0;             ///< `RtAttr` bits.
    std::uint32_t flags2 = RtFlags2::Created; ///< `RtFlags2` bits.
    std::uint32_t saveOmitFlags = 0;          ///< `RtOmit` bits.
    /// Raised by every change of text, format or area.
    std::int32_t changeCount = 0;
    std::int32_t recordIDCounter = 0;
    RtKeptHeader kept;

    // Formats. Each distinct record is stored once and counts its users.
    RtSharedArray<RtStyleInfo> styles;
    RtSharedArray<RtParInfo> paragraphs;
    RtSharedArray<RtFontInfo> fonts;
    RtSharedArray<RtNamedStyle> namedStyles;
    std::uint16_t defaultStyle = 0;
    /// The named style of text that names none, from 1; 0 for none.
    std::int32_t defaultNamedStyle = 0;
    std::uint32_t shareFlags = 0; ///< `RtShare` bits.
    /// The document whose lists this one borrows, while that one lives.
    RtDocument* sourceDocument = nullptr;
    RtArray<RtDocument*> borrowers;

    // Selection and typing
    /// At least two points: the insertion point twice, or the two ends of each selected range.
    RtArray<RtSelectPoint> selection;
    /// The number of selected ranges; 0 for an insertion point.
    std::int32_t selectCount = 0;
    RtOffset selectAnchor = 0;
    RtRange anchorUnit;
    RtRange dragUnit;
    /// Where the caret was; cleared whenever the insertion point moves.
    RtPoint caretMemo{};
    std::uint32_t lastBlinkTime = 0;
    /// While `RtAttr::CaretShown`: the upper and lower half of the caret as they were drawn, in the port's coordinates.
    std::array<RtRect, 2> drawnCaret{};
    /// Typed but not yet inserted, and the mode in which it is to be drawn.
    RtText keyBuffer;
    RtDrawMode pendingKeys = RtDrawMode::None;
    RtOffset insertedSinceNormalize = 0;
    /// In a copy: where the copied ranges lay, counted from the start of the first.
    RtRangeList copyData;

    // Areas and layout
    RtShape visibleArea;
    RtShape pageArea;
    RtShape exclusionArea;
    RtArray<std::int32_t> pageAreaRefs;
    RtArray<RtExclusionRef> exclusionRefs;
    /// Ascending paragraph starts, each with the number (from 1) of the exclusion that moves with it.
    RtArray<RtRun> exclusionAnchors;
    RtDocFormat format;
    /// The extent of the laid-out text.
    RtRect bounds{};
    std::int32_t textTop = 0;
    std::int32_t lastBlockBottom = 0;
    std::int32_t widestLine = 0;
    std::int32_t pageCount = 0;
    /// While the keep-together rules lay a block out again: the paragraphs that must start a new area.
    RtArray<RtOffset> forcedBreaks;
    /// How far the text reaches beyond its pages.
    std::int32_t overflow = 0;
    /// Tabs count from the page area's left edge when this is -1, else from this far inside the line's area.
    std::int32_t tabOrigin = 0;
    /// The most units in a line; 0 for no limit.
    RtOffset lineLengthLimit = 0;
    /// 1 for left to right, -1 for right to left.
    std::int32_t direction = 1;

    // View
    RtDevice device;
    std::int32_t resolution = kRtScreenResolution;
    RtColor backColor{};
    RtPoint origin{};
    RtPoint visibleOrigin{};
    RtPoint scrollPosition{};
    RtPoint previousScroll{};
    /// What the scroll bars were last told.
    RtPoint barValue{};
    RtPoint barMaximum{};
    RtScrollUnits scrollUnits;
    std::int32_t scrollMaskH = -1;
    std::int32_t scrollMaskV = -1;
    RtDrawMode autoScrollMode = RtDrawMode::ScrollOr;
    RtPoint scaleOrigin{};
    /// 0 when unscaled, also for 1:1.
    std::int32_t scale = 0;
    std::int32_t scaleAsGiven = 0;
    /// Where the text ended when it was last drawn on the document's own device.
    std::int32_t drawingExtent = 0;
    RtViewSnapshot lastView;
    /// Scratch for a run shown in another case than it is stored in.
    RtText caseBuffer;

    /// Where deferred blocks fetch their text; null when all text is in memory.
    std::shared_ptr<RtMedium> sourceFile;
    /// Where the block that was last asked for begins. Someone may be reading it, so a purge spares it.
    RtOffset blockInUse = -1;

    /// The innermost open batch.
    std::shared_ptr<RtBatch> batchStack;
    /// What the program drives the document through (control/Control.h); it is the first thing to go.
    std::shared_ptr<RtControl> control;
    /// Disposed with this document.
    RtDocumentPtr linkedDocument;
    std::array<RtDocumentPtr, 8> attached;

    /// Whether any of the `RtAttr` bits is set.
    [[nodiscard]] bool has(std::uint32_t bits) const { return (attributes & bits) != 0; }
    /// Whether any of the `RtFlags2` bits is set.
    [[nodiscard]] bool has2(std::uint32_t bits) const { return (flags2 & bits) != 0; }
    [[nodiscard]] RtScale scaling() const { return {scaleOrigin, scale}; }
    /// The points of `selection` that are in use.
    [[nodiscard]] std::span<RtSelectPoint> selectPoints() {
        return std::span(selection).first(selectCount == 0 ? 1 : 2 * static_cast<std::size_t>(selectCount));
    }
};

} // namespace quillet
