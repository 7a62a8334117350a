#pragma once

#include "model/outline/MNode.h"
#include "model/sets/MProblemSet.h"

#include <vector>

namespace quillet {

class MBook;
class MDocument;
class MResultsDocument;
class MStringResource;

/// The questions picked from the results of a search across testbanks. It keeps only their labels, and where each
/// testbank was last seen; a question is fetched from its testbank when it is needed.
class MPickingList final : public MProblemSet {
public:
    static constexpr ClassID kClassID = ModelClass::PickingList;

    /// "Bio7" for "Bio7 3.2-14"; empty for a label that ends with "+" or has no blank.
    static MString bookIdOfLabel(const MString& label);
    static MRefPtr<MNode> findNodeForLabel(const MBook& book, const MString& label);

    /// Empty when none is recorded.
    MString getBookLocation(const MString& bookID);
    MString getBookLocationForLabel(const MString& label) { return getBookLocation(bookIdOfLabel(label)); }
    /// A location that is recorded already stays.
    void recordBookLocation(const MDocument& testbank);
    /// Both change a recorded location only.
    void setBookLocation(const MString& bookID, const MString& path);
    void replaceLocationPrefix(const MString& oldPath, const MString& newPath);

    /// The user is not asked again about these files while the list is in memory.
    void addSkippedPath(const MString& path) { skippedPaths_.appendUnique(path); }
    bool isSkippedPath(const MString& path) const;
    /// Asks until a file of that name is chosen; empty after Cancel.
    static MString askForTestbankFile(const MString& fileName);

    /// A document whose root node holds a copy of the question; null when it cannot be found.
    MRefPtr<MResultsDocument> findSourceQuestion(const MString& label);

    MString getName() const override;
    MString getTitle() const override;
    MString locationTextOf(const MNode&) const override { return {}; }
    MString labelOf(const MNode& node) const override {
        return node.holdsContent() ? node.getIDLabel() : node.getName();
    }
    bool isTest() const override { return true; }
    MRefPtr<MNode> newOutlineNode(const MNode* near = nullptr) override;
    void applyOrdering(Progress& = noProgress()) override { sortByLabel(); }

    ClassID getClassID() const override { return kClassID; }

private:
    struct Location;

    std::vector<Location> locations();
    MString locateTestbank(const MString& label);

    ValueArray<MString> skippedPaths_;
};

/// A leaf that shows a question of another store under a stored label.
class MForeignQuestionNode : public MNode {
public:
    MString getIDLabel() const override { return label_; }
    void setIDLabel(const MString& label) override { label_ = label; }
    bool holdsContent() const override { return true; }
    ObjectID getContentID() const override { return 0; }
    bool hasUnloadedText() const override;
    void closeTextDocuments() override;
    void copyFrom(const CDbPersist& other) override;

protected:
    void listFields(RecordFields& record) override;

private:
    MPersistentString label_{this};
};

/// A node of search results. It holds its question in memory only.
class MQuestionNode final : public MForeignQuestionNode {
public:
    static constexpr ClassID kClassID = ModelClass::QuestionNode;

    MString getName() const override { return {}; }
    void setName(const MString&) override {}
    MRefPtr<CDbPersist> getContent() const override { return question_; }
    MRefPtr<CDbPersist> setContent(MRefPtr<CDbPersist> content) override { return std::exchange(question_, content); }
    MRefPtr<MNode> newSiblingNode() const override { return dbNew<MQuestionNode>(); }

    ClassID getClassID() const override { return kClassID; }
    bool isPurgeable() const override { return !question_ && MNode::isPurgeable(); }

private:
    MRefPtr<CDbPersist> question_;
};

/// A picked question, which the picking list finds again by its label.
class MPickingNode final : public MForeignQuestionNode {
public:
    static constexpr ClassID kClassID = ModelClass::PickingNode;

    MPickingNode();
    ~MPickingNode() override;

    MString getName() const override { return name_; }
    void setName(const MString& name) override { name_ = name; }
    /// The first call fetches the question, which may ask the user where its testbank is; one that is not to be had is
    /// not asked for again.
    MRefPtr<CDbPersist> getContent() const override;
    MRefPtr<CDbPersist> setContent(MRefPtr<CDbPersist>) override { return nullptr; }
    void releaseContent() override;
    int questionCount() const override { return 1; }
    MRefPtr<MNode> newSiblingNode() const override { return dbNew<MPickingNode>(); }

    ClassID getClassID() const override { return kClassID; }
    bool isPurgeable() const override { return !source_ && MNode::isPurgeable(); }
    void copyFrom(const CDbPersist& other) override;

private:
    void listFields(RecordFields& record) override;

    MPersistentString name_{this};
    mutable MRefPtr<MResultsDocument> source_;
    mutable bool unavailable_ = false; ///< its question was asked for and is not to be had
};

} // namespace quillet
