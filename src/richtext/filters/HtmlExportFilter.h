#pragma once

#include "richtext/filters/ExportFilter.h"

namespace quillet {

/// With "&", "<", ">", the double quote and everything beyond ASCII as references: fit for text and for attributes.
[[nodiscard]] std::u16string rtEscapeHtml(std::u16string_view text);

/// The title of a document that was a web page, or is to become one.
[[nodiscard]] std::u16string rtDocumentTitle(const RtDocument& doc);
void rtSetDocumentTitle(RtDocument& doc, std::u16string_view title);

/// Writes a document as a web page without style sheets. Elements always nest properly: each is opened just before the
/// first character that needs it and closed, with all inside it, before the first that does not.
class HtmlExportFilter : public virtual RtExportFilter {
protected:
    void beginExport() override;
    bool writeText() override;
    void endExport() override;

    /// Writes a character beyond ASCII, or one of < > & / # : and the double quote.
    virtual void writeEntity(char32_t character, RtOffset offset);
    /// The address for a link's name. A page of the same export gets the extension ".html".
    [[nodiscard]] virtual std::u16string convertLink(std::u16string_view name) const;

    /// Closes every element inside the paragraph or cell; the next character opens them again.
    void closeCharacterTags();
    /// Whether a style item of the run becomes its element ("b", "sup" ...); a format that says it in another way
    /// answers false.
    [[nodiscard]] virtual bool writesStyleElement(RtStyleItem) const { return true; }

    /// When not empty, the namespace prefix of every element.
    std::u16string tagPrefix;

private:
    /// Each attribute is written already, with the space before it.
    struct Tag {
        std::u16string_view name;
        std::u16string attributes{};

        void add(std::u16string_view attribute, std::u16string_view value);
        void add(std::u16string_view attribute, std::int32_t value);
        bool operator==(const Tag&) const = default;
    };

    void writeStart(const Tag& tag, std::u16string_view ending = u">");
    void writeEnd(std::u16string_view name, std::u16string_view ending = u">");

    void chooseTags();
    [[nodiscard]] Tag fontTag(const RtStyleInfo& reference);
    void openTags();
    void closeTagsFrom(std::size_t depth);
    void prepareContent();
    void startParagraph();
    void endBlock();
    void writeLineBreaks(bool blockEdge);
    void startTable();
    void startCell();
    void endCell();
    void endRow();

    void writeControlCharacter(char16_t unit, RtOffset offset);
    void writeTab();
    void writeEmbedImage();

    std::vector<Tag> wanted_; ///< For the run, outermost first.
    std::vector<Tag> open_;
    RtJustification alignment_ = RtJustification::Left; ///< Of the open paragraph element; `Left` when there is none.
    std::optional<std::int32_t> tableID_;               ///< Of the open table.
    int cell_ = 0;
    int column_ = 0;
    int lineBreaks_ = 0; ///< Held back, since the edge of a block breaks the line by itself.
    std::int32_t imageNumber_ = 0;
    bool atParagraphStart_ = true;
    bool inRow_ = false;
    bool tagsAreDue_ = true;
};

} // namespace quillet
