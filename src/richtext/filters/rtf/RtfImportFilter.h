#pragma once

#include "platform/os/CodePages.h"
#include "richtext/filters/ImportFilter.h"
#include "richtext/filters/rtf/RtfScanner.h"

#include <array>
#include <map>

namespace quillet {

/// A picture, or an object of another program with the picture that shows it.
struct RtfPicture {
    Bytes data{};     ///< An image file or PICT bytes; empty for an object that came without.
    gfx::Size size{}; ///< As it is shown; 0 by 0 when the file does not say.
    Bytes objectData{};
    std::u16string objectHeader{};
};

/// Reads RTF: text with its formats, named styles, page settings, tables, pictures and objects. Words that it does
/// not know, and references to fonts, colours and styles that the file does not define, are ignored; input that ends
/// early gives what it holds. Bytes are read in the code page of their font's character set, or of the file where
/// the font does not say; a byte that no code page can read becomes "_".
class RtfImportFilter : public RtImportFilter {
public:
    [[nodiscard]] bool verifyFormat(RtMedium& medium, std::int32_t position = 0) override;

protected:
    void beginImport() override;
    bool readNext() override;
    void endImport() override;
    /// Every character is decoded as it is read.
    void postProcess() override {}

    /// Inserts the picture as an embedded object.
    virtual void importPicture(const RtfPicture& picture);

private:
    /// What a closing brace restores.
    struct Group {
        RtStyleInfo style;
        RtFontInfo font;
        RtParInfo paragraph;
        std::int32_t substitutes = 1; ///< The characters after a "\u" that are for readers without Unicode.
        bool inObject = false;        ///< Text is the object's header.
        bool inNestedRow = false;     ///< Words define a row of a table inside a cell.
        std::optional<std::int32_t> sizeBeforeScript{};
    };
    struct StyleEntry {
        std::int32_t namedStyle = 0;
        RtParInfo paragraph;
    };
    /// An index or contents entry that is being read.
    struct Capture {
        RtTargetKind kind;
        std::size_t depth;
        RtOffset start;
        std::u16string text{};
    };
    struct OpenObject {
        std::size_t depth;
        RtfPicture content{};
    };
    /// The sides that the words for the style of a line apply to.
    struct BorderChoice {
        enum class Owner { Paragraph, Cell, Row } owner = Owner::Paragraph;
        std::uint32_t sides = 0; ///< A mask over a border word.
    };
    /// The definition of the row around a table inside one of its cells, while that table's rows are defined.
    struct OuterRow {
        RtParInfo definition;
        RtTab nextCell;
        std::int32_t cellEdge = 0;
    };
    /// The row that is being filled. Its definition may come after its text, so the two meet only at its end.
    struct RowText {
        bool open = false;
        /// The depth of the group where the row's text began: a "\pard" in a group inside that one, such as the
        /// number of a list item in a cell, resets its own group's format and leaves the row open.
        std::size_t depth = 0;
        bool tabDue = false;
        std::vector<RtTab> cells; ///< The alignment and borders of each that has ended.
    };

    // RtfImportFilter.cpp: groups and text
    void handle(const RtfToken& token);
    void openGroup();
    void closeGroup();
    void handleStar();
    void handleWord(const RtfToken& word);
    bool specialCharacterWord(const RtfToken& word);
    void destinationWord(const RtfToken& word);
    bool documentWord(const RtfToken& word);
    void skipTextForReadersWithoutUnicode();
    void readUnicodeCharacter(const RtfToken& word);
    [[nodiscard]] char16_t unicodeCharacter(char16_t unit) const;
    [[nodiscard]] char16_t decode(const RtfToken& token, std::int32_t charset) const;
    void addText(const RtfToken& token);

    // RtfCodePages.cpp: bytes in the code pages that the tables of the engine do not hold
    void addByte(char16_t byte);
    void endPendingBytes();
    void addUnreadable();
    /// The code page that the C library must read for fonts of `charset`; 0 where the engine's table does.
    [[nodiscard]] std::int32_t codePageOf(std::int32_t charset) const;
    [[nodiscard]] const CodePageDecoder& decoderOf(std::int32_t codePage);
    /// The characters that a token of a font's name completes, read in the code page of the font's character set
    /// as its text is; `pendingBytes` holds the start of a character of several bytes.
    [[nodiscard]] std::u16string nameCharacters(std::string& pendingBytes, const RtfToken& token, std::int32_t charset);

    void addCharacter(char16_t unit);
    void prepareContent();
    void endParagraph();
    void closeParagraph(const RtParInfo& format);
    void finishCapture();
    void finishText();
    [[nodiscard]] std::int32_t fromTwips(std::int32_t twips) const;

    // RtfHeader.cpp: fonts, colours, named styles and the page
    void readFontTable();
    void adoptDefaultFont();
    void readColourTable();
    void readStyleSheet();
    void defineStyle(std::int32_t number, std::u16string_view name);
    void setUpPage();
    bool pageWord(const RtfToken& word);
    [[nodiscard]] std::optional<RtColor> colour(std::int32_t number) const;

    // RtfFormats.cpp: characters, paragraphs and tables
    bool characterWord(const RtfToken& word);
    void makePlain();
    void shift(RtStyleItem direction, std::int32_t points);
    void referToStyle(std::int32_t number);
    bool paragraphWord(const RtfToken& word);
    bool tabWord(const RtfToken& word);
    bool borderWord(const RtfToken& word);
    void chooseBorder(BorderChoice choice);
    [[nodiscard]] std::uint32_t& chosenBorder();
    void setBorderWidth(std::int32_t width);
    void setBorderColour(RtColor lineColour);
    bool tableWord(const RtfToken& word);
    void openRow();
    void beginRowDefinition();
    void defineCell(std::int32_t rightEdge);
    void endCell();
    void endRow();
    void beginNestedRow();
    void endNestedRow();
    [[nodiscard]] RtParInfo rowFormat() const;
    [[nodiscard]] bool inRow() const { return rowText_.open || !rowText_.cells.empty(); }

    // RtfPictures.cpp
    bool pictureWord(const RtfToken& word);
    [[nodiscard]] RtfPicture readPicture();
    void readObjectData();
    void finishObject();
    void offerPicture(const RtfPicture& picture);

    RtfScanner scanner_;
    Group group_;
    std::vector<Group> outerGroups_;
    bool styleIsDue_ = true;
    bool finished_ = false;

    std::int32_t fileCodePage_ = 0;
    std::map<std::int32_t, CodePageDecoder> decoders_;
    std::string pendingBytes_; ///< The start of a character of several bytes.

    std::map<std::int32_t, RtFontInfo> fonts_;
    std::vector<RtColor> colours_;
    std::map<std::int32_t, StyleEntry> styles_;
    std::int32_t defaultFontNumber_ = 0;
    RtFontInfo defaultFont_;
    RtParInfo defaultParagraph_;

    RtOffset paragraphStart_ = 0;
    RtParInfo formatOfText_; ///< For a last paragraph that has no end.
    bool keptWithPrevious_ = false;
    RtTab nextTab_;
    BorderChoice border_;

    RtParInfo rowDefinition_;
    RtTab nextCell_;
    std::int32_t cellEdge_ = 0;
    RowText rowText_;
    std::optional<RtParInfo> rowAbove_;
    std::optional<OuterRow> outerRow_;

    std::optional<Capture> capture_;
    std::optional<OpenObject> object_;
    bool pictureWasRead_ = false; ///< So its copy for older readers is not wanted.
};

} // namespace quillet
