/*
 * Writes a document as key records in the order of the key table, with Text and Lines repeated for
 * each text block. Save carries the position from record to record. A payload comes from the
 * entry's own write procedure if it has one, otherwise from RtKeyWriters, and for shared keys by
 * way of this thread's payload cache. Text that still lies in a source medium is loaded before the
 * first record is written.
 */
#include "richtext/document/Blocks.h"
#include "richtext/document/Document.h"
#include "richtext/document/Errors.h"
#include "richtext/stream/KeyRecord.h"
#include "richtext/stream/PayloadCache.h"
#include "richtext/stream/Stream.h"
#include "richtext/stream/records/KeyRules.h"
#include "richtext/stream/records/KeyWriters.h"
#include "richtext/subdoc/SubrefStack.h"

namespace quillet {
namespace {

/// The keys whose records most texts share: their payloads are looked up before they are spelled.
bool isShared(RtKey key) {
    using enum RtKey;
    return key == Styles || key == Paragraphs || key == Fonts || key == NamedStyles;
}

/// The save may overwrite the very bytes that unread text lies in.
void holdTextInMemory(RtDocument& doc) {
    for (RtTextBlock& block : doc.textBlocks) {
        doc.procs->loadText(doc, block);
        rtSetFlag(block.loadFlags, RtLoadFlag::Changed);
    }
}

class Save {
public:
    Save(RtDocument& doc, RtMedium& medium, std::int32_t position, std::span<const RtKey> keys)
        : doc_(doc), medium_(medium), position_(position), table_(rtCopyKeyHandlers(keys)), keys_(*table_),
          ownKeys_(doc, keys_), total_(doc.textSize + static_cast<std::int32_t>(keys_.size()) + 1) {}

    // Reports the end also when a failure leaves run early, so progress that was begun is always
    // brought to its total.
    ~Save() { doc_.procs->progress(doc_, RtProgressKind::Save, total_, total_); }

    std::int32_t run(std::int32_t headerElement) {
        const RtFlagScope withoutLines{doc_.attributes,
                                       rtFindKeyHandler(keys_, RtKey::Lines) ? 0 : RtAttr::SavingWithoutLines};
        advance(0);
        for (const RtKeyHandler& entry : keys_) {
            if (entry.key == RtKey::Text || entry.key == RtKey::Lines) {
                for (const RtTextBlock& block : doc_.textBlocks) {
                    // The block's begin becomes the record's element, by which the reader finds
                    // the block that the text belongs to.
                    saveKey(entry, block.begin);
                    if (entry.key == RtKey::Text) advance(block.length());
                }
            } else {
                // A nonzero headerElement makes the reader treat the records that follow as those
                // of a nested document.
                saveKey(entry, entry.key == RtKey::Header ? headerElement : 0);
            }
            advance(1);
        }
        return position_;
    }

private:
    bool pack(const RtKeyHandler& entry, RtWriteRecord& record) const {
        if (entry.write) return entry.write(doc_, record);
        ownKeys_.write(record);
        return true;
    }

    void saveKey(const RtKeyHandler& entry, std::int32_t element) {
        // An entry with its own write procedure must not take this path, since the cache knows
        // only the items that ownKeys_ records.
        if (!entry.write && isShared(entry.key)) return saveSharedKey(entry.key, element);
        for (bool done = false; !done;) {
            RtWriteRecord record{entry.key, element, RtPacker{std::move(room_)}};
            done = pack(entry, record);
            // A procedure that returns false gets another record of the same key. The element it
            // leaves goes into the header of this record and is also the starting element of the
            // next.
            element = record.element;
            room_ = std::move(record.packer).finish();
            position_ = rtWriteKeyRecord(medium_, position_, entry.key, room_, element);
            // The Error handler hears of each nonempty payload from a write procedure, after the
            // record is in the medium. Without an Error entry this does nothing.
            if (entry.write && !room_.empty()) filterError(RtError::WrittenByHandler);
        }
    }

    void saveSharedKey(RtKey key, std::int32_t element) {
        RtPayloadCache& cache = rtPayloadCache();
        RtPackRecording items = cache.newRecording();
        element = ownKeys_.write(key, element, items);
        // The span from payloadOf is valid only until the cache is used again, so it is written
        // out at once.
        position_ = rtWriteKeyRecord(medium_, position_, key, cache.payloadOf(std::move(items)), element);
    }

    void filterError(std::int32_t code) const {
        const RtKeyHandler* filter = rtFindKeyHandler(keys_, RtKey::Error);
        if (!filter) return;
        RtWriteRecord record{RtKey::Error, code};
        while (!pack(*filter, record)) {
        }
        rtFailIfError(record.element);
    }

    void advance(std::int32_t amount) { doc_.procs->progress(doc_, RtProgressKind::Save, done_ += amount, total_); }

    RtDocument& doc_;
    RtMedium& medium_;
    std::int32_t position_;
    RtKeyTableRef table_;
    const RtKeyTable& keys_;
    RtKeyWriters ownKeys_;
    /// The payload of the record last written, whose bytes the next one packs into.
    RtBytes room_;
    std::int32_t done_ = 0;
    // One more than the text and the keys add up to, which leaves the last step to the destructor.
    // Blocks with 100 units in all and 10 keys give 111, and the loop reaches 110.
    std::int32_t total_;
};

} // namespace

std::int32_t rtSaveDocument(RtDocument& doc, RtMedium& medium, std::int32_t position, std::span<const RtKey> keys,
                            std::int32_t headerElement) {
    const RtTextScope root{doc};
    doc.version = kRtVersion;
    if (doc.sourceFile) holdTextInMemory(doc);
    return Save{doc, medium, position, keys}.run(headerElement);
}

std::int32_t rtSaveDocumentAsBacking(RtDocument& doc, const std::shared_ptr<RtMedium>& medium, std::int32_t position,
                                     std::span<const RtKey> keys) {
    const RtTextScope root{doc};
    // Needed even for a document without a source, which rtSaveDocument would not load: afterwards
    // each block is in memory and flagged as changed.
    holdTextInMemory(doc);
    position = rtSaveDocument(doc, *medium, position, keys);
    // Switched only after the save, because unread text is loaded from the old source, and a
    // failed save leaves that source in place.
    doc.sourceFile = medium;
    return position;
}

std::int32_t rtWriteEndRecord(RtMedium& medium, std::int32_t position) {
    RtPacker packer;
    packer.number(RtPackCode::Short, kRtSignature);
    // The version takes the place of the element. The reader stops at the key alone, without
    // looking at this payload.
    return rtWriteKeyRecord(medium, position, RtKey::End, std::move(packer).finish(), kRtVersion);
}

} // namespace quillet
