#pragma once

#include "export/document/RtfHeader.h"
#include "model/text/MFormattedText.h"
#include "platform/gfx/Image.h"
#include "render/devices/TextSinks.h"
#include "translate/ExportContext.h"

#include <optional>
#include <utility>

namespace quillet {

/// Turns what an item draws into a piece of an RTF document. The fonts and colours that it uses join the document's
/// header at once, so its text has the document's numbers. Each row of what was drawn is a paragraph with the indent
/// and tab stops that the page gives it, and the rows of one drawing stay on one page. A table in a text starts where
/// the text starts, with the cell widths and insets of the page, and what the page sets beside the text's first line
/// stays on that line.
class RtfWriter final : public PlainTextSink {
public:
    /// In layout mode the rows also keep the gaps that the page leaves between them; otherwise a gap is an empty line.
    RtfWriter(int width, bool layoutMode, RtfHeader& documentHeader);

    std::unique_ptr<OutputDevice> clone() const override;

    MString getCollectedText() const override;
    MString lineBreak() const override { return "\\par\\pard\n"; }
    /// A blank before the tab, so that what follows stands apart even where the text ends at a tab stop.
    MString wideSpace() const override { return " \\tab "; }

    TextExtent measureText(int width, const MString& text, const MFont& style,
                           EmbedDisplayMode mode = kNormalDisplay) const override;
    void drawTextAligned(const MString& text, const MFont& style, TextAlign align, int ascent = 0,
                         TextKind kind = kNoTextKind) override;
    void drawFormattedText(const MRefPtr<MFormattedText>& text, int width, TextKind kind = kNoTextKind,
                           EmbedDisplayMode mode = kNormalDisplay) override;
    void drawPicture(const kit::Icon& icon, ShowFlags flags, TextKind kind = kNoTextKind) override;

    /// Whether its last text was drawn against its right edge.
    [[nodiscard]] bool isRightAligned() const { return rightAligned_; }

private:
    struct Row;
    /// A text, its markup (whose text is the shared one, which the next markup replaces), or else a mark, as it was
    /// drawn into the area.
    struct Drawn {
        MRefPtr<MFormattedText> text;
        std::optional<std::pair<MString, MFont>> markup;
        gfx::Image mark;
        gfx::Size markSize;
    };

    RtfWriter(const RtfWriter&) = default;

    MString collectedRows() const;
    /// What was drawn into the area, written for a line whose text is raised by `depth` half-points (as
    /// `RtfPictureLine::raise` has it).
    MString bodyOnTheLine(const PlainTextSink& area, int depth) const;
    RtfPart translated(MFormattedText& text, const RtfPictureLine& line) const;
    void drawText(const MRefPtr<MFormattedText>& text, std::optional<std::pair<MString, MFont>> markup);
    /// In layout mode, the gap between the two rows as space above the second.
    void keepTheGap(const Row& above, Row& row) const;
    /// The paragraph format of a row's paragraph; each text that starts at one of its tab stops is put behind a tab.
    MString setOut(Row& row, bool keptWithNext) const;
    /// The first of the texts that the page sets flush against the right margin, or the count when there are none.
    std::size_t firstFlushArea(const Row& row) const;
    /// Whether the page wraps a text of the row short of a later text's start, where a tab stop would stand.
    bool wrapsBeforeAStop(const Row& row) const;
    /// The row as a table row: the label and its text in the first cell, a cell to each later text, and one for those
    /// set flush against the margin.
    MString asTableRow(const Row& row, bool keptWithNext, int depth) const;

    bool layoutMode_;
    RtfHeader& documentHeader_;
    /// Written out only when the area's row is known, so that each picture is encoded once, set on its line.
    std::vector<Drawn> drawn_;
    bool rightAligned_ = false;
};

} // namespace quillet
