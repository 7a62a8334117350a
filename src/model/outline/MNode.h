#pragma once

#include "model/base/MObservable.h"
#include "model/base/MRecord.h"
#include "model/base/ModelClasses.h"
#include "objectstore/CDbPartMgr.h"
#include "util/MString.h"

namespace quillet {

class MProblemSet;
class MQuestion;
class MResourceManager;

/// Where a node goes among its new siblings.
enum class InsertPlace { Before, After, First, Last };

enum class SortOrder { Undecided, First, Equal, After };

/// A node of an outline: the root, a chapter or section, or a leaf that holds a question, an answer or a resource.
///
/// A node knows its children, parent and problem set by ID and keeps none of them in memory. Positions count from 1;
/// -1 is "not found". Nodes announce nothing: commands record their changes in a `ChangeBatch`.
class MNode : public Observed<MRecord<CDbPartMgr>> {
public:
    static constexpr ClassID kClassID = ModelClass::Node;

    // Place in the outline

    MRefPtr<MNode> getParent() const;
    ObjectID getParentID() const { return parent_.getID(); }
    /// Does not touch the parent's children. A node without a store takes the parent's.
    void setParent(MRefPtr<MNode> parent);
    MRefPtr<MProblemSet> getProblemSet() const;
    ObjectID getProblemSetID() const { return problemSet_.getID(); }
    void setProblemSet(MRefPtr<MProblemSet> problemSet);
    void setProblemSetID(ObjectID id);
    MRefPtr<MResourceManager> getResourceManager() const;

    /// The root is level 1.
    virtual int getLevel() const;
    /// How many levels lie beneath; 0 for a leaf.
    virtual int getLevelsBelow() const;
    bool isDescendantOf(const MNode& node) const;
    /// 1 without a parent.
    int getIndexInParent() const;
    /// The position counted across the earlier sections of the same chapter.
    int getRunningNumber() const;
    /// The next sibling of this node or, failing that, of its nearest ancestor that has one.
    MRefPtr<MNode> getNextNode() const;
    /// In a testbank, the root's child that holds this node; else null.
    MRefPtr<MNode> getChapterNode() const;
    /// Outside a testbank these two are read from the ID label.
    virtual MString getChapterText() const;
    virtual int getChapterNumber() const;

    // Names

    /// What identifies the node within its outline, such as "ALG 1.2-3".
    virtual MString getIDLabel() const = 0;
    virtual void setIDLabel(const MString&) {}
    virtual MString getName() const = 0;
    virtual void setName(const MString& name) = 0;
    /// The number that is shown where the node stands.
    MString getLocationText() const;
    /// How messages and exports name the node.
    MString getLabel() const;

    // Content

    virtual bool holdsContent() const = 0;
    /// A question, an answer or a resource; null for a section.
    virtual MRefPtr<CDbPersist> getContent() const = 0;
    virtual ObjectID getContentID() const = 0;
    /// Answers the content before.
    virtual MRefPtr<CDbPersist> setContent(MRefPtr<CDbPersist> content) = 0;
    /// Lets go of loaded content, keeping its ID.
    virtual void releaseContent() {}
    /// The content when it is a question, else null.
    MRefPtr<MQuestion> getQuestion() const;
    /// The content of a leaf; the node itself otherwise.
    virtual MRefPtr<MObservable> getContentObservable() const;
    virtual ClassID getContentClassID() const;
    /// Gives this node its own copy of the other's question, with the resources it uses.
    virtual MRefPtr<MObservable> copyContentFrom(const MNode& other);
    virtual bool hasUnloadedText() const { return false; }
    virtual void closeTextDocuments() {}

    virtual int questionCount() const;
    /// Appends the leaves at or under this node, in outline order.
    virtual void collectContentNodes(NodeList& nodes);

    // Children

    virtual int getChildCount() const { return static_cast<int>(getParts().getCount()); }
    virtual MRefPtr<MNode> getChild(int position) const;
    MRefArray<MNode> getChildren() const;
    virtual int indexOfChild(const MNode& node) const;
    virtual MRefPtr<MNode> previousSibling(const MNode& child) const;
    virtual MRefPtr<MNode> nextSibling(const MNode& child) const;
    /// Whether the node may be dropped into this one.
    virtual bool acceptsChild(const MNode&) const { return false; }

    /// A node that has no parent yet gets this one, and its problem set.
    virtual void insertChild(MNode& node, int position);
    virtual void appendChild(MNode& node) { insertChild(node, getChildCount() + 1); }
    /// `reference` is the child that `Before` and `After` are measured from. A question's node takes answer rows and
    /// resource rows this way, by changing its question.
    virtual void insertChildAt(MNode& node, InsertPlace place, const MNode* reference = nullptr);
    /// The child stays in the store, without a parent.
    virtual MRefPtr<MNode> removeChildAt(int position);
    virtual void removeChild(MNode& node);
    /// Puts the present children into this order.
    void reorderChildren(const MRefArray<MNode>& children);

    /// A new node of the same kind, in no store yet.
    virtual MRefPtr<MNode> newSiblingNode() const = 0;
    /// Both answer the new, stored sibling of `child`.
    virtual MRefPtr<MNode> insertNewChildAfter(const MNode& child);
    virtual MRefPtr<MNode> insertNewChildBefore(const MNode& child);

    // Flags

    virtual bool isIncluded() const { return true; }
    virtual void setIncluded(bool) {}
    /// Also true for every node of a document that cannot be written. The lock is not stored.
    virtual bool isLocked() const;
    virtual void lock() { locked_ = true; }
    virtual void unlock() { locked_ = false; }
    /// False when the node's position is pinned. Only a test's nodes keep this flag and the page break.
    virtual bool isMovable() const { return true; }
    virtual void setMovable(bool) {}
    virtual bool hasPageBreak() const { return false; }
    virtual void setPageBreak(bool) {}
    /// Whether the question was changed in the test that holds it, which its outline row shows with a pencil. A test
    /// window sets the mark on an edit; a label whose "+" was added by a test shows it too, since its origin did not
    /// give it that "+". The mark itself is not stored.
    bool getPencilMark() const;
    void setPencilMark() { pencilMark_ = true; }
    void clearPencilMark() { pencilMark_ = false; }
    /// For the use of whoever shows the node; not stored.
    int getDisplayValue() const { return displayValue_; }
    void setDisplayValue(int value) { displayValue_ = value; }

    /// Compares two question nodes key by key: 'C' chapter, 'D' difficulty, 'I' instruction, 'L' label, 'O' objective,
    /// 'P' page reference, 'Q' type, 'S' skill, 'T' topic, 'V' variants, 'W' workspace, '1' and '2' the user fields.
    /// When no key decides they are `Equal` only if they share an instruction.
    SortOrder compareBySortKeys(const MNode& other, const MString& keys) const;

    MRefPtr<MObservable> getParentObservable() const override;
    /// Also answers the `QuestionTag` values of its question.
    std::optional<DbValue> getValue(DbTag tag) const override;
    bool setValue(DbTag tag, const DbValue& value) override;
    void copyFrom(const CDbPersist& other) override;

protected:
    MNode();
    void listFields(RecordFields& record) override;
    /// A counted pointer to this node, from inside a const member.
    MRefPtr<MNode> self() const { return const_cast<MNode*>(this); }

private:
    MRefPtr<MNode> insertNewChild(const MNode& child, InsertPlace place);

    CDbIDRef parent_{this};
    CDbIDRef problemSet_{this};
    int displayValue_ = 0;
    bool locked_ = false;
    bool pencilMark_ = false;
};

} // namespace quillet
