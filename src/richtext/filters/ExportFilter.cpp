/*
 * Cuts a range of a document into runs of one style and one paragraph format and hands each to
 * virtual write steps, which here give plain text. `exportDocument` sets up the shared state, then
 * calls `beginExport`, `walk` and `endExport` in that order. For each run, `walk` completes `run_`
 * through `takeFormats`, `takeLinks` and `takeLineEnds` before a write step sees it. Output
 * gathers in `buffer_` until `flushOutput` moves it to the medium and advances `position`. A
 * `Failure` thrown on the way becomes a code in `exportDocument`.
 */
#include "richtext/filters/ExportFilter.h"

#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/document/Errors.h"
#include "richtext/embeds/EmbedCall.h"
#include "richtext/format/Lookup.h"
#include "richtext/selection/Links.h"

#include <algorithm>
#include <utility>

namespace quillet {
namespace {

constexpr std::size_t kBufferSize = 8192;

bool isFramed(const RtParInfo& paragraph) {
    return paragraph.isTable() || paragraph.table.tableBorder != 0;
}

} // namespace

int RtExportFilter::exportDocument(RtDocument& doc, RtMedium& medium, const RtExportRequest& request) {
    document_ = &doc;
    medium_ = &medium;
    flags_ = request.flags;
    position = request.position;
    const RtRange asked = request.range.value_or(RtRange{0, doc.textSize});
    // The begin is clamped first because it is the lower bound for the end. With 100 units of
    // text, 90 to 250 becomes 90 to 100, and 60 to 20 becomes the empty range at 60.
    range_.begin = std::clamp(asked.begin, 0, doc.textSize);
    range_.end = std::clamp(asked.end, range_.begin, doc.textSize);
    try {
        // These serve `beginExport`. `styleIndex_` and `paragraphIndex_` stay -1, so the first
        // `takeFormats` still reads the formats at the start of the range.
        run_.style = rtGetStyleRecord(doc, 0);
        run_.paragraph = rtGetParRecord(doc, 0);
        run_.font = rtGetFontRecord(doc, run_.style.fontIndex);
        beginExport();
        walk();
        endExport();
        doc.procs->progress(doc, RtProgressKind::Save, range_.end, range_.end);
        return RtError::None;
    } catch (const Failure& failure) {
        return failure.code() != RtError::None ? failure.code() : RtError::InputOutput;
    } catch (const std::bad_alloc&) {
        return RtError::OutOfMemory;
    }
}

void RtExportFilter::walk() {
    RtDocument& doc = document();
    RtOffset start = range_.begin;
    // The test comes last so that an empty range still gets one pass, with an empty run.
    do {
        doc.procs->progress(doc, RtProgressKind::Save, start, range_.end);
        const RtOffset formatsEnd = takeFormats(start);
        const RtOffset end = takeLinks(start, std::min(formatsEnd, range_.end));
        run_.text = rtGetTextAt(doc, start).substr(0, static_cast<std::size_t>(end - start));
        // The text may come back shorter than asked, so the end follows from what arrived and the
        // next round goes on from there.
        run_.range = {start, start + rtLength(run_.text)};
        // An empty run would leave `start` where it is, and the loop would not end.
        if (run_.text.empty() && !range_.empty()) rtFailure(RtError::BadStream);
        if (!run_.isEmbed()) takeLineEnds();
        if (!(run_.isEmbed() ? writeEmbed() : writeText())) return;
        start = run_.range.end;
    } while (start < range_.end);
}

/// Answers where the formats next change.
RtOffset RtExportFilter::takeFormats(RtOffset start) {
    RtDocument& doc = document();
    const std::int32_t styleRun = rtFindRunIndex(doc.styleRuns, start);
    const std::int32_t parRun = rtFindRunIndex(doc.parRuns, start);
    const std::int16_t fontBefore = run_.style.fontIndex;
    const bool first = styleIndex_ < 0;

    run_.styleChanged = std::exchange(styleIndex_, doc.styleRuns[styleRun].index) != doc.styleRuns[styleRun].index;
    if (run_.styleChanged) run_.style = rtGetStyleRecord(doc, styleIndex_);
    run_.fontChanged = first || run_.style.fontIndex != fontBefore;
    if (run_.fontChanged) run_.font = rtGetFontRecord(doc, run_.style.fontIndex);
    run_.paragraphChanged = std::exchange(paragraphIndex_, doc.parRuns[parRun].index) != doc.parRuns[parRun].index;
    if (run_.paragraphChanged) run_.paragraph = rtGetParRecord(doc, paragraphIndex_);
    // Both lists need an entry after the one found, as its offset is where that run ends. A style
    // that ends at 40 and a paragraph format that ends at 25 give 25.
    return std::min(doc.styleRuns[styleRun + 1].offset, doc.parRuns[parRun + 1].offset);
}

/// Answers where the run ends now that no link may begin or end inside it.
RtOffset RtExportFilter::takeLinks(RtOffset start, RtOffset end) {
    if (!hasFlag(RtFilterFlag::Links)) return end;
    const auto take = [&](const RtArray<RtLink>& links) -> std::optional<RtLink> {
        const RtLink& link = links[rtFindLinkIndex(links, start)];
        // A link that lies ahead ends the run at its begin, any other at its end. If 30 to 40 is
        // the link found for a run from 10 to 50, the run stops at 30.
        end = std::min(end, link.begin > start ? link.begin : link.end);
        return link.covers(start) ? std::optional(link) : std::nullopt;
    };
    run_.source = take(document().linkSources);
    run_.target = take(document().linkTargets);
    // A target may span several runs; keeping it only where it begins lets a filter write it once.
    if (run_.target && run_.target->begin != start) run_.target.reset();
    return end;
}

void RtExportFilter::takeLineEnds() {
    RtDocument& doc = document();
    const auto following = [&] { return run_.range.end < range_.end ? rtGetCharAt(doc, run_.range.end) : u'\0'; };
    const auto take = [&] {
        run_.text += u'\r';
        ++run_.range.end;
    };
    if (run_.paragraph.isTable()) {
        if (!run_.text.ends_with(u'\r') && following() == u'\r') take();
    } else if (foldsLineEnds && !isFramed(run_.paragraph) && !run_.source && !run_.target) {
        while ((following() == u'\r' || following() == u'\n') && !isFramed(rtGetParInfoAtOffset(doc, run_.range.end)))
            take();
    }
}

bool RtExportFilter::writeText() {
    RtOffset offset = run_.range.begin;
    for (const char16_t unit : run_.text) {
        // The line feed goes out just before the unit that follows a paragraph end, so the flag
        // has to outlive the run: "a\r" in one run and "b" in the next give a, CR, LF, b.
        if (std::exchange(afterParagraphEnd_, unit == u'\r') && hasFlag(RtFilterFlag::AddLineFeeds)) writeChar(u'\n');
        if (unit == kRtSubrefChar)
            writeSpecialChar(offset);
        else
            writeChar(unit);
        ++offset;
    }
    return true;
}

void RtExportFilter::endExport() {
    // Has to come before `setSize`, since flushing advances `position`.
    flushOutput();
    medium_->setSize(position);
}

RtExportFilter::EmbedData RtExportFilter::getEmbedData(RtEmbed& embed) {
    switch (embed.type) {
    case RtEmbedType::Picture:
    case RtEmbedType::Metafile:
    case RtEmbedType::Object:
    case RtEmbedType::DataObject: return {embed.data, embed.type};
    case RtEmbedType::SharedImage:
        if (!embed.item) return {};
        // An item's data is asked for only when it is needed. The result is a view, not a copy,
        // and may still be empty after the message.
        if (embed.item->data.empty() && !embed.item->dataElsewhere)
            rtSendEmbedMessage(document_, run_.style, RtEmbedMessage::LoadItem, RtEmbedCall::Item{*embed.item});
        return {embed.item->data, embed.item->dataType()};
    default: return {};
    }
}

void RtExportFilter::writeChar(char16_t unit) {
    if (hasFlag(RtFilterFlag::Unicode)) {
        if (unitsWritten_ == 0) buffer_ = {0xFF, 0xFE};
        buffer_.push_back(static_cast<std::uint8_t>(unit >> 8));
    } else if (unit > 0xFF) {
        unit = u'_';
    }
    buffer_.push_back(static_cast<std::uint8_t>(unit));
    ++unitsWritten_;
    if (buffer_.size() >= kBufferSize) flushOutput();
}

void RtExportFilter::writeString(std::u16string_view text) {
    if (hasFlag(RtFilterFlag::Unicode)) {
        for (const char16_t unit : text) writeChar(unit);
        return;
    }
    // As `writeChar` does unit by unit, a buffer at a time.
    while (!text.empty()) {
        // At least 1, so the loop always advances. With 8000 bytes waiting and 500 units to write,
        // 192 go first, the buffer is flushed, and 308 follow.
        const std::size_t count = std::min(text.size(), kBufferSize - std::min(buffer_.size(), kBufferSize - 1));
        for (const char16_t unit : text.substr(0, count))
            buffer_.push_back(static_cast<std::uint8_t>(unit > 0xFF ? u'_' : unit));
        unitsWritten_ += count;
        text.remove_prefix(count);
        if (buffer_.size() >= kBufferSize) flushOutput();
    }
}

void RtExportFilter::writeNumber(std::int32_t value) {
    for (const char digit : std::to_string(value)) writeChar(static_cast<char16_t>(digit));
}

void RtExportFilter::writeHexByte(std::uint8_t byte) {
    constexpr std::u16string_view kDigits = u"0123456789abcdef";
    writeChar(kDigits[byte >> 4]);
    writeChar(kDigits[byte & 0xF]);
}

void RtExportFilter::writeHexBytes(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) writeHexByte(byte);
}

void RtExportFilter::flushOutput() {
    // A filter that writes to the medium itself needs this call first, or its bytes would not
    // follow those still buffered.
    if (buffer_.empty()) return;
    position = medium_->write(position, buffer_);
    buffer_.clear();
}

void RtExportFilter::addNameRecord(std::int32_t kind, RtRange range, std::u16string_view name, bool unique) {
    rtAddFilterItem(nameRecords_, {.kind = kind, .begin = range.begin, .end = range.end, .name = std::u16string(name)},
                    unique);
}

} // namespace quillet
