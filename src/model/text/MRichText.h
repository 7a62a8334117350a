#pragma once

#include "model/base/MObservable.h"
#include "model/base/MRecord.h"
#include "model/base/ModelClasses.h"
#include "objectstore/CDbBlob.h"
#include "richtext/control/Owner.h"
#include "util/packing/Packing.h"

#include <list>
#include <memory>
#include <optional>
#include <vector>

namespace quillet {

class MDocument;
class MStyleRunStructure;
struct RtDocument;

/// A rich text as a store keeps it: the engine's native stream, packed. The engine document is built on first use,
/// written back only when it has changed and only when asked, and given up again when the engine's memory runs high.
///
/// The document's control names the text as its owner.
class MRichText : public Observed<MRecord<CDbBlob>>, public RtOwner {
public:
    static constexpr ClassID kClassID = ModelClass::RichText;
    /// A load first unloads other texts while the engine holds more bytes than the ceiling: this one, unless the
    /// program sets one for the machine.
    static constexpr std::size_t kLeastMemoryCeiling = 0x1000000;
    [[nodiscard]] static std::size_t getMemoryCeiling();
    static void setMemoryCeiling(std::size_t bytes);

    enum class State {
        Empty,    ///< Cleared while unloaded.
        Changed,  ///< The document differs from the stored bytes.
        Unloaded, ///< The stored bytes are the text; a document that is still held is stale.
        Loaded,   ///< The document equals the stored bytes.
    };

    ~MRichText() override;

    /// False when the stored bytes are damaged; they are then logged once, and kept as they are.
    bool ensureLoaded();
    /// False when the change could not be written. It then stays in memory.
    bool saveIfChanged();
    /// True when a document was given up: never a busy one, nor one with changes that were not saved.
    virtual bool unloadDocument(bool save = true);
    bool closeDocument() { return unloadDocument(true); }
    bool hasDocument() const { return document_ != nullptr; }
    bool isUnloaded() const { return !hasDocument(); }
    State getState() const { return state_; }

    /// Between these two the document may be rewritten for scanning; the second throws all of that away.
    /// The first saves earlier changes, and answers false, holding nothing, when it cannot.
    bool holdTemporarily();
    void releaseTemporaryHold();

    PackMode getPackingMode() const { return packingMode_; }
    /// How texts, graphics and plots are packed in that store, which may be null.
    static PackMode packingModeFor(CDbStore* store);

    /// Unloads up to 25 of the texts that were loaded longest ago; true when there was one.
    static bool purgeLoadedTexts(bool save);
    /// Brings every changed text of that file into its blob; false when one could not be written.
    static bool saveTextsOfStore(const MDocument& document);
    static int getInstanceCount();
    static int getLoadedCount();

    static bool needsConversion(const CDbFormat& format);

    /// Queues the record for the next commit, unless the file is read-only.
    virtual void markDirty();

    ClassID getClassID() const override = 0;
    /// The `MDocument` of its store.
    MRefPtr<MObservable> getParentObservable() const override;
    void copyFrom(const CDbPersist& other) override;
    bool isPurgeable() const override;

protected:
    /// Keeps the document loaded while it lives.
    class BusyScope {
    public:
        explicit BusyScope(MRichText& text) : text_(text) { ++text_.busyCount_; }
        ~BusyScope() { --text_.busyCount_; }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        MRichText& text_;
    };

    MRichText();
    /// A text over someone else's document. Purging and saving pass it over.
    explicit MRichText(RtDocument& borrowed);

    void listFields(RecordFields& record) override;
    /// The master whose style tables a stream of an older version uses.
    virtual MRefPtr<MStyleRunStructure> getStyleRunStructure() const;
    virtual void documentSaved() {}

    bool isLoaded() const { return state_ == State::Changed || state_ == State::Loaded; }
    bool isBorrowed() const { return borrowed_; }
    /// Makes the bytes the text. A document that is held is replaced at the next load.
    void replaceStoredBytes(ByteSpan bytes, PackMode mode, std::int32_t streamVersion);
    void disposeDocument();

    RtDocument* document_ = nullptr; ///< Owned, unless it is borrowed.
    State state_ = State::Unloaded;
    int busyCount_ = 0;

private:
    bool load();
    void takeDocument(RtDocument* document);
    /// Moves the text to the end of the loaded texts, or puts it there.
    void joinLoaded();
    void leaveLoaded();
    template <class Visit>
    static void walkLoaded(bool skipHead, Visit visit);

    std::list<MRichText*>::iterator placeInRing_;
    std::optional<std::list<MRichText*>::iterator> placeInLoaded_;
    /// Documents that a load replaced while someone was working on them.
    std::vector<std::shared_ptr<RtDocument>> superseded_;
    std::int32_t streamVersion_;
    PackMode packingMode_ = PackMode::Raw;
    bool borrowed_ = false;
    bool held_ = false;
    bool damaged_ = false; ///< The stored bytes have failed to load.
};

} // namespace quillet
