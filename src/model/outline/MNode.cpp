/*
 * Maintains the links of an outline and answers what follows from them, such as levels, numbers,
 * chapters and question counts. A node stores the IDs of its parent and problem set, while the
 * order of the children lives in the parent's part list; insertion and removal have to keep both
 * sides in step. Questions about the place of a node climb through `ancestorsOf`, and counts
 * descend by recursion. Both directions stop with an error beyond 64 levels, so that a circle of
 * links cannot hang them. Names, chapters and the lock also depend on the problem set.
 */
#include "model/outline/MNode.h"

#include "model/documents/MDocument.h"
#include "model/question/MQuestion.h"
#include "model/resources/MResourceManager.h"
#include "model/sets/MProblemSet.h"
#include "objectstore/CDbStore.h"
#include "objectstore/DbFailure.h"

namespace quillet {
namespace {

/// No outline is nearly this deep; the links of a damaged file may run in a circle.
constexpr int kDeepestOutline = 64;

void checkDepth(int depth) {
    if (depth > kDeepestOutline) dbThrow(DbError::BadData, "The outline is damaged.");
}

/// Counts the calls of a recursive walk down the outline.
class Descent {
public:
    // Checks before it counts: the destructor does not run when a constructor throws, so a count
    // raised first would stay raised for later walks.
    Descent() {
        checkDepth(depth_ + 1);
        ++depth_;
    }
    ~Descent() { --depth_; }

private:
    static inline int depth_ = 0;
};

/// From the parent up to the root.
MRefArray<MNode> ancestorsOf(const MNode& node) {
    MRefArray<MNode> ancestors;
    for (auto parent = node.getParent(); parent; parent = parent->getParent()) {
        ancestors.append(parent);
        checkDepth(ancestors.count());
    }
    return ancestors;
}

} // namespace

MNode::MNode() : Observed(ModelClass::Node, CDbPartList::Order::Insertion) {}

MRefPtr<MNode> MNode::getParent() const {
    return follow<MNode>(parent_);
}

void MNode::setParent(MRefPtr<MNode> parent) {
    if (parent && !getStore()) setStore(parent->getStore());
    changeIndexedValue([&] { link(parent_, parent); });
}

MRefPtr<MProblemSet> MNode::getProblemSet() const {
    return follow<MProblemSet>(problemSet_);
}

void MNode::setProblemSet(MRefPtr<MProblemSet> problemSet) {
    setProblemSetID(problemSet ? problemSet->getID() : 0);
}

// Changes this node alone; the nodes beneath it keep the ID they have.
void MNode::setProblemSetID(ObjectID id) {
    problemSet_.setID(id);
    setDirty();
}

MRefPtr<MResourceManager> MNode::getResourceManager() const {
    const auto problemSet = getProblemSet();
    return problemSet ? problemSet->getResourceManager() : MDocument::findResourceManager(getStore());
}

int MNode::getLevel() const {
    return ancestorsOf(*this).count() + 1;
}

// Follows the first child only, so the depth of later branches does not count. With root, chapter,
// section and question, the question answers 0 and the root 3.
int MNode::getLevelsBelow() const {
    if (holdsContent()) return 0;
    const Descent descent;
    const auto first = getChild(1);
    return first ? first->getLevelsBelow() + 1 : 0;
}

bool MNode::isDescendantOf(const MNode& node) const {
    return ancestorsOf(*this).contains(&node);
}

int MNode::getIndexInParent() const {
    const auto parent = getParent();
    return parent ? parent->indexOfChild(*this) : 1;
}

// The third question of section 2 gets 13 when section 1 has ten children.
int MNode::getRunningNumber() const {
    int number = getIndexInParent();
    const auto parent = getParent();
    if (const auto grandparent = parent ? parent->getParent() : nullptr) {
        for (int position = parent->getIndexInParent() - 1; position >= 1; --position)
            if (const auto earlier = grandparent->getChild(position)) number += earlier->getChildCount();
    }
    return number;
}

// Does not go down again: after the last question of section 1 comes the node of section 2, not
// its first question.
MRefPtr<MNode> MNode::getNextNode() const {
    MRefPtr<MNode> node = self();
    for (const auto& parent : ancestorsOf(*this)) {
        if (const auto next = parent->nextSibling(*node)) return next;
        node = parent;
    }
    return nullptr;
}

MRefPtr<MNode> MNode::getChapterNode() const {
    const auto problemSet = getProblemSet();
    if (!problemSet || !problemSet->isBook()) return nullptr;
    const MRefArray<MNode> ancestors = ancestorsOf(*this);
    // The root is last, so the entry before it is the chapter: of section, chapter and root, index
    // 1. A node with fewer than two ancestors is its own chapter.
    return ancestors.count() < 2 ? self() : ancestors[ancestors.count() - 2];
}

MString MNode::getChapterText() const {
    if (const auto chapter = getChapterNode()) return getProblemSet()->formatNumber(1, chapter->getChapterNumber());

    const MString label = getIDLabel();
    // 0 when the label has no space, and the text is then empty; "ALG 12.3-4" gives "12".
    const int start = label.findLast(u' ') + 1;
    int length = 0;
    while (start > 0 && label[start + length] >= u'0' && label[start + length] <= u'9') ++length;
    return label.substring(start, length);
}

// `getChapterText` asks for this number only when there is a chapter node, and this asks for the
// text only when there is none, so the two do not call each other in a circle. Text without a
// number counts as chapter 1.
int MNode::getChapterNumber() const {
    const auto chapter = getChapterNode();
    return chapter ? chapter->getIndexInParent() : getChapterText().toLong().value_or(1);
}

MString MNode::getLocationText() const {
    const auto problemSet = getProblemSet();
    return problemSet ? problemSet->locationTextOf(*this) : "Unkown location";
}

MString MNode::getLabel() const {
    const auto problemSet = getProblemSet();
    return problemSet ? problemSet->labelOf(*this) : getName();
}

MRefPtr<MQuestion> MNode::getQuestion() const {
    return getContent().as<MQuestion>();
}

bool MNode::getPencilMark() const {
    if (pencilMark_) return true;
    if (!getIDLabel().endsWith("+")) return false;
    // A testbank labels the questions its teacher wrote with a "+" of their own, and a test's copy keeps it.
    const auto question = getQuestion();
    return question && !question->getOriginTag().contains(kUserOrigin);
}

MRefPtr<MObservable> MNode::getContentObservable() const {
    if (holdsContent()) return getContent().as<MObservable>();
    return self();
}

ClassID MNode::getContentClassID() const {
    const auto content = getContentObservable();
    return content ? content->getClassID() : getClassID();
}

// The new question joins this node's store before it is filled, because the copying needs the
// document it belongs to. If the other node holds no question, the content here stays as it was.
MRefPtr<MObservable> MNode::copyContentFrom(const MNode& other) {
    if (const auto question = other.getQuestion()) {
        const auto copy = dbFailNil(getStore())->add<MQuestion>();
        copy->copyFromDocument(*question, MDocument::documentOf(question.get()).get(),
                               *dbFailNil(MDocument::documentOf(copy.get())));
        setContent(copy);
    }
    return getContentObservable();
}

int MNode::questionCount() const {
    const auto first = getChild(1);
    // The first child speaks for all: when it is a leaf, its siblings are counted without being
    // loaded.
    if (!first || first->holdsContent()) return getChildCount();
    const Descent descent;
    int count = 0;
    for (const auto& child : getChildren()) count += child->questionCount();
    return count;
}

void MNode::collectContentNodes(NodeList& nodes) {
    if (holdsContent()) return nodes.add(this);
    const Descent descent;
    for (const auto& child : getChildren()) child->collectContentNodes(nodes);
}

MRefPtr<MNode> MNode::getChild(int position) const {
    return position >= 1 ? getParts().at<MNode>(position - 1) : nullptr;
}

MRefArray<MNode> MNode::getChildren() const {
    MRefArray<MNode> children;
    // Children that cannot be fetched are skipped, so the result may be shorter than
    // `getChildCount` and its indexes need not match positions.
    for (int position = 1, count = getChildCount(); position <= count; ++position)
        if (const auto child = getChild(position)) children.append(child);
    return children;
}

int MNode::indexOfChild(const MNode& node) const {
    // IDs count within one store only, so a node from another store is not looked up.
    const auto index = node.getHomeStore() == getHomeStore() ? getParts().indexOf(node) : std::nullopt;
    return index ? static_cast<int>(*index) + 1 : -1;
}

MRefPtr<MNode> MNode::previousSibling(const MNode& child) const {
    return getChild(indexOfChild(child) - 1);
}

// A node that is not a child gives -1 + 1 = 0, which `getChild` answers with null.
MRefPtr<MNode> MNode::nextSibling(const MNode& child) const {
    return getChild(indexOfChild(child) + 1);
}

// A node that already has a parent keeps it and is merely listed here as well. Positions below 1
// mean the front.
void MNode::insertChild(MNode& node, int position) {
    if (node.getParentID() == 0) {
        node.setProblemSetID(getProblemSetID());
        node.setParent(this);
    }
    getParts().insertAt(std::max(position, 1) - 1, node);
}

// If the reference is missing or no child of this node, `Before` inserts at the front, since -1 is
// raised to 1, and `After` appends.
void MNode::insertChildAt(MNode& node, InsertPlace place, const MNode* reference) {
    const int referencePosition = reference ? indexOfChild(*reference) : -1;
    if (place == InsertPlace::First)
        insertChild(node, 1);
    else if (place == InsertPlace::Before)
        insertChild(node, referencePosition);
    else if (place == InsertPlace::After && referencePosition > 0)
        insertChild(node, referencePosition + 1);
    else
        appendChild(node);
}

MRefPtr<MNode> MNode::removeChildAt(int position) {
    position = std::max(position, 1);
    // Fetched before the removal, after which the position would name the next child.
    const auto child = getChild(position);
    getParts().removeAt(position - 1);
    // A child that is only listed here keeps its link to its real parent.
    if (child && child->getParentID() == getID()) child->setParent(nullptr);
    return child;
}

void MNode::removeChild(MNode& node) {
    // The test matters: `removeChildAt` would raise the -1 of a node that is not a child to 1 and
    // remove the first child.
    if (const int position = indexOfChild(node); position > 0) removeChildAt(position);
}

// The list is rebuilt from `children` without touching parent links, so a child left out would
// drop from the list and still name this node as its parent. An unchanged order writes nothing.
void MNode::reorderChildren(const MRefArray<MNode>& children) {
    if (std::ranges::equal(children, getParts().getIDs(), {}, [](const auto& child) { return child->getID(); })) return;
    getParts().removeAll();
    for (const auto& child : children) getParts().add(*child);
}

MRefPtr<MNode> MNode::insertNewChildAfter(const MNode& child) {
    return insertNewChild(child, InsertPlace::After);
}

MRefPtr<MNode> MNode::insertNewChildBefore(const MNode& child) {
    return insertNewChild(child, InsertPlace::Before);
}

MRefPtr<MNode> MNode::insertNewChild(const MNode& child, InsertPlace place) {
    const auto sibling = child.newSiblingNode();
    dbFailNil(getStore())->addObject(*sibling);
    // The qualified call bypasses overrides of `insertChildAt`; `insertChild` is still virtual,
    // and gives the new node its parent.
    MNode::insertChildAt(*sibling, place, &child);
    return sibling;
}

// `unlock` clears only the flag, so a node of a document that cannot be written stays locked.
bool MNode::isLocked() const {
    if (locked_) return true;
    const auto problemSet = getProblemSet();
    const auto document = problemSet ? problemSet->getDocument() : nullptr;
    return document && !document->isWritable();
}

MRefPtr<MObservable> MNode::getParentObservable() const {
    if (const auto parent = getParent()) return parent;
    return getProblemSet();
}

std::optional<DbValue> MNode::getValue(DbTag tag) const {
    // Without a question these tags fall through to the node's own values.
    if (const auto question = QuestionTag::contains(tag) ? getQuestion() : nullptr) return question->getValue(tag);
    switch (tag) {
    case NodeTag::IDLabel: return getIDLabel().getCString();
    case NodeTag::ParentID: return static_cast<std::int32_t>(getParentID());
    case NodeTag::ChildCount: return std::int32_t{getChildCount()};
    default: return Observed::getValue(tag);
    }
}

bool MNode::setValue(DbTag tag, const DbValue& value) {
    if (tag != NodeTag::DisplayValue) return Observed::setValue(tag, value);
    // Nothing is marked dirty, as this value is not stored.
    displayValue_ = dbValueAs<std::int16_t>(value);
    return true;
}

void MNode::copyFrom(const CDbPersist& other) {
    Observed::copyFrom(other);
    const auto& source = static_cast<const MNode&>(other);
    parent_.copyFrom(source.parent_);
    problemSet_.copyFrom(source.problemSet_);
}

void MNode::listFields(RecordFields& record) {
    record(parent_, problemSet_);
}

} // namespace quillet
