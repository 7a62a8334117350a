/*
 * Holds search criteria in a storable form, runs them against one open store and keeps the IDs
 * found. The criteria are split: numbers and codes stay in numbers_, while the texts move to the
 * persistent strings of texts_, and textsOf fixes the order that ties the two together. The store
 * is remembered by serial number and looked up again for each search or result. Results and the
 * question count are those of the last search until reset or removeID changes them.
 */
#include "model/search/MQuestionNodeFilter.h"

#include "model/outline/MNode.h"
#include "model/search/QuestionSearch.h"
#include "model/sets/MProblemSet.h"
#include "objectstore/CDbStore.h"

#include <algorithm>
#include <span>

namespace quillet {
namespace {

/// The texts in the order of the record.
auto textsOf(SearchCriteria& c) {
    using enum KeywordKind;
    // The order must agree with listFields, which lists these 21 texts in runs of 5, 8 and 8; the
    // second run starts at the testbank title, the third at the second spare text. The pointers
    // lead into c, so c must outlive the array.
    return std::array{&c.descriptors[0].value,
                      &c.descriptors[1].value,
                      &c.descriptors[2].value,
                      &c.descriptors[3].value,
                      &c.descriptors[4].value,
                      &c.testbankTitle,
                      &c.author,
                      &c.edition,
                      &c.isbn,
                      &c.keywordsIn(ChapterTitle),
                      &c.keywordsIn(SectionTitle),
                      &c.keywordsIn(SubsectionTitle),
                      &c.spareTexts[0],
                      &c.spareTexts[1],
                      &c.keywordsIn(Question),
                      &c.keywordsIn(Answer),
                      &c.keywordsIn(Instruction),
                      &c.keywordsIn(Descriptor),
                      &c.keywordsIn(Explanation),
                      &c.keywordsIn(Comment),
                      &c.spareTexts[2]};
}

} // namespace

// The default constructor runs first and resets the filter. A set without a store leaves the
// serial at 0.
MQuestionNodeFilter::MQuestionNodeFilter(const MProblemSet& problemSet) : MQuestionNodeFilter() {
    if (const CDbStore* store = problemSet.getStore()) storeSerial_ = store->getSerial();
}

SearchCriteria MQuestionNodeFilter::getCriteria() const {
    SearchCriteria criteria = numbers_;
    auto stored = texts_.begin();
    for (MString* text : textsOf(criteria)) *text = *stored++;
    return criteria;
}

// numbers_ first takes the criteria whole; the loop then moves each text out into texts_ and
// leaves an empty one behind, which keeps the texts in one place only.
void MQuestionNodeFilter::setCriteria(const SearchCriteria& criteria) {
    change(numbers_, criteria);
    auto stored = texts_.begin();
    for (MString* text : textsOf(numbers_)) *stored++ = std::exchange(*text, {});
}

// The store serial stays, so the filter still searches the same store afterwards.
void MQuestionNodeFilter::reset() {
    setCriteria({});
    results_.clear();
    questionCount_ = 0;
}

// Going by serial instead of a kept pointer gives null, not a dangling pointer, once the store is
// no longer among the open ones.
CDbStore* MQuestionNodeFilter::searchedStore() const {
    const auto stores = CDbStore::getStores();
    const auto store = std::ranges::find(stores, storeSerial_, &CDbStore::getSerial);
    return store == stores.end() ? nullptr : *store;
}

// When the store or its problem set is gone, the earlier results and count are replaced by nothing
// and 0.
void MQuestionNodeFilter::search() {
    const auto problemSet = MProblemSet::findProblemSet(searchedStore());
    const NodeIDSet found = problemSet ? searchQuestions(*problemSet, getCriteria()) : NodeIDSet{};
    results_.assign(found.begin(), found.end());
    questionCount_ = problemSet ? problemSet->countQuestionNodes() : 0;
}

void MQuestionNodeFilter::searchIn(const MProblemSet& problemSet) {
    storeSerial_ = problemSet.getStore() ? problemSet.getStore()->getSerial() : 0;
    search();
}

// Positions count from 1. With a store present, one out of range makes vector::at throw; without a
// store the result is null before the position is looked at.
MRefPtr<MNode> MQuestionNodeFilter::getResultNode(int position) const {
    CDbStore* store = searchedStore();
    return store ? store->find<MNode>(resultIDAt(position)) : nullptr;
}

// Needs results_ in ascending order, as search takes them from the set; removeID keeps that order.
bool MQuestionNodeFilter::containsID(ObjectID id) const {
    return std::ranges::binary_search(results_, id);
}

bool MQuestionNodeFilter::containsNode(const MNode& node) const {
    return containsID(node.getID());
}

bool MQuestionNodeFilter::removeID(ObjectID id) {
    return std::erase(results_, id) > 0;
}

void MQuestionNodeFilter::copyFrom(const CDbPersist& other) {
    MRecord::copyFrom(other);
    setCriteria(static_cast<const MQuestionNodeFilter&>(other).getCriteria());
}

void MQuestionNodeFilter::listFields(RecordFields& record) {
    SearchCriteria& c = numbers_;
    // The iterator belongs to the lambda and moves on from call to call, so each call continues
    // where the last one stopped.
    auto listTexts = [&, next = texts_.begin()](int count) mutable {
        while (count-- > 0) record(*next++);
    };
    const auto listCodes = [&](auto criteria) {
        for (auto& criterion : criteria) record(criterion.code);
    };

    listTexts(5);
    record.as<std::int16_t>(c.chapter.value);
    record.as<std::int16_t>(c.difficulty.value);
    record.as<std::int16_t>(c.type.value);
    record(c.created.from, c.created.to, c.modified.from, c.modified.to, c.lastUsed.from, c.lastUsed.to,
           c.variantCount.value);
    listTexts(8);
    record.as<std::int16_t>(c.algorithmic.value);
    listTexts(8);

    // The codes come after all values and texts, in an order of their own: the algorithmic code
    // sits between the first eight and the last eight spare ones.
    listCodes(std::span{c.descriptors});
    record(c.chapter.code, c.difficulty.code, c.type.code, c.created.code, c.modified.code, c.lastUsed.code,
           c.variantCount.code);
    listCodes(std::span{c.spareCriteria}.first<8>());
    record(c.algorithmic.code);
    listCodes(std::span{c.spareCriteria}.last<8>());
}

MRefPtr<MQuestionNodeFilter> getNodeFilter(const MNode* node) {
    const auto problemSet = node ? node->getProblemSet() : nullptr;
    return problemSet ? problemSet->getAttached().as<MQuestionNodeFilter>() : nullptr;
}

} // namespace quillet
