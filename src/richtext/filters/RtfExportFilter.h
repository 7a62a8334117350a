#pragma once

#include "richtext/filters/ExportFilter.h"

namespace quillet {

/// Writes a document as RTF: in Mac OS Roman with CR line ends or, for `RtPlatform::Windows`, in code page 1252 with
/// CR LF. Formats are written just before the first character that has them.
class RtfExportFilter : public virtual RtExportFilter {
public:
    /// The code for a document of a version that is too old to be written.
    static constexpr int kDocumentTooOld = 528;
    static constexpr std::int32_t kOldestVersion = 0x00010015;

protected:
    void beginExport() override;
    bool writeText() override;
    void endExport() override;

    /// Writes a character that the code page lacks.
    virtual void writeUnicodeChar(char16_t unit, RtOffset offset);

    /// Writes a picture, metafile or foreign object.
    void writeObject(RtEmbed& embed);
    void writeCharacter(char16_t unit, RtOffset offset);
    void writeControlWord(std::string_view word, std::optional<std::int32_t> value = {});
    /// Ends the control word before, so that text may follow.
    void writeDelimiter();

    /// Makes the output a piece for the export of the text that encloses this one: characters and their styles only,
    /// numbered by the same tables, and raised or lowered as the enclosing run is.
    void makeFragmentOf(const RtfExportFilter& outer);
    /// After writing something that may have changed the character format.
    void forgetStyle() { writtenStyle_.reset(); }
    /// Raises every character by `halfPoints` besides its own raise or lowering. Set before the export.
    void raiseBaseline(std::int32_t halfPoints) { baselineRaise_ = halfPoints; }

private:
    void writeHeader();
    void writeFontTable();
    void writeColourTable();
    void writeStyleSheet();
    void writeName(std::u16string_view name);
    void writeEncoded(char16_t unit, RtOffset offset);

    void prepareContent();
    void writeControlCharacter(char16_t unit, RtOffset offset);
    void writeStyle(const RtStyleInfo& style, const RtStyleInfo* previous);
    void writeStyleItems(const RtStyleInfo& style, const RtStyleInfo& previous);
    void writeShift(const RtStyleInfo& style, const RtStyleInfo* previous);
    void writeParagraph(const RtParInfo& paragraph);
    void writeParagraphBorders(const RtTableInfo& frame);
    void writeBorderStyle(std::uint8_t side);
    void beginRow();
    void writeCellDefinition(const RtTab& cell, std::int32_t rightEdge);
    void beginCell();
    void endRow();

    void openGroup();
    void closeGroup();
    void checkLineLength(bool force = false);
    void writeLength(std::string_view word, std::int32_t length);
    [[nodiscard]] std::int32_t colourNumber(RtColor colour) const;

    std::vector<RtColor> colours_;
    std::optional<RtStyleInfo> writtenStyle_;
    /// Of the enclosing run, in a fragment.
    std::optional<RtStyleInfo> outerStyle_;
    std::int32_t baselineRaise_ = 0;
    std::size_t lineStart_ = 0;
    int cell_ = 0;
    bool styleIsDue_ = true;
    bool paragraphIsDue_ = true;
    bool inRow_ = false;
    bool delimiterPending_ = false;
};

} // namespace quillet
