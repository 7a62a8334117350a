#pragma once

#include "richtext/document/DocFormat.h"
#include "richtext/editing/Batch.h"
#include "richtext/filters/FilterFlags.h"
#include "richtext/stream/FilterSupport.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

struct RtImportRequest {
    std::uint32_t flags = RtFilterFlag::DefaultImport;
    RtOffset offset = kRtSelection;
    bool caretAtStart = false; ///< Of what was inserted; otherwise after it.
    RtDrawMode drawMode = RtDrawMode::None;
    /// The part of the medium to read; by default up to its end.
    std::int32_t begin = 0;
    std::optional<std::int32_t> end{};
    /// The medium itself, when an empty document may keep it and read its text from there as needed.
    std::shared_ptr<RtMedium> backing{};
};

/// Reads plain text into a document. Other formats derive from it and replace the steps; a step that fails throws
/// `Failure`. A filter is used once.
///
/// The document that a filter fills is always empty at first: when the target has text, the filter fills another one
/// that is pasted in at the end, so a failure leaves the target as it was. The pieces go into an open batch.
class RtImportFilter {
public:
    /// The largest size that imported text may ask for.
    static constexpr std::int32_t kLargestPointSize = 799;

    RtImportFilter() = default;
    virtual ~RtImportFilter() = default;
    RtImportFilter(const RtImportFilter&) = delete;
    RtImportFilter& operator=(const RtImportFilter&) = delete;

    /// Whether the input at `position` is in the filter's format.
    [[nodiscard]] virtual bool verifyFormat(RtMedium& medium, std::int32_t position = 0);

    /// Answers 0, `os::Cancelled` when a step aborted, or the code of whatever failed.
    [[nodiscard]] int importDocument(RtDocument& target, RtMedium& medium, const RtImportRequest& request = {});

    /// See `RtNameRecord`. Offsets count from the start of the imported text.
    [[nodiscard]] const std::vector<RtFilterItem>& nameRecords() const { return nameRecords_; }

protected:
    virtual void beginImport() {}
    /// Reads some input into `pending`, which is then flushed. False when there is no more.
    virtual bool readNext();
    /// The text is in the document.
    virtual void endImport();
    /// Gives 8-bit input the characters that it has in its fonts. A filter that decodes its own input replaces this.
    virtual void postProcess();
    /// Comes last, also after a failure.
    virtual void importDone() {}
    /// May change a font before it is applied.
    virtual void fontHook(RtFontInfo& /*font*/, RtPlatform /*origin*/) {}

    // The input: UTF-16 when it begins with a marker, otherwise one unit for each byte.

    [[nodiscard]] std::u16string_view input();
    [[nodiscard]] bool isUnicodeInput();
    /// Tells how much of it a filter has read, for the progress report.
    void seekInput(std::size_t position);

    // The output

    /// The characters that wait for `flushText`, with their formats. A format is applied when it is marked as changed.
    struct Pending : RtFilterBuffers {
        bool styleChanged = true;
        bool fontChanged = true;
        bool paragraphChanged = false;
        /// Get their IDs when they are flushed. One with an empty range covers the pending characters.
        std::optional<RtLink> source{};
        std::optional<RtLink> target{};
    };
    Pending pending;
    /// Set by a filter that met page settings; the page rectangle and the margins are taken from it.
    std::optional<RtDocFormat> pageSettings;
    RtPlatform platform = RtPlatform::Macintosh;

    /// 0 becomes a space.
    void insertChar(char16_t unit);
    void insertString(std::u16string_view text);
    /// Where the next character goes.
    [[nodiscard]] RtOffset currentTextOffset() const;
    void flushText();
    /// Inserts the object in the pending style.
    void insertEmbed(RtEmbedRef embed);
    /// Applies `format` to the last paragraph of the text so far, which starts at `start`.
    void setParagraph(const RtParInfo& format, RtOffset start);
    /// Lets `edit` work on the document directly, with all text so far in it and the caret at its end.
    template <class Edit>
    void editAtEnd(Edit&& edit) {
        closeBatch();
        edit(document());
        openBatch();
    }
    void addNameRecord(std::int32_t kind, RtRange range, std::u16string_view name, bool unique);
    /// One that covers the next character.
    void noteHere(std::int32_t kind, std::u16string_view name = {}, bool unique = false);
    void abortImport() { aborted_ = true; }

    /// The one being filled.
    [[nodiscard]] RtDocument& document() const { return *document_; }
    [[nodiscard]] RtMedium& medium() const { return *medium_; }
    [[nodiscard]] const RtImportRequest& request() const { return request_; }
    [[nodiscard]] bool hasFlag(std::uint32_t bits) const { return (request_.flags & bits) != 0; }

private:
    void importInto(RtDocument& target);
    void fill();
    void openBatch();
    void closeBatch();
    void flushLink(std::optional<RtLink>& link, RtArray<RtLink>& list, std::int32_t& nextID);
    void applyPageSettings();
    void loadInput();

    RtDocument* document_ = nullptr;
    RtMedium* medium_ = nullptr;
    RtImportRequest request_;
    std::optional<std::u16string> input_;
    std::size_t next_ = 0;
    bool unicodeInput_ = false;
    bool aborted_ = false;
    std::int32_t nextSourceID_ = 1;
    std::int32_t nextTargetID_ = 1;
    std::vector<RtFilterItem> nameRecords_;
};

} // namespace quillet
