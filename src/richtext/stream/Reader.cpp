/*
 * Walks the key records of a medium and hands each payload to the handler that its key has in the
 * table. Read holds the top document and at most one nested document: records go to the nested one
 * from its header until the next header with an element, or the end. Both are finished at the end,
 * also when a Failure stops the reading. For a backing medium, the text of the top document is
 * only located, and its blocks are marked as deferred.
 */
#include "richtext/document/Document.h"
#include "richtext/document/Errors.h"
#include "richtext/document/Globals.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/stream/KeyRecord.h"
#include "richtext/stream/Stream.h"
#include "richtext/stream/records/FinishRead.h"
#include "richtext/stream/records/KeyReaders.h"
#include "richtext/stream/records/KeyRules.h"
#include "richtext/stream/records/ReadState.h"
#include "richtext/stream/records/TextReader.h"
#include "richtext/subdoc/SubrefStack.h"

#include <algorithm>
#include <optional>

namespace quillet {
namespace {

/// A data item's code, its length and the comma.
constexpr std::int32_t kLongestItemHead = 10;

/// A document that records are being read into.
struct Target {
    explicit Target(RtDocument& document) : doc(document) { rtLeaveAllSubrefs(doc); }

    RtDocument& doc;
    RtReadState state;
};

class Read {
public:
    Read(RtDocument& doc, RtMedium& medium, std::int32_t position, std::span<const RtKey> keys, bool deferText)
        : top_(doc), medium_(medium), position_(position), end_(medium.size()), table_(rtCopyKeyHandlers(keys)),
          keys_(*table_), deferText_(deferText) {}

    std::int32_t run() {
        // An empty medium fails here too, since no position lies below its size of 0. Nothing has
        // been reported or finished yet.
        if (position_ < 0 || position_ >= end_) rtFailure(RtError::EndOfFile);
        try {
            readRecords();
        } catch (const Failure& failure) {
            finish();
            // A handler that throws StopReading ends the reading early but not as a failure. The
            // caller gets the position after the record being handled, because position_ moves on
            // before a record is read.
            if (failure.code() != RtError::StopReading) throw;
            return position_;
        }
        const bool whole = finish();
        // A table without Text accepts a document that did not come out whole; only a read that
        // includes the text insists on it.
        if (!whole && rtFindKeyHandler(keys_, RtKey::Text)) rtFailNotAStream();
        return position_;
    }

private:
    Target& target() { return nested_ ? *nested_ : top_; }

    void readRecords() {
        report(0);
        while (position_ < end_) {
            const RtKeyHeader header = rtReadKeyHeader(medium_, position_);
            const std::int32_t payloadStart = position_ + RtKeyHeader::kSize;
            // Set before the record is handled, so that skipping a record needs no further step. A
            // header at 100 with a length of 20 puts the next record at 120 plus the header's
            // size.
            position_ = payloadStart + header.length;
            if (header.key == RtKey::End) return;
            readRecord(header, payloadStart);
            report(position_);
        }
    }

    void readRecord(const RtKeyHeader& header, std::int32_t payloadStart) {
        static const RtKeyHandler signature{RtKey::Signature};
        // The signature bypasses the table, so a read limited to a few keys still handles it.
        const RtKeyHandler* entry = header.key == RtKey::Signature ? &signature : rtFindKeyHandler(keys_, header.key);
        // A header with a nonzero element opens a nested document. When the NestedDocument handler
        // supplies none, the header counts as a key without a handler.
        if (header.key == RtKey::Header && header.element != 0 && !beginNested(header.element)) entry = nullptr;
        // If filterError returns instead of throwing, the record is simply skipped.
        if (!entry) return filterError(RtError::NoKeyHandler);
        if (header.key == RtKey::Text && deferText_ && !nested_) return deferBlockText(header, payloadStart);

        payload_.setCount(header.length);
        medium_.read(payloadStart, payload_);
        RtReadRecord record{header.key, header.element, payload_};
        handle(*entry, record);
    }

    void handle(const RtKeyHandler& entry, RtReadRecord& record) {
        record.state = &target().state;
        if (!entry.read) return rtDefaultKeyReader(target().doc, record);
        // A handler that returns false is called again with the same record, so it must return
        // true at some point for the reading to go on.
        while (!entry.read(target().doc, record)) {
        }
    }

    // The code travels in the record's element, and what the Error handler leaves there decides
    // whether the reading fails. Without an Error entry the error is ignored.
    void filterError(std::int32_t code) {
        const RtKeyHandler* filter = rtFindKeyHandler(keys_, RtKey::Error);
        if (!filter) return;
        RtReadRecord record{RtKey::Error, code};
        handle(*filter, record);
        rtFailIfError(record.element);
    }

    bool beginNested(std::int32_t element) {
        // Has to come before the handler runs: with nested_ empty, target() gives the
        // NestedDocument handler the top document, not the previous nested one.
        finishNested();
        RtReadRecord record{RtKey::NestedDocument, element};
        if (const RtKeyHandler* entry = rtFindKeyHandler(keys_, record.key)) handle(*entry, record);
        if (record.nested) nested_.emplace(*record.nested);
        return nested_.has_value();
    }

    /// Notes where the text of a record lies, without reading it.
    void deferBlockText(const RtKeyHeader& header, std::int32_t payloadStart) {
        // Reads just enough to find the comma that ends the item's head, however long the text is.
        payload_.setCount(std::min(header.length, kLongestItemHead));
        medium_.read(payloadStart, payload_);
        const auto comma = std::ranges::find(payload_, ',');
        if (comma == payload_.end()) rtFailNotAStream();
        const auto headSize = static_cast<std::int32_t>(comma - payload_.begin()) + 1;
        // The final 1 is the byte that follows the data. With a payload of 45 bytes and the comma
        // as its fourth byte, headSize is 4 and textBytes is 40. That makes 40 characters of 8
        // bits, or 40 / 2 - 1 = 19 units in a Unicode document, where one stored unit does not
        // count as text.
        const std::int32_t textBytes = header.length - headSize - 1;
        const bool unicode = top_.doc.has2(RtFlags2::UnicodeText);
        const RtOffset length = unicode ? textBytes / 2 - 1 : textBytes;

        RtTextBlock& block = rtBlockForText(top_.doc, header.element, length);
        // Checked before the block is changed: its length must agree with what the medium holds,
        // since the text itself is not looked at here.
        if (block.length() != length) rtFailNotAStream();
        block.text.clear();
        block.deferred = true;
        block.filePosition = payloadStart + headSize;
        block.loadFlags = unicode ? RtLoadFlag::StoredAsUnicode : 0;
    }

    void finishNested() {
        std::optional<Target> nested = std::move(nested_);
        // A moved-from optional still has a value, hence the reset. It precedes rtFinishRead so
        // that a failure there, which leads run to call finish, does not finish the same document
        // twice.
        nested_.reset();
        if (nested && !rtFinishRead(nested->doc, nested->state, keys_)) nestedWhole_ = false;
    }

    bool finish() {
        finishNested();
        const bool whole = rtFinishRead(top_.doc, top_.state, keys_);
        report(end_);
        return whole && nestedWhole_;
    }

    void report(std::int32_t done) { top_.doc.procs->progress(top_.doc, RtProgressKind::Read, done, end_); }

    Target top_;
    std::optional<Target> nested_;
    bool nestedWhole_ = true;
    RtMedium& medium_;
    std::int32_t position_;
    std::int32_t end_;
    // Must stay declared before keys_, which refers to the table held here: members are
    // initialised in the order of their declaration.
    RtKeyTableRef table_;
    const RtKeyTable& keys_;
    bool deferText_;
    RtBytes payload_;
};

} // namespace

std::int32_t rtReadDocument(RtDocument& doc, RtMedium& medium, std::int32_t position, std::span<const RtKey> keys) {
    return Read{doc, medium, position, keys, false}.run();
}

std::int32_t rtReadDocumentAsBacking(RtDocument& doc, const std::shared_ptr<RtMedium>& medium, std::int32_t position,
                                     std::span<const RtKey> keys) {
    // The deferred blocks note positions within this medium, so the document has to keep it.
    doc.sourceFile = medium;
    position = Read{doc, *medium, position, keys, true}.run();
    // Adds the document only if it is not found already, and only after a read that did not fail.
    if (rtFindFileBacked(doc) == 0) doc.globals.openDocuments.push_back(&doc);
    return position;
}

bool rtTestSignature(RtMedium& medium, std::int32_t position) {
    return rtOrNothing([&] {
        RtPacker packer;
        packer.number(RtPackCode::Short, kRtSignature);
        const RtBytes expected = std::move(packer).finish();

        const RtKeyHeader header = rtReadKeyHeader(medium, position);
        // Comparing the lengths first means that a record of another size is rejected without
        // reading its payload.
        if (header.key != RtKey::Signature || header.length != expected.count()) return false;
        RtBytes found(expected.size());
        medium.read(position + RtKeyHeader::kSize, found);
        return found == expected;
    });
}

} // namespace quillet
