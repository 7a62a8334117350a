#pragma once

#include "model/resources/MResource.h"

namespace quillet {

class MFormattedText;

/// A rich text with a title, which is its description.
class MFormattedTextResource : public MResource {
public:
    static constexpr ClassID kClassID = ModelClass::FormattedTextResource;

    MFormattedTextResource() = default;
    MFormattedTextResource(const MString& uniqueName, const MString& category) : MResource(uniqueName, category) {}
    /// Stores a copy of the source's text, with the resources it uses, in `target`.
    MFormattedTextResource(const MString& newName, const MFormattedTextResource& source, MDocument& target);

    /// Null until one is set.
    MRefPtr<MFormattedText> getText() const;
    void setText(MRefPtr<MFormattedText> text);

    MString getDescription() const override { return title_; }
    void setDescription(const MString& title) override;
    std::int32_t getContentSize() const override;
    bool isEquivalent(const MResource& other) const override;
    MRefPtr<MResource> duplicate(MDocument& target, const MString& newName) const override;

    ClassID getClassID() const override { return kClassID; }
    void copyFrom(const CDbPersist& other) override;

protected:
    void listFields(RecordFields& record) override;

private:
    MPersistentString title_{this};
    CDbIDRef text_{this};
};

/// Printed once before each run of the questions that name it.
class MInstructionResource final : public MFormattedTextResource {
public:
    static constexpr ClassID kClassID = ModelClass::InstructionResource;

    using MFormattedTextResource::MFormattedTextResource;

    MRefPtr<MResource> duplicate(MDocument& target, const MString& newName) const override;
    ClassID getClassID() const override { return kClassID; }
};

/// A text that a test shows between its questions.
class MNoteResource final : public MFormattedTextResource {
public:
    static constexpr ClassID kClassID = ModelClass::NoteResource;

    using MFormattedTextResource::MFormattedTextResource;

    MRefPtr<MResource> duplicate(MDocument& target, const MString& newName) const override;
    ClassID getClassID() const override { return kClassID; }
};

/// One entry of a chapter's outline of topics.
class MOutlineResource final : public MFormattedTextResource {
public:
    static constexpr ClassID kClassID = ModelClass::OutlineResource;

    using MFormattedTextResource::MFormattedTextResource;

    ObjectID getParentID() const { return parentID_; }
    void setParentID(ObjectID id) { change(parentID_, id); }
    std::int32_t getPosition() const { return position_; }
    void setPosition(std::int32_t position) { change(position_, position); }

    MRefPtr<MResource> duplicate(MDocument& target, const MString& newName) const override;
    ClassID getClassID() const override { return kClassID; }
    std::optional<DbValue> getValue(DbTag tag) const override;
    void copyFrom(const CDbPersist& other) override;

private:
    void listFields(RecordFields& record) override;

    ObjectID parentID_ = 0;
    std::int32_t position_ = 0;
};

} // namespace quillet
