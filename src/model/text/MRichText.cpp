#include "model/text/MRichText.h"

#include "embed/Conversions.h"
#include "embed/EmbedTree.h"
#include "model/documents/MDocument.h"
#include "model/sets/MProblemSet.h"
#include "model/text/MStyleRunStructure.h"
#include "model/text/TextDocuments.h"
#include "objectstore/CDbStore.h"
#include "objectstore/MemoryShortage.h"
#include "richtext/control/messages/Files.h"
#include "richtext/control/messages/State.h"
#include "richtext/document/Document.h"
#include "richtext/document/Errors.h"
#include "richtext/document/Lifecycle.h"
#include "richtext/editing/CopyPaste.h"
#include "util/Errors.h"

#include <utility>

namespace quillet {
namespace {

constexpr std::uint16_t kVersionWithStreamVersion = 7;
constexpr std::int32_t kStreamVersionOfOlderFiles = 0x30002;
constexpr int kUnloadsPerPurge = 25;
/// Room for the stream of most texts, which would otherwise grow through a dozen copies.
constexpr std::size_t kUsualStreamBytes = 8192;
/// A larger room is given back after the save.
constexpr std::size_t kLargestKeptStreamBytes = 8 * kUsualStreamBytes;

/// The bytes that a text's stream is saved into, kept from one save for the next. A save that begins while another
/// is writing (freeing memory can save other texts) takes bytes of its own.
class StreamRoom {
public:
    StreamRoom() : bytes_(std::exchange(kept(), {})) {
        bytes_.clear();
        bytes_.reserve(kUsualStreamBytes);
    }
    ~StreamRoom() {
        if (bytes_.capacity() <= kLargestKeptStreamBytes && kept().capacity() == 0) kept() = std::move(bytes_);
    }
    StreamRoom(const StreamRoom&) = delete;
    StreamRoom& operator=(const StreamRoom&) = delete;

    RtBytes& bytes() { return bytes_; }

private:
    static RtBytes& kept() {
        thread_local RtBytes bytes;
        return bytes;
    }

    RtBytes bytes_;
};
/// Means nothing to the engine, but streams have always carried it.
constexpr std::uint32_t kKeptOption = 0x200;

int instanceCount = 0;
int loadedCount = 0;
std::size_t memoryCeiling = MRichText::kLeastMemoryCeiling;

using TextRing = std::list<MRichText*>;

/// Every text but the borrowed ones, from the least recently loaded on.
TextRing& ring() {
    // Never destroyed: texts may outlive the other statics.
    static TextRing& texts = *[] {
        setLoadedTextPurger([](int) { return MRichText::purgeLoadedTexts(false); });
        return new TextRing;
    }();
    return texts;
}

/// The texts of the ring that hold a document, in the ring's order, so that purging and saving pass over no other.
TextRing& loadedRing() {
    static TextRing& texts = *new TextRing;
    return texts;
}

RtDocumentPtr newDocument(std::int32_t streamVersion) {
    RtDocumentPtr doc = rtNewDocument();
    if (!doc) rtFailure(RtError::OutOfMemory);
    doc->version = streamVersion;
    doc->userValue = -1;
    rtAttachControl(*doc);
    return doc;
}

RtBytes unpackStream(const CDbBlobData& blob, PackMode mode) {
    RtBytes stream;
    if (blob.getLength() == 0) return stream;
    const std::optional<Bytes> bytes = unpackData(blob.getData(), mode);
    if (!bytes) rtFailure(RtError::BadStream);
    stream.append(ByteSpan{*bytes});
    return stream;
}

/// A document with tables of its own, also where the stream uses those of `master`.
RtDocumentPtr readDocument(RtBytes& stream, std::int32_t streamVersion, RtDocument* master) {
    RtDocumentPtr doc = newDocument(streamVersion);
    if (master) rtBorrowRecords(*doc, *master);
    if (!stream.empty()) rtmsg::readFromMemory(*doc, stream);
    setTextAreaWidth(*doc, kUnlimitedTextWidth);
    if (!master) return doc;

    RtDocumentPtr own = newDocument(streamVersion);
    setTextAreaWidth(*own, kUnlimitedTextWidth);
    rtPasteDocument(*own, *doc, 0);
    appendHotSpots(*own, *doc);
    copyAttachedData(*own, *doc);
    return own;
}

void convertDocument(RtDocument& doc, std::int32_t streamVersion) {
    if (streamVersion == kRtVersion) return;
    upgradeEmbeds(doc);
    if (streamVersion < kRtVersion) {
        convertLegacySymbolItems(doc);
        resetLegacyStyleFields(doc);
    }
    relayoutEmbedsRecursive(doc);
}

} // namespace

/// Visits the loaded texts, the ring's head left out or not, while `visit` answers true. A visit may unload its text,
/// and make the cache drop others: the walk goes on from the next text if that is still loaded, else from the start.
template <class Visit>
void MRichText::walkLoaded(bool skipHead, Visit visit) {
    const auto first = [&] {
        auto place = loadedRing().begin();
        if (skipHead && place != loadedRing().end() && *place == ring().front()) ++place;
        return place;
    };
    std::size_t visitsLeft = 2 * loadedRing().size() + 1;
    for (auto place = first(); place != loadedRing().end() && visitsLeft-- > 0;) {
        const MRefPtr<MRichText> text = *place;
        const auto after = std::next(place);
        const MRefPtr<MRichText> next = after == loadedRing().end() ? nullptr : *after;
        if (!visit(*text) || !next) return;
        place = next->placeInLoaded_ ? *next->placeInLoaded_ : first();
    }
}

std::size_t MRichText::getMemoryCeiling() {
    return memoryCeiling;
}

void MRichText::setMemoryCeiling(std::size_t bytes) {
    memoryCeiling = bytes;
}

MRichText::MRichText() : placeInRing_(ring().insert(ring().end(), this)), streamVersion_(kRtVersion) {
    ++instanceCount;
}

MRichText::MRichText(RtDocument& borrowed)
    : document_(&borrowed), state_(State::Changed), streamVersion_(kRtVersion), borrowed_(true) {
    ++instanceCount;
    ++loadedCount;
}

MRichText::~MRichText() {
    --instanceCount;
    if (borrowed_) {
        --loadedCount;
        return;
    }
    ring().erase(placeInRing_);
    disposeDocument();
}

void MRichText::joinLoaded() {
    if (borrowed_) return;
    if (placeInLoaded_) {
        loadedRing().splice(loadedRing().end(), loadedRing(), *placeInLoaded_);
    } else {
        placeInLoaded_ = loadedRing().insert(loadedRing().end(), this);
    }
}

void MRichText::leaveLoaded() {
    if (placeInLoaded_) loadedRing().erase(*std::exchange(placeInLoaded_, std::nullopt));
}

bool MRichText::ensureLoaded() {
    return isLoaded() || (!damaged_ && load());
}

bool MRichText::load() {
    const BusyScope busy{*this};
    if (rtAllocatedBytes() > memoryCeiling) purgeLoadedTexts(true);
    try {
        const auto master = streamVersion_ < kRtVersion ? getStyleRunStructure() : nullptr;
        RtDocument* masterDocument = master ? master->getDocument() : nullptr;
        RtBytes stream = unpackStream(getBlob(), packingMode_);
        RtDocumentPtr doc = readDocument(stream, streamVersion_, masterDocument);
        rtmsg::setNotifyFlags(*doc, RtNotifyFlag::DrawHotSpot);
        rtmsg::setOptions(*doc, RtOption::NoUndo | kKeptOption);
        rtmsg::setOwner(*doc, this);
        convertDocument(*doc, streamVersion_);
        takeDocument(doc.release());
        return true;
    } catch (const Failure& failure) {
        // Memory may be there at the next attempt; the bytes will not have improved.
        damaged_ = failure.code() != RtError::OutOfMemory && failure.code() != RtError::PurgeFailed;
        appendErrorLog("Text %d could not be loaded (error %d).\n", static_cast<int>(getID()), failure.code());
        return false;
    }
}

void MRichText::takeDocument(RtDocument* document) {
    const bool othersAreBusy = busyCount_ > 1;
    if (document_ && othersAreBusy) {
        superseded_.emplace_back(RtDocumentPtr{document_});
    } else {
        disposeDocument();
        ++loadedCount;
    }
    document_ = document;
    state_ = State::Loaded;
    ring().splice(ring().end(), ring(), placeInRing_);
    joinLoaded();
}

void MRichText::disposeDocument() {
    superseded_.clear();
    if (const RtDocumentPtr doc{std::exchange(document_, nullptr)}) --loadedCount;
    leaveLoaded();
}

bool MRichText::saveIfChanged() {
    if (state_ != State::Changed || held_) return true;
    const BusyScope busy{*this};
    try {
        StreamRoom room;
        RtBytes& stream = room.bytes();
        // Imported HTML brings fifteen named styles into every text, which it hardly ever uses.
        const RtFlagScope inUseOnly{document_->saveOmitFlags, RtOmit::UnusedRecords};
        rtmsg::saveToMemory(*document_, stream);
        PackedData packed = packData(stream, packingModeFor(getStore()));
        getBlob().setData(std::move(packed.bytes));
        packingMode_ = packed.mode;
    } catch (const Failure&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    streamVersion_ = kRtVersion;
    documentSaved();
    // The owner of a borrowed document changes it without telling.
    if (!borrowed_) state_ = State::Loaded;
    return true;
}

bool MRichText::unloadDocument(bool save) {
    if (busyCount_ > 0 || borrowed_ || !document_) return false;
    if (save) saveIfChanged();
    if (state_ == State::Changed) return false;
    state_ = State::Unloaded;
    disposeDocument();
    return true;
}

bool MRichText::holdTemporarily() {
    if (held_ || borrowed_ || !saveIfChanged()) return false;
    held_ = true;
    ++busyCount_;
    return true;
}

void MRichText::releaseTemporaryHold() {
    if (!std::exchange(held_, false)) return;
    state_ = State::Unloaded;
    if (--busyCount_ == 0) disposeDocument();
}

void MRichText::replaceStoredBytes(ByteSpan bytes, PackMode mode, std::int32_t streamVersion) {
    // Copied before the cache is asked for room: the bytes may be another blob's.
    getBlob().setData(Bytes(bytes.begin(), bytes.end()));
    packingMode_ = mode;
    streamVersion_ = streamVersion;
    state_ = State::Unloaded;
    damaged_ = false;
}

PackMode MRichText::packingModeFor(CDbStore* store) {
    const auto problemSet = store ? store->findFirst<MProblemSet>() : nullptr;
    return problemSet ? static_cast<PackMode>(problemSet->getTextPackingMode()) : PackMode::Rdc1;
}

bool MRichText::purgeLoadedTexts(bool save) {
    int unloaded = 0;
    walkLoaded(true, [&](MRichText& text) {
        unloaded += text.unloadDocument(save);
        return unloaded < kUnloadsPerPurge;
    });
    return unloaded > 0;
}

bool MRichText::saveTextsOfStore(const MDocument& document) {
    bool allSaved = true;
    // Only a text with a document can have changed.
    walkLoaded(false, [&](MRichText& text) {
        if (text.isStored() && text.getStore() == &document.getStore()) allSaved &= text.saveIfChanged();
        return true;
    });
    return allSaved;
}

int MRichText::getInstanceCount() {
    return instanceCount;
}

int MRichText::getLoadedCount() {
    return loadedCount;
}

bool MRichText::needsConversion(const CDbFormat& format) {
    return format.fileVersion < dbFileVersion(kVersionWithStreamVersion);
}

void MRichText::markDirty() {
    if (isStored() && !held_ && !getStore()->isReadOnly()) setDirty();
}

MRefPtr<MObservable> MRichText::getParentObservable() const {
    return isStored() ? MDocument::documentOf(this) : nullptr;
}

MRefPtr<MStyleRunStructure> MRichText::getStyleRunStructure() const {
    return nullptr;
}

void MRichText::copyFrom(const CDbPersist& other) {
    if (&other == this) return;
    // Saving changes the form in which the source keeps its text, not the text.
    auto& source = const_cast<MRichText&>(static_cast<const MRichText&>(other));
    if (!source.saveIfChanged()) rtFailure(RtError::OutOfMemory);
    CDbPersist::copyFrom(other);
    replaceStoredBytes(source.getBlob().getData(), source.packingMode_, source.streamVersion_);
}

bool MRichText::isPurgeable() const {
    return busyCount_ == 0 && state_ != State::Changed && CDbBlob::isPurgeable();
}

void MRichText::listFields(RecordFields& record) {
    auto mode = static_cast<std::int32_t>(packingMode_);
    record(mode);
    if (record.since(kVersionWithStreamVersion)) record(streamVersion_);
    if (!record.isReading()) return;

    packingMode_ = static_cast<PackMode>(static_cast<std::int16_t>(mode));
    if (!record.since(kVersionWithStreamVersion)) streamVersion_ = kStreamVersionOfOlderFiles;
    state_ = State::Unloaded;
    damaged_ = false;
}

} // namespace quillet
