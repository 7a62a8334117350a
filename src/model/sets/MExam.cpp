/*
 * Implements an exam, which takes its name from its document's file and numbers its questions by
 * their place under the top node. `applyOrdering` picks the sort by the order mode: by label, by
 * keys, or none at all. Sorting by keys goes through `placeAmong`, which finds a spot for one node
 * at a time, and the type ranks are kept in an array indexed by display type.
 */
#include "model/sets/MExam.h"

#include "model/documents/MDocument.h"
#include "model/outline/MExamNode.h"
#include "model/sets/MQuizOptions.h"
#include "objectstore/CDbStore.h"
#include "objectstore/DbFailure.h"
#include "util/Paths.h"

namespace quillet {
namespace {

/// Before the first entry that it sorts before, or behind the first run of those that it equals.
int placeAmong(const MRefArray<MNode>& sorted, const MNode& node, const MString& keys) {
    // Set while the previous entry equalled the node, so that it goes behind the run of equals
    // when an undecided entry follows. Undecided entries elsewhere are passed over.
    bool amongEquals = false;
    for (int index = 0; index < sorted.count(); ++index) {
        const SortOrder order = node.compareBySortKeys(*sorted[index], keys);
        if (order == SortOrder::First || (amongEquals && order == SortOrder::Undecided)) return index;
        amongEquals = order == SortOrder::Equal;
    }
    return sorted.count();
}

MRefArray<MNode> sortedByKeys(const MRefArray<MNode>& nodes, const MString& keys, Progress& progress) {
    MRefArray<MNode> sorted;
    // Nodes that may not move go in first, and the movable ones are then fitted around them. The
    // fixed ones thus keep their order among themselves, but not their positions.
    for (const auto& node : nodes)
        if (!node->isMovable()) sorted.append(node);
    for (const auto& node : nodes) {
        if (node->isMovable()) sorted.insertAt(node, placeAmong(sorted, *node, keys));
        progress.step();
    }
    return sorted;
}

} // namespace

MString MExam::getName() const {
    const auto document = getDocument();
    return document ? document->getFileName() : MString{};
}

MString MExam::getTitle() const {
    return getFileBaseName(getName());
}

std::int32_t MExam::nextSerialNumber() {
    // The counter holds the last number given out: at 7 it becomes 8, and 8 is returned.
    change(serialCounter_, serialCounter_ + 1);
    return serialCounter_;
}

MRefPtr<MQuizOptions> MExam::getQuizOptions() const {
    const auto options = dbFailNil(getStore())->findFirst<MQuizOptions>();
    // When the store holds no options yet, this adds them, even though the method is const.
    return options ? options : getStore()->add<MQuizOptions>();
}

MString MExam::locationTextOf(const MNode& node) const {
    // With a first number of 5, a node whose index is 3 gets 5 + 3 - 1 = 7.
    return MString{firstQuestionNumber_ + node.getIndexInParent() - 1};
}

MString MExam::labelOf(const MNode& node) const {
    return node.getIDLabel();
}

int MExam::questionCount() const {
    const auto top = getTopNode();
    return top ? top->getChildCount() : 0;
}

MRefPtr<MNode> MExam::newOutlineNode(const MNode* near) {
    return newNodeNear(near, []() -> MRefPtr<MNode> { return dbNew<MExamNode>(); });
}

MString MExam::getEffectiveSortKeys() const {
    if (orderMode_ == OrderMode::ByType) return "QID";
    return orderMode_ == OrderMode::ByKeys ? getSortKeys() : MString{};
}

QuestionTypeOrder MExam::getTypeRanks() const {
    using enum DisplayType;
    const auto rank = [this](DisplayType type) { return getQuestionTypeOrder(type); };
    return {rank(MultipleChoice), rank(TrueFalse), rank(Matching),
            rank(ShortAnswer),    rank(Essay),     rank(VocabularyWord)};
}

void MExam::setQuestionTypeOrder(const QuestionTypeOrder& order) {
    // Must follow the numbering of DisplayType, by which `getQuestionTypeOrder` looks the ranks
    // up. Writing to the array bypasses `change`, hence the call to `setDirty`.
    const int ranks[] = {order.multipleChoice, order.essay,     order.shortAnswer,
                         order.matching,       order.trueFalse, order.vocabulary};
    std::ranges::copy(ranks, typeRanks_.begin());
    setDirty();
}

int MExam::getQuestionTypeOrder(DisplayType type, bool makeRoom) const {
    const int vocabularyRank = typeRanks_[static_cast<std::size_t>(DisplayType::VocabularyWord)];
    if (type == DisplayType::VocabularyDefinition) return vocabularyRank + 1;
    const auto index = static_cast<std::size_t>(type);
    // A type without a slot in the array ranks past its size.
    const int rank = index < typeRanks_.size() ? typeRanks_[index] : static_cast<int>(typeRanks_.size()) + 1;
    // Definitions take the rank right behind words, and `makeRoom` frees it by moving later types
    // up: with vocabulary at 4, a type at 5 becomes 6 and one at 3 stays.
    return makeRoom && rank > vocabularyRank ? rank + 1 : rank;
}

void MExam::applyOrdering(Progress& progress) {
    const auto top = getTopNode();
    if (!top) return;
    progress.setStepCount(top->getChildCount());
    if (orderMode_ == OrderMode::ByLabel) sortByLabel();
    if (orderMode_ == OrderMode::ByType || orderMode_ == OrderMode::ByKeys)
        top->reorderChildren(sortedByKeys(top->getChildren(), getEffectiveSortKeys(), progress));
}

void MExam::copyFrom(const CDbPersist& other) {
    MProblemSet::copyFrom(other);
    const auto& source = static_cast<const MExam&>(other);
    info_ = source.info_;
    for (const auto field : {&MExam::answerKeyLetters_, &MExam::sortKeys_, &MExam::firstSpare_, &MExam::secondSpare_})
        this->*field = source.*field;
    serialCounter_ = source.serialCounter_;
    spareReference_.copyFrom(source.spareReference_);
}

void MExam::listFields(RecordFields& record) {
    MProblemSet::listFields(record);
    info_.listFirstFive(record);
    record(answerKeyLetters_, firstQuestionNumber_, answerKey_.keyPageNumber, workspaceFactor_, orderMode_, sortKeys_,
           typeRanks_);
    // The info fields are split here: the first five are listed unconditionally, the last two only
    // from version 3 on.
    if (record.since(3)) {
        record(unusedRank_, serialCounter_);
        info_.listLastTwo(record);
    }
    if (record.since(9)) {
        record(testType_, webPlatform_, answerKey_.placement, answerKey_.answerKeyOn, answerKey_.answerSheetOn);
        record(answerKey_.keyColumns, answerKey_.sheetColumns, firstSpare_, secondSpare_);
    }
    if (record.since(10)) record(spareReference_);
}

} // namespace quillet
