#pragma once

#include "richtext/filters/ImportFilter.h"
#include "richtext/filters/html/HtmlScanner.h"
#include "richtext/format/NamedStyles.h"

#include <functional>

namespace quillet {

struct RtSubref;

/// Reads a web page without style sheets: text with its formats, lists, images, links and tables. A table inside a
/// cell goes into a sub-document. What the document cannot hold is noted in the name records.
class HtmlImportFilter : public RtImportFilter {
public:
    [[nodiscard]] bool verifyFormat(RtMedium& medium, std::int32_t position = 0) override;

protected:
    void beginImport() override;
    bool readNext() override;
    void endImport() override;
    /// Every character is decoded as it is read.
    void postProcess() override {}

    /// Sees every tag first; true when it has dealt with it.
    virtual bool handleTag(const HtmlTag& /*tag*/) { return false; }
    /// Lets `insert` put an object at the caret, which is at the end of the text so far.
    void insertObject(const std::function<void(RtDocument&)>& insert);

private:
    struct Format {
        RtStyleInfo style;
        RtFontInfo font;
        std::int32_t size = 2; ///< On the scale of 1 to 7, where body text is 2.
    };
    /// What was in force before an element that is still open.
    struct Saved {
        std::u16string element;
        Format format;
        RtJustification alignment;
        std::int32_t indent;
        /// Of the switches that elements of their own turn on and off, those that this one's style set.
        std::vector<RtStyleItem> styledSwitches{};
    };
    struct Anchor {
        HtmlTag tag;
        RtOffset start;
    };
    struct Table {
        RtParInfo format{}; ///< Of every row, but for its cells.
        RtOffset start = 0;
        std::size_t savedCount = 0; ///< The elements that were open before it, which its cells cannot close.
        Format outside{};
        std::int32_t listDepth = 0;
        std::int32_t definitionDepth = 0;
        std::int32_t ignoredTables = 0; ///< Open in one of its cells, too deep to get a sub-document.

        bool hasRows = false;
        bool rowIsOpen = false;
        RtOffset rowStart = 0;
        std::int32_t rowHeight = 0;
        RtTab rowDefaults{};
        std::vector<RtTab> cells{};
        std::int32_t emptyCells = 0; ///< Begun since the last text.
    };
    struct FinishedTable {
        RtSubref* text;
        RtRange range;
        std::size_t depth;
    };

    // HtmlImportFilter.cpp: text, lines and the tags that make paragraphs
    void handle(const HtmlToken& token);
    void dispatch(const HtmlTag& tag);
    void addText(std::u16string_view text);
    void addPreformatted(std::u16string_view text);
    void addUnit(char16_t unit);
    void addEmbed(RtEmbedRef embed);
    void prepareContent();
    void noteContent();
    [[nodiscard]] bool takesText() const;
    void forceLineEnd();
    void endLine();
    void breakParagraph();
    void applyParagraph();
    void clearFloats();
    bool pageTag(const HtmlTag& tag);
    void body(const HtmlTag& tag);
    void finishTitle();
    bool blockTag(const HtmlTag& tag);
    void paragraph(const HtmlTag& tag);
    void rule(const HtmlTag& tag);
    void list(const HtmlTag& tag);
    void listItem();
    [[nodiscard]] std::int32_t listIndent() const;
    void indentLine(std::int32_t indent);

    // HtmlTextTags.cpp
    bool textTag(const HtmlTag& tag);
    bool phraseTag(const HtmlTag& tag);
    bool styledBlockTag(const HtmlTag& tag);
    /// A span whose style makes its text bold, italic, underlined, struck out, coloured or a script.
    bool spanTag(const HtmlTag& tag);
    void preformatted(const HtmlTag& tag);
    void font(const HtmlTag& tag);
    void setSize(std::int32_t size);
    [[nodiscard]] std::int32_t sizeOf(const HtmlTag& tag) const;
    void applyNamedStyle(RtHtmlKind kind);
    void save(const HtmlTag& tag);
    [[nodiscard]] std::optional<Saved> takeSaved(const HtmlTag& tag);
    void restoreFormat(const Format& saved);
    [[nodiscard]] std::optional<RtColor> colourOf(const HtmlTag& tag, std::u16string_view attribute);
    /// From "align" alone.
    [[nodiscard]] static RtJustification alignmentOf(const HtmlTag& tag);
    /// From the "text-align" of "style", else from "align"; nothing when the tag gives neither.
    [[nodiscard]] static std::optional<RtJustification> textAlignmentOf(const HtmlTag& tag);

    // HtmlObjects.cpp: images and links
    void image(const HtmlTag& tag);
    void floatImage(RtEmbedRef embed, std::int32_t space, bool atLeft);
    void anchor(const HtmlTag& tag);
    void closeAnchor();

    // HtmlTables.cpp
    bool tableTag(const HtmlTag& tag);
    void openTable(const HtmlTag& tag);
    void describeTable(const HtmlTag& tag);
    void closeTable();
    void openRow(const HtmlTag& tag);
    void finishRow();
    void openCell(const HtmlTag& tag);
    void leaveCell();
    void align(RtJustification alignment);
    void describeCell(const HtmlTag& tag, RtTab& cell);
    void noteAround(std::int32_t kind);
    void completeTables();
    [[nodiscard]] bool inTable() const { return !tables_.empty(); }

    HtmlScanner scanner_;
    RtHtmlStyles namedStyles_{};
    std::int32_t availableWidth_ = 0;

    Format format_;
    bool formatIsDue_ = true;
    std::int32_t baseSize_ = 2; ///< What relative sizes count from: that of body text, as our pages are written.
    std::vector<Saved> saved_;
    bool preformatted_ = false;
    std::optional<std::u16string> title_; ///< While it is being read.

    RtParInfo paragraph_; ///< Takes effect when it is applied.
    RtParInfo applied_;
    RtOffset paragraphStart_ = 0;
    RtJustification blockAlignment_ = RtJustification::Left; ///< Of a paragraph that names none.
    std::int32_t listDepth_ = 0;
    std::int32_t definitionDepth_ = 0;

    bool atBlockStart_ = true; ///< Of the page, a cell or a list item: breaks have nothing to part.
    bool afterBlank_ = true;
    std::int32_t lineEnds_ = 0; ///< At the end of the text.

    RtLink sourceLink_;
    std::optional<Anchor> anchor_;
    std::vector<Table> tables_; ///< Those that are open, outermost first.
    std::vector<FinishedTable> finishedTables_;
};

} // namespace quillet
