#pragma once

#include "richtext/embeds/Embed.h"
#include "richtext/filters/FilterFlags.h"
#include "richtext/format/FontInfo.h"
#include "richtext/format/ParInfo.h"
#include "richtext/format/StyleInfo.h"
#include "richtext/selection/Link.h"
#include "richtext/stream/FilterSupport.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

struct RtExportRequest {
    std::uint32_t flags = RtFilterFlag::DefaultExport;
    RtOptionalRange range{};   ///< Of the current text; by default all of it.
    std::int32_t position = 0; ///< Where the output begins in the medium.
};

/// A stretch of text in one format. All of it is a copy, so a filter may lay the document out or enter its
/// sub-documents while it writes.
struct RtExportRun {
    RtRange range;
    std::u16string text;
    RtStyleInfo style;
    RtParInfo paragraph;
    RtFontInfo font;
    /// Against the run before; all are set in the first.
    bool styleChanged = false;
    bool paragraphChanged = false;
    bool fontChanged = false;
    /// With `RtFilterFlag::Links`: the link that covers the run, and the target that begins with it.
    std::optional<RtLink> source;
    std::optional<RtLink> target;

    [[nodiscard]] bool isEmbed() const { return style.embedRef != nullptr; }
};

/// Walks a document run by run and writes it as plain text. Other formats derive from it, virtually, and replace the
/// steps of the walk; a step that fails throws `Failure`. A filter is used once.
class RtExportFilter {
public:
    RtExportFilter() = default;
    virtual ~RtExportFilter() = default;
    RtExportFilter(const RtExportFilter&) = delete;
    RtExportFilter& operator=(const RtExportFilter&) = delete;

    /// Answers 0 or the code of whatever failed. On success the medium ends where the output does.
    [[nodiscard]] int exportDocument(RtDocument& doc, RtMedium& medium, const RtExportRequest& request = {});

    /// What the format could not hold; see `RtNameRecord`.
    [[nodiscard]] const std::vector<RtFilterItem>& nameRecords() const { return nameRecords_; }

    RtPlatform platform = RtPlatform::Macintosh;

protected:
    /// `run()` holds the document's first style, paragraph format and font.
    virtual void beginExport() {}
    /// Writes `run()`, which is empty only when the whole range is. False ends the walk.
    virtual bool writeText();
    /// Takes the place of `writeText` for a run that stands for a picture or the like.
    virtual bool writeEmbed() { return writeText(); }
    /// Takes the place of the anchor of a sub-document.
    virtual void writeSpecialChar(RtOffset /*offset*/) {}
    virtual void endExport();

    struct EmbedData {
        std::span<const std::uint8_t> bytes;
        RtEmbedType type{};
    };
    /// The bytes of a picture, metafile or foreign object; none for any other type.
    [[nodiscard]] EmbedData getEmbedData(RtEmbed& embed);

    /// In 8-bit output, a unit above 255 becomes '_'.
    void writeChar(char16_t unit);
    void writeString(std::u16string_view text);
    void writeNumber(std::int32_t value);
    void writeHexByte(std::uint8_t byte);
    void writeHexBytes(std::span<const std::uint8_t> bytes);
    void flushOutput();
    void addNameRecord(std::int32_t kind, RtRange range, std::u16string_view name, bool unique);

    [[nodiscard]] RtDocument& document() const { return *document_; }
    /// For a filter that writes a text of its own accord instead of through `exportDocument`: `document()` answers
    /// `doc` from now on, and none of the walk's state is set.
    void attachDocument(RtDocument& doc) { document_ = &doc; }
    [[nodiscard]] const RtExportRun& run() const { return run_; }
    [[nodiscard]] RtRange exportRange() const { return range_; }
    [[nodiscard]] std::uint32_t exportFlags() const { return flags_; }
    [[nodiscard]] bool hasFlag(std::uint32_t bits) const { return (flags_ & bits) != 0; }
    [[nodiscard]] std::size_t unitsWritten() const { return unitsWritten_; }

    /// For a filter that writes past the buffer; it keeps `position` up to date.
    [[nodiscard]] RtMedium& medium() const { return *medium_; }
    std::int32_t position = 0;
    /// Paragraph ends and line feeds join the run before them, whatever their style.
    bool foldsLineEnds = false;

private:
    void walk();
    RtOffset takeFormats(RtOffset start);
    RtOffset takeLinks(RtOffset start, RtOffset end);
    void takeLineEnds();

    RtDocument* document_ = nullptr;
    RtMedium* medium_ = nullptr;
    std::uint32_t flags_ = 0;
    RtRange range_;
    RtExportRun run_;
    std::int32_t styleIndex_ = -1;
    std::int32_t paragraphIndex_ = -1;
    std::vector<std::uint8_t> buffer_;
    std::size_t unitsWritten_ = 0;
    bool afterParagraphEnd_ = false;
    std::vector<RtFilterItem> nameRecords_;
};

} // namespace quillet
