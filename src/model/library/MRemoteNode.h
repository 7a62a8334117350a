#pragma once

#include "model/outline/MNode.h"
#include "objectstore/MPersistentString.h"

namespace quillet {

class MDocument;

/// Stands in the library for a node of a testbank file, in practice its root, and answers with that node's children.
/// The first question about them opens the testbank, or takes it as it stands in the window where the user edits it,
/// and it then stays open until `disconnect`. A link whose file is
/// missing, or holds another testbank by now, has no children.
class MRemoteNode final : public MNode {
public:
    static constexpr ClassID kClassID = ModelClass::RemoteNode;

    MRemoteNode();
    ~MRemoteNode() override;

    void setRemoteNode(MNode& node);
    MString getPath() const { return path_; }
    /// For a testbank that was moved.
    void setPath(const MString& path) { path_ = path; }

    /// Answers whether the node could be reached.
    bool resolve() const;
    bool isResolved() const { return remote_ != nullptr; }
    /// Both resolve first, and are null when that fails.
    MRefPtr<MNode> getRemoteNode() const;
    MRefPtr<MDocument> getRemoteDocument() const;
    void disconnect() const;

    MString getIDLabel() const override { return "What should this be???"; }
    /// The remote node's label when the link was made.
    MString getName() const override { return label_; }
    void setName(const MString& name) override { label_ = name; }

    bool holdsContent() const override { return false; }
    MRefPtr<CDbPersist> getContent() const override { return nullptr; }
    MRefPtr<CDbPersist> setContent(MRefPtr<CDbPersist>) override { return nullptr; }
    ObjectID getContentID() const override { return resolve() ? remote_->getID() : 0; }
    ClassID getContentClassID() const override { return resolve() ? remote_->getContentClassID() : DbClass::None; }
    MRefPtr<MObservable> getContentObservable() const override { return getRemoteNode(); }
    int questionCount() const override { return resolve() ? remote_->questionCount() : 0; }

    int getChildCount() const override { return resolve() ? remote_->getChildCount() : 0; }
    MRefPtr<MNode> getChild(int position) const override { return resolve() ? remote_->getChild(position) : nullptr; }
    int indexOfChild(const MNode& node) const override { return resolve() ? remote_->indexOfChild(node) : -1; }
    void insertChild(MNode& node, int position) override;
    MRefPtr<MNode> removeChildAt(int position) override {
        return resolve() ? remote_->removeChildAt(position) : nullptr;
    }

    bool isIncluded() const override { return included_; }
    void setIncluded(bool included) override { included_ = included; }
    MRefPtr<MNode> newSiblingNode() const override { return dbNew<MRemoteNode>(); }

    ClassID getClassID() const override { return kClassID; }
    bool isPurgeable() const override;
    void copyFrom(const CDbPersist& other) override;

private:
    void listFields(RecordFields& record) override;

    MPersistentString label_{this}, path_{this}, creationStamp_{this};
    ObjectID remoteID_ = 0;
    mutable MRefPtr<MDocument> document_;
    mutable MRefPtr<MNode> remote_;
    bool included_ = true;
};

} // namespace quillet
