#pragma once

#include "model/outline/MQuestionLeaf.h"
#include "objectstore/MPersistentString.h"

namespace quillet {

/// Holds a test's own copy of one question, under the label of its source. Its resource row is the note.
class MExamNode final : public MQuestionLeaf {
public:
    static constexpr ClassID kClassID = ModelClass::ExamNode;

    MString getIDLabel() const override { return label_; }
    void setIDLabel(const MString& label) override { label_ = label; }
    int getLevel() const override { return 1; }
    /// Labelled `kUserOrigin`.
    MRefPtr<MNode> newSiblingNode() const override;

    /// This lock is stored, with the question.
    bool isLocked() const override;
    void lock() override { setLocked(true); }
    void unlock() override { setLocked(false); }
    bool isMovable() const override { return movable_; }
    void setMovable(bool movable) override { change(movable_, movable); }
    bool hasPageBreak() const override { return pageBreak_; }
    void setPageBreak(bool pageBreak) override { change(pageBreak_, pageBreak); }

    /// Keeps the source's mark of a question that its teacher wrote, which a copy between documents drops.
    MRefPtr<MObservable> copyContentFrom(const MNode& other) override;

    ClassID getClassID() const override { return kClassID; }
    void copyFrom(const CDbPersist& other) override;
    void changeFormat(const CDbFormat& from, const CDbFormat& to) override;

private:
    void listFields(RecordFields& record) override;
    ClassID rowResourceClass() const override { return ModelClass::NoteResource; }
    void setRowResource(MQuestion& question, const MString& uniqueName) override;
    void setLocked(bool locked);

    MPersistentString label_{this};
    bool movable_ = true;
    bool pageBreak_ = false;
};

} // namespace quillet
