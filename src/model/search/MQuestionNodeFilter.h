#pragma once

#include "model/base/MRecord.h"
#include "model/base/ModelClasses.h"
#include "model/search/SearchCriteria.h"
#include "objectstore/MPersistentString.h"

#include <vector>

namespace quillet {

class MNode;
class MProblemSet;

/// Search criteria over the questions of one problem set, and the nodes that the last search found. Only the criteria
/// are ever stored. Make one with `dbNew`.
class MQuestionNodeFilter : public MRecord<> {
public:
    static constexpr ClassID kClassID = ModelClass::QuestionNodeFilter;

    MQuestionNodeFilter() { reset(); }
    /// The filter does not hold the problem set, so the set may hold the filter.
    explicit MQuestionNodeFilter(const MProblemSet& problemSet);

    SearchCriteria getCriteria() const;
    void setCriteria(const SearchCriteria& criteria);
    /// No criterion in use, and no results.
    void reset();

    /// Without any criterion nothing is found, and the questions are only counted.
    void search();
    void searchIn(const MProblemSet& problemSet);
    /// Of the whole problem set, as the last search counted them.
    int questionCount() const { return questionCount_; }

    /// Results are in the order of their IDs, and count from 1.
    int resultCount() const { return static_cast<int>(results_.size()); }
    ObjectID resultIDAt(int position) const { return results_.at(position - 1); }
    /// Null when the node is gone.
    MRefPtr<MNode> getResultNode(int position) const;
    bool containsID(ObjectID id) const;
    bool containsNode(const MNode& node) const;
    bool removeID(ObjectID id);

    ClassID getClassID() const override { return kClassID; }
    void copyFrom(const CDbPersist& other) override;

protected:
    void listFields(RecordFields& record) override;

private:
    static constexpr std::size_t kTextCount = 21;

    CDbStore* searchedStore() const;

    SearchCriteria numbers_; ///< Its texts stay empty.
    std::array<MPersistentString, kTextCount> texts_ = membersOf<MPersistentString, kTextCount>(this);
    std::uint32_t storeSerial_ = 0;
    std::vector<ObjectID> results_;
    int questionCount_ = 0;
};

/// The filter attached to the node's problem set; null when there is none.
MRefPtr<MQuestionNodeFilter> getNodeFilter(const MNode* node);

} // namespace quillet
