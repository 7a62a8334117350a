#pragma once

#include "model/base/MRecord.h"
#include "model/base/ModelClasses.h"
#include "model/base/Progress.h"
#include "model/search/SearchCriteria.h"
#include "objectstore/MPersistentString.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace quillet {

class MNode;

/// One word of a testbank, with the questions that hold it and the kinds of text in which they do.
class MKeywordEntry final : public MRecord<> {
public:
    static constexpr ClassID kClassID = ModelClass::KeywordEntry;
    static constexpr DbTag kKeywordTag = 0x59000000;

    explicit MKeywordEntry(const MString& keyword = {}) { keyword_ = keyword; }

    /// Records that the word occurs in the node under `mask` (`maskOf` bits), in amortised constant time: the node's
    /// pair takes the mask when the node was the last one added, else a pair is appended. Indexing adds the references
    /// of one question together, so no node is listed twice. The block takes them at `storeReferences`.
    void addReference(ObjectID node, std::uint32_t mask);
    /// Writes the references added since the last time into the block, with the length and the empty slots that adding
    /// them one by one into it gives.
    void storeReferences();
    [[nodiscard]] bool hasUnstoredReferences() const { return !added_.empty(); }
    void clearReferences();
    void collectNodeIDs(std::uint32_t mask, NodeIDSet& nodes) const;
    /// The block as stored: pairs of node ID and mask, then empty slots.
    [[nodiscard]] ByteSpan getStoredReferences() const { return references_.getData(); }

    ClassID getClassID() const override { return kClassID; }
    std::optional<DbValue> getValue(DbTag tag) const override;
    void copyFrom(const CDbPersist& other) override;

private:
    void listFields(RecordFields& record) override { record(keyword_, references_); }

    struct Reference {
        ObjectID node;
        std::uint32_t mask;
    };

    MPersistentString keyword_{this};
    CDbBlobData references_{this}; ///< Little-endian pairs of node ID and mask; ID 0 is an empty slot.
    std::vector<Reference> added_; ///< Not yet in the block.
};

/// The words of a testbank's questions. The testbank's document decides when it is built anew.
class MKeywordIndex final : public MRecord<> {
public:
    static constexpr ClassID kClassID = ModelClass::KeywordIndex;

    /// The testbank's modification date when the index was built.
    MString getStamp() const { return stamp_; }
    void setStamp(const MString& stamp) { stamp_ = stamp; }

    /// The entries stay, without their references.
    void clearEntries();
    /// Adds every question at or under the node, with a step of progress for each, and saves as it goes. Each entry's
    /// block is written once, at the end.
    void indexNode(MNode& node, Progress& progress = noProgress());

    MRefPtr<MKeywordEntry> findEntry(const MString& word) const;
    NodeIDSet lookup(const MString& word, std::uint32_t mask) const;

    ClassID getClassID() const override { return kClassID; }
    void copyFrom(const CDbPersist& other) override;

private:
    void listFields(RecordFields& record) override { record(stamp_, reservedTexts_, reservedValues_); }
    void indexBranch(MNode& node, Progress& progress);
    void indexQuestionNode(MNode& node);
    void storeReferences();
    /// However large a testbank or one of its branches, the build holds no more than a share of the cache in the
    /// questions it has read, besides the entries of their words.
    void makeRoom();
    void letGoOfIndexedQuestions();

    MPersistentString stamp_{this};
    std::array<MPersistentString, 2> reservedTexts_ = membersOf<MPersistentString, 2>(this);
    std::array<std::uint32_t, 2> reservedValues_{};
    /// The entry of a word that this build has found or made, by its 8-bit text as the store's index holds it.
    MRefPtr<MKeywordEntry> entryFor(const MString& word);

    /// Held until their references are stored, so that the cache keeps them, in the order they were first used.
    std::vector<MRefPtr<MKeywordEntry>> unstored_;
    std::size_t cachedBefore_ = 0;     ///< What the cache held when the build began.
    std::size_t cachedAfterPurge_ = 0; ///< What it held when the build last let questions go.
    /// The same entries by their 8-bit text, so that each word of a build is looked up in the store only once.
    std::unordered_map<std::string, MRefPtr<MKeywordEntry>> unstoredByWord_;
};

/// The words of a plain text, cut and lower-cased as the index holds them.
std::vector<MString> keywordsOf(const MString& text);

} // namespace quillet
