#pragma once

#include "richtext/format/FontInfo.h"
#include "richtext/format/ParInfo.h"
#include "richtext/format/Run.h"
#include "richtext/format/StyleInfo.h"

#include <cstdint>
#include <span>

namespace quillet {

struct RtLink;

/// A position in the current text of a document with its style, font, paragraph format and links at hand.
///
/// A walker is a plain value that points into the document's lists: it needs no release and survives entering and
/// leaving sub-documents, but no record, run or link may be added or removed while it is in use.
struct RtStyleWalker {
    RtDocument* document = nullptr;
    RtOffset position = 0;
    RtOffset textSize = 0;

    RtStyleInfo* style = nullptr;
    RtFontInfo* font = nullptr;
    RtParInfo* paragraph = nullptr; ///< null unless paragraphs are walked

    RtRun* styleRun = nullptr;
    RtRun* nextStyleRun = nullptr;
    RtRun* lastStyleRun = nullptr; ///< the sentinel
    RtRun* parRun = nullptr;       ///< these three are null unless paragraphs are walked
    RtRun* nextParRun = nullptr;
    RtRun* lastParRun = nullptr;

    /// The link that holds the position or else the next one; past the last link, the list's sentinel.
    const RtLink* linkSource = nullptr;
    const RtLink* linkTarget = nullptr;
    const RtLink* linkSourcesBase = nullptr;
    const RtLink* linkTargetsBase = nullptr;
    const RtLink* lastLinkSource = nullptr;
    const RtLink* lastLinkTarget = nullptr;

    /// The part of the rest of the run that is selected; both 0 when none is.
    RtOffset selectedBegin = 0;
    RtOffset selectedEnd = 0;
    /// The sheet laid over the style: that of the link at the position, else the style's own `Mark` item.
    std::int16_t effectiveMark = 0;
};

/// A walker at `offset` of the document's current text.
[[nodiscard]] RtStyleWalker rtPrepareWalker(RtDocument& doc, RtOffset offset, bool walkParagraphs = false);

/// Moves by `delta`, not below 0. True when the style run, the paragraph run or the link situation changed.
bool rtWalkerMove(RtStyleWalker& walker, RtOffset delta);

/// Moves to the start of the next style run. False, without moving, when that lies past the text.
bool rtWalkerNextRun(RtStyleWalker& walker);

/// Moves to `offset`, limited to the text size. Answers as `rtWalkerMove`.
bool rtWalkerSetOffset(RtStyleWalker& walker, RtOffset offset);

/// Looks the records, the mark and the selected part up again for the runs the walker stands in.
void rtRefreshWalker(RtStyleWalker& walker);

/// The colour behind the walker's run: the engine's shading for a shaded style, else the style's own.
[[nodiscard]] RtColor rtWalkerShading(const RtStyleWalker& walker);

} // namespace quillet
