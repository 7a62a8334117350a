/*
 * Builds an index from words to the questions that contain them, and answers lookups from it.
 * `indexNode` walks a branch, gathers the words of a question with a mask of the places where they
 * occur, and adds a reference to the entry of each word. The references collect in memory and are
 * written as one block per entry when the walk ends; until then lookups read the collected ones.
 * Along the way the walk saves the document and purges the cache, so that memory stays bounded.
 */
#include "model/search/MKeywordIndex.h"

#include "model/documents/MDocument.h"
#include "model/outline/MNode.h"
#include "model/question/MQuestion.h"
#include "model/text/MFormattedText.h"
#include "model/words/QuestionWords.h"
#include "model/words/TextWordCursor.h"
#include "objectstore/CDbStore.h"
#include "objectstore/DbCache.h"
#include "objectstore/DbFailure.h"
#include "objectstore/query/CDbSelect.h"

#include <map>

namespace quillet {
namespace {

// An ID and a mask, four bytes each.
constexpr std::size_t kPairLength = 8;
/// The questions already indexed leave the cache whenever what the build has read since fills this share of it.
constexpr std::size_t kCacheShareBetweenPurges = 8;

/// A block grows in steps, so that most additions fit the file space it has.
std::size_t grownCapacity(std::size_t pairs) {
    constexpr std::size_t kSmallBlock = 8, kStep = 32;
    // Capacities run 1, 8, 40, 72 and so on, so a word that occurs in one question takes a single
    // pair.
    return pairs == 0 ? 1 : pairs < kSmallBlock ? kSmallBlock : pairs + kStep;
}

using WordMasks = std::map<MString, std::uint32_t>;

// A word met in several places keeps one mask with a bit set for each kind.
void addWords(WordMasks& masks, KeywordKind kind, WordSource&& source) {
    source.setFlattenEmbeds(true);
    for (MString word; source.nextWord(word);)
        if (!word.isEmpty()) masks[word.lowered()] |= maskOf(kind);
}

WordMasks wordsOf(MNode& node) {
    WordMasks masks;
    const NodeList list{&node};
    addWords(masks, KeywordKind::Instruction, InstructionTextWords{list});
    addWords(masks, KeywordKind::Question, QuestionTextWords{list});
    addWords(masks, KeywordKind::Answer, AnswerTextWords{list});
    addWords(masks, KeywordKind::Explanation, ExplanationTextWords{list});
    addWords(masks, KeywordKind::Descriptor, QuestionFieldWords{list});
    addWords(masks, KeywordKind::Comment, CommentTextWords{list});

    constexpr KeywordKind kTitleKinds[] = {KeywordKind::ChapterTitle, KeywordKind::SectionTitle,
                                           KeywordKind::SubsectionTitle};
    constexpr int kChapterLevel = 2;
    for (auto ancestor = node.getParent(); ancestor; ancestor = ancestor->getParent()) {
        const auto index = static_cast<std::size_t>(ancestor->getLevel() - kChapterLevel);
        // Levels 2, 3 and 4 give index 0, 1 and 2. A level below 2 turns into a huge unsigned
        // number, so this one test leaves out ancestors on either side.
        if (index < std::size(kTitleKinds)) addWords(masks, kTitleKinds[index], NodeNameWords{*ancestor});
    }
    return masks;
}

} // namespace

// Only the last reference is compared, so the references of one node must come in a row. Node 7
// with mask 1 and then mask 4 becomes one pair with mask 5.
void MKeywordEntry::addReference(ObjectID node, std::uint32_t mask) {
    if (!added_.empty() && added_.back().node == node) {
        added_.back().mask |= mask;
        return;
    }
    if (added_.empty()) {
        // A block that holds references already has them in front of those added.
        for (ByteReader pairs{references_.getData(), ByteOrder::Little}; pairs.remaining() >= kPairLength;) {
            const ObjectID id = pairs.u32();
            const std::uint32_t known = pairs.u32();
            if (id != 0) added_.push_back({id, known});
        }
        // The stored block may end with this very node. The list is no longer empty, so the
        // repeated call merges the mask and goes no deeper.
        if (!added_.empty() && added_.back().node == node) return addReference(node, mask);
    }
    added_.push_back({node, mask});
}

void MKeywordEntry::storeReferences() {
    if (added_.empty()) return;
    // The old capacity is the starting point, so the block does not shrink. Nine references in a
    // block of 8 give room for 40, which is 320 bytes with 72 in use; readers skip pairs whose ID
    // is 0.
    std::size_t capacity = references_.getLength() / kPairLength;
    while (capacity < added_.size()) capacity = grownCapacity(capacity);

    ByteWriter block{ByteOrder::Little};
    for (const Reference& reference : added_) block.u32(reference.node).u32(reference.mask);
    block.seek(capacity * kPairLength);
    references_.setData(block.take());
    added_.clear();
}

void MKeywordEntry::clearReferences() {
    added_.clear();
    references_.setData({});
}

void MKeywordEntry::collectNodeIDs(std::uint32_t mask, NodeIDSet& nodes) const {
    // Once filled, the list also holds the stored references, so reading the block too would add
    // nothing.
    if (!added_.empty()) {
        for (const Reference& reference : added_)
            if ((reference.mask & mask) != 0) nodes.insert(reference.node);
        return;
    }
    for (ByteReader pairs{references_.getData(), ByteOrder::Little}; pairs.remaining() >= kPairLength;) {
        const ObjectID id = pairs.u32();
        if ((pairs.u32() & mask) != 0 && id != 0) nodes.insert(id);
    }
}

std::optional<DbValue> MKeywordEntry::getValue(DbTag tag) const {
    // `findEntry` selects by this tag, so the keyword has to be answered here.
    if (tag == kKeywordTag) return keyword_.asText();
    return MRecord::getValue(tag);
}

void MKeywordEntry::copyFrom(const CDbPersist& other) {
    MRecord::copyFrom(other);
    const auto& source = static_cast<const MKeywordEntry&>(other);
    keyword_ = source.keyword_;
    references_.copyFrom(source.references_);
    added_ = source.added_;
}

// The entries themselves stay, and `entryFor` finds them again when their words return. Pending
// ones are forgotten first, so no old reference is written later.
void MKeywordIndex::clearEntries() {
    unstored_.clear();
    unstoredByWord_.clear();
    for (const auto& entry : dbFailNil(getStore())->each<MKeywordEntry>()) entry->clearReferences();
}

// The cache size is noted before anything is read, as it is the level that later purges aim for.
void MKeywordIndex::indexNode(MNode& node, Progress& progress) {
    cachedBefore_ = cachedAfterPurge_ = DbCache::bytesInUse();
    indexBranch(node, progress);
    storeReferences();
    if (const auto document = MDocument::documentOf(this); document && document->isWritable()) document->saveChanges();
}

void MKeywordIndex::indexBranch(MNode& node, Progress& progress) {
    if (node.getContentClassID() == ModelClass::Question) {
        indexQuestionNode(node);
        progress.step();
        makeRoom();
    } else if (node.getChildCount() > 0) {
        for (const auto& child : node.getChildren())
            if (child->getParentID() == node.getID() && child != &node) indexBranch(*child, progress);
        // The index serves from memory as well, so a testbank that cannot be saved can still be searched.
        if (const auto document = MDocument::documentOf(this); document && document->isWritable())
            document->saveChanges();
        // The questions of the saved branch are not read again.
        letGoOfIndexedQuestions();
    }
}

void MKeywordIndex::makeRoom() {
    // With a cache limit of 80 MB, a purge comes after more than 10 MB of growth.
    if (DbCache::bytesInUse() > cachedAfterPurge_ + dbStoreSettings().cacheLimit / kCacheShareBetweenPurges)
        letGoOfIndexedQuestions();
}

void MKeywordIndex::letGoOfIndexedQuestions() {
    if (DbCache::bytesInUse() > cachedBefore_) getStore()->purgeObjects(cachedBefore_);
    // Measured again, since the purge may leave more than it aimed for. Growth then counts from
    // what is left, and `makeRoom` does not purge after each question.
    cachedAfterPurge_ = DbCache::bytesInUse();
}

void MKeywordIndex::indexQuestionNode(MNode& node) {
    // Texts that were read only to be indexed go again, as they would once memory ran short, so that a large testbank
    // is indexed in the memory of a small one, and each save on the way has only the texts open elsewhere to look at.
    const auto question = node.getQuestion();
    // Must be asked before `wordsOf`, which reads the texts. Texts that were already open are not
    // in the list and stay open.
    const auto readForIndex = question ? question->getUnloadedTexts() : MRefArray<MFormattedText>{};
    for (const auto& [word, mask] : wordsOf(node)) entryFor(word)->addReference(node.getID(), mask);
    for (const auto& text : readForIndex) text->closeDocument();
    // The node stays listed by its branch, but need not keep its question in the cache with it.
    node.releaseContent();
}

// `word` is expected in lower case, as `wordsOf` supplies it. The map answers repeated words
// without a query, and an entry joins `unstored_` only when first met, so it is stored once.
MRefPtr<MKeywordEntry> MKeywordIndex::entryFor(const MString& word) {
    auto& entry = unstoredByWord_[word.getCString()];
    if (entry) return entry;
    entry = findEntry(word);
    if (!entry) entry = getStore()->add<MKeywordEntry>(word);
    unstored_.push_back(entry);
    return entry;
}

void MKeywordIndex::storeReferences() {
    for (const auto& entry : unstored_) entry->storeReferences();
    unstored_.clear();
    unstoredByWord_.clear();
}

MRefPtr<MKeywordEntry> MKeywordIndex::findEntry(const MString& word) const {
    return dbFailNil(getStore())->find<MKeywordEntry>(CDbStringSelect{MKeywordEntry::kKeywordTag, word.getCString()});
}

NodeIDSet MKeywordIndex::lookup(const MString& word, std::uint32_t mask) const {
    NodeIDSet nodes;
    if (const auto entry = findEntry(word)) entry->collectNodeIDs(mask, nodes);
    return nodes;
}

// Pending entries and cache levels belong to a running build and are not copied.
void MKeywordIndex::copyFrom(const CDbPersist& other) {
    MRecord::copyFrom(other);
    const auto& source = static_cast<const MKeywordIndex&>(other);
    stamp_ = source.stamp_;
    reservedTexts_ = source.reservedTexts_;
    reservedValues_ = source.reservedValues_;
}

// Splits search text into words in lower case, as the index keeps them. Repeated words stay in the
// answer, in the order of the text.
std::vector<MString> keywordsOf(const MString& text) {
    const auto formatted = dbNew<MFormattedText>();
    formatted->setPlainText(text);
    std::vector<MString> words;
    TextWordCursor cursor{formatted};
    for (MString word; cursor.nextWord(word);)
        if (!word.isEmpty()) words.push_back(word.lowered());
    return words;
}

} // namespace quillet
