#pragma once

#include "render/devices/OutputDevice.h"

namespace quillet {

enum class TextFormat : std::int16_t;

/// Turns what an item draws into plain text. It is eight inches wide and practically endless. Each area holds one
/// text, the last that was drawn into it.
///
///     PlainTextSink sink;
///     item->draw(sink);
///     file.write(sink.getCollectedText());
class PlainTextSink : public OutputDevice {
public:
    PlainTextSink();
    explicit PlainTextSink(const gfx::Rect& area) : OutputDevice(area) {}

    std::unique_ptr<OutputDevice> clone() const override;

    /// The texts of its descendants in reading order, spaced and broken as they lay; each row begins with a line
    /// break. Without children, its own text.
    virtual MString getCollectedText() const;
    const MString& getText() const { return text_; }
    /// Keeps a line of remarks with the area, unless it has that line already.
    void addNote(const MString& line);
    /// Appends the remarks of its descendants, or without children its own, that `notes` lacks.
    void collectNotes(MString& notes) const;

    virtual MString lineBreak() const { return "\n"; }
    virtual MString space() const { return " "; }
    virtual MString wideSpace() const { return "      "; }

    /// One nominal line, whatever the text: a sink breaks no lines.
    TextExtent measureText(int width, const MString& text, const MFont& style,
                           EmbedDisplayMode mode = kNormalDisplay) const override;
    void drawText(const MString& text, const MFont& style, TextKind kind = kNoTextKind,
                  EmbedDisplayMode mode = kNormalDisplay) override;
    void drawTextAligned(const MString& text, const MFont& style, TextAlign align, int ascent = 0,
                         TextKind kind = kNoTextKind) override;
    void drawTextIfShown(const MString& text, const MFont& style, TextAlign align, int ascent,
                         ShowFlags flags) override;
    void drawFormattedText(const MRefPtr<MFormattedText>& text, int width, TextKind kind = kNoTextKind,
                           EmbedDisplayMode mode = kNormalDisplay) override;
    void drawAnswerLine() override;

protected:
    /// Takes no texts.
    PlainTextSink(const PlainTextSink& other) : OutputDevice(other) {}

    virtual TextFormat getFormat() const;
    void setText(MString text) { text_ = std::move(text); }
    std::vector<const PlainTextSink*> descendantSinks() const;
    /// The descendants that hold text, rows from the top, each from the left; beside a tall area, the areas that do
    /// not overlap each other make rows of their own.
    std::vector<const PlainTextSink*> textAreasInReadingOrder() const;
    /// What stands between the texts of two areas: a space or a wide one on a row, one or two line breaks between
    /// rows.
    MString separatorBetween(const gfx::Rect& previous, const gfx::Rect& next) const;
    /// Whether two areas, one after the other in reading order, share a row.
    static bool sideBySide(const gfx::Rect& previous, const gfx::Rect& next);

private:
    MString text_;
    MString notes_;
};

/// The same in HTML: each text is a fragment of markup, never a page of its own.
class HtmlTextSink : public PlainTextSink {
public:
    HtmlTextSink() = default;

    std::unique_ptr<OutputDevice> clone() const override;
    MString lineBreak() const override { return "<br/>"; }

protected:
    HtmlTextSink(const HtmlTextSink&) = default;
    TextFormat getFormat() const override;
};

/// An HTML sink whose areas all know the style of the page they are written into.
class StyledHtmlTextSink : public HtmlTextSink {
public:
    explicit StyledHtmlTextSink(MFont style = {}) : style_(std::move(style)) {}

    std::unique_ptr<OutputDevice> clone() const override;
    const MFont& getStyle() const { return style_; }

protected:
    StyledHtmlTextSink(const StyledHtmlTextSink&) = default;

private:
    MFont style_;
};

} // namespace quillet
