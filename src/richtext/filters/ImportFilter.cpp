/*
 * Fills a document from a medium. `importDocument` runs the steps and turns exceptions into codes;
 * `fill` opens a batch at the end of the text, then alternates `readNext`, which collects
 * characters in `pending`, with `flushText`, which moves them and their formats into the batch on
 * top of `batchStack`. A target that has text gets the import by a paste from a scratch document.
 * An offset counts the text, the batch and `pending` together, so code that edits the document
 * directly must close the batch first.
 */
#include "richtext/filters/ImportFilter.h"

#include "richtext/document/Areas.h"
#include "richtext/document/Blocks.h"
#include "richtext/document/Errors.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/editing/CopyPaste.h"
#include "richtext/embeds/Embeds.h"
#include "richtext/format/ParFormats.h"
#include "richtext/layout/Invalidate.h"
#include "richtext/selection/Links.h"
#include "richtext/selection/Selection.h"
#include "richtext/stream/TextBytes.h"
#include "richtext/stream/legacy/LegacyText.h"
#include "richtext/subdoc/SubrefStack.h"

#include <algorithm>
#include <utility>

namespace quillet {
namespace {

// Units of input for one `readNext`, and so for one flush and one progress report: 10000 units
// take three rounds.
constexpr std::size_t kChunkSize = 4096;

} // namespace

bool RtImportFilter::verifyFormat(RtMedium&, std::int32_t) {
    return true;
}

int RtImportFilter::importDocument(RtDocument& target, RtMedium& medium, const RtImportRequest& request) {
    medium_ = &medium;
    request_ = request;
    int result = RtError::None;
    try {
        importInto(target);
        if (aborted_) result = os::Cancelled;
    } catch (const Failure& failure) {
        // A failure without a code would look like success to the caller, so it becomes a general
        // one.
        result = failure.code() != RtError::None ? failure.code() : RtError::InputOutput;
    } catch (const std::bad_alloc&) {
        result = RtError::OutOfMemory;
    }
    // A scratch document is gone by now, so `importDone` must find the target here, whether the
    // import worked or not.
    document_ = &target;
    importDone();
    return result;
}

void RtImportFilter::importInto(RtDocument& target) {
    if (target.textSize == 0 && !target.currentSubref) {
        document_ = &target;
        return fill();
    }
    const RtDocumentPtr scratch = rtNewDocument(target.globals);
    if (!scratch) rtFailure(RtError::OutOfMemory);
    rtSetAreaRects(*scratch, rtGetAreaBounds(target).page, std::nullopt);
    document_ = scratch.get();
    // The scratch document is short-lived, so it must hold its text itself; without the backing,
    // `endImport` defers nothing.
    request_.backing.reset();
    const RtDrawMode drawMode = std::exchange(request_.drawMode, RtDrawMode::None);
    fill();
    if (aborted_) return;

    const RtOffset start = request_.offset == kRtSelection ? rtGetSelection(target).begin : request_.offset;
    rtPasteDocument(target, *scratch, request_.offset, !hasFlag(RtFilterFlag::Styles), drawMode);
    if (request_.caretAtStart) rtSetSelection(target, start, start);
}

void RtImportFilter::fill() {
    RtDocument& doc = document();
    static_cast<RtFilterBuffers&>(pending) = rtInitFilterBuffers(doc.globals);
    nextSourceID_ = rtNewLinkID(doc, RtLinkList::Sources);
    nextTargetID_ = rtNewLinkID(doc, RtLinkList::Targets);

    const std::shared_ptr<RtBatch> outer = doc.batchStack;
    const auto discardBatches = [&] {
        while (doc.batchStack != outer) {
            // Emptied first, so that ending the batch inserts nothing from it.
            doc.batchStack->text.clear();
            rtEndBatch(doc, false);
        }
        rtLeaveAllSubrefs(doc);
    };
    try {
        openBatch();
        beginImport();
        for (bool more = true; more && !aborted_;) {
            more = readNext();
            // Runs after the last `readNext` as well, since one that answers false may still have
            // left characters.
            if (!aborted_) flushText();
        }
    } catch (...) {
        discardBatches();
        throw;
    }
    if (aborted_) return discardBatches();

    applyPageSettings();
    while (doc.batchStack != outer) rtEndBatch(doc, false, request_.drawMode);
    if (request_.caretAtStart) rtSetSelection(doc, 0, 0);
    // Works on the text blocks, so the batches must have ended; `endImport` comes after it because
    // it may drop the text of those blocks.
    postProcess();
    endImport();
    if (hasFlag(RtFilterFlag::NamedParagraphs)) rtApplyNamedParagraphs(doc);
}

void RtImportFilter::openBatch() {
    rtBeginBatch(document(), document().textSize);
    // A new batch starts without the formats of the last one, so the next flush must pass style
    // and font again.
    pending.styleChanged = pending.fontChanged = true;
}

void RtImportFilter::closeBatch() {
    flushText();
    rtEndBatch(document(), false);
    rtSetSelection(document(), document().textSize, document().textSize);
}

void RtImportFilter::applyPageSettings() {
    if (!pageSettings || !hasFlag(RtFilterFlag::PageSettings)) return;
    RtDocument& doc = document();
    const RtRect& page = doc.format.kept.edit().pageRect = pageSettings->kept->pageRect;
    const RtRect& margins = doc.format.pageMargins = pageSettings->pageMargins;
    if (!hasFlag(RtFilterFlag::SetPageArea) || page.isEmpty()) return;
    // A page of 612 by 792 at the origin with margins of 72 gives an area from 72, 72 to 540, 720.
    RtRect area = page;
    area.left += margins.left;
    area.top += margins.top;
    area.right -= margins.right;
    area.bottom -= margins.bottom;
    rtSetAreaRects(doc, area, std::nullopt);
}

bool RtImportFilter::readNext() {
    const std::u16string_view text = input();
    // Text that is to be read again from its file must keep its length.
    const bool foldsLineEnds = !request_.backing || unicodeInput_;
    for (const std::size_t end = std::min(next_ + kChunkSize, text.size()); next_ < end; ++next_) {
        // With folding, "a\r\nb\nc" becomes "a\rb\rc": a line feed after a carriage return is
        // dropped, a lone one is replaced. The look back goes into the whole input, so a pair that
        // straddles two chunks is still recognised.
        if (text[next_] != u'\n' || !foldsLineEnds)
            insertChar(text[next_]);
        else if (next_ == 0 || text[next_ - 1] != u'\r')
            insertChar(u'\r');
    }
    return next_ < text.size();
}

void RtImportFilter::postProcess() {
    if (isUnicodeInput()) return;
    RtDocument& doc = document();
    std::vector<RtOffset> unmapped;
    for (RtTextBlock& block : doc.textBlocks) rtConvertLegacyText(doc, block, &unmapped);
    for (const RtOffset offset : unmapped) addNameRecord(RtNameRecord::Character, {offset, offset + 1}, {}, false);
    rtInvalidateText(doc, 0, doc.textSize);
}

void RtImportFilter::endImport() {
    // Reading again from the medium works while one byte is one unit: with `begin` at 100, the
    // block at offset 2000 lies at 2100. UTF-16 input breaks that rule and stays in memory.
    if (!request_.backing || isUnicodeInput()) return;
    document().sourceFile = request_.backing;
    for (RtTextBlock& block : document().textBlocks) {
        block.filePosition = request_.begin + block.begin;
        block.loadFlags = 0;
        block.deferred = true;
        block.text = {};
    }
}

// Reads the requested range on first use. A range that begins past its end counts as empty;
// `input_` then holds an empty string, which still counts as loaded.
void RtImportFilter::loadInput() {
    if (input_) return;
    RtBytes bytes;
    bytes.setCount(std::max(request_.end.value_or(medium_->size()) - request_.begin, 0));
    medium_->read(request_.begin, bytes);
    unicodeInput_ = rtIsMarked(bytes);
    input_ = rtDecodeStoredText(bytes);
}

std::u16string_view RtImportFilter::input() {
    loadInput();
    return *input_;
}

bool RtImportFilter::isUnicodeInput() {
    loadInput();
    return unicodeInput_;
}

void RtImportFilter::seekInput(std::size_t position) {
    next_ = std::min(position, input().size());
}

void RtImportFilter::insertChar(char16_t unit) {
    if (unit == 0) unit = u' ';
    pending.text.push_back(unit);
}

void RtImportFilter::insertString(std::u16string_view text) {
    for (const char16_t unit : text) insertChar(unit);
}

RtOffset RtImportFilter::currentTextOffset() const {
    const RtBatch& batch = *document().batchStack;
    return batch.offset + batch.count() + pending.text.count();
}

void RtImportFilter::flushLink(std::optional<RtLink>& link, RtArray<RtLink>& list, std::int32_t& nextID) {
    if (!link) return;
    const RtBatch& batch = *document().batchStack;
    // An empty range is set to the pending characters, so this must come before they are cleared.
    // With a batch at 100, 20 units in it and 5 pending, it becomes 120 to 125 and is stored
    // relative to the batch as 20 to 25.
    if (link->end <= link->begin) {
        link->end = currentTextOffset();
        link->begin = link->end - pending.text.count();
    }
    link->begin -= batch.offset;
    link->end -= batch.offset;
    link->id = nextID++;
    list.push_back(*std::exchange(link, std::nullopt));
}

void RtImportFilter::flushText() {
    RtDocument& doc = document();
    // Links go before the test for empty text, since one with its own range may wait without any
    // characters.
    flushLink(pending.source, doc.batchStack->links, nextSourceID_);
    flushLink(pending.target, doc.batchStack->targets, nextTargetID_);
    if (pending.text.empty()) return;

    RtPieceFormat format;
    if (hasFlag(RtFilterFlag::Styles)) {
        if (std::exchange(pending.styleChanged, false)) format.style = &pending.style;
        if (std::exchange(pending.fontChanged, false)) {
            fontHook(pending.font, platform);
            format.font = &pending.font;
        }
    }
    if (hasFlag(RtFilterFlag::Paragraphs) && std::exchange(pending.paragraphChanged, false)) {
        RtParInfo& paragraph = pending.paragraph;
        if (paragraph.isTable() && paragraph.table.tableID == 0) {
            paragraph.table.columnCount = paragraph.tabCount = 0;
            paragraph.tabs = {};
        }
        format.paragraph = &paragraph;
    }
    if (hasFlag(RtFilterFlag::Text)) rtBatchInsertText(doc, rtView(pending.text), format);
    pending.text.clear();
    if (input_) doc.procs->progress(doc, RtProgressKind::Read, static_cast<std::int32_t>(next_), rtLength(*input_));
}

void RtImportFilter::insertEmbed(RtEmbedRef embed) {
    flushText();
    if (!hasFlag(RtFilterFlag::Text) || !hasFlag(RtFilterFlag::Styles)) return;
    const RtStyleInfo textStyle = pending.style;
    rtPrepareEmbedStyle(document(), pending.style, std::move(embed), {}, true);
    pending.styleChanged = true;
    // The object hangs on the style of these two characters, so it needs both the text and the
    // style flag, and the text style is put back once they are flushed.
    insertString(u"[]");
    flushText();
    pending.style = textStyle;
    pending.styleChanged = true;
}

void RtImportFilter::setParagraph(const RtParInfo& format, RtOffset start) {
    flushText();
    if (!hasFlag(RtFilterFlag::Paragraphs)) return;
    // The paragraph began before this batch, so its start is in the document already and the
    // format is set there. With the batch at 500, a start of 480 goes this way, while 530 is
    // stored as 30.
    if (start < document().batchStack->offset)
        return editAtEnd([&](RtDocument& doc) { rtSetParInfo(doc, RtRange{start, start}, format, RtParMask::all()); });
    RtBatch& batch = *document().batchStack;
    batch.parMode = RtBatchParMode::AtParStart;
    batch.parStart = start - batch.offset;
    // Inserts no characters; it hands over the format for the paragraph at `parStart`.
    rtBatchInsertText(document(), {}, {.paragraph = &format});
    batch.parMode = RtBatchParMode::LastParagraph;
}

void RtImportFilter::addNameRecord(std::int32_t kind, RtRange range, std::u16string_view name, bool unique) {
    rtAddFilterItem(nameRecords_, {.kind = kind, .begin = range.begin, .end = range.end, .name = std::u16string(name)},
                    unique);
}

void RtImportFilter::noteHere(std::int32_t kind, std::u16string_view name, bool unique) {
    addNameRecord(kind, {currentTextOffset(), currentTextOffset() + 1}, name, unique);
}

} // namespace quillet
