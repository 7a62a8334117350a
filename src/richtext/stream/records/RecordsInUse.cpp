/*
 * Finds the styles, paragraph formats, fonts and named styles that a document's text needs.
 * Marking starts from the first records, the defaults, the text with its sub-documents and the
 * styles that hold objects, then follows references through three work lists until they are empty.
 * Fonts come last, because they depend on the finished style marks and lead to nothing further.
 * The document is only read, and the answer is one set of flags in the order of its lists.
 */
#include "richtext/stream/records/RecordsInUse.h"

#include "richtext/document/Document.h"
#include "richtext/subdoc/Subref.h"

#include <map>

namespace quillet {
namespace {

/// Sheet numbers and owning named styles, looked up while the marks spread.
struct SheetIndex {
    std::map<std::int32_t, std::size_t> styles;     ///< sheet number to style
    std::map<std::int32_t, std::size_t> paragraphs; ///< sheet number to paragraph format
    // The owner maps lead from a sheet number to an index from 0 in namedStyles, unlike the
    // numbers from 1 by which records name a named style.
    std::map<std::int32_t, std::size_t> styleOwners;
    std::map<std::int32_t, std::size_t> paragraphOwners;

    explicit SheetIndex(const RtDocument& doc) {
        // Only positive numbers enter the maps, as a negative one marks a record derived from a
        // sheet and 0 neither. If two records carry the same number, try_emplace keeps the first.
        for (std::size_t i = 0; i < doc.styles.size(); ++i)
            if (doc.styles[i].sheetNumber > 0 && !doc.styles[i].isFree())
                styles.try_emplace(doc.styles[i].sheetNumber, i);
        for (std::size_t i = 0; i < doc.paragraphs.size(); ++i)
            if (doc.paragraphs[i].sheetNumber > 0 && !doc.paragraphs[i].isFree())
                paragraphs.try_emplace(doc.paragraphs[i].sheetNumber, i);
        for (std::size_t i = 0; i < doc.namedStyles.size(); ++i) {
            if (doc.namedStyles[i].styleSheet > 0) styleOwners.try_emplace(doc.namedStyles[i].styleSheet, i);
            if (doc.namedStyles[i].parSheet > 0) paragraphOwners.try_emplace(doc.namedStyles[i].parSheet, i);
        }
    }
};

/// Marks what the text names, then spreads the marks from record to sheet to named style and back until nothing new
/// is reached.
class Marking {
public:
    explicit Marking(const RtDocument& doc)
        : doc_(doc),
          sheets_(doc), inUse_{std::vector<bool>(doc.styles.size()), std::vector<bool>(doc.paragraphs.size()),
                               std::vector<bool>(doc.fonts.size()), std::vector<bool>(doc.namedStyles.size())} {}

    // Callable on a temporary only, since the result is moved out and the marking is spent
    // afterwards.
    RtRecordsInUse run() && {
        // The first records are where a reader sends what names a record that is missing.
        markStyle(0);
        markParagraph(0);
        // The document is passed as the text state of its root text; sub-document items then go
        // through the same function.
        markText(doc_);
        markStyle(doc_.defaultStyle);
        // A style that holds an object counts as used even if no run names it.
        for (std::size_t i = 0; i < doc_.styles.size(); ++i)
            if (doc_.styles[i].embedRef && !doc_.styles[i].isFree()) markStyle(i);
        markNamed(doc_.defaultNamedStyle);
        spread();
        markFonts();
        return std::move(inUse_);
    }

private:
    // Walks the insert style and runs of one text, then recurses into the items of every
    // sub-document in its blocks.
    void markText(const RtTextState& text) {
        if (text.insertStyle != kRtNoStyle) markStyle(text.insertStyle);
        for (const RtRun& run : text.styleRuns) markStyle(run.index);
        for (const RtRun& run : text.parRuns) markParagraph(run.index);
        for (const RtTextBlock& block : text.textBlocks)
            for (const RtSubrefPtr& subref : block.subrefs)
                for (const RtSubrefItem& item : subref->items) markText(item);
    }

    void spread() {
        // Following one kind of record can queue another, so the outer loop goes on until all
        // three lists are empty at once. It ends even when references form a circle, because
        // mark() queues an index only the first time.
        while (!pendingStyles_.empty() || !pendingParagraphs_.empty() || !pendingNamed_.empty()) {
            while (!pendingStyles_.empty()) followStyle(pop(pendingStyles_));
            while (!pendingParagraphs_.empty()) followParagraph(pop(pendingParagraphs_));
            while (!pendingNamed_.empty()) followNamed(pop(pendingNamed_));
        }
    }

    void followStyle(std::size_t index) {
        const RtStyleInfo& style = doc_.styles[index];
        markStyle(style.smallCapsStyle);
        followSheet(style.sheetNumber, style.namedStyle, sheets_.styles, sheets_.styleOwners, &Marking::markStyle);
    }

    void followParagraph(std::size_t index) {
        const RtParInfo& format = doc_.paragraphs[index];
        followSheet(format.sheetNumber, format.namedStyle, sheets_.paragraphs, sheets_.paragraphOwners,
                    &Marking::markParagraph);
    }

    /// A derived record needs its sheet; a sheet needs the named style that owns it.
    void followSheet(std::int32_t sheetNumber, std::int32_t namedStyle,
                     const std::map<std::int32_t, std::size_t>& sheets,
                     const std::map<std::int32_t, std::size_t>& owners, void (Marking::*mark)(std::size_t)) {
        // With sheetNumber -7 the record is derived, and the one whose sheetNumber is 7 is marked.
        // With 7 it is itself a sheet, and the named style that owns sheet 7 is marked; index 2 in
        // the owner map becomes number 3. With 0 only the record's own named style counts.
        markNamed(namedStyle);
        if (sheetNumber < 0) {
            if (const auto sheet = sheets.find(-sheetNumber); sheet != sheets.end()) (this->*mark)(sheet->second);
        } else if (const auto owner = owners.find(sheetNumber); sheetNumber > 0 && owner != owners.end()) {
            markNamed(static_cast<std::int32_t>(owner->second + 1));
        }
    }

    void followNamed(std::size_t index) {
        const RtNamedStyle& named = doc_.namedStyles[index];
        // A named style without a sheet finds nothing here, since the maps hold no number below 1.
        if (const auto sheet = sheets_.styles.find(named.styleSheet); sheet != sheets_.styles.end())
            markStyle(sheet->second);
        if (const auto sheet = sheets_.paragraphs.find(named.parSheet); sheet != sheets_.paragraphs.end())
            markParagraph(sheet->second);
    }

    void markFonts() {
        // The first font is kept whether or not a style names it, like the first style and
        // paragraph format.
        if (!inUse_.fonts.empty()) inUse_.fonts[0] = true;
        for (std::size_t i = 0; i < doc_.styles.size(); ++i) {
            const std::int32_t font = doc_.styles[i].fontIndex;
            // Fonts of unmarked styles do not count, which is why this must wait for spread(). An
            // index below 0 or past the list is ignored.
            if (inUse_.styles[i] && font >= 0 && static_cast<std::size_t>(font) < inUse_.fonts.size())
                inUse_.fonts[static_cast<std::size_t>(font)] = true;
        }
    }

    void markStyle(std::size_t index) { mark(inUse_.styles, index, pendingStyles_); }
    void markParagraph(std::size_t index) { mark(inUse_.paragraphs, index, pendingParagraphs_); }
    /// Named styles count from 1.
    void markNamed(std::int32_t number) {
        // Number 1 stands for flag 0; 0 and negative numbers name nothing.
        if (number > 0) mark(inUse_.namedStyles, static_cast<std::size_t>(number - 1), pendingNamed_);
    }

    static void mark(std::vector<bool>& flags, std::size_t index, std::vector<std::size_t>& pending) {
        // An index past the list is ignored, so a run that names a missing record does no harm
        // here. Setting the flag before queueing is what keeps each record from being followed
        // twice.
        if (index >= flags.size() || flags[index]) return;
        flags[index] = true;
        pending.push_back(index);
    }

    static std::size_t pop(std::vector<std::size_t>& pending) {
        const std::size_t index = pending.back();
        pending.pop_back();
        return index;
    }

    const RtDocument& doc_;
    const SheetIndex sheets_;
    RtRecordsInUse inUse_;
    std::vector<std::size_t> pendingStyles_;
    std::vector<std::size_t> pendingParagraphs_;
    std::vector<std::size_t> pendingNamed_;
};

} // namespace

RtRecordsInUse rtRecordsInUse(const RtDocument& doc) {
    return Marking{doc}.run();
}

} // namespace quillet
